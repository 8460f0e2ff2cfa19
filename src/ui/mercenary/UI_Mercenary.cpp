#include "ui/mercenary/UI_Mercenary.h"

#include <charconv>
#include <string_view>

#include "config/DataTableManager.h"
#include "config/EmotionConfig.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/WeaponConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/TimeManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"

using eng::Object;
using Head = SPUI_Mercenary::MercenaryHead;

MF_SCREEN(UI_Mercenary);
static_assert(std::string_view(UI_Mercenary::ClassName) == IMercenaryView::ClassName);
static_assert(static_cast<int32_t>(UI_Mercenary::EUIStatus::Main) ==
              static_cast<int32_t>(IMercenaryView::EUIStatus::Main));

namespace {
template <class T>
const T* Table() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<T>() : nullptr;
}
}  // namespace

UI_Mercenary::UI_Mercenary() { NeedBlurEffect = true; }

void UI_Mercenary::InitializeUI() {
  spui = View<SPUI_Mercenary>();
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Mercenary::ClickClose);
  OnClick(spui->BT_Main, &UI_Mercenary::ClickButton);
  InitAllMercenary();
  FreshAllMercenary();
  subDeleteMercenary = EventManager::Subscribe(EventNames::Mercenary::DeleteMercenary, this, &UI_Mercenary::DeleteMercenary);
  subAddMercenary = EventManager::Subscribe(EventNames::Mercenary::AddMercenary, this, &UI_Mercenary::AddMercenary);
  subFreshMercenaryState = EventManager::Subscribe(EventNames::Mercenary::FreshState, this, &UI_Mercenary::FreshState);
  subFreshAll = EventManager::Subscribe(EventNames::Mercenary::FreshAll, this, &UI_Mercenary::FreshAllMercenary);
}

int32_t UI_Mercenary::State2Int(int32_t states) {
  static constexpr int32_t kIndex[] = {1, 0, 2, 0, 0, 0, 3};  // states 2 to 8
  return states < 2 || states > 8 ? 0 : kIndex[states - 2];
}

void UI_Mercenary::ReadMercenary(MercenaryOverview& row, Head& head) {
  PlayerData* player = PlayerData::Instance();
  auto owned = player->MercenaryDic.find(row.ID);
  row.achived = owned != player->MercenaryDic.end();
  head.id = row.ID;
  head.archived = row.achived;
  head.icon = row.ResName;
  head.weaponType = row.weaponType;
  head.emoIcon.clear();
  head.emoRestTime = 0;
  if (!row.achived) {
    row.mercenary = nullptr;
    const MercenaryConfig::MercenaryObject* cfg = Table<MercenaryConfig>()->GetConfigElementByID(row.ID);
    row.ClueItemID = cfg->ClueId;
    row.clueCount = player->GetItemNum(cfg->ClueId) + player->GetActivedCluesNum(row.ID);
    row.clue1 = cfg->Clue1;
    row.clue2 = cfg->Clue2;
    row.clue3 = cfg->Clue3;
    head.clueCount = row.clueCount;
    head.status = 0;
    return;
  }
  MercenaryData& m = owned->second;
  row.mercenary = &m;
  head.clueCount = row.clueCount;
  head.level = m.Lv;
  const int32_t ceiling = m.HPCeiling();
  head.hp = ceiling > 0 ? static_cast<float>(m.HP()) / static_cast<float>(ceiling) : 0.0f;
  head.maxHp = ceiling;
  head.name = m.Name();
  head.fc = m.FC();
  if (m.CurrentEmotion > 0) {
    const EmotionConfig* emotions = Table<EmotionConfig>();
    const EmotionConfig::EmotionObject* e = emotions ? emotions->GetConfigElementByID(m.CurrentEmotion) : nullptr;
    if (e) head.emoIcon = e->Icon.value_or("");
    const TimeManager* time = Globals::MTimeManager.Get();
    const int32_t passed = time ? time->PassTime(static_cast<uint64_t>(m.CurrentEmotionStartTime)) : 0;
    head.emoRestTime = numtext::ClampToInt32(int64_t{m.CurrentEmotionContinueTime} - passed);
  }
  head.status = State2Int(static_cast<int32_t>(m.MercenaryStates));
}

void UI_Mercenary::InitAllMercenary() {
  overviewMercenary.clear();
  headButtons.clear();
  const MercenaryConfig* mercenaries = Table<MercenaryConfig>();
  if (!mercenaries) return;
  const MercenaryEffectConfig* effects = Table<MercenaryEffectConfig>();
  const WeaponConfig* weapons = Table<WeaponConfig>();
  for (const auto& [id, cfg] : mercenaries->_dictMercenaryObject) {
    MercenaryOverview& row = overviewMercenary[id];
    row.ID = id;
    const auto* effect = effects ? effects->GetConfigElementByID(cfg.MercenaryRes) : nullptr;
    row.ResName = effect ? effect->ResName.value_or("") : "";
    row.name = cfg.Name;
    const auto* weapon = weapons ? weapons->GetConfigElementByID(cfg.InitialWeapon) : nullptr;
    row.weaponType = weapon ? weapon->Type : 0;
    ReadMercenary(row, headButtons[std::to_string(id)]);
  }
  spui->SetMercenaryHead(headButtons);
  for (auto& [key, head] : headButtons) OnClick(head.obj, &UI_Mercenary::ClickMercenaryHead);
}

void UI_Mercenary::FreshAllMercenary() {
  if (!spui) return;
  for (auto& [id, row] : overviewMercenary) ReadMercenary(row, headButtons[std::to_string(id)]);
  if (auto row = overviewMercenary.find(selected.ID); row != overviewMercenary.end()) selected = row->second;
  spui->SetMercenaryHead(headButtons);
}

void UI_Mercenary::FreshState() {
  for (const auto& [id, m] : PlayerData::Instance()->MercenaryDic)
    if (Head* head = headButtons.Find(std::to_string(id)))
      spui->SetState(head->obj, State2Int(static_cast<int32_t>(m.MercenaryStates)));
}

void UI_Mercenary::DeleteMercenary() {
  FreshAllMercenary();
  ChooseOneMer(-1);
}

void UI_Mercenary::AddMercenary(int32_t) { FreshAllMercenary(); }

void UI_Mercenary::ClickMercenaryHead(Object* sender) {
  if (!sender || !spui) return;
  int32_t id = 0;
  const std::string& name = sender->Name();
  if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc{}) return;
  auto row = overviewMercenary.find(id);
  if (row == overviewMercenary.end()) return;
  selected = row->second;
  if (!selected.achived) {
    spui->CluePanel();
  } else if (selected.mercenary->HP() <= 0) {
    spui->RescuePanel();
  } else if (currentUI == EUIStatus::Main) {
    spui->ClickButton(spui->BT_Main);
  }
  spui->SetTitle(selected.name);
}

void UI_Mercenary::ChooseOneMer(int32_t id) {
  if (!spui) return;
  Object* head = nullptr;
  if (id == -1) {
    if (spui->GD_Hero) head = spui->GD_Hero->GetChild(0);
  } else if (Head* h = headButtons.Find(std::to_string(id))) {
    head = h->obj;
  }
  if (!head) return;
  ClickMercenaryHead(head);
  spui->ClickHead(head);
}

void UI_Mercenary::ClickButton(Object* sender) {
  if (!spui || sender != spui->BT_Main) return;
  if (currentUI == EUIStatus::Main) return;
  currentUI = EUIStatus::Main;
  if (!selected.achived || selected.mercenary->HP() <= 0) return;
  spui->ClickButton(sender);
  spui->SetTitle(selected.mercenary->Name());
}

void UI_Mercenary::ClickClose(Object*) {
  subDeleteMercenary.Reset();
  subAddMercenary.Reset();
  subFreshMercenaryState.Reset();
  subFreshAll.Reset();
  RetrunMain(nullptr);
}

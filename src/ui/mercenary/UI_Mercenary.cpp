/*
 * Builds a row and a head for each mercenary of the table, takes clicks on heads and tabs, and
 * decides which page to draw. ReadMercenary merges the config tables with the player model;
 * InitAllMercenary runs it for the first build and FreshAllMercenary for later changes. A head
 * click copies its row into `selected`, a tab click stores its page in `currentUI`, and
 * RefreshPage draws from the two. Bus subscriptions made in InitializeUI keep this state current
 * until ClickClose drops them.
 */
#include "ui/mercenary/UI_Mercenary.h"

#include <charconv>
#include <string_view>

#include "config/CollectionConfig.h"
#include "config/DataTableManager.h"
#include "config/EmotionConfig.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/WeaponConfig.h"
#include "config/WeaponMasterConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/mercenary/UI_Backpack.h"

using eng::Object;
using Head = SPUI_Mercenary::MercenaryHead;
using Page = UI_Mercenary::EUIStatus;

MF_SCREEN(UI_Mercenary);
// Ties this class's name to the one in the interface, so renaming either alone stops the build.
static_assert(std::string_view(UI_Mercenary::ClassName) == IMercenaryView::ClassName);
// SetCurrentUI casts between the two enums by value, so their Main entries must stay equal.
static_assert(static_cast<int32_t>(UI_Mercenary::EUIStatus::Main) ==
              static_cast<int32_t>(IMercenaryView::EUIStatus::Main));

namespace {
template <class T>
const T* Table() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<T>() : nullptr;
}
// Without a table manager the value is 0, so code that divides by a tuning value has to allow for
// that.
float Tuning(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetFuncPara(id) : 0.0f;
}
SoundManager* Sound() { return Globals::MSoundManager.Get(); }
void HideTips() {
  if (UIManager* ui = Globals::MUIManager.Get()) ui->HideTips();
}
void Branch(uint8_t branch) {
  if (IMapServices* tutorial = IMapServices::Get()) tutorial->BranchGuidance(branch, 0);
}
// Tutorial branch of each page (0: none), in page order Main .. Statistics.
constexpr uint8_t kBranch[] = {1, 2, 5, 7, 3, 4, 37, 6, 0, 0};
constexpr uint8_t kBranchClue = 8;
// Tuning parameters of the screen.
constexpr int32_t kParamMaxHp = 25, kParamMaxMelee = 26, kParamMaxAttack = 27, kParamMaxDodge = 28;
constexpr int32_t kParamHeadShotC1 = 40, kParamHeadShotC2 = 41;
}  // namespace

UI_Mercenary::UI_Mercenary() {
  _weaponMasterCfg = Table<WeaponMasterConfig>();
  NeedBlurEffect = true;
}

void UI_Mercenary::InitializeUI() {
  spui = View<SPUI_Mercenary>();
  // Without a view nothing is wired or subscribed, and the other entry points test `spui` for the
  // same reason.
  if (!spui) return;
  OnClick(spui->BT_Close, &UI_Mercenary::ClickClose);
  for (Object* tab : {spui->BT_Main, spui->BT_FightLv, spui->BT_Physique, spui->BT_Emotion, spui->BT_Weapon,
                      spui->BT_WeaponTrain, spui->BT_HeadShot, spui->BT_Exploration, spui->BT_Summary,
                      spui->BT_Statistics})
    OnClick(tab, &UI_Mercenary::ClickButton);
  InitUpgradePages();
  maxHp = Tuning(kParamMaxHp);
  maxMelee = Tuning(kParamMaxMelee);
  maxAttack = Tuning(kParamMaxAttack);
  maxDodge = Tuning(kParamMaxDodge);
  // Must come before InitAllMercenary: ReadMercenary looks up the mood icons in this table and
  // leaves them empty while it is null.
  EmotionCfg = Table<EmotionConfig>();
  InitAllMercenary();
  FreshAllMercenary();
  SetAllEmotion();
  using M = EventNames::Mercenary;
  subStrengthWeapon = EventManager::Subscribe(M::StrengthenWeapon, this, &UI_Mercenary::AfterStrengthen);
  subHeadShotCompelete = EventManager::Subscribe(M::HeadShotCompelete, this, &UI_Mercenary::CompeleteHeadShot);
  subUpgradBodyLv = EventManager::Subscribe(M::UpgradBodyLv, this, &UI_Mercenary::CompeleteUpgradBodyLv);
  subWeaponMaster = EventManager::Subscribe(M::WeaponMaster, this, &UI_Mercenary::WeaponMaster);
  subStartHeadShot = EventManager::Subscribe(M::StartHeadShot, this, &UI_Mercenary::RefreshHeadShotUI);
  subActiveMercenaryClue = EventManager::Subscribe(M::ActiveMercenaryClue, this, &UI_Mercenary::ShowClue);
  subRescueMercenary = EventManager::Subscribe(M::RescueMercenary, this, &UI_Mercenary::ResueSucceed);
  subDeleteMercenary = EventManager::Subscribe(M::DeleteMercenary, this, &UI_Mercenary::DeleteMercenary);
  subAddMercenary = EventManager::Subscribe(M::AddMercenary, this, &UI_Mercenary::AddMercenary);
  subFreshMercenaryState = EventManager::Subscribe(M::FreshState, this, &UI_Mercenary::FreshState);
  subFreshAll = EventManager::Subscribe(M::FreshAll, this, &UI_Mercenary::FreshAllMercenary);
  WireCluePages();
  CollectionCfg = Table<CollectionConfig>();
  c1 = Tuning(kParamHeadShotC1);
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) c2 = tables->GetFuncParaInt(kParamHeadShotC2);
}

// ---- Head list ----

int32_t UI_Mercenary::State2Int(int32_t states) {
  // The table starts at state 2, hence the offset: state 4 reads kIndex[2] and gives 2, state 8
  // reads kIndex[6] and gives 3. The range test in the return keeps other states from indexing
  // outside it.
  static constexpr int32_t kIndex[] = {1, 0, 2, 0, 0, 0, 3};  // states 2 to 8
  return states < 2 || states > 8 ? 0 : kIndex[states - 2];
}

int32_t UI_Mercenary::RemainingMood(const MercenaryData& m) {
  const TimeManager* time = Globals::MTimeManager.Get();
  // With no time manager no time counts as passed, so the full duration is returned.
  const int32_t passed = time ? time->PassTime(static_cast<uint64_t>(m.CurrentEmotionStartTime)) : 0;
  // Subtracts in 64 bits so that extreme values cannot overflow before the clamp. The result goes
  // negative once the mood has run out.
  return numtext::ClampToInt32(int64_t{m.CurrentEmotionContinueTime} - passed);
}

void UI_Mercenary::ReadMercenary(MercenaryOverview& row, Head& head) {
  PlayerData* player = PlayerData::Instance();
  auto owned = player->MercenaryDic.find(row.ID);
  row.achived = owned != player->MercenaryDic.end();
  head.id = row.ID;
  head.archived = row.achived;
  head.icon = row.ResName;
  head.weaponType = row.weaponType;
  // Heads are reused between refreshes, so the mood fields are cleared first; a mercenary without
  // a mood would otherwise keep showing its last one.
  head.emoIcon.clear();
  head.emoRestTime = 0;
  if (!row.achived) {
    // Drops the pointer to a record that is no longer in the dictionary, as after a deletion.
    row.mercenary = nullptr;
    const MercenaryConfig::MercenaryObject* cfg = Table<MercenaryConfig>()->GetConfigElementByID(row.ID);
    row.ClueItemID = cfg->ClueId;
    // Clues count whether still held as items or already activated: 2 in the bag and 1 activated
    // give 3.
    row.clueCount = player->GetItemNum(cfg->ClueId) + player->GetActivedCluesNum(row.ID);
    row.clue1 = cfg->Clue1;
    row.clue2 = cfg->Clue2;
    row.clue3 = cfg->Clue3;
    head.clueCount = row.clueCount;
    head.status = 0;
    return;
  }
  MercenaryData& m = owned->second;
  // The row borrows the record from the player model and does not own it, so rows must be read
  // again after mercenaries are added or removed.
  row.mercenary = &m;
  head.clueCount = row.clueCount;
  head.level = m.Lv;
  const int32_t ceiling = m.HPCeiling();
  // The fill is a fraction of the ceiling, 30 of 120 giving 0.25; a ceiling of 0 gives an empty
  // bar instead of a division by zero.
  head.hp = ceiling > 0 ? static_cast<float>(m.HP()) / static_cast<float>(ceiling) : 0.0f;
  head.maxHp = ceiling;
  head.name = m.Name();
  head.fc = m.FC();
  if (m.CurrentEmotion > 0) {
    const EmotionConfig::EmotionObject* e = EmotionCfg ? EmotionCfg->GetConfigElementByID(m.CurrentEmotion) : nullptr;
    if (e) head.emoIcon = e->Icon.value_or("");
    head.emoRestTime = RemainingMood(m);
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
    // The head's key is the id as decimal text. ClickMercenaryHead parses the same number back
    // from the clicked object's name.
    ReadMercenary(row, headButtons[std::to_string(id)]);
  }
  spui->SetMercenaryHead(headButtons);
  // Has to follow SetMercenaryHead, because the heads were just cleared and have no objects to
  // wire until that call.
  for (auto& [key, head] : headButtons) OnClick(head.obj, &UI_Mercenary::ClickMercenaryHead);
}

void UI_Mercenary::FreshAllMercenary() {
  if (!spui) return;
  for (auto& [id, row] : overviewMercenary) ReadMercenary(row, headButtons[std::to_string(id)]);
  // `selected` is a copy, so it is taken again from its refreshed row; otherwise it would keep the
  // old ownership flag and record pointer. The open page is not redrawn here.
  if (auto row = overviewMercenary.find(selected.ID); row != overviewMercenary.end()) selected = row->second;
  spui->SetMercenaryHead(headButtons);
}

void UI_Mercenary::FreshState() {
  // Updates just the state icons, without rereading rows; an owned id that has no head is skipped.
  for (const auto& [id, m] : PlayerData::Instance()->MercenaryDic)
    if (Head* head = headButtons.Find(std::to_string(id)))
      spui->SetState(head->obj, State2Int(static_cast<int32_t>(m.MercenaryStates)));
}

void UI_Mercenary::DeleteMercenary() {
  // Refreshing first turns the deleted mercenary's row into an unowned one, before the selection
  // moves to the first head.
  FreshAllMercenary();
  ChooseOneMer(-1);
}

void UI_Mercenary::AddMercenary(int32_t id) {
  // The row must already read as owned when the new mercenary is shown.
  FreshAllMercenary();
  ShowNewMercenary(id);
}

// ---- Frame ----

bool UI_Mercenary::SelectedHasPages() const {
  // The order matters: the record is tested before HP() is read through it.
  return selected.achived && selected.mercenary && selected.mercenary->HP() > 0;
}

void UI_Mercenary::RefreshPage(Page page) {
  switch (page) {
    case Page::Main: RefreshMainUI(selected); break;
    case Page::FightLv: RefreshFightLvUI(selected); break;
    case Page::Physique: RefreshPhysiqueUI(selected); break;
    case Page::Emotion: RefreshEmotionUI(); break;
    case Page::Weapon: RefreshWeaponUI(); break;
    case Page::WeaponTrain: RefreshWeaponMasterUI(); break;
    case Page::HeadShot: RefreshHeadShotUI(); break;
    case Page::Exploration: RefreshExplorationUI(selected); break;
    case Page::Summary: RefreshSumarryUI(selected); break;
    case Page::Statistics: RefreshStatisticsUI(selected); break;
    default: return;
  }
  // Pages past Statistics have returned above, so the index stays within the ten entries.
  // HeadShot, page 6, starts branch 37; Summary's 0 starts none.
  if (const uint8_t branch = kBranch[static_cast<int32_t>(page)]) Branch(branch);
}

void UI_Mercenary::ClickButton(Object* sender) {
  if (!spui || !sender) return;
  if (sender != spui->BT_Main) HideTips();
  std::optional<Page> page;
  for (int32_t i = 0; i <= static_cast<int32_t>(Page::Statistics); ++i)
    if (spui->TabOf(static_cast<SPUI_Mercenary::EUIStatus>(i)) == sender) page = static_cast<Page>(i);
  // An object that is no tab leaves the current page as it was.
  if (!page) return;
  // A second tap on the main tab neither redraws nor restarts the model.
  if (*page == Page::Main && currentUI == Page::Main) return;
  currentUI = *page;
  // An unowned or fallen mercenary keeps its clue or rescue page; the choice waits for the next one.
  if (!SelectedHasPages()) return;
  RefreshPage(*page);
  spui->ClickButton(sender);
  // SelectedHasPages has passed by now, so the record pointer is not null.
  spui->SetTitle(selected.mercenary->Name());
}

void UI_Mercenary::ClickMercenaryHead(Object* sender) {
  if (!sender || !spui) return;
  HideTips();
  int32_t id = 0;
  const std::string& name = sender->Name();
  // An object whose name does not start with a number is ignored, and the selection stays.
  if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc{}) return;
  auto row = overviewMercenary.find(id);
  if (row == overviewMercenary.end()) return;
  selected = row->second;
  // Stopped on every selection, so moving from a fallen mercenary to another head ends the rescue
  // sound.
  if (SoundManager* sound = Sound()) sound->StopBGM2();
  if (selected.achived && selected.mercenary && selected.mercenary->HP() <= 0) {
    if (SoundManager* sound = Sound()) sound->PlayBGM2(kRescueSound);
    RefreshRescueUI();
    spui->SetTitle(selected.name);
    return;
  }
  if (selected.achived) {
    // Reopens the page chosen last, so browsing the heads keeps the same tab. Without a tab for
    // it, only the title changes.
    if (Object* tab = spui->TabOf(static_cast<SPUI_Mercenary::EUIStatus>(currentUI))) {
      spui->ClickButton(tab);
      RefreshPage(currentUI);
    }
  } else {
    // `currentUI` is left alone here, so the next living owned mercenary opens on the tab chosen
    // before.
    spui->CluePanel();
    RefresCuleUI();
    Branch(kBranchClue);
  }
  spui->SetTitle(selected.name);
}

void UI_Mercenary::ChooseOneMer(int32_t id) {
  if (!spui) return;
  Object* head = nullptr;
  if (id == -1) {
    // Takes the first child of the list rather than the lowest id, so the result follows the
    // sorting.
    if (spui->GD_Hero) head = spui->GD_Hero->GetChild(0);
  } else if (Head* h = headButtons.Find(std::to_string(id))) {
    head = h->obj;
  }
  if (!head) return;
  // Goes through the same path as a tap, so selection, sound and page cannot differ between the
  // two.
  ClickMercenaryHead(head);
  spui->ClickHead(head);
}

void UI_Mercenary::JumpTo(int32_t page, int32_t mercenaryId) {
  // Makes ClickClose return to the backpack, even when no head matches the id.
  FromBackpack = true;
  // The mercenary comes first, because ClickButton below draws its page for whichever one is
  // selected.
  ChooseOneMer(mercenaryId);
  if (!spui) return;
  switch (page) {
    // An unowned mercenary's clue page is already up after ChooseOneMer, so this just sets the
    // page for the next owned one.
    case 3: currentUI = Page::Main; break;  // a clue item of an unowned mercenary
    case 5:
    case 11: ClickButton(spui->BT_Physique); break;
    case 6: ClickButton(spui->BT_WeaponTrain); break;
    case 7:
    case 12:
    case 18: ClickButton(spui->BT_Weapon); break;
    case 8: ClickButton(spui->BT_HeadShot); break;
    default: break;
  }
}

void UI_Mercenary::ClickClose(Object*) {
  if (SoundManager* sound = Sound()) sound->StopBGM2();
  UIManager* ui = Globals::MUIManager.Get();
  if (ui) ui->DeleteUI(std::string("UI_CollectionDetail"));
  if (UI_Message* message = ui ? ui->GetUI<UI_Message>() : nullptr)
    if (Object* light = message->lightPfb.Get()) light->SetActive(false);
  HideTips();
  // Released before the screen closes, so no later bus event calls a handler of this screen.
  for (Subscription* sub : {&subStrengthWeapon, &subHeadShotCompelete, &subUpgradBodyLv, &subWeaponMaster,
                            &subStartHeadShot, &subActiveMercenaryClue, &subRescueMercenary, &subDeleteMercenary,
                            &subAddMercenary, &subFreshMercenaryState, &subFreshAll})
    sub->Reset();
  if (!FromBackpack) {
    RetrunMain(nullptr);
    return;
  }
  // Held in a local, so nothing after Close() reads this screen's members. Showing the backpack
  // again also refreshes it, so a used item's new count appears.
  UI_Backpack* backpack = ui ? ui->GetUI<UI_Backpack>() : nullptr;
  Close();
  if (backpack) backpack->Hide(false);
}

/*
 * Runs the dead-tide screen, whose two faces both work on the DeadTideData held by PlayerData.
 * InitializeUI binds the view, lets CheckStatus pick a face, then subscribes to the tide's start,
 * which closes the screen. The warning face lists refuges, sets the countdown, and stores and
 * sends a tapped choice. The result face reads the same refuge field to pick a text and a tutorial
 * branch, then sums, credits and lists the tide's items. The credit and the tutorial call do not
 * depend on the view being there.
 */
#include "ui/battle/UI_Wave.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/MapAreaConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/OrderedMap.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "platform/weak_bind.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"

MF_SCREEN(UI_Wave);

namespace {

// Result texts and their tutorial branches.
constexpr int32_t kTextNoRefuge = 1001305;
constexpr int32_t kTextRefugeFellForeseen = 1001306;
constexpr int32_t kTextRefugeFell = 1001304;
constexpr int32_t kTextRefugeStood = 1001303;
// Each branch pairs with the text of the same case above; SetStatusAfterBacis sets both together,
// so a new case needs one of each.
constexpr uint8_t kBranchNoRefuge = 25;
constexpr uint8_t kBranchRefugeFellForeseen = 23;
constexpr uint8_t kBranchRefugeFell = 24;
constexpr uint8_t kBranchRefugeStood = 22;

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

// A missing table manager, a missing config and a missing row all end in the same warning and an
// empty name, so a refuge entry is still listed without its area name.
std::string AreaName(int32_t id) {
  DataTableManager* tables = Tables();
  const MapAreaConfig* areas = tables ? tables->GetConfig<MapAreaConfig>() : nullptr;
  const auto* row = areas ? areas->GetConfigElementByID(id) : nullptr;
  if (!row) {
    eng::Log::Warning(std::string(UI_Wave::ClassName) + ": MapAreaConfig has no row " + std::to_string(id) +
                      "; no name");
    return {};
  }
  return row->Name.str();
}

}  // namespace

void UI_Wave::InitializeUI() {
  spui = View<SPUI_Wave>();
  // CloseUI is overloaded, so the cast picks the button version; the subscription below picks the
  // one without arguments.
  if (spui) OnClick(spui->BT_Close, static_cast<void (UI_Wave::*)(eng::Object*)>(&UI_Wave::CloseUI));
  CheckStatus();
  deadTideStart = EventManager::Subscribe(EventNames::DeadTide::DeadTideStart, this,
                                          static_cast<void (UI_Wave::*)()>(&UI_Wave::CloseUI));
}

void UI_Wave::CheckStatus() {
  if (PlayerData::Instance()->DeadTideData.status() == DeadTide::DEAD_TIDE_STATUS_WARNING) {
    SetStatus();
    SetCountDown();
  } else {
    SetStatusAfter();
    SetItems();
  }
}

// Unlike the version run by the tide's start, this one leaves the tutorial overlay alone.
void UI_Wave::CloseUI(eng::Object*) {
  deadTideStart = {};
  RetrunMain();
}

void UI_Wave::CloseUI() {
  const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
  const auto done = record.find(kTideBranch);
  // A branch with no record counts as not run, just like one recorded as false; the end check must
  // come first because it guards the dereference.
  if (done == record.end() || !done->second)
    if (UIManager* ui = Globals::MUIManager.Get()) ui->DeleteUI<IGuidanceView>();
  deadTideStart = {};
  RetrunMain();
}

// Walks all of the player's points but keeps only those of type Main. A refuge of 0 or an id that
// is not among them simply leaves no entry selected.
std::vector<SPUI_Wave::BTState> UI_Wave::Entries(int32_t refuge) {
  std::vector<SPUI_Wave::BTState> out;
  for (const auto& [id, point] : PlayerData::Instance()->ResourcePointDic) {
    if (point.resPoinType != static_cast<int32_t>(EResPointType::Main)) continue;
    out.push_back({.id = id,
                   .state = static_cast<uint8_t>(point.resPoinStatus),
                   .selected = id == refuge,
                   .name = AreaName(id)});
  }
  return out;
}

void UI_Wave::SetStatus() {
  if (!spui) return;
  // The handlers are attached to the buttons already in DicID, the same map ChooseRefuge searches
  // to turn a tapped button back into its point id.
  for (const auto& [id, button] : spui->DicID) OnClick(button, &UI_Wave::ChooseRefuge);
  spui->SetState(Entries(PlayerData::Instance()->DeadTideData.refugetRespoint));
}

void UI_Wave::ChooseRefuge(eng::Object* button) {
  if (!spui) return;
  for (const auto& [id, bt] : spui->DicID) {
    if (bt != button) continue;
    // The local copy is written before the request goes out, without waiting for an answer, so a
    // later SetStatus or SetStatusAfter already sees this choice.
    PlayerData::Instance()->DeadTideData.refugetRespoint = id;
    NetSender::Instance()->OnDeadTideSetRefuge(id);
    return;
  }
}

void UI_Wave::SetCountDown() {
  if (!spui) return;
  const DeadTide& tide = PlayerData::Instance()->DeadTideData;
  const TimeManager* time = Globals::MTimeManager.Get();
  // Without a time manager nothing counts as passed and the full keepTime is shown. With keepTime
  // 600 and 45 passed, the view gets 555; once more than keepTime has passed, the value handed
  // over is negative.
  const int32_t passed = time ? time->PassTime(static_cast<uint64_t>(tide.startTime)) : 0;
  spui->SetCountDown(static_cast<int32_t>(tide.keepTime) - passed);
}

void UI_Wave::SetStatusAfter() { SetStatusAfterBacis(PlayerData::Instance()->DeadTideData.refugetRespoint); }

void UI_Wave::SetStatusAfterBacis(int32_t resPintID) {
  if (spui) spui->SetAfterState(Entries(resPintID));
  const DeadTide& tide = PlayerData::Instance()->DeadTideData;
  int32_t text = kTextRefugeStood;
  uint8_t branch = kBranchRefugeStood;
  const bool fell = std::find(tide.fallRespint.begin(), tide.fallRespint.end(), resPintID) != tide.fallRespint.end();
  // The order of the cases matters. No refuge is tested first, so an id of 0 or below never
  // reaches the fallen cases, and the foreseen fall must precede the plain one, which would
  // otherwise catch it. With refuge 12, fallen points 7 and 12 and refugeWillFall false, the
  // result is text 1001304 with branch 24.
  if (resPintID <= 0) {
    text = kTextNoRefuge;
    branch = kBranchNoRefuge;
  } else if (fell && tide.refugeWillFall) {
    text = kTextRefugeFellForeseen;
    branch = kBranchRefugeFellForeseen;
  } else if (fell) {
    text = kTextRefugeFell;
    branch = kBranchRefugeFell;
  }
  if (spui && spui->LB_Result) spui->SetText(text, spui->LB_Result->GetObject());
  BranchGuidance(branch);
}

void UI_Wave::BranchGuidance(uint8_t branch) {
  if (IMapServices* services = IMapServices::Get())
    services->BranchGuidance(branch, 0);
  else
    eng::Log::Warning(std::string(ClassName) + ": no tutorial installed; branch " + std::to_string(branch) +
                      " not started");
}

void UI_Wave::SetItems() {
  DeadTide& tide = PlayerData::Instance()->DeadTideData;
  OrderedMap<int32_t, int32_t> summed;
  // The tide may list an id several times; the counts are summed by id, so 3 and -1 of the same
  // item become 2. Saturating keeps a large sum from overflowing.
  for (const DeadTide::DopItems& item : tide.items) summed[item.id] = numtext::SaturatingAdd(summed[item.id], item.count);
  OrderedMap<int32_t, int32_t> shown;
  HelpUtil::ConvertItem(shown, summed);

  DataTableManager* tables = Tables();
  const ItemConfig* itemRows = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  std::vector<SPUI_Wave::Item> goods;
  for (const auto& [id, amount] : shown) {
    const auto* row = itemRows ? itemRows->GetConfigElementByID(id) : nullptr;
    if (!row) eng::Log::Warning(std::string(ClassName) + ": ItemConfig has no row " + std::to_string(id));
    // The view gets a magnitude, with the direction in isUp, so -4 becomes 4 with isUp false. The
    // negation is done in 64 bits because the lowest int32 has no positive counterpart in 32 bits.
    goods.push_back({.num = amount < 0 ? numtext::SaturatingAdd(0, -static_cast<int64_t>(amount)) : amount,
                     .isUp = amount > 0,
                     .icon = row && row->Icon ? row->Icon->str() : std::string(),
                     .id = id,
                     .rank = row ? row->Rank : 0});
  }
  // The screen opens again and again on the same result: its items count once.
  if (!tide.itemsCredited) {
    // The signed amounts are passed here, not the magnitudes built for the view, so losses keep
    // their minus sign.
    HelpUtil::AddItem(shown);
    tide.itemsCredited = true;
  }
  // This check stays below the credit: the items must reach the player even when there is no view
  // to list them.
  if (!spui) return;
  UIManager* ui = Globals::MUIManager.Get();
  for (eng::Object* entry : spui->SetItems(goods))
    if (ui) eng::ui::UIEventListener::Get(entry)->onPress.Add(eng::WeakBind(ui, &UIManager::PressGameObj));
}

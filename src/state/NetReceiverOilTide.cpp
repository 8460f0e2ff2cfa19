// Oil-well and dead-tide handlers (the dead-tide refresh that ends the login is with the login handlers).
#include <algorithm>
#include <cstdint>
#include <limits>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "net/MsgId.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/OilWellMessages.h"
#include "platform/log.h"
#include "state/NetReceiver.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"

namespace {

using receiver_rows::Call;

// Keeps the oil well and the dead-tide results in PlayerData in step with the server and raises
// the events that redraw them. OnOilWellInfo rebuilds the whole well, OnOilWellFresh adds to it as
// digging reaches a new depth, OnDigOilWellRes starts a dig, and OnCompeleteOilWellRes finishes
// one at once with a new layer list. Costs follow the depth, so the handlers that set CurrentDepth
// from a message or from the target also call SetCosts. Products and sums are formed in 64 bits
// and clamped to 32.
constexpr int32_t kFoodPerLayerParameter = 61;
constexpr int32_t kMinutesPerLayerParameter = 62;
// Sent with Amount::Close once a dig is accepted, to tell which picker should close.
constexpr int32_t kDigPickerKind = 3;

const MsgHandlerRow kRows[] = {
    Call<CMsgOilWellInfo, &NetReceiver::OnOilWellInfo>(GS2C_OIL_WELL_INFO),
    Call<CMsgOilWellFresh, &NetReceiver::OnOilWellFresh>(GS2C_OIL_WELL_FRESH),
    Call<CMsgDigOilWellRes, &NetReceiver::OnDigOilWellRes>(GS2C_DIG_OIL_WELL_RES),
    Call<CMsgGiveUpOilWell, &NetReceiver::OnGiveUpOilWell>(GS2C_GIVE_UP_OIL_WELL_RES),
    Call<CMsgCompleteOilWellRes, &NetReceiver::OnCompeleteOilWellRes>(GS2C_OIL_WELL_COMPLETE_RES),
    Call<CMsgOilWellTips, &NetReceiver::OnOilWellTips>(GS2C_OIL_WELL_TIPS),
    Call<CMsgFreshOilWellStatus, &NetReceiver::OnFreshOilWellStatus>(GS2C_FRESH_OILWELL_STATUS),
    Call<CMsgFreshDeadTideItems, &NetReceiver::OnFreshDeadTideItems>(GS2C_DEADTIDE_DONE_RES),
    Call<CMsgDeadTideSetRefugeRes, &NetReceiver::OnDeadTideRefugeWillFall>(GS2C_DEADTIDE_SET_REFUGE_RES),
};

int32_t TuningInt(int32_t id) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  // Without the data tables the parameter reads as 0, which makes the cost built on it 0 as well.
  return tables ? tables->GetFuncParaInt(id) : 0;
}

// Dig time and food of the next layer, from the depth in whole 100 m layers.
void SetCosts(WellData& well, int32_t depth) {
  // Integer division drops a started layer: a depth of 250 counts as 2 layers, and anything under
  // 100 costs nothing. With 10 minutes per layer, 250 gives 10 * 2 * 60 = 1200 seconds.
  const int64_t layers = depth / 100;
  well.TimeCost = numtext::ClampToInt32(int64_t{TuningInt(kMinutesPerLayerParameter)} * layers * 60);
  well.FoodCost = numtext::ClampToInt32(int64_t{TuningInt(kFoodPerLayerParameter)} * layers);
}

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::OilTideRows() { return kRows; }

void NetReceiver::OnOilWellInfo(const CMsgOilWellInfo& msg) {
  const TableOilWell& t = msg.m_tblOilWell;
  WellData& well = PlayerData::Instance()->OilWellData;
  well.Show = t.byStatus != 0;
  well.Pos = {t.pos.x, t.pos.y};
  well.message = t.byOilWellTip;
  well.CurrentDepth = t.nCurDepth;
  well.TargetDepth = t.nDestDepth;
  SetCosts(well, t.nCurDepth);
  // A start time is kept only while the target lies deeper than the current depth; at the target
  // it is 0, meaning no dig is running.
  well.StartDigTime = t.nCurDepth < t.nDestDepth ? t.tmStartTime : 0;
  well.KeepDigTime = numtext::ClampToInt32(int64_t{t.nExploitTime} * 60);
  // The record lists all layers, so the old ones are cleared first; otherwise each refresh would
  // append them again.
  well.well.clear();
  int64_t sum = 0;
  for (size_t i = 0; i < t.listRecored.size(); ++i) {
    const uint16_t oil = t.listRecored[i];
    if (!OilWellLayerHasOil(oil)) continue;
    // The depth comes from the position in the list, so layers without oil are skipped but still
    // count. If the second of {40, 0, 25} has none, the entries are 40 at depth 100 and 25 at
    // depth 300, and OilGet is 65.
    well.well.push_back({numtext::ClampToInt32((static_cast<int64_t>(i) + 1) * 100), oil});
    sum += oil;
  }
  well.OilGet = numtext::ClampToInt32(sum);
  EventManager::Notify(EventNames::OilWell::MapState);
  EventManager::Notify(EventNames::OilWell::Fresh);
}

void NetReceiver::OnOilWellFresh(const CMsgOilWellFresh& msg) {
  PlayerData* player = PlayerData::Instance();
  WellData& well = player->OilWellData;
  SetCosts(well, msg.m_nDepth);
  well.CurrentDepth = msg.m_nDepth;
  // Read as signed, so a value from 32768 up turns negative (65535 becomes -1) and counts as no
  // oil. Depth and costs are updated either way.
  const auto oil = static_cast<int16_t>(msg.m_wOil);
  if (oil > 0) {
    // This message carries the oil just found, not a total, so it is added to both the player's
    // stock and the well's tally. Handling the same message twice would credit it twice.
    player->BasicData.Oil(numtext::ClampToInt32(int64_t{player->BasicData.Oil()} + oil));
    well.OilGet = numtext::ClampToInt32(int64_t{well.OilGet} + oil);
    well.well.push_back({msg.m_nDepth, oil});
  }
  EventManager::Notify(EventNames::OilWell::Fresh);
}

void NetReceiver::OnDigOilWellRes(const CMsgDigOilWellRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  PlayerData* player = PlayerData::Instance();
  WellData& well = player->OilWellData;
  // The food in the reply is the amount left after paying, so it replaces the stock.
  player->BasicData.Food(msg.m_nCurrentFood);
  well.StartDigTime = msg.m_tmStartDigTime;
  well.KeepDigTime = numtext::ClampToInt32(int64_t{msg.m_nExploitTime} * 60);
  // The reply gives the distance to dig, not the end point: at depth 300 with 100 to go, the
  // target becomes 400.
  well.TargetDepth = numtext::ClampToInt32(int64_t{well.CurrentDepth} + msg.m_nDepth);
  EventManager::Notify(EventNames::Amount::Close, kDigPickerKind);
  EventManager::Notify(EventNames::OilWell::Fresh);
}

void NetReceiver::OnGiveUpOilWell(const CMsgGiveUpOilWell& /*msg*/) {
  PlayerData::Instance()->OilWellData.Reset();
  EventManager::Notify(EventNames::OilWell::GiveUp);
}

void NetReceiver::OnCompeleteOilWellRes(const CMsgCompleteOilWellRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  PlayerData* player = PlayerData::Instance();
  WellData& well = player->OilWellData;
  well.well.clear();
  // Compares the old oil total with the new one, so it must come before the stock is overwritten.
  CostOilRecored(player->BasicData.Oil(), msg.m_nOil, ECostOilType::FinishDigOilWell);
  player->BasicData.Oil(msg.m_nOil);
  well.StartDigTime = 0;
  well.KeepDigTime = 0;
  // The finished dig puts the well at its target. This has to precede SetCosts, which prices the
  // next layer from the new depth.
  well.CurrentDepth = well.TargetDepth;
  SetCosts(well, well.CurrentDepth);
  int64_t sum = 0;
  for (const OilWellRecored& layer : msg.m_RecoredList) {
    const auto oil = static_cast<int16_t>(layer.wOil);
    // Here each layer brings its own depth, so skipping one without oil does not shift the others.
    if (oil < 1) continue;
    well.well.push_back({layer.nDepth, oil});
    sum += oil;
  }
  well.OilGet = numtext::ClampToInt32(sum);
  EventManager::Notify(EventNames::OilWell::Fresh);
}

void NetReceiver::OnOilWellTips(const CMsgOilWellTips& msg) {
  PlayerData::Instance()->OilWellData.message = msg.m_byTipsID;
  EventManager::Notify(EventNames::OilWell::ShowTip);
}

void NetReceiver::OnFreshOilWellStatus(const CMsgFreshOilWellStatus& msg) {
  WellData& well = PlayerData::Instance()->OilWellData;
  // Reset comes first so that it cannot undo the status and position set below it.
  well.Reset();
  well.Show = msg.m_byStatus != 0;
  well.Pos = {msg.m_pos.x, msg.m_pos.y};
  EventManager::Notify(EventNames::OilWell::MapState);
}

void NetReceiver::OnFreshDeadTideItems(const CMsgFreshDeadTideItems& msg) {
  eng::Log::Info("Rec OnFreshDeadTideItems");
  DeadTide& tide = PlayerData::Instance()->DeadTideData;
  tide.items.clear();
  // Cleared along with the list, so the flag speaks of the new items and not of the previous
  // tide's.
  tide.itemsCredited = false;
  for (const DropItem& d : msg.m_listItem) {
    // Drops with a count of 0 are left out, so the result list holds only what was really gained.
    if (d.nItemNum == 0) continue;
    DeadTide::DopItems item;
    item.count = d.nItemNum;
    item.id = d.nItemType;
    tide.items.push_back(item);
  }
  EventManager::Notify(EventNames::DeadTide::DeadTideOver);
  EventManager::Notify(EventNames::DeadTide::DeadTideOverIMT);
}

void NetReceiver::OnDeadTideRefugeWillFall(const CMsgDeadTideSetRefugeRes& msg) {
  PlayerData::Instance()->DeadTideData.refugeWillFall = msg.willFall;
}

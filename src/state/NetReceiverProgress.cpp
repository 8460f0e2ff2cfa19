// Aircraft, military-action, ranking, trade and handbook handlers.
#include "state/NetReceiver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/OrderedMap.h"
#include "core/TimeManager.h"
#include "net/MsgId.h"
#include "net/messages/ItemMessages.h"
#include "net/messages/PlaneMessages.h"
#include "net/messages/ProgressMessages.h"
#include "platform/log.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"
#include "state/WorldHooks.h"

namespace {

using receiver_rows::Call;

// Stores what the server reports about aircraft, military action, rankings, trades and the zombie
// handbook, and tells the screens when they should redraw. Lists are replaced whole with each
// message, so an entry the server no longer sends disappears. A trade works differently: it adds
// to one stock and sets the oil to the server's total. The upgrade and reward replies change no
// data here; they check the result and raise an event.
const MsgHandlerRow kRows[] = {
    Call<CMsgRankRes, &NetReceiver::OnRankListFresh>(GS2C_RANK_RES),
    Call<CMsgTradeRes, &NetReceiver::OnTrade>(GS2C_TRADE_RES),
    Call<CMsgZombieManualInfo, &NetReceiver::OnZombieManualInfo>(GS2C_ZOMBIE_MANUAL_INFO),
    Call<CMsgFightPlanetInfo, &NetReceiver::OnFightPlaneInfo>(GS2C_FIGHT_PLANE_INFO),
    Call<CMsgUpgradePlanRes, &NetReceiver::OnUpgradePlanInfo>(GS2C_UPGRADE_PLANE_RES),
    Call<CMsgMilitaryActionInfo, &NetReceiver::OnMilitaryActionInfo>(GS2C_MILITARY_ACTION_INFO),
    Call<CMsgMAGroupInfo, &NetReceiver::OnMilitaryGroupRes>(GS2C_GET_MA_GROUP_RES),
    Call<CMsgGetMARewardRes, &NetReceiver::OnMilitaryRwdRes>(GS2C_GET_MA_REWARD_RES),
};

// What the oil of a trade bought.
enum ETradeType : uint8_t { TradeFood = 1, TradeAmmo = 2, TradeMoney = 3, TradeFuel = 4 };

// The low 32 bits of a 64-bit amount, read as a signed value.
int32_t Low32(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v & 0xFFFFFFFFu)); }

// old + an unsigned 64-bit amount, stopping at the largest money value.
int64_t CreditMoney(int64_t old, uint64_t amount) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // A negative balance counts as 0. That also keeps the subtraction below within range, since kMax
  // minus a negative number would overflow.
  if (old < 0) old = 0;
  const uint64_t room = static_cast<uint64_t>(kMax - old);
  // Comparing while both sides are unsigned makes the cast safe, as it is reached only when amount
  // is below room. With old 10 below the maximum, an amount of 25 gives the maximum and an amount
  // of 4 gives the maximum minus 6.
  return amount >= room ? kMax : old + static_cast<int64_t>(amount);
}

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::ProgressRows() { return kRows; }

void NetReceiver::OnFightPlaneInfo(const CMsgFightPlanetInfo& msg) {
  auto& planes = PlayerData::Instance()->AirportData.Planes;
  // Planes missing from the message are dropped. If an id comes twice, the later entry wins
  // through insert_or_assign. No event is raised here.
  planes.clear();
  for (const TableFightPlane& entry : msg.m_listItem) {
    Airport::FightPlane plane;
    plane.ID = entry.nId;
    plane.Level = entry.wLevel;
    plane.MaxOIl = entry.nOil;
    planes.insert_or_assign(entry.nId, plane);
  }
}

void NetReceiver::OnUpgradePlanInfo(const CMsgUpgradePlanRes& msg) {
  // The new level arrives with the next aircraft push.
  if (!CheckErroInfo(msg.wResult)) return;
  EventManager::Notify(EventNames::PlanRemould::Fresh);
}

void NetReceiver::OnMilitaryActionInfo(const CMsgMilitaryActionInfo& msg) {
  MilitaryActionData& data = PlayerData::Instance()->MilActitonData;
  data.isApply = msg.m_byIsApply != 0;
  data.remainSecond = msg.m_nRemainSecond;
  const TimeManager* time = Globals::MTimeManager.Get();
  // Notes the server time at which remainSecond was received, since that number alone does not say
  // when it was true. Without a time manager it is 0.
  data.stateChangeTime = time ? static_cast<int64_t>(time->ServerLongTimeNow()) : 0;
  data.militaryActstatus = msg.m_byStatus;
  data.canGetAward = msg.m_byGetAward != 0;
  IWorldServices* world = IWorldServices::Get();
  // Called once the fields above are filled. If there is no world service or the count is refused,
  // the data stays stored and only the warning is added.
  if (!world || !world->CountMilitaryAction())
    eng::Log::Warning("OnMilitaryActionInfo: no military-action clock; the phase is not counted");
}

void NetReceiver::OnMilitaryGroupRes(const CMsgMAGroupInfo& msg) {
  MilitaryActionData& data = PlayerData::Instance()->MilActitonData;
  std::vector<MilitaryActionData::MilitaryGroupItem> group;
  group.reserve(msg.MilitaryrankInfoList.size());
  for (const MARankInfo& entry : msg.MilitaryrankInfoList) {
    MilitaryActionData::MilitaryGroupItem item;
    item.id = entry.roleId;
    item.name = entry.roleName;
    item.killNum = entry.nKillNum;
    item.tmSignTime = entry.tmSignTime;
    group.push_back(std::move(item));
  }
  data.GroupItems = std::move(group);
  // Both flags come from the last OnMilitaryActionInfo, so which events are raised depends on that
  // earlier message. Apply goes out only to a player who has neither signed up nor has a reward
  // waiting; FreshRank follows in every case.
  if (!data.isApply && !data.canGetAward) EventManager::Notify(EventNames::MilitaryRwdInfo::Apply);
  EventManager::Notify(EventNames::MilitaryRwdInfo::FreshRank);
}

void NetReceiver::OnMilitaryRwdRes(const CMsgGetMARewardRes& msg) {
  if (!CheckErroInfo(msg.byResult)) return;
  EventManager::Notify(EventNames::MilitaryRwdInfo::GetReward);
}

void NetReceiver::OnRankListFresh(const CMsgRankRes& msg) {
  Ranking& ranking = PlayerData::Instance()->RankingData;
  // The ranking is kept twice: RankItemsData stays in PlayerData for look-ups by role id, while
  // the ordered copy lives only long enough to travel with the event.
  ranking.RankItemsData.clear();
  // The screen lists the entries in the order the server ranked them.
  OrderedMap<uint64_t, RankingItem> fresh;
  for (const RankInfo& entry : msg.rankInfoList) {
    RankingItem item;
    item.rank = entry.rank;
    item.id = entry.roleId;
    item.name = entry.roleName;
    item.count = entry.rankPoint;
    // This copies the item and the next line moves it away, so the two must stay in this order or
    // the stored entry would lose its name.
    ranking.RankItemsData.insert_or_assign(entry.roleId, item);
    fresh.Set(entry.roleId, std::move(item));
  }
  EventManager::Notify(EventNames::RankEvent::Fresh, fresh);
}

void NetReceiver::OnTrade(const CMsgTradeRes& msg) {
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  // Each known trade type sets its own kind below. For an unknown type no stock grows, but the oil
  // is still recorded, under this starting value.
  ECostOilType kind = ECostOilType::ExchageAmmo;
  switch (msg.byType) {
    case TradeFood:
      // Despite its name, llCurValue is added to the stock here. Only its low 32 bits count:
      // 0x100000005 adds 5.
      basic.Food(numtext::AddNonNegative(basic.Food(), Low32(msg.llCurValue)));
      kind = ECostOilType::ExchageFood;
      break;
    case TradeAmmo:
      basic.Bullets(numtext::AddNonNegative(basic.Bullets(), Low32(msg.llCurValue)));
      kind = ECostOilType::ExchageAmmo;
      break;
    case TradeMoney:
      // Money is the one stock credited with the full 64-bit amount, which is why it goes through
      // CreditMoney and not Low32.
      basic.Money(CreditMoney(basic.Money(), msg.llCurValue));
      kind = ECostOilType::ExchageMoney;
      break;
    case TradeFuel:
      basic.PlaneOil(numtext::AddNonNegative(basic.PlaneOil(), Low32(msg.llCurValue)));
      kind = ECostOilType::ExchageFuel;
      break;
    default: break;
  }
  // The record needs the oil from before and after the trade, so it is made before the new total
  // is stored.
  CostOilRecored(basic.Oil(), msg.wCurOil, kind);
  basic.Oil(msg.wCurOil);
  EventManager::Notify(EventNames::Other::Trade);
}

void NetReceiver::OnZombieManualInfo(const CMsgZombieManualInfo& msg) {
  ZombieAlt& handbook = PlayerData::Instance()->ZombieAltData;
  handbook.HasNewZombie = msg.hasNew != 0;
  // The list is rebuilt from the message. Only the low 16 bits of a slot are kept: 0x0001000A is
  // stored as 10, and 0x0000FFFF as -1.
  handbook.ZombiesIdData.clear();
  // Each 4-byte slot carries the zombie id in its first two bytes, signed.
  for (const ZombieIdInfo& entry : msg.nZombiedIdsList)
    handbook.ZombiesIdData.push_back(static_cast<int16_t>(static_cast<uint32_t>(entry.zombied) & 0xFFFFu));
}

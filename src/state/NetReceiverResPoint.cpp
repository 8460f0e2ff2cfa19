// Resource-point, training and gathering handlers.
#include "state/NetReceiver.h"

#include <string>

#include "config/DataTableManager.h"
#include "config/LevelUpConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/TimeManager.h"
#include "net/MsgId.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/ResPointMessages.h"
#include "platform/log.h"
#include "state/NetReceiverLookup.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"
#include "state/ResourcePoint.h"

namespace {

using receiver_lookup::FindMercenary;
using receiver_lookup::FindPoint;
using receiver_rows::Call;

// Each row ties a message id to its class and handler. Invoke casts the incoming message to that
// class and throws std::logic_error on a mismatch, so the class named here must be both the one
// built for the id and the one the handler takes. A new resource-point reply needs a row here as
// well as a handler.
const MsgHandlerRow kRows[] = {
    Call<CMsgResourcePoint, &NetReceiver::OnResourcePointInfo>(GS2C_ROLE_RESOURCE_POINT_INFO),
    Call<CMsgResPointUpgradeRes, &NetReceiver::OnResPointLvUp>(GS2C_RESPOINT_UPGRADE_RES),
    Call<CMsgResPointUpgradeCompleteRes, &NetReceiver::OnResPointLvUpCompelete>(GS2C_RESPOINT_UPGRADE_COMPLETE_RES),
    Call<CMsgResPointTrainRes, &NetReceiver::OnTrainMercenary>(GS2C_RESPOINT_TRAIN_RES),
    Call<CMsgResPointTrainCompleteRes, &NetReceiver::OnCompeleteTrainMer>(GS2C_RESPOINT_TRAIN_COMPLETE_RES),
    Call<CMsgResPointRecoverRes, &NetReceiver::OnRecoverMercenary>(GS2C_RESPOINT_RECOVER_RES),
    Call<CMsgResPointRecoverCompleteRes, &NetReceiver::OnRecoverMerenaryCompelete>(GS2C_RESPOINT_RECOVER_COMPLETE_RES),
    Call<CMsgResPointGatherRes, &NetReceiver::OnStartGather>(GS2C_RESPOINT_GATHER_RES),
    Call<CMsgResPointGatherCompleteRes, &NetReceiver::OnCompeleteGather>(GS2C_RESPOINT_GATHER_COMPLETE_RES),
    Call<CMsgResPointChangeStatus, &NetReceiver::OnResPointStatus>(GS2C_RES_POINT_CHANGE_STATUS),
    Call<MsgGetResourceFoodRes, &NetReceiver::OnFreshResourcePointFood>(GS2C_FRESH_RESPOINT_FOOD),
};

// The tutorial's first gathering point, and the district that becomes the
// refuge (or the endless-mode district) by its state.
constexpr int32_t kFirstGatherPoint = 3000017;
constexpr int32_t kEndlessDistrict = 3000016;

// Status and type are held on a point as plain integers, so enumerators go through these overloads
// before they are stored or compared.
constexpr int32_t ToInt(EResPointStatus s) { return static_cast<int32_t>(s); }
constexpr int32_t ToInt(EResPointType t) { return static_cast<int32_t>(t); }

// A null from FindMercenary leaves everything as it was, so a worker the roster does not hold
// cannot stop the rest of a handler.
void SetState(const char* handler, int32_t id, EMercenaryStates state) {
  if (MercenaryData* m = FindMercenary(handler, id)) m->MercenaryStates = state;
}

// A point lets its worker go; one that has left the roster needs nothing.
void Release(int32_t id) {
  // The lookup uses find rather than operator[], which would add an empty mercenary to the roster
  // for an id that is not there, such as the 0 left in an idle training slot.
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(id);
  if (it != mercenaries.end()) it->second.MercenaryStates = EMercenaryStates::ACTIVE;
}

// The player's oil after a paid finish, with the spending reported.
void PayOil(NetReceiver& receiver, int32_t oil, NetReceiver::ECostOilType why) {
  // The argument is the balance after payment, not the price. CostOilRecored must run before the
  // balance is overwritten: with 500 held and 380 in the reply it receives 500 and 380, while in
  // the reverse order it would receive 380 twice and the spending would vanish.
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  receiver.CostOilRecored(basic.Oil(), oil, why);
  basic.Oil(oil);
}

// Without a TimeManager the elapsed time is reported as 0, so callers need no check of their own.
int32_t PassedSince(int64_t start) {
  TimeManager* clock = Globals::MTimeManager.Get();
  if (!clock) return 0;
  // Server times arrive within 1970 to 9999 (net/WireTime.h).
  return clock->PassTime(static_cast<uint64_t>(start));
}

}  // namespace

// The span views a constant array with static storage, so it stays valid for as long as the
// program runs.
std::span<const MsgHandlerRow> receiver_rows::ResPointRows() { return kRows; }

// Wire codes 1 and 3 are mapped to White and Green; any other code passes through with its number
// unchanged, so 2 comes back as 2. Both handlers that store a status call this first, because
// later comparisons are made against the enumerators and not against wire codes.
int32_t NetReceiver::ConvertRespointStatus(uint8_t status) {
  switch (status) {
    case 1: return ToInt(EResPointStatus::White);
    case 3: return ToInt(EResPointStatus::Green);
    default: return status;
  }
}

// Applies a list of full point records, then adjusts the endless district, then tells the
// listeners. Points that are not in the list keep what they had.
void NetReceiver::OnResourcePointInfo(const CMsgResourcePoint& msg) {
  PlayerData& player = *PlayerData::Instance();
  for (const TableResourcePoint& rec : msg.m_listResPoint) {
    // Creates the point the first time its id is seen and updates it in place afterwards.
    ResourcePoint& point = player.ResourcePointDic[rec.nResPointID];
    // Must come before the branches below, which pick the fields to copy by the point's type and
    // ask it for its area.
    point.SetResourcePoint(rec.nResPointID, rec.byType, rec.dbLevel);
    point.resPoinStatus = ConvertRespointStatus(rec.status);
    point.attackedOnce = rec.byAttackedOnce == 1;
    point.PersonalRecord = rec.nBestBattlePoint;
    point.resourceID(rec.nResourceId);
    if (point.resPoinType == ToInt(EResPointType::Secondary)) {
      // The record carries the complete crew, so the old list is dropped first; otherwise each
      // repeated message would append the same workers again.
      point.gatheringMercenary.clear();
      point.startGatherTime = rec.tmGatherStartTime;
      for (int32_t mer : {rec.nMer1, rec.nMer2, rec.nMer3, rec.nMer4, rec.nMer5}) {
        // The five slots are fixed and unused ones hold a value below 1. Slots 7, 0, 12, 0, 0 give
        // the list 7, 12.
        if (mer < 1) continue;
        point.gatheringMercenary.push_back(mer);
        SetState("OnResourcePointInfo", mer, EMercenaryStates::GATHER);
      }
      point.peopleCount = rec.nPeopleCount;
      point.allGatherTime = rec.nGatherTime;
      point.gatherVal = rec.nStageGatherVal;
      const int32_t area = point.areaBelong();
      // For these two areas the record's piece value is also kept per area in the player's map,
      // keyed by the area number as a byte.
      if (area == static_cast<int32_t>(ResourcePoint::Area::Prison) ||
          area == static_cast<int32_t>(ResourcePoint::Area::Town)) {
        player.MapLocation[static_cast<uint8_t>(area)] = rec.nActivePice;
      }
    }
    // Upgrade, training, recovery and food timers are copied for main points alone; a point of
    // another type keeps its present values in these fields.
    if (point.resPoinType == ToInt(EResPointType::Main)) {
      point.startLevelTime = rec.tmUpgradeStartTime;
      point.allLevelUpTime(rec.nUpgradeTime);
      point.startTrainTime = rec.tmTrainStartTime;
      point.trainingMercenary = rec.nTrainId;
      point.allTrainTime = rec.nTrainTime;
      point.isSpeedUp = rec.byTrainSpeedUp == 1;
      point.startRecoverTime = rec.tmRecoverStartTime;
      point.recoveringMercenary = rec.nRecoverId;
      point.allRecoverTime = rec.nRecoverTime;
      point.FoodStartTime = rec.tmPreGetFoodTime;
      point.FoodBefore = rec.nFinishUpgradeFood;
    }
    point.FCfacor = rec.fFCwhenFall;
    point.CurrentStage = rec.nCurrentStage;
    point.startSafeTime = rec.tmSafeStartTime;
    point.safeTime = rec.nSafeTime;
    point.gatherVal = rec.nStageGatherVal;
  }
  // Until the first gathering point has been touched, the endless district
  // stands as the refuge.
  auto first = player.ResourcePointDic.find(kFirstGatherPoint);
  // Runs after the loop on purpose: the district's own record has just set its type, and an
  // earlier override would be overwritten by it.
  if (first != player.ResourcePointDic.end() && first->second.resPoinStatus == ToInt(EResPointStatus::White)) {
    if (ResourcePoint* district = FindPoint("OnResourcePointInfo", kEndlessDistrict)) {
      district->resPoinType = ToInt(EResPointType::Main);
    }
  }
  // Listeners are told once per message, after the whole list is applied, so none of them sees a
  // half-updated set of points.
  EventManager::Notify(EventNames::ResPoint::MapState);
  EventManager::Notify(EventNames::ResPoint::RecoverMercenary);
  EventManager::Notify(EventNames::ResPoint::LevelUp);
  EventManager::Notify(EventNames::ResPoint::TrainMercenary);
  EventManager::Notify(EventNames::ResPoint::StartGather);
}

void NetReceiver::OnResPointStatus(const CMsgResPointChangeStatus& msg) {
  ResourcePoint* point = FindPoint("OnResPointStatus", msg.m_nResPointID);
  if (!point) return;
  // Tests the stored status, so it has to stand before the new one is written below. The first
  // status message that finds this point still White turns the district from refuge into the
  // endless-mode one.
  if (msg.m_nResPointID == kFirstGatherPoint && point->resPoinStatus == ToInt(EResPointStatus::White)) {
    if (ResourcePoint* district = FindPoint("OnResPointStatus", kEndlessDistrict)) {
      district->resPoinType = ToInt(EResPointType::Endless);
    }
  }
  const int32_t status = ConvertRespointStatus(msg.m_byStatus);
  point->resPoinStatus = status;
  point->activedPice = msg.m_byActivePice;
  point->FCfacor = msg.m_fFCwhenFall;
  point->safeTime = msg.m_nSafeTime;
  point->startSafeTime = msg.m_lSafeStartTime;
  point->nResPrefer = msg.nResPrefer;
  point->gatherVal = msg.m_nStageGatherVal;
  if (status != ToInt(EResPointStatus::White)) {
    // The flag is only ever raised here: a non-White status with a safe period start above 0 marks
    // the point as attacked, and no other status message takes that back. OnResourcePointInfo sets
    // it afresh from the server's record.
    if (msg.m_lSafeStartTime > 0) point->attackedOnce = true;
    // Zombies took the point: whoever worked there is free again. The
    // point keeps its own record of them.
    if (status == ToInt(EResPointStatus::Red) || status == ToInt(EResPointStatus::Green)) {
      Release(point->trainingMercenary);
      Release(point->recoveringMercenary);
      for (int32_t id : point->gatheringMercenary) Release(id);
    }
  }
  EventManager::Notify(EventNames::ResPoint::MapState);
}

void NetReceiver::OnResPointLvUp(const CMsgResPointUpgradeRes& msg) {
  // A refused request ends here, before any local state has changed; the other result handlers
  // follow the same pattern.
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnResPointLvUp", msg.m_nResPointId);
  if (!point) return;
  // The reply's fields read here hold only the timing, so the one building material is taken off
  // locally. It sits after both early returns, so a refused upgrade or an unknown point costs
  // nothing.
  DeleteItem(PlayerData::Instance()->DataReadOnly.BuildingMaterial, 1);
  point->startLevelTime = msg.m_lStartUpgradTime;
  point->allLevelUpTime(msg.m_nUpgradTime);
  EventManager::Notify(EventNames::ResPoint::LevelUp);
}

void NetReceiver::OnResPointLvUpCompelete(const CMsgResPointUpgradeCompleteRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnResPointLvUpCompelete", msg.m_nResPointId);
  if (!point) return;
  // The new level is the server's number and not a local increment, so handling the same reply
  // twice leaves the same level.
  point->level = msg.m_nResPointLv;
  point->startLevelTime = msg.m_lStartUpgradTime;
  point->allLevelUpTime(0);
  // Called on every successful completion, whether or not oil was bought, so the old and new
  // balance passed on may be equal.
  PayOil(*this, msg.m_nOil, ECostOilType::FinishUpgradeRefuge);
  // Runs once the new level, cleared duration and oil balance are in place.
  point->LevelUP();
  EventManager::Notify(EventNames::ResPoint::LevelUp);
}

void NetReceiver::OnTrainMercenary(const CMsgResPointTrainRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnTrainMercenary", msg.m_nResPointId);
  if (!point) return;
  point->startTrainTime = msg.m_lStartTrainTime;
  point->allTrainTime = msg.m_nTrainTime;
  point->trainingMercenary = msg.m_nMercenaryId;
  // Any nonzero value turns the speed-up on.
  point->isSpeedUp = msg.m_wDoubleExp != 0;
  SetState("OnTrainMercenary", msg.m_nMercenaryId, EMercenaryStates::TRAIN);
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  // Food and bullets arrive as the totals left after paying and replace the old values;
  // subtracting a cost here as well would charge the player twice.
  basic.Food(msg.m_nFood);
  basic.Bullets(msg.m_nBullets);
  EventManager::Notify(EventNames::ResPoint::TrainMercenary);
}

void NetReceiver::OnCompeleteTrainMer(const CMsgResPointTrainCompleteRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnCompeleteTrainMer", msg.m_nResPointId);
  if (!point) return;
  point->startTrainTime = msg.m_lStartTrainTime;
  point->allTrainTime = 0;
  point->isSpeedUp = false;
  // The point knows who trained; the reply's mercenary field is not read.
  if (MercenaryData* mercenary = FindMercenary("OnCompeleteTrainMer", point->trainingMercenary)) {
    mercenary->MercenaryStates = EMercenaryStates::ACTIVE;
    // Experience is a new total too. It is stored first and then cut to the table's maximum: with
    // a maximum of 1000, a reply of 1200 ends as 1000. If the level table is not available, the
    // server's value stands uncapped.
    mercenary->Exp(msg.m_nExp);
    DataTableManager* tables = Globals::MDataTableManager.Get();
    const LevelUpConfig* levels = tables ? tables->GetConfig<LevelUpConfig>() : nullptr;
    if (levels && mercenary->Exp() > levels->MaxExp()) mercenary->Exp(levels->MaxExp());
  }
  // Cleared only after the lookup above, which needs this id to find who was training.
  point->trainingMercenary = 0;
  PayOil(*this, msg.m_nOil, ECostOilType::FinishTrain);
  EventManager::Notify(EventNames::ResPoint::TrainMercenary);
  // The mercenary's state changed along with the point's, so views of either get their own event.
  EventManager::Notify(EventNames::Mercenary::FreshState);
}

// Starts a recovery: the point remembers who and for how long, and the mercenary is marked as
// recovering so that both sides agree.
void NetReceiver::OnRecoverMercenary(const CMsgResPointRecoverRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnRecoverMercenary", msg.m_nResPointId);
  if (!point) return;
  point->startRecoverTime = msg.m_lStartRecoverTime;
  point->allRecoverTime = msg.m_nRecoverAllTime;
  point->recoveringMercenary = msg.m_nMercenaryId;
  SetState("OnRecoverMercenary", msg.m_nMercenaryId, EMercenaryStates::RECOVER);
  EventManager::Notify(EventNames::ResPoint::RecoverMercenary);
}

void NetReceiver::OnRecoverMerenaryCompelete(const CMsgResPointRecoverCompleteRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnRecoverMerenaryCompelete", msg.m_nResPointId);
  if (!point) return;
  point->startRecoverTime = msg.m_lStartRecoverTime;
  // Here the mercenary comes from the reply, unlike OnCompeleteTrainMer, which takes it from the
  // point.
  if (MercenaryData* mercenary = FindMercenary("OnRecoverMerenaryCompelete", msg.m_nMercenary)) {
    mercenary->MercenaryStates = EMercenaryStates::ACTIVE;
    mercenary->HP(msg.m_nHp);
  }
  PayOil(*this, msg.m_nOil, ECostOilType::FinishRecover);
  point->gatheringMercenary.clear();
  EventManager::Notify(EventNames::ResPoint::RecoverMercenary);
  EventManager::Notify(EventNames::Mercenary::FreshState);
}

void NetReceiver::OnStartGather(const CMsgResPointGatherRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnStartGather", msg.m_nResPointId);
  if (!point) return;
  point->startGatherTime = msg.m_lStartGatherTime;
  point->allGatherTime = msg.m_nGatherTime;
  point->peopleCount = msg.m_nPeopleNum;
  // CheckGatherHero appends, so the list must start empty or the previous crew would be mixed with
  // the new one.
  point->gatheringMercenary.clear();
  for (int32_t id : {msg.m_nMercId1, msg.m_nMercId2, msg.m_nMercId3, msg.m_nMercId4, msg.m_nMercId5}) {
    CheckGatherHero(*point, id);
  }
  EventManager::Notify(EventNames::ResPoint::StartGather);
  // The tutorial listens for its own event, separate from the one for resource-point views.
  EventManager::Notify(EventNames::Guidance::StartGather);
}

// Adds one reply slot to the point's crew. An id of 0 or less is an empty slot. The id is recorded
// before the lookup, so it stays in the crew even when the mercenary is not found. Each call also
// counts one more expedition for the mercenary, so it belongs to the start of a gathering and not
// to a refresh; OnResourcePointInfo sets the same state without counting.
void NetReceiver::CheckGatherHero(ResourcePoint& point, int32_t id) {
  if (id <= 0) return;
  point.gatheringMercenary.push_back(id);
  if (MercenaryData* mercenary = FindMercenary("OnStartGather", id)) {
    mercenary->MercenaryStates = EMercenaryStates::GATHER;
    mercenary->StatisitcsData->exporCount += 1;
  }
}

void NetReceiver::OnCompeleteGather(const CMsgResPointGatherCompleteRes& msg) {
  if (!CheckErroInfo(msg.m_nResult)) return;
  ResourcePoint* point = FindPoint("OnCompeleteGather", msg.m_nResPointId);
  if (!point) return;
  PlayerData& player = *PlayerData::Instance();
  point->startGatherTime = 0;
  // The crew is freed from the point's own list before that list is cleared, which also covers a
  // worker the reply's hero list leaves out.
  for (int32_t id : point->gatheringMercenary) {
    if (id > 0) Release(id);
  }
  point->gatheringMercenary.clear();
  point->peopleCount = 0;
  point->gatherVal = msg.m_nGatherVal;
  PayOil(*this, msg.m_nOil, ECostOilType::FinishGather);

  const int32_t bullionId = player.DataReadOnly.BullionID;
  for (const GatheredHero& hero : msg.m_listHero) {
    auto it = player.MercenaryDic.find(hero.nMercId);
    if (it == player.MercenaryDic.end()) {
      // An empty slot carries id 0; any other id should be one of ours.
      if (hero.nMercId != 0) eng::Log::Warning("OnCompeleteGather: no mercenary " + std::to_string(hero.nMercId));
      continue;
    }
    MercenaryData& mercenary = it->second;
    mercenary.MercenaryStates = EMercenaryStates::ACTIVE;
    // Money is the amount earned on this trip and is added, in contrast to the oil total above. It
    // is widened to 64 bits before the sum.
    mercenary.Money(mercenary.Money() + static_cast<int64_t>(hero.nMoney));
    int32_t found = 0;
    for (uint32_t collection : hero.m_listCollection) {
      if (collection == 0) continue;
      // A collection is stored as 1 however often it is found, while found counts each nonzero
      // entry. The list 5, 0, 9 sets entries 5 and 9 and makes found 2; with 3 bullion the
      // statistics below grow by 5.
      mercenary.Collections[static_cast<int32_t>(collection)] = 1;
      ++found;
    }
    // Bullion stacks: 4 held plus 3 gathered gives 7. A trip without bullion creates no entry for
    // a mercenary who has none.
    auto bullion = mercenary.Collections.find(bullionId);
    if (bullion != mercenary.Collections.end()) {
      bullion->second += hero.wBullion;
    } else if (hero.wBullion != 0) {
      mercenary.Collections[bullionId] = hero.wBullion;
    }
    mercenary.StatisitcsData->collectionCount += hero.wBullion + found;
  }
  OrderedMap<int32_t, int32_t> gained = AddItem(msg.m_listItem);
  // Uses the start time from the reply, because the point's own start time was already reset to 0
  // above.
  const int32_t seconds = PassedSince(msg.m_lStartGatherTime);
  EventManager::Notify(EventNames::ResPoint::CompeleteGather, gained, seconds);
}

void NetReceiver::OnFreshResourcePointFood(const MsgGetResourceFoodRes& msg) {
  // The point's timers and the player's food are handled separately, so the food is still credited
  // when the point is not found.
  if (ResourcePoint* point = FindPoint("OnFreshResourcePointFood", msg.nResPointId)) {
    point->FoodBefore = msg.nProduceFood;
    point->FoodStartTime = msg.tmGetFoodTime;
  }
  if (msg.nGetFood > 0) {
    PlayerBasicData& basic = PlayerData::Instance()->BasicData;
    // The amount is what was just collected and is added to the store, unlike the total that
    // OnTrainMercenary receives.
    basic.Food(numtext::AddNonNegative(basic.Food(), msg.nGetFood));
    EventManager::Notify(EventNames::ResPoint::FreshFood, msg.nGetFood);
  }
}

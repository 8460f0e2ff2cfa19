// Formation, tutorial, map, refuge and battle-entry handlers.
#include "state/NetReceiver.h"

#include <algorithm>
#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "net/MsgId.h"
#include "net/messages/EventGuideMessages.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/ResPointMessages.h"
#include "net/messages/RoleMessages.h"
#include "platform/log.h"
#include "state/NetReceiverLookup.h"
#include "state/NetReceiverRows.h"
#include "state/PlayerData.h"

namespace {

using receiver_rows::Call;

const MsgHandlerRow kRows[] = {
    Call<CMsgFormation, &NetReceiver::OnFormationInfo>(GS2C_ROLE_FORMATION_INFO),
    Call<CMsgSetHungryVal, &NetReceiver::OnRefreshHuangryVal>(GS2C_SET_HUNGRY_VAL),
    Call<CMsgDrivePeople, &NetReceiver::OnDrivePeople>(GS2C_DRIVE_PEOPLE_RES),
    Call<CMsgActiveMapPieceRes, &NetReceiver::OnActiveMap>(GS2C_ACTIVE_MAP_PIECE_RES),
    Call<CMsgGuideInfo, &NetReceiver::OnGuideInfo>(GS2C_GUIDE_INFO),
};

// The point of the tutorial's first gathering, and the trunk steps the
// login moves the tutorial to.
constexpr int32_t kFirstGatherPoint = 3000017;
constexpr int32_t kTrunkBase = 100000;
constexpr int32_t kAfterFirstGather = 101300;
constexpr int32_t kGatherLessonLast = 101299;
constexpr int32_t kGatherLessonPicked = 101212;
constexpr int32_t kSecondBattleStep = 102100;
constexpr int32_t kSecondBattleStart = 102000;
// Steps that need the third mercenary; without it the tutorial goes back
// to where he is recruited.
constexpr int32_t kNeedsThirdFrom = 700;
constexpr int32_t kNeedsThirdTo = 900;
constexpr int32_t kThirdMercenary = 1003;
constexpr int32_t kThirdRecruitStep = 600;

}  // namespace

std::span<const MsgHandlerRow> receiver_rows::MapRows() { return kRows; }

void NetReceiver::OnFormationInfo(const CMsgFormation& msg) {
  auto& teams = PlayerData::Instance()->Teams;
  teams = msg.fromation;
  // A mercenary takes one slot of a formation; a repeat would field it twice
  // and pay it twice for every kill. The first slot keeps it.
  for (size_t row = 0; row < teams.size(); ++row) {
    for (size_t slot = 1; slot < teams[row].size(); ++slot) {
      int32_t& id = teams[row][slot];
      if (id <= 0) continue;
      const auto first = std::find(teams[row].begin(), teams[row].begin() + slot, id);
      if (first == teams[row].begin() + slot) continue;
      eng::Log::Warning("OnFormationInfo: formation " + std::to_string(row) + " names mercenary " +
                        std::to_string(id) + " in slots " + std::to_string(first - teams[row].begin()) + " and " +
                        std::to_string(slot) + "; slot " + std::to_string(slot) + " is left empty");
      id = 0;
    }
  }
}

void NetReceiver::OnGuideInfo(const CMsgGuideInfo& msg) {
  PlayerData& player = *PlayerData::Instance();
  // A step this device reported but the server missed is made good here.
  uint16_t step = static_cast<uint16_t>(std::max<int32_t>(msg.m_wGuideMainStep, GameDefine::GuidanceStep()));
  if (step >= kNeedsThirdFrom && step <= kNeedsThirdTo && !player.MercenaryDic.contains(kThirdMercenary)) {
    step = kThirdRecruitStep;
  }
  GuidanceData& guidance = player.Guidance;
  guidance.CurrentTrunkStep = step == 0 ? 0 : step + kTrunkBase;
  if (guidance.CurrentTrunkStep <= kGatherLessonLast) {
    if (const ResourcePoint* point = receiver_lookup::FindPoint("OnGuideInfo", kFirstGatherPoint)) {
      // The first gathering has begun or is used up: its lesson is over.
      if (point->isGathering() || (point->attackedOnce && point->gatherVal <= 0)) {
        guidance.CurrentTrunkStep = kAfterFirstGather;
      }
    }
  }
  if (guidance.CurrentTrunkStep == kGatherLessonPicked) guidance.CurrentTrunkStep = kAfterFirstGather;
  if (guidance.CurrentTrunkStep == kSecondBattleStep) guidance.CurrentTrunkStep = kSecondBattleStart;
  const size_t flags = std::min<size_t>(msg.m_sName.size(), 256);
  for (size_t i = 0; i < flags; ++i) guidance.BranchRecord[static_cast<uint8_t>(i)] = msg.m_sName[i] == '1';
}

void NetReceiver::OnActiveMap(const CMsgActiveMapPieceRes& msg) {
  PlayerData& player = *PlayerData::Instance();
  const uint8_t area = static_cast<uint8_t>(msg.m_wLocation);
  const auto item = player.DataReadOnly.Location2Item.find(area);
  if (item == player.DataReadOnly.Location2Item.end()) {
    eng::Log::Warning("OnActiveMap: no map item for area " + std::to_string(area));
    return;
  }
  DeleteItem(item->second, 1);
  player.MapLocation[area] = msg.m_wPieceCount;
  if (player.MapLocation[area] == player.DataReadOnly.MaxMapPiece) {
    EventManager::Notify(EventNames::Guidance::OpenMap, area);
  }
}

void NetReceiver::OnDrivePeople(const CMsgDrivePeople& msg) {
  PlayerData::Instance()->BasicData.People(msg.m_nPeopleCount);
  EventManager::Notify(EventNames::Amount::Close, 1);
}

void NetReceiver::OnRefreshHuangryVal(const CMsgSetHungryVal& msg) {
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.HungryVal(msg.m_nHungryVal);
  basic.Food(msg.currentFood);
  EventManager::Notify(EventNames::People::FreshUI);
  EventManager::Notify(EventNames::Other::GameOver);
  EventManager::Notify(EventNames::Other::MainRes);
}

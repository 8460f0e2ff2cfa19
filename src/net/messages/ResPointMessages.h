#pragma once
// The player's resource points on the world map and the actions taken at
// them: upgrade, training and healing at the main point, gathering at the
// others, driving people out. Offsets count from the payload (frame offset 6).
#include <array>
#include <cstdint>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireTime.h"
#include "net/messages/CommonRecords.h"

// One resource point; 138 bytes. The upgrade, training, healing and food
// fields concern the main point, the gathering fields the gathering points.
// A start time above 0 means the action runs.
struct TableResourcePoint {
  int32_t nResPointID = 0;  // an id of the map-area table
  uint8_t byType = 0;       // EResPointType: Main 1, Secondary 2, Endless 3
  uint8_t status = 0;       // 0 to 5
  uint8_t byAttackedOnce = 0;
  float fFCwhenFall = 0;
  int32_t nCurrentStage = 0;
  int64_t tmSafeStartTime = 0;
  int32_t nSafeTime = 0;
  int32_t nActivePice = 0;
  int32_t nPeopleCount = 0;
  int64_t tmUpgradeStartTime = 0;
  int32_t nUpgradeTime = 0;
  uint16_t dbLevel = 0;
  int64_t tmTrainStartTime = 0;
  int32_t nTrainTime = 0;
  int32_t nTrainId = 0;
  uint8_t byTrainSpeedUp = 0;
  int64_t tmRecoverStartTime = 0;
  int32_t nRecoverTime = 0;
  int32_t nRecoverId = 0;
  int32_t nMer1 = 0;
  int32_t nMer2 = 0;
  int32_t nMer3 = 0;
  int32_t nMer4 = 0;
  int32_t nMer5 = 0;
  int64_t tmGatherStartTime = 0;
  int32_t nGatherTime = 0;
  int32_t nStageGatherVal = 0;
  int32_t nResourceId = 0;
  int32_t nBestBattlePoint = 0;
  int64_t tmPreGetFoodTime = 0;
  int32_t nFinishUpgradeFood = 0;

  static constexpr int32_t kLength = 138;

  static constexpr auto Fields() {
    using R = TableResourcePoint;
    return wire::Layout(wire::i32(&R::nResPointID), wire::u8(&R::byType), wire::u8(&R::status),
                        wire::u8(&R::byAttackedOnce), wire::f32(&R::fFCwhenFall), wire::i32(&R::nCurrentStage),
                        wire::time64(&R::tmSafeStartTime), wire::i32(&R::nSafeTime), wire::i32(&R::nActivePice),
                        wire::i32(&R::nPeopleCount), wire::time64(&R::tmUpgradeStartTime), wire::i32(&R::nUpgradeTime),
                        wire::u16(&R::dbLevel), wire::time64(&R::tmTrainStartTime), wire::i32(&R::nTrainTime),
                        wire::i32(&R::nTrainId), wire::u8(&R::byTrainSpeedUp), wire::time64(&R::tmRecoverStartTime),
                        wire::i32(&R::nRecoverTime), wire::i32(&R::nRecoverId), wire::i32(&R::nMer1),
                        wire::i32(&R::nMer2), wire::i32(&R::nMer3), wire::i32(&R::nMer4), wire::i32(&R::nMer5),
                        wire::time64(&R::tmGatherStartTime), wire::i32(&R::nGatherTime), wire::i32(&R::nStageGatherVal),
                        wire::i32(&R::nResourceId), wire::i32(&R::nBestBattlePoint), wire::time64(&R::tmPreGetFoodTime),
                        wire::i32(&R::nFinishUpgradeFood));
  }
};

// What one mercenary brought back from a gathering; 32 bytes.
struct GatheredHero {
  int32_t nMercId = 0;  // 0 for an empty slot
  uint16_t wBullion = 0;
  uint16_t wCount = 0;                         // kept, not used: the five ids are always there
  std::array<uint32_t, 5> m_listCollection{};  // 0 for an empty entry
  int32_t nMoney = 0;

  static constexpr auto Fields() {
    using R = GatheredHero;
    return wire::Layout(wire::i32(&R::nMercId), wire::u16(&R::wBullion), wire::u16(&R::wCount),
                        wire::array(&R::m_listCollection), wire::i32(&R::nMoney));
  }
};

// 14: client to game server. Starts the main point's upgrade (answer 16406).
// Frame 10 bytes.
class CMsgResPointUpgradeReq final : public WireMessage<CMsgResPointUpgradeReq> {
 public:
  CMsgResPointUpgradeReq() { m_wMsgId = C2GS_RESPOINT_UPGRADE_REQ; }
  int32_t m_nResPointId = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgResPointUpgradeReq::m_nResPointId)); }
};

// 15: client to game server. Finishes the upgrade at once (answer 16407).
// Frame 12 bytes.
class CMsgResPointUpgradeCompleteReq final : public WireMessage<CMsgResPointUpgradeCompleteReq> {
 public:
  CMsgResPointUpgradeCompleteReq() { m_wMsgId = C2GS_RESPOINT_UPGRADE_COMPLETE_REQ; }
  int32_t m_nResPointId = 0;
  uint16_t m_wBuyOil = 0;  // 1: finish now, paying oil
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgResPointUpgradeCompleteReq::m_nResPointId),
                        wire::u16(&CMsgResPointUpgradeCompleteReq::m_wBuyOil));
  }
};

// 16: client to game server. Starts training a mercenary at the main point
// (answer 16408). Frame 20 bytes.
class CMsgResPointTrainReq final : public WireMessage<CMsgResPointTrainReq> {
 public:
  CMsgResPointTrainReq() { m_wMsgId = C2GS_RESPOINT_TRAIN_REQ; }
  int32_t m_nResPointId = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nTrainTime = 0;
  uint16_t m_wDoubleExp = 0;  // 1: speeded, double experience, costs bullets
  static constexpr auto Fields() {
    using M = CMsgResPointTrainReq;
    return wire::Layout(wire::i32(&M::m_nResPointId), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nTrainTime),
                        wire::u16(&M::m_wDoubleExp));
  }
};

// 17: client to game server. Ends the training (answer 16409). Frame 12 bytes.
class CMsgResPointTrainCompleteReq final : public WireMessage<CMsgResPointTrainCompleteReq> {
 public:
  CMsgResPointTrainCompleteReq() { m_wMsgId = C2GS_RESPOINT_TRAIN_COMPLETE_REQ; }
  int32_t m_nResPointId = 0;
  uint16_t m_wBuyOil = 0;  // 1: finish now, paying oil; 0: cancel
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgResPointTrainCompleteReq::m_nResPointId),
                        wire::u16(&CMsgResPointTrainCompleteReq::m_wBuyOil));
  }
};

// 18: client to game server. Starts healing a mercenary (answer 16410).
// Frame 14 bytes.
class CMsgResPointRecoverReq final : public WireMessage<CMsgResPointRecoverReq> {
 public:
  CMsgResPointRecoverReq() { m_wMsgId = C2GS_RESPOINT_RECOVER_REQ; }
  int32_t m_nResPointId = 0;
  int32_t m_nMercenaryId = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgResPointRecoverReq::m_nResPointId),
                        wire::i32(&CMsgResPointRecoverReq::m_nMercenaryId));
  }
};

// 19: client to game server. Ends the healing (answer 16411). Frame 12 bytes.
class CMsgResPointRecoverCompleteReq final : public WireMessage<CMsgResPointRecoverCompleteReq> {
 public:
  CMsgResPointRecoverCompleteReq() { m_wMsgId = C2GS_RESPOINT_RECOVER_COMPLETE_REQ; }
  int32_t m_nResPointId = 0;
  uint16_t m_wBuyOil = 0;  // 1: finish now, paying oil; 0: cancel
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgResPointRecoverCompleteReq::m_nResPointId),
                        wire::u16(&CMsgResPointRecoverCompleteReq::m_wBuyOil));
  }
};

// 21: client to game server. Sends up to five mercenaries and people to
// gather (answer 16412); unfilled slots stay 0. Frame 34 bytes.
class CMsgResPointGatherReq final : public WireMessage<CMsgResPointGatherReq> {
 public:
  CMsgResPointGatherReq() { m_wMsgId = C2GS_RESPOINT_GATHER_REQ; }
  int32_t m_nResPointId = 0;
  int32_t m_nMercId1 = 0;
  int32_t m_nMercId2 = 0;
  int32_t m_nMercId3 = 0;
  int32_t m_nMercId4 = 0;
  int32_t m_nMercId5 = 0;
  int32_t m_nPeopleNum = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointGatherReq;
    return wire::Layout(wire::i32(&M::m_nResPointId), wire::i32(&M::m_nMercId1), wire::i32(&M::m_nMercId2),
                        wire::i32(&M::m_nMercId3), wire::i32(&M::m_nMercId4), wire::i32(&M::m_nMercId5),
                        wire::i32(&M::m_nPeopleNum));
  }
};

// 22: client to game server. Ends the gathering (answer 16413). Frame 12 bytes.
class CMsgResPointGatherCompleteReq final : public WireMessage<CMsgResPointGatherCompleteReq> {
 public:
  CMsgResPointGatherCompleteReq() { m_wMsgId = C2GS_RESPOINT_GATHER_COMPLETE_REQ; }
  int32_t m_nResPointId = 0;
  uint16_t m_wBuyOil = 0;  // 1: finish now, paying oil; 0: collect or cancel
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgResPointGatherCompleteReq::m_nResPointId),
                        wire::u16(&CMsgResPointGatherCompleteReq::m_wBuyOil));
  }
};

// 23: client to game server, and 16415, its answer, read by the same class
// (the id comes from the frame). Frame 10 bytes.
class CMsgDrivePeople final : public WireMessage<CMsgDrivePeople> {
 public:
  CMsgDrivePeople() { m_wMsgId = C2GS_DRIVE_PEOPLE_REQ; }
  int32_t m_nPeopleCount = 0;  // to drive out; in the answer, the people left
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgDrivePeople::m_nPeopleCount)); }
};

// 16393: game server to client, at login. Every resource point; taken whole
// or not at all.
class CMsgResourcePoint final : public WireMessage<CMsgResourcePoint> {
 public:
  CMsgResourcePoint() {
    m_wMsgId = GS2C_ROLE_RESOURCE_POINT_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<TableResourcePoint> m_listResPoint;
  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgResourcePoint::m_wCount, &CMsgResourcePoint::m_listResPoint));
  }
};

// 16406: game server to client. Answers 14. Payload 20 bytes.
class CMsgResPointUpgradeRes final : public WireMessage<CMsgResPointUpgradeRes> {
 public:
  CMsgResPointUpgradeRes() { m_wMsgId = GS2C_RESPOINT_UPGRADE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  int64_t m_lStartUpgradTime = 0;
  int32_t m_nUpgradTime = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointUpgradeRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::time64(&M::m_lStartUpgradTime),
                        wire::i32(&M::m_nUpgradTime));
  }
};

// 16407: game server to client. Answers 15. Payload 24 bytes.
class CMsgResPointUpgradeCompleteRes final : public WireMessage<CMsgResPointUpgradeCompleteRes> {
 public:
  CMsgResPointUpgradeCompleteRes() { m_wMsgId = GS2C_RESPOINT_UPGRADE_COMPLETE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  int64_t m_lStartUpgradTime = 0;
  int32_t m_nResPointLv = 0;
  int32_t m_nOil = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointUpgradeCompleteRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::time64(&M::m_lStartUpgradTime),
                        wire::i32(&M::m_nResPointLv), wire::i32(&M::m_nOil));
  }
};

// 16408: game server to client. Answers 16. Payload 34 bytes.
class CMsgResPointTrainRes final : public WireMessage<CMsgResPointTrainRes> {
 public:
  CMsgResPointTrainRes() { m_wMsgId = GS2C_RESPOINT_TRAIN_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  int32_t m_nMercenaryId = 0;
  int64_t m_lStartTrainTime = 0;
  int32_t m_nTrainTime = 0;
  uint16_t m_wDoubleExp = 0;
  int32_t m_nFood = 0;
  int32_t m_nBullets = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointTrainRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::i32(&M::m_nMercenaryId),
                        wire::time64(&M::m_lStartTrainTime), wire::i32(&M::m_nTrainTime), wire::u16(&M::m_wDoubleExp),
                        wire::i32(&M::m_nFood), wire::i32(&M::m_nBullets));
  }
};

// 16409: game server to client. Answers 17. Payload 32 bytes.
class CMsgResPointTrainCompleteRes final : public WireMessage<CMsgResPointTrainCompleteRes> {
 public:
  CMsgResPointTrainCompleteRes() { m_wMsgId = GS2C_RESPOINT_TRAIN_COMPLETE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  int32_t m_nMercenary = 0;
  int64_t m_lStartTrainTime = 0;
  int32_t m_nTrainTime = 0;
  int32_t m_nExp = 0;
  int32_t m_nOil = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointTrainCompleteRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::i32(&M::m_nMercenary),
                        wire::time64(&M::m_lStartTrainTime), wire::i32(&M::m_nTrainTime), wire::i32(&M::m_nExp),
                        wire::i32(&M::m_nOil));
  }
};

// 16410: game server to client. Answers 18. Payload 24 bytes.
class CMsgResPointRecoverRes final : public WireMessage<CMsgResPointRecoverRes> {
 public:
  CMsgResPointRecoverRes() { m_wMsgId = GS2C_RESPOINT_RECOVER_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  int32_t m_nMercenaryId = 0;
  int64_t m_lStartRecoverTime = 0;
  int32_t m_nRecoverAllTime = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointRecoverRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::i32(&M::m_nMercenaryId),
                        wire::time64(&M::m_lStartRecoverTime), wire::i32(&M::m_nRecoverAllTime));
  }
};

// 16411: game server to client. Answers 19. Payload 28 bytes.
class CMsgResPointRecoverCompleteRes final : public WireMessage<CMsgResPointRecoverCompleteRes> {
 public:
  CMsgResPointRecoverCompleteRes() { m_wMsgId = GS2C_RESPOINT_RECOVER_COMPLETE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  int32_t m_nMercenary = 0;
  int64_t m_lStartRecoverTime = 0;
  int32_t m_nHp = 0;
  int32_t m_nOil = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointRecoverCompleteRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::i32(&M::m_nMercenary),
                        wire::time64(&M::m_lStartRecoverTime), wire::i32(&M::m_nHp), wire::i32(&M::m_nOil));
  }
};

// 16412: game server to client. Answers 21. Payload 44 bytes.
class CMsgResPointGatherRes final : public WireMessage<CMsgResPointGatherRes> {
 public:
  CMsgResPointGatherRes() { m_wMsgId = GS2C_RESPOINT_GATHER_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  int32_t m_nMercId1 = 0;
  int32_t m_nMercId2 = 0;
  int32_t m_nMercId3 = 0;
  int32_t m_nMercId4 = 0;
  int32_t m_nMercId5 = 0;
  int32_t m_nPeopleNum = 0;
  int64_t m_lStartGatherTime = 0;
  int32_t m_nGatherTime = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointGatherRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::i32(&M::m_nMercId1),
                        wire::i32(&M::m_nMercId2), wire::i32(&M::m_nMercId3), wire::i32(&M::m_nMercId4),
                        wire::i32(&M::m_nMercId5), wire::i32(&M::m_nPeopleNum), wire::time64(&M::m_lStartGatherTime),
                        wire::i32(&M::m_nGatherTime));
  }
};

// 16413: game server to client. Answers 22 with what the gathering brought:
// five hero slots (empty ones too), then the items. Payload 194 + 8 per item.
class CMsgResPointGatherCompleteRes final : public WireMessage<CMsgResPointGatherCompleteRes> {
 public:
  CMsgResPointGatherCompleteRes() { m_wMsgId = GS2C_RESPOINT_GATHER_COMPLETE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nResPointId = 0;
  std::array<GatheredHero, 5> m_listHero{};
  int32_t m_nPeopleNum = 0;
  int64_t m_lStartGatherTime = 0;
  int32_t m_nGatherTime = 0;
  int32_t m_nOil = 0;
  int32_t m_nGatherVal = 0;
  uint16_t m_wCount = 0;
  std::vector<DropItem> m_listItem;
  static constexpr auto Fields() {
    using M = CMsgResPointGatherCompleteRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nResPointId), wire::array(&M::m_listHero),
                        wire::i32(&M::m_nPeopleNum), wire::time64(&M::m_lStartGatherTime), wire::i32(&M::m_nGatherTime),
                        wire::i32(&M::m_nOil), wire::i32(&M::m_nGatherVal), wire::list16(&M::m_wCount, &M::m_listItem));
  }
};

// 16439: game server to client, at any time. One point's state changed.
// Payload 30 bytes.
class CMsgResPointChangeStatus final : public WireMessage<CMsgResPointChangeStatus> {
 public:
  CMsgResPointChangeStatus() {
    m_wMsgId = GS2C_RES_POINT_CHANGE_STATUS;
    confirmRev = false;
  }
  int32_t m_nResPointID = 0;
  uint8_t m_byStatus = 0;
  float m_fFCwhenFall = 0;
  uint8_t m_byActivePice = 0;
  int64_t m_lSafeStartTime = 0;
  int32_t m_nSafeTime = 0;
  int32_t m_nStageGatherVal = 0;
  int32_t nResPrefer = 0;
  static constexpr auto Fields() {
    using M = CMsgResPointChangeStatus;
    return wire::Layout(wire::i32(&M::m_nResPointID), wire::u8(&M::m_byStatus), wire::f32(&M::m_fFCwhenFall),
                        wire::u8(&M::m_byActivePice), wire::time64(&M::m_lSafeStartTime), wire::i32(&M::m_nSafeTime),
                        wire::i32(&M::m_nStageGatherVal), wire::i32(&M::nResPrefer));
  }
};

// The rows of these classes in the id-to-class table.
void AddResPointMessages(MsgClassTable& table);

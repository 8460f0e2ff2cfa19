#pragma once
// Improving one mercenary: weapon strengthening and reform, weapon mastery,
// body level and head-shot training. Offsets count from the payload (frame
// offset 6).
#include <cstdint>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireTime.h"

// 6: client to game server. Raises the weapon's level by one (answer 16397).
// Frame 10 bytes.
class CMsgStrengthenWeaponReq final : public WireMessage<CMsgStrengthenWeaponReq> {
 public:
  CMsgStrengthenWeaponReq() { m_wMsgId = C2GS_STRENGTHEN_WEAPON_REQ; }
  int32_t m_nMercenaryId = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgStrengthenWeaponReq::m_nMercenaryId)); }
};

// 7: client to game server. Reforms the weapon into another (answer 16398).
// Frame 14 bytes.
class CMsgReformWeaponReq final : public WireMessage<CMsgReformWeaponReq> {
 public:
  CMsgReformWeaponReq() { m_wMsgId = C2GS_REFORM_WEAPON_REQ; }
  int32_t m_nMercenaryId = 0;
  int32_t m_nWeaponId = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgReformWeaponReq::m_nMercenaryId), wire::i32(&CMsgReformWeaponReq::m_nWeaponId));
  }
};

// 8: client to game server. Spends items on weapon mastery (answer 16399).
// Frame 18 bytes.
class CMsgWeaponMasterReq final : public WireMessage<CMsgWeaponMasterReq> {
 public:
  CMsgWeaponMasterReq() { m_wMsgId = C2GS_WEAPON_MASTER_REQ; }
  int32_t m_nMercenaryId = 0;
  int32_t m_nItemId = 0;
  int32_t m_nItemNum = 0;
  static constexpr auto Fields() {
    using M = CMsgWeaponMasterReq;
    return wire::Layout(wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nItemId), wire::i32(&M::m_nItemNum));
  }
};

// 9: client to game server. Raises the body level with a drug (answer
// 16400). Frame 14 bytes.
class CMsgBodyLvReq final : public WireMessage<CMsgBodyLvReq> {
 public:
  CMsgBodyLvReq() { m_wMsgId = C2GS_BODY_LV_REQ; }
  int32_t m_nMercenaryId = 0;
  int32_t m_nDrugId = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgBodyLvReq::m_nMercenaryId), wire::i32(&CMsgBodyLvReq::m_nDrugId));
  }
};

// 10: client to game server. Starts head-shot training (answer 16401). Frame 10 bytes.
class CMsgHeadShotReq final : public WireMessage<CMsgHeadShotReq> {
 public:
  CMsgHeadShotReq() { m_wMsgId = C2GS_HEAD_SHOT_REQ; }
  int32_t m_nMercenaryId = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgHeadShotReq::m_nMercenaryId)); }
};

// 11: client to game server. Finishes the running head-shot training at once,
// paying oil (answer 16402). Frame 12 bytes.
class CMsgHeadShotCompleteReq final : public WireMessage<CMsgHeadShotCompleteReq> {
 public:
  CMsgHeadShotCompleteReq() { m_wMsgId = C2GS_HEAD_SHOT_COMPLETE_REQ; }
  int32_t m_nMercenaryId = 0;
  uint16_t m_wBuyOil = 1;  // finish now: the only value sent
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgHeadShotCompleteReq::m_nMercenaryId),
                        wire::u16(&CMsgHeadShotCompleteReq::m_wBuyOil));
  }
};

// 16397: game server to client. Answers 6. Payload 14 bytes. Result 517
// (WEAPON_STRENGTH_LOST) is an attempt that failed, not an error.
class CMsgStrengthenWeaponRes final : public WireMessage<CMsgStrengthenWeaponRes> {
 public:
  CMsgStrengthenWeaponRes() { m_wMsgId = GS2C_STRENGTHEN_WEAPON_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nWeaponId = 0;
  uint16_t m_wWeaponLv = 0;
  static constexpr auto Fields() {
    using M = CMsgStrengthenWeaponRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nWeaponId),
                        wire::u16(&M::m_wWeaponLv));
  }
};

// 16398: game server to client. Answers 7. Payload 12 bytes.
class CMsgReformWeaponRes final : public WireMessage<CMsgReformWeaponRes> {
 public:
  CMsgReformWeaponRes() { m_wMsgId = GS2C_REFORM_WEAPON_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nWeaponId = 0;  // the new weapon, at level 0
  static constexpr auto Fields() {
    using M = CMsgReformWeaponRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nWeaponId));
  }
};

// 16399: game server to client. Answers 8. Payload 20 bytes.
class CMsgWeaponMasterRes final : public WireMessage<CMsgWeaponMasterRes> {
 public:
  CMsgWeaponMasterRes() { m_wMsgId = GS2C_WEAPON_MASTER_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nItemId = 0;
  int32_t m_nItemNum = 0;  // left of the item
  int32_t m_nExp = 0;      // weapon-mastery experience afterwards
  static constexpr auto Fields() {
    using M = CMsgWeaponMasterRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nItemId),
                        wire::i32(&M::m_nItemNum), wire::i32(&M::m_nExp));
  }
};

// 16400: game server to client. Answers 9. Payload 32 bytes.
class CMsgBodyLvRes final : public WireMessage<CMsgBodyLvRes> {
 public:
  CMsgBodyLvRes() { m_wMsgId = GS2C_BODY_LV_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nDrugId = 0;
  int32_t m_nDrugNum = 0;  // left of the drug
  int32_t m_nItemId = 0;
  int32_t m_nItemNum = 0;  // left of the second item
  int32_t m_nBodyLv = 0;
  int32_t m_nHp = 0;
  static constexpr auto Fields() {
    using M = CMsgBodyLvRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nDrugId),
                        wire::i32(&M::m_nDrugNum), wire::i32(&M::m_nItemId), wire::i32(&M::m_nItemNum),
                        wire::i32(&M::m_nBodyLv), wire::i32(&M::m_nHp));
  }
};

// 16401: game server to client. Answers 10. Payload 28 bytes.
class CMsgHeadShotRes final : public WireMessage<CMsgHeadShotRes> {
 public:
  CMsgHeadShotRes() { m_wMsgId = GS2C_HEAD_SHOT_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int64_t m_lStartHeadShotTrainTime = 0;
  int32_t m_nHeadShotTrainTime = 0;
  int32_t m_nItemId = 0;
  int32_t m_nItemNum = 0;  // left of the item
  static constexpr auto Fields() {
    using M = CMsgHeadShotRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId),
                        wire::time64(&M::m_lStartHeadShotTrainTime), wire::i32(&M::m_nHeadShotTrainTime),
                        wire::i32(&M::m_nItemId), wire::i32(&M::m_nItemNum));
  }
};

// 16402: game server to client. Answers 11. Payload 16 bytes.
class CMsgHeadShotCompleteRes final : public WireMessage<CMsgHeadShotCompleteRes> {
 public:
  CMsgHeadShotCompleteRes() { m_wMsgId = GS2C_HEAD_SHOT_COMPELETE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nHeadShotLv = 0;
  int32_t m_nOil = 0;  // oil after paying
  static constexpr auto Fields() {
    using M = CMsgHeadShotCompleteRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nHeadShotLv),
                        wire::i32(&M::m_nOil));
  }
};

// The rows of these classes in the id-to-class table.
void AddTrainingMessages(MsgClassTable& table);

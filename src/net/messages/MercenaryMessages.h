#pragma once
// The player's mercenaries: the roster at login, single changes, states,
// clue counts and removals, clue activation and rescue. Offsets count from
// the payload (frame offset 6).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireTime.h"
#include "net/messages/PlayerWireFields.h"

// One mercenary: 143 bytes of fixed fields, the byte counts of both texts
// last among them, then the two texts. Its length is 143 plus both counts.
struct TableMercenary {
  int32_t nMercenaryID = 0;
  int32_t nExp = 0;
  int32_t nBodyLevel = 0;
  int32_t nHP = 0;
  int64_t tmStartHeadShotTrainTime = 0;  // 0 when no training runs
  int32_t nWeaponMasterExp = 0;
  int32_t nHeadShotLv = 0;
  int32_t nWeaponId = 0;
  int32_t nLevel = 0;  // the weapon's strengthening level
  int64_t tmDeathTime = 0;
  int32_t nEmotionId = 0;
  int64_t tmEmotionStartTime = 0;
  int32_t nKeepOnTime = 0;
  // EMercenaryStates: INIT 0, ACTIVE 1, TRAIN 2, RECOVER 4, GATHER 8,
  // DYING 16, DIED 32.
  uint32_t dwStatus = 0;
  uint8_t byClue = 0;
  int64_t lMoney = 0;
  uint32_t dwBullion = 0;
  uint16_t wCollCount = 0;                     // kept, not used: the five ids are always there
  std::array<uint32_t, 5> m_listCollection{};  // 0 for an empty entry
  int32_t nKillZombie = 0;
  int32_t nMaxShot = 0;
  int32_t nShotHead = 0;
  int32_t nUseSpecialSkill = 0;
  int32_t nDying = 0;
  int32_t nBattleNum = 0;
  int32_t nGatherNum = 0;
  int32_t nFindCollection = 0;
  int32_t nGamblingWin = 0;
  std::string sUsedWeapId;   // decimal weapon ids joined by commas
  std::string sEmotionData;  // decimal mood ids joined by commas

  static constexpr int32_t kFixedLength = 143;

  static constexpr auto Fields() {
    using R = TableMercenary;
    return wire::Layout(
        wire::i32(&R::nMercenaryID), wire::i32(&R::nExp), wire::i32(&R::nBodyLevel), wire::i32(&R::nHP),
        wire::time64(&R::tmStartHeadShotTrainTime), wire::i32(&R::nWeaponMasterExp), wire::i32(&R::nHeadShotLv),
        wire::i32(&R::nWeaponId), wire::i32(&R::nLevel), wire::time64(&R::tmDeathTime), wire::i32(&R::nEmotionId),
        wire::time64(&R::tmEmotionStartTime), wire::i32(&R::nKeepOnTime), wire::u32(&R::dwStatus), wire::u8(&R::byClue),
        wire::i64(&R::lMoney), wire::u32(&R::dwBullion), wire::u16(&R::wCollCount), wire::array(&R::m_listCollection),
        wire::i32(&R::nKillZombie), wire::i32(&R::nMaxShot), wire::i32(&R::nShotHead), wire::i32(&R::nUseSpecialSkill),
        wire::i32(&R::nDying), wire::i32(&R::nBattleNum), wire::i32(&R::nGatherNum), wire::i32(&R::nFindCollection),
        wire::i32(&R::nGamblingWin), wire::str16_pair_counts_first(&R::sUsedWeapId, &R::sEmotionData));
  }
};

// 12: client to game server. Activates the next clue of a mercenary (answer
// 16403). Frame 10 bytes.
class CMsgActiveClueReq final : public WireMessage<CMsgActiveClueReq> {
 public:
  CMsgActiveClueReq() { m_wMsgId = C2GS_ACTIVE_CLUE_REQ; }
  int32_t m_nMercenaryId = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgActiveClueReq::m_nMercenaryId)); }
};

// 13: client to game server. Rescues a dying mercenary (answer 16405). Frame 10 bytes.
class CMsgRescueMercenaryReq final : public WireMessage<CMsgRescueMercenaryReq> {
 public:
  CMsgRescueMercenaryReq() { m_wMsgId = C2GS_RESCUE_MERCENARY_REQ; }
  int32_t m_nMercenaryId = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgRescueMercenaryReq::m_nMercenaryId)); }
};

// 16392: game server to client, at login. The whole roster; taken whole or
// not at all.
class CMsgMercenary final : public WireMessage<CMsgMercenary> {
 public:
  CMsgMercenary() {
    m_wMsgId = GS2C_ROLE_MERCENARY_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<TableMercenary> m_listMercenary;
  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgMercenary::m_wCount, &CMsgMercenary::m_listMercenary));
  }
};

// 16403: game server to client. Answers 12. Payload 12 bytes.
class CMsgActiveClueRes final : public WireMessage<CMsgActiveClueRes> {
 public:
  CMsgActiveClueRes() { m_wMsgId = GS2C_ACTIVE_CLUE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nActivedCluesNum = 0;  // 0 clears the count; negative changes nothing
  static constexpr auto Fields() {
    using M = CMsgActiveClueRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nActivedCluesNum));
  }
};

// 16404: game server to client. A new mercenary; parsed, passed to no handler.
class CMsgNewMercenaryRes final : public WireMessage<CMsgNewMercenaryRes> {
 public:
  CMsgNewMercenaryRes() { m_wMsgId = GS2C_NEW_MERCNEARY_RES; }
  int32_t m_nMercenaryID = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgNewMercenaryRes::m_nMercenaryID)); }
};

// 16405: game server to client. Answers 13. Payload 12 bytes.
class CMsgRescueMercenaryRes final : public WireMessage<CMsgRescueMercenaryRes> {
 public:
  CMsgRescueMercenaryRes() { m_wMsgId = GS2C_RESCUE_MERCENARY_RES; }
  int32_t m_nResult = 0;
  int32_t m_nMercenaryId = 0;
  int32_t m_nHp = 0;
  static constexpr auto Fields() {
    using M = CMsgRescueMercenaryRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nHp));
  }
};

// 16421: game server to client. A mercenary is gone. Payload 4 bytes.
class CMsgDeleteMercenary final : public WireMessage<CMsgDeleteMercenary> {
 public:
  CMsgDeleteMercenary() { m_wMsgId = GS2C_DELETE_MERCENARY; }
  int32_t m_nMercenaryId = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgDeleteMercenary::m_nMercenaryId)); }
};

// 16422: game server to client. A mood reply; parsed, then ignored. Payload 20 bytes.
class CMsgEmotionRes final : public WireMessage<CMsgEmotionRes> {
 public:
  CMsgEmotionRes() { m_wMsgId = GS2C_EMOTION_RES; }
  int32_t m_nResult = 0;
  int32_t m_nEmotionId = 0;
  int64_t m_tmEmotionStartTime = 0;
  int32_t m_nKeepOnTime = 0;
  static constexpr auto Fields() {
    using M = CMsgEmotionRes;
    return wire::Layout(wire::i32(&M::m_nResult), wire::i32(&M::m_nEmotionId), wire::time64(&M::m_tmEmotionStartTime),
                        wire::i32(&M::m_nKeepOnTime));
  }
};

// 16423: game server to client. One mercenary gained or changed.
class CMsgMercenaryInfo final : public WireMessage<CMsgMercenaryInfo> {
 public:
  CMsgMercenaryInfo() { m_wMsgId = GS2C_MERCENARY_INFO; }
  TableMercenary m_Mercenary;
  static constexpr auto Fields() { return wire::Layout(wire::record(&CMsgMercenaryInfo::m_Mercenary)); }
};

// 16425: game server to client. A mercenary's clue count. Payload 8 bytes.
class CMsgMercenaryClueInfo final : public WireMessage<CMsgMercenaryClueInfo> {
 public:
  CMsgMercenaryClueInfo() { m_wMsgId = GS2C_MERCENARY_CLUE_INFO; }
  int32_t nMercenaryId = 0;
  int32_t nActivedCluesNum = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgMercenaryClueInfo::nMercenaryId),
                        wire::i32(&CMsgMercenaryClueInfo::nActivedCluesNum));
  }
};

// 16440: game server to client. A mercenary's state changed. Payload 21 bytes.
class CMsgMercenaryStatus final : public WireMessage<CMsgMercenaryStatus> {
 public:
  CMsgMercenaryStatus() {
    m_wMsgId = GS2C_MERCENARY_STATUS;
    confirmRev = false;
  }
  int32_t m_nMercenaryId = 0;
  int32_t m_nHP = 0;
  uint8_t m_byClue = 0;
  int64_t m_lDeathTime = 0;
  uint32_t m_dwStatus = 0;  // EMercenaryStates, as TableMercenary::dwStatus
  static constexpr auto Fields() {
    using M = CMsgMercenaryStatus;
    return wire::Layout(wire::i32(&M::m_nMercenaryId), wire::i32(&M::m_nHP), wire::u8(&M::m_byClue),
                        wire::time64(&M::m_lDeathTime), wire::u32(&M::m_dwStatus));
  }
};

// The rows of these classes in the id-to-class table.
void AddMercenaryMessages(MsgClassTable& table);

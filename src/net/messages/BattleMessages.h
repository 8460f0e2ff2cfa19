#pragma once
// Battle messages: starting a fight, its wave plan, its outcome and the
// battle ranking of a resource point. Offsets count from the payload.
#include <cstdint>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireFieldsMore.h"
#include "net/WireTime.h"
#include "net/messages/CommonRecords.h"
#include "net/messages/FightType.h"

// One spawned zombie of a wave; 14 bytes, then its drops (a spawn drops
// one item or none, so they are kept inline).
struct BattleMonsterInfo {
  uint16_t wNo = 0;
  uint16_t wTime = 0;  // spawn delay, ms
  int32_t nMonsterId = 0;
  float fXPos = 0;
  uint8_t byLine = 0;
  uint8_t byItemCount = 0;
  SmallList<DropItem, 2> listItem;

  static constexpr auto Fields() {
    using R = BattleMonsterInfo;
    return wire::Layout(wire::u16(&R::wNo), wire::u16(&R::wTime), wire::i32(&R::nMonsterId), wire::f32(&R::fXPos),
                        wire::u8(&R::byLine), wire::list8(&R::byItemCount, &R::listItem));
  }
};

// One wave; 6 bytes, then its spawns.
struct BattleGroupMonsterInfo {
  uint16_t wGroup = 0;
  uint16_t wPreTime = 0;  // delay before the wave, ms
  uint16_t wMonsterCount = 0;
  std::vector<BattleMonsterInfo> listMonster;

  static constexpr auto Fields() {
    using R = BattleGroupMonsterInfo;
    return wire::Layout(wire::u16(&R::wGroup), wire::u16(&R::wPreTime),
                        wire::list16(&R::wMonsterCount, &R::listMonster));
  }
};

// One wave of a battle result: a state byte per zombie in plan order. The
// count is written from the array, so it always matches the bytes sent.
struct BattleMonsterResultInfo {
  uint16_t wGroupId = 0;
  uint16_t wMonsterCount = 0;
  std::vector<uint8_t> szMonsterStatus;

  static constexpr auto Fields() {
    using R = BattleMonsterResultInfo;
    return wire::Layout(wire::u16(&R::wGroupId), wire::list16(&R::wMonsterCount, &R::szMonsterStatus));
  }
};

// One mercenary of a battle result; 41 bytes, then the moods it gained.
struct FightedMercenary {
  int32_t m_nId = 0;
  int32_t m_nExp = 0;
  int32_t m_nHp = 0;
  int32_t m_nEmotionID = 0;
  int32_t nKillZombie = 0;
  int32_t nMaxShot = 0;
  int32_t nShotHead = 0;
  int32_t nUseSpecialSkill = 0;
  int32_t nGamblingWin = 0;
  int32_t nEmotionNum = 0;
  uint8_t m_addedEmotionCount = 0;
  std::vector<uint8_t> m_addedEmotion;

  static constexpr auto Fields() {
    using R = FightedMercenary;
    return wire::Layout(wire::i32(&R::m_nId), wire::i32(&R::m_nExp), wire::i32(&R::m_nHp), wire::i32(&R::m_nEmotionID),
                        wire::i32(&R::nKillZombie), wire::i32(&R::nMaxShot), wire::i32(&R::nShotHead),
                        wire::i32(&R::nUseSpecialSkill), wire::i32(&R::nGamblingWin), wire::i32(&R::nEmotionNum),
                        wire::list8(&R::m_addedEmotionCount, &R::m_addedEmotion));
  }
};

// 24: client to game server. The outcome of a finished battle; 30 bytes plus
// the records. Both counts are written from the lists.
class CMsgBattleResultReq final : public WireMessage<CMsgBattleResultReq> {
 public:
  CMsgBattleResultReq() { m_wMsgId = C2GS_BATTLE_RESULT_REQ; }
  int32_t nResPointID = 0;
  int16_t m_byWin = 0;  // 1 won
  int32_t m_Bullets = 0;
  int32_t nBattlePoint = 0;
  uint16_t wDropCount = 0;  // triggers of hero 1008's skill
  int32_t nCallPlane = 0;
  uint16_t m_wMonsterGroupCount = 0;
  uint16_t m_wMercenaryCount = 0;
  std::vector<BattleMonsterResultInfo> m_listMonsterInfo;
  std::vector<FightedMercenary> m_listMercenary;

  static constexpr auto Fields() {
    using R = CMsgBattleResultReq;
    return wire::Layout(wire::i32(&R::nResPointID), wire::i16(&R::m_byWin), wire::i32(&R::m_Bullets),
                        wire::i32(&R::nBattlePoint), wire::u16(&R::wDropCount), wire::i32(&R::nCallPlane),
                        wire::count_of<uint16_t>(&R::m_wMonsterGroupCount, &R::m_listMonsterInfo),
                        wire::count_of<uint16_t>(&R::m_wMercenaryCount, &R::m_listMercenary),
                        wire::records(&R::m_wMonsterGroupCount, &R::m_listMonsterInfo),
                        wire::records(&R::m_wMercenaryCount, &R::m_listMercenary));
  }
};

// 29: client to game server. Asks to start a fight. Frame 11 bytes.
class CMsgBattleStart final : public WireMessage<CMsgBattleStart> {
 public:
  CMsgBattleStart() { m_wMsgId = C2GS_BATTLE_START_REQ; }
  uint8_t byType = static_cast<uint8_t>(EFightType::UNLIMITED_MODE);
  int32_t nRespointID = 0;  // the random event's id for RANDOM_EVENT

  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&CMsgBattleStart::byType), wire::i32(&CMsgBattleStart::nRespointID));
  }
};

// 131: client to game server. The player's own standing at a point. Frame 10.
class CMsgGetBattleRankMyReq final : public WireMessage<CMsgGetBattleRankMyReq> {
 public:
  CMsgGetBattleRankMyReq() { m_wMsgId = C2GS_GET_BATTLE_RANK_MY; }
  int32_t nResPointId = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgGetBattleRankMyReq::nResPointId)); }
};

// 132: client to game server. The top list of a point. Frame 10.
class CMsgGetBattleRankTopReq final : public WireMessage<CMsgGetBattleRankTopReq> {
 public:
  CMsgGetBattleRankTopReq() { m_wMsgId = C2GS_GET_BATTLE_RANK_TOP; }
  int32_t nResPointId = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgGetBattleRankTopReq::nResPointId)); }
};

// 16416: game server to client. The point's state after the battle; 25 bytes.
class CMsgBattleResultRes final : public WireMessage<CMsgBattleResultRes> {
 public:
  CMsgBattleResultRes() { m_wMsgId = GS2C_BATTLE_RESULT_RES; }
  int32_t m_nResult = 0;
  int32_t m_nRespointID = 0;
  uint8_t m_byStatus = 0;
  int64_t m_tmSafeStartTime = 0;  // epoch seconds, server time
  int32_t m_nSafeTime = 0;
  int32_t m_nStageGatherVal = 0;

  static constexpr auto Fields() {
    using R = CMsgBattleResultRes;
    return wire::Layout(wire::i32(&R::m_nResult), wire::i32(&R::m_nRespointID), wire::u8(&R::m_byStatus),
                        wire::time64(&R::m_tmSafeStartTime), wire::i32(&R::m_nSafeTime), wire::i32(&R::m_nStageGatherVal));
  }
};

// 16426: game server to client. Acknowledges 29; not the awaited reply,
// unless it refuses: then it is the only answer the request gets.
class CMsgBattleStartRes final : public WireMessage<CMsgBattleStartRes> {
 public:
  CMsgBattleStartRes() {
    m_wMsgId = GS2C_BATTLE_START_RES;
    confirmRev = false;
  }
  int32_t m_nResult = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgBattleStartRes::m_nResult)); }

  // No stage follows a refusal, so it ends the wait: the overlay goes and the
  // request is not sent again after a reconnection.
  FrameRead ReadFrame(std::span<const uint8_t> msg) override {
    const FrameRead read = WireMessage::ReadFrame(msg);
    confirmRev = m_nResult != 0;
    return read;
  }
};

// 16437: game server to client. The wave plan of the fight just started,
// then the drop lists prepared for hero 1008's skill.
class CMsgBattleMonsterInfo final : public WireMessage<CMsgBattleMonsterInfo> {
 public:
  CMsgBattleMonsterInfo() { m_wMsgId = GS2C_BATTLE_MONSTER_INFO; }
  uint16_t m_wGroupCount = 0;
  uint16_t wDropCount = 0;
  std::vector<BattleGroupMonsterInfo> m_listBattleGroupMonsterInfo;
  std::vector<std::vector<DropItem>> Hero1008Drops;  // each a list16 on the wire

  static constexpr auto Fields() {
    using R = CMsgBattleMonsterInfo;
    return wire::Layout(wire::count_of<uint16_t>(&R::m_wGroupCount, &R::m_listBattleGroupMonsterInfo),
                        wire::count_of<uint16_t>(&R::wDropCount, &R::Hero1008Drops),
                        wire::records(&R::m_wGroupCount, &R::m_listBattleGroupMonsterInfo),
                        wire::records(&R::wDropCount, &R::Hero1008Drops));
  }
};

// 16530: game server to client. The player's standing; 76 bytes.
class CMsgBattleRankMyRes final : public WireMessage<CMsgBattleRankMyRes> {
 public:
  CMsgBattleRankMyRes() {
    m_wMsgId = GS2C_BATTLE_RANK_MY;
    confirmRev = false;
  }
  int32_t nMyBestScore = 0;
  int32_t nMyBestRank = 0;
  int32_t nBestScore = 0;
  std::string nBestName;  // read up to the first NUL

  static constexpr auto Fields() {
    using R = CMsgBattleRankMyRes;
    return wire::Layout(wire::i32(&R::nMyBestScore), wire::i32(&R::nMyBestRank), wire::i32(&R::nBestScore),
                        wire::text<64>(&R::nBestName));
  }
};

// 16531: game server to client. The top list of a point.
class CMsgBattleRankTopRes final : public WireMessage<CMsgBattleRankTopRes> {
 public:
  CMsgBattleRankTopRes() { m_wMsgId = GS2C_BATTLE_RANK_TOP; }
  uint16_t mCount = 0;
  std::vector<RankInfo> rankInfoList;

  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgBattleRankTopRes::mCount, &CMsgBattleRankTopRes::rankInfoList));
  }
};

// 16532: game server to client. The best rank at the point just fought.
class CMsgRefreshBattleRank final : public WireMessage<CMsgRefreshBattleRank> {
 public:
  CMsgRefreshBattleRank() {
    m_wMsgId = GS2C_REFRESH_BATTLE_RANK;
    confirmRev = false;
  }
  int32_t nMyBestRank = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgRefreshBattleRank::nMyBestRank)); }
};

void AddBattleMessages(MsgClassTable& table);

#pragma once
// Achievement, ranking, zombie handbook and military-action messages.
// Offsets count from the payload.
#include <cstdint>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireFieldsMore.h"
#include "net/WireTime.h"
#include "net/messages/CommonRecords.h"

enum class RankArrangeType : uint8_t {
  OwnArrange = 0,
  OrderArrange = 1,
};

enum MILITARY_ACTION_STATUS : uint8_t {
  MILITARY_ACTION_STATUS_UNKNOWN = 0,
  MILITARY_ACTION_STATUS_WAITING = 1,
  MILITARY_ACTION_STATUS_SIGNING = 2,
  MILITARY_ACTION_STATUS_STARTED = 3,
};

// One achievement's progress; 9 bytes.
struct TableAchievement {
  int32_t nAchievementId = 0;
  int32_t nProgress = 0;
  uint8_t byGetReward = 0;  // 1 claimed; anything else not

  bool RewardClaimed() const { return byGetReward == 1; }
  static constexpr auto Fields() {
    using R = TableAchievement;
    return wire::Layout(wire::i32(&R::nAchievementId), wire::i32(&R::nProgress), wire::u8(&R::byGetReward));
  }
};

// A zombie kind of the handbook; 4 bytes.
struct ZombieIdInfo {
  int32_t zombied = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&ZombieIdInfo::zombied)); }
};

// One member of the military-action group; 84 bytes. The name keeps all 64
// bytes, NULs included.
struct MARankInfo {
  uint64_t roleId = 0;
  std::string roleName;
  int32_t nKillNum = 0;
  int64_t tmSignTime = 0;  // epoch seconds

  static constexpr auto Fields() {
    using R = MARankInfo;
    return wire::Layout(wire::u64(&R::roleId), wire::text_all<64>(&R::roleName), wire::i32(&R::nKillNum),
                        wire::time64(&R::tmSignTime));
  }
};

// 90: client to game server. Claims an achievement's reward. Frame 10.
class CMsgAchievementGetReward final : public WireMessage<CMsgAchievementGetReward> {
 public:
  CMsgAchievementGetReward() { m_wMsgId = C2GS_ACHIEVEMENT_GET_REWARD; }
  int32_t nAchievementId = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgAchievementGetReward::nAchievementId)); }
};

// 91: client to game server. Progress towards a kind of achievement; the
// kind goes first on the wire. Frame 12.
class CMsgAchievementUpdate final : public WireMessage<CMsgAchievementUpdate> {
 public:
  CMsgAchievementUpdate() {
    m_wMsgId = C2GS_ACHIEVEMENT_UPDATE_PROGRESS;
    needResponse = false;
  }
  int32_t nValue = 0;
  uint16_t wAchievementType = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgAchievementUpdate::wAchievementType), wire::i32(&CMsgAchievementUpdate::nValue));
  }
};

// 96: client to game server. Asks for one ranking list. Frame 8.
class CMsgRankReq final : public WireMessage<CMsgRankReq> {
 public:
  CMsgRankReq() { m_wMsgId = C2GS_RANK_REQ; }
  uint8_t byType = 0;
  uint8_t byGetType = 0;  // RankArrangeType

  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&CMsgRankReq::byType), wire::u8(&CMsgRankReq::byGetType));
  }
};

// 106: client to game server. Zombie kinds met for the first time; frame 8
// plus 4 per kind.
class CMsgUnlockZombieManual final : public WireMessage<CMsgUnlockZombieManual> {
 public:
  CMsgUnlockZombieManual() {
    m_wMsgId = C2GS_UNLOCK_ZOMBIE_MANUAL;
    needResponse = false;
  }
  uint16_t wCount = 0;  // written from the list
  std::vector<int32_t> nZombiedIds;

  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgUnlockZombieManual::wCount, &CMsgUnlockZombieManual::nZombiedIds));
  }
};

// 117: client to game server. Signs up for the military action. Frame 6.
class CMsgMilitaryActApply final : public WireMessage<CMsgMilitaryActApply> {
 public:
  CMsgMilitaryActApply() { m_wMsgId = C2GS_MILITARY_ACTION_SIGN; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 118: client to game server. Asks for the group's kill ranking. Frame 6.
class CMsgGetMAGroupInfo final : public WireMessage<CMsgGetMAGroupInfo> {
 public:
  CMsgGetMAGroupInfo() { m_wMsgId = C2GS_GET_MA_GROUP_REQ; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 119: client to game server. Claims the military-action reward. Frame 6.
class CMsgGetMAReward final : public WireMessage<CMsgGetMAReward> {
 public:
  CMsgGetMAReward() { m_wMsgId = C2GS_GET_MA_REWARD; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 138: client to game server. The new handbook entries were seen. Frame 6.
class CMsgC2GSReadZombieManual final : public WireMessage<CMsgC2GSReadZombieManual> {
 public:
  CMsgC2GSReadZombieManual() {
    m_wMsgId = C2GS_READ_ZOMBIE_MANUAL;
    needResponse = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 16480: game server to client. Every achievement's progress, at login.
class CMsgAchievementInfo final : public WireMessage<CMsgAchievementInfo> {
 public:
  CMsgAchievementInfo() {
    m_wMsgId = GS2C_ACHIEVEMENT_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<TableAchievement> m_listItem;

  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgAchievementInfo::m_wCount, &CMsgAchievementInfo::m_listItem));
  }
};

// 16481: game server to client. One changed achievement, no count; 9 bytes.
class CMsgAchievementFresh final : public WireMessage<CMsgAchievementFresh> {
 public:
  CMsgAchievementFresh() {
    m_wMsgId = GS2C_ACHIEVEMENT_REFRESH;
    confirmRev = false;
  }
  TableAchievement ti;

  static constexpr auto Fields() { return wire::Layout(wire::record(&CMsgAchievementFresh::ti)); }
};

// 16482: game server to client. Answers 90: the reward was granted; 4 bytes.
class CMsgAchieveGetRewardRes final : public WireMessage<CMsgAchieveGetRewardRes> {
 public:
  CMsgAchieveGetRewardRes() { m_wMsgId = GS2C_ACHIEVEMENT_GET_REWARD_RES; }
  int32_t id = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgAchieveGetRewardRes::id)); }
};

// 16488: game server to client. Answers 96 with the ranking's entries.
class CMsgRankRes final : public WireMessage<CMsgRankRes> {
 public:
  CMsgRankRes() { m_wMsgId = GS2C_RANK_RES; }
  int32_t MAX_RoleName_SUB = 64;
  std::vector<RankInfo> rankInfoList;

  static constexpr auto Fields() { return wire::Layout(wire::list16(&CMsgRankRes::rankInfoList)); }
};

// 16496: game server to client. The handbook's zombie kinds; the count comes
// before the new-entries flag.
class CMsgZombieManualInfo final : public WireMessage<CMsgZombieManualInfo> {
 public:
  CMsgZombieManualInfo() {
    m_wMsgId = GS2C_ZOMBIE_MANUAL_INFO;
    confirmRev = false;
  }
  uint16_t wCount = 0;
  uint8_t hasNew = 0;  // nonzero: entries not looked at yet
  std::vector<ZombieIdInfo> nZombiedIdsList;

  static constexpr auto Fields() {
    using R = CMsgZombieManualInfo;
    return wire::Layout(wire::count_of<uint16_t>(&R::wCount, &R::nZombiedIdsList), wire::u8(&R::hasNew),
                        wire::records(&R::wCount, &R::nZombiedIdsList));
  }
};

// 16504: game server to client. The military action's state; 7 bytes.
class CMsgMilitaryActionInfo final : public WireMessage<CMsgMilitaryActionInfo> {
 public:
  CMsgMilitaryActionInfo() {
    m_wMsgId = GS2C_MILITARY_ACTION_INFO;
    confirmRev = false;
  }
  uint8_t m_byIsApply = 0;      // nonzero: signed up
  uint8_t m_byStatus = 0;       // MILITARY_ACTION_STATUS
  int32_t m_nRemainSecond = 0;  // from the moment the message arrives
  uint8_t m_byGetAward = 0;     // nonzero: a reward waits

  static constexpr auto Fields() {
    using R = CMsgMilitaryActionInfo;
    return wire::Layout(wire::u8(&R::m_byIsApply), wire::u8(&R::m_byStatus), wire::i32(&R::m_nRemainSecond),
                        wire::u8(&R::m_byGetAward));
  }
};

// 16505: game server to client. Answers 118 with the group and its kills.
class CMsgMAGroupInfo final : public WireMessage<CMsgMAGroupInfo> {
 public:
  CMsgMAGroupInfo() { m_wMsgId = GS2C_GET_MA_GROUP_RES; }
  int32_t MAX_MilRoleName_SUB = 64;
  uint16_t m_wCount = 0;
  std::vector<MARankInfo> MilitaryrankInfoList;

  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgMAGroupInfo::m_wCount, &CMsgMAGroupInfo::MilitaryrankInfoList));
  }
};

// 16512: game server to client. Answers 119; 1 byte.
class CMsgGetMARewardRes final : public WireMessage<CMsgGetMARewardRes> {
 public:
  CMsgGetMARewardRes() { m_wMsgId = GS2C_GET_MA_REWARD_RES; }
  uint8_t byResult = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u8(&CMsgGetMARewardRes::byResult)); }
};

void AddProgressMessages(MsgClassTable& table);

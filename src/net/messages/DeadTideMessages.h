#pragma once
// Dead-tide and endless-mode messages: the horde crossing the world map, the
// player's refuge and what falls to it; the endless mode's records and safe
// period. Offsets count from the payload.
#include <bit>
#include <cstdint>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireFieldsMore.h"
#include "net/WireTime.h"
#include "net/messages/CommonRecords.h"
#include "net/messages/MapPoint.h"

enum DEAD_TIDE_STATUS : uint8_t {
  DEAD_TIDE_STATUS_UNKNOWN = 0,
  DEAD_TIDE_STATUS_INIT = 1,
  DEAD_TIDE_STATUS_SAFE = 2,
  DEAD_TIDE_STATUS_WARNING = 3,
  DEAD_TIDE_STATUS_DO = 4,  // sweeping now
};

// 16 bytes.
struct TableDeadTide {
  uint8_t byStatus = 0;  // DEAD_TIDE_STATUS
  uint8_t bySafeTime = 0;
  uint16_t wWarningTime = 0;
  int64_t tmBase = 0;  // epoch seconds
  int32_t nRefugeId = 0;

  static constexpr auto Fields() {
    using R = TableDeadTide;
    return wire::Layout(wire::u8(&R::byStatus), wire::u8(&R::bySafeTime), wire::u16(&R::wWarningTime),
                        wire::time64(&R::tmBase), wire::i32(&R::nRefugeId));
  }
};

// 40 bytes. fParam keeps the raw bits of an f32, the zombie strength factor.
struct TableUnlimitedMode {
  int32_t nCurrentKill = 0;
  int32_t nRecentKill = 0;
  int32_t nBestKill = 0;
  int32_t nPrePlayerKill = 0;
  int32_t nStageID = 0;
  uint32_t fParam = 0;
  int64_t tmStartSafeTime = 0;  // epoch seconds
  int32_t nSafeTime = 0;        // seconds
  int32_t nVictoryCount = 0;

  float StrengthFactor() const { return std::bit_cast<float>(fParam); }
  static constexpr auto Fields() {
    using R = TableUnlimitedMode;
    return wire::Layout(wire::i32(&R::nCurrentKill), wire::i32(&R::nRecentKill), wire::i32(&R::nBestKill),
                        wire::i32(&R::nPrePlayerKill), wire::i32(&R::nStageID), wire::u32(&R::fParam),
                        wire::time64(&R::tmStartSafeTime), wire::i32(&R::nSafeTime), wire::i32(&R::nVictoryCount));
  }
};

// 36: client to game server. A resource point fell to the tide. Frame 10.
class CMsgMapFallByDeadTide final : public WireMessage<CMsgMapFallByDeadTide> {
 public:
  CMsgMapFallByDeadTide() { m_wMsgId = C2GS_MAP_FALL_BY_DEADTIDE; }
  int32_t m_nResPointID = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgMapFallByDeadTide::m_nResPointID)); }
};

// 37: client to game server. The tide has passed (answer 16446). Frame 6.
class CMsgDeadTideDone final : public WireMessage<CMsgDeadTideDone> {
 public:
  CMsgDeadTideDone() {
    m_wMsgId = C2GS_DEADTIDE_DONE;
    needResponse = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 38: client to game server. The refuge for the coming tide. Frame 10.
class CMsgDeadTideSetRefuge final : public WireMessage<CMsgDeadTideSetRefuge> {
 public:
  CMsgDeadTideSetRefuge() { m_wMsgId = C2GS_DEADTIDE_SET_REFUGE; }
  int32_t m_nResPointID = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgDeadTideSetRefuge::m_nResPointID)); }
};

// 39: client to game server, test console: starts a tide. Frame 6.
class CMsgDeadTideTest final : public WireMessage<CMsgDeadTideTest> {
 public:
  CMsgDeadTideTest() { m_wMsgId = C2GS_DEADTIDE_TEST; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 40: client to game server, a quickly shown test tide; never sent. Frame 6.
class CMsgDeadTideTestFastShow final : public WireMessage<CMsgDeadTideTestFastShow> {
 public:
  CMsgDeadTideTestFastShow() { m_wMsgId = C2GS_DEADTIDE_START_TEST; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 41: client to game server. Polls the tide's state (answer 16444). Frame 6.
class CMsgDeadTideGetState final : public WireMessage<CMsgDeadTideGetState> {
 public:
  CMsgDeadTideGetState() {
    m_wMsgId = C2GS_DEADTIDE_GET_STATE;
    needResponse = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 48: client to game server. Resets the endless mode at a point. Frame 10.
class CMsgUnlimitedModeReset final : public WireMessage<CMsgUnlimitedModeReset> {
 public:
  CMsgUnlimitedModeReset() { m_wMsgId = C2GS_UNLIMITED_RESET; }
  int32_t m_nResPointID = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgUnlimitedModeReset::m_nResPointID)); }
};

// 16435: game server to client. A tide summary after two bytes nothing
// keeps; nothing acts on it. 18 bytes.
class CMsgDeadTideInfo final : public WireMessage<CMsgDeadTideInfo> {
 public:
  CMsgDeadTideInfo() { m_wMsgId = GS2C_DEAD_TIDE_INFO; }
  TableDeadTide m_tblDeadTide;

  static constexpr auto Fields() {
    return wire::Layout(wire::skip<2>(), wire::record(&CMsgDeadTideInfo::m_tblDeadTide));
  }
};

// 16436: game server to client. The endless mode at login; 42 bytes.
class CMsgUnlimitedMode final : public WireMessage<CMsgUnlimitedMode> {
 public:
  CMsgUnlimitedMode() {
    m_wMsgId = GS2C_UNLIMITED_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 1;  // stored only
  TableUnlimitedMode m_tblUnlimitedMode;

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgUnlimitedMode::m_wCount), wire::record(&CMsgUnlimitedMode::m_tblUnlimitedMode));
  }
};

// 16442: game server to client. The endless mode updated, no count and the
// strength factor as a plain f32; 40 bytes.
class CMsgFreshUnlimitedMode final : public WireMessage<CMsgFreshUnlimitedMode> {
 public:
  CMsgFreshUnlimitedMode() { m_wMsgId = GS2C_FRESH_UNLIMITED_MODE; }
  int32_t m_nCurrentKill = 0;
  int32_t m_nRecentKill = 0;
  int32_t m_nBestKill = 0;
  int32_t m_nPrePlayerKill = 0;
  int32_t m_nStageID = 0;
  float m_fParam = 0;
  int64_t m_lStartSafeTime = 0;  // epoch seconds, server time
  int32_t m_nSafeTime = 0;       // seconds
  int32_t m_nVictoryCount = 0;

  static constexpr auto Fields() {
    using R = CMsgFreshUnlimitedMode;
    return wire::Layout(wire::i32(&R::m_nCurrentKill), wire::i32(&R::m_nRecentKill), wire::i32(&R::m_nBestKill),
                        wire::i32(&R::m_nPrePlayerKill), wire::i32(&R::m_nStageID), wire::f32(&R::m_fParam),
                        wire::time64(&R::m_lStartSafeTime), wire::i32(&R::m_nSafeTime), wire::i32(&R::m_nVictoryCount));
  }
};

// 16444: game server to client. The tide's state, path and the refuge; ends
// the login and answers each poll.
class CMsgFreshDeadTide final : public WireMessage<CMsgFreshDeadTide> {
 public:
  CMsgFreshDeadTide() { m_wMsgId = GS2C_FRESH_DEAD_TIDE; }
  uint8_t m_byStatus = 0;   // DEAD_TIDE_STATUS
  int32_t m_wKeepTime = 0;  // 32 bits on the wire
  int64_t m_lBase = 0;      // epoch seconds, server time
  int32_t m_nRefugeId = 0;
  std::vector<MapPoint> m_listPath;  // the tide's path, in order

  static constexpr auto Fields() {
    using R = CMsgFreshDeadTide;
    return wire::Layout(wire::u8(&R::m_byStatus), wire::i32(&R::m_wKeepTime), wire::time64(&R::m_lBase),
                        wire::i32(&R::m_nRefugeId), wire::list16(&R::m_listPath));
  }
};

// 16446: game server to client. Answers 37 with the drops once the tide passed.
class CMsgFreshDeadTideItems final : public WireMessage<CMsgFreshDeadTideItems> {
 public:
  CMsgFreshDeadTideItems() { m_wMsgId = GS2C_DEADTIDE_DONE_RES; }
  std::vector<DropItem> m_listItem;

  static constexpr auto Fields() { return wire::Layout(wire::list16(&CMsgFreshDeadTideItems::m_listItem)); }
};

// 16447: game server to client. Answers 38; 1 byte.
class CMsgDeadTideSetRefugeRes final : public WireMessage<CMsgDeadTideSetRefugeRes> {
 public:
  CMsgDeadTideSetRefugeRes() { m_wMsgId = GS2C_DEADTIDE_SET_REFUGE_RES; }
  bool willFall = false;  // the refuge falls to the tide all the same

  static constexpr auto Fields() { return wire::Layout(wire::u8(&CMsgDeadTideSetRefugeRes::willFall)); }
};

void AddDeadTideMessages(MsgClassTable& table);

#pragma once
// Oil-well messages: the well dug in 100-metre layers, its digs, tips and
// place on the map. Depths in metres; offsets count from the payload.
#include <cstdint>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireFieldsMore.h"
#include "net/WireTime.h"
#include "net/messages/MapPoint.h"

// Oil found in a layer: 0, or a value with its top bit set, means none.
constexpr bool OilWellLayerHasOil(uint16_t oil) { return oil != 0 && (oil & 0x8000) == 0; }

// The whole well. Full layout 50 bytes plus 2 per layer; the short layout
// (16443) leaves out nMaxTotalOil and pos: 38 bytes plus 2 per layer.
struct TableOilWell {
  uint8_t byStatus = 0;  // 0: no well to show
  uint8_t byDevelopeMode = 0;
  uint8_t byIntervalLayer = 0;
  uint8_t byOilWellTip = 0;
  int32_t nCurDepth = 0;
  int32_t nDestDepth = 0;  // no dig runs while nCurDepth is not below it
  int32_t nCurOil = 0;
  int32_t nLastOilStorage = 0;
  int32_t nFreshTime = 0;
  int32_t nExploitTime = 0;  // minutes
  int64_t tmStartTime = 0;   // epoch seconds
  int32_t nMaxTotalOil = 0;  // full layout only
  MapPoint pos;              // full layout only
  uint16_t wCount = 0;
  std::vector<uint16_t> listRecored;  // entry i: the layer down to (i + 1) x 100 m

  static constexpr auto Fields() {
    using R = TableOilWell;
    return wire::Layout(wire::u8(&R::byStatus), wire::u8(&R::byDevelopeMode), wire::u8(&R::byIntervalLayer),
                        wire::u8(&R::byOilWellTip), wire::i32(&R::nCurDepth), wire::i32(&R::nDestDepth),
                        wire::i32(&R::nCurOil), wire::i32(&R::nLastOilStorage), wire::i32(&R::nFreshTime),
                        wire::i32(&R::nExploitTime), wire::time64(&R::tmStartTime), wire::i32(&R::nMaxTotalOil),
                        wire::record(&R::pos), wire::list16(&R::wCount, &R::listRecored));
  }
  static constexpr auto ShortFields() {
    using R = TableOilWell;
    return wire::Layout(wire::u8(&R::byStatus), wire::u8(&R::byDevelopeMode), wire::u8(&R::byIntervalLayer),
                        wire::u8(&R::byOilWellTip), wire::i32(&R::nCurDepth), wire::i32(&R::nDestDepth),
                        wire::i32(&R::nCurOil), wire::i32(&R::nLastOilStorage), wire::i32(&R::nFreshTime),
                        wire::i32(&R::nExploitTime), wire::time64(&R::tmStartTime),
                        wire::list16(&R::wCount, &R::listRecored));
  }
};

// One layer of a finished dig; 6 bytes.
struct OilWellRecored {
  int32_t nDepth = 0;
  uint16_t wOil = 0;  // only values above 0 count

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&OilWellRecored::nDepth), wire::u16(&OilWellRecored::wOil));
  }
};

// 30: client to game server. Dig this many metres deeper. Frame 10.
class CMsgDigOilWellReq final : public WireMessage<CMsgDigOilWellReq> {
 public:
  CMsgDigOilWellReq() { m_wMsgId = C2GS_DIG_OIL_WELL_REQ; }
  int32_t m_nDepth = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgDigOilWellReq::m_nDepth)); }
};

// 31: client to game server, gives the well up (bare frame); also the reply
// 16430, whose payload is ignored.
class CMsgGiveUpOilWell final : public WireMessage<CMsgGiveUpOilWell> {
 public:
  CMsgGiveUpOilWell() { m_wMsgId = C2GS_GIVE_UP_OIL_WELL_REQ; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 32: client to game server. Finish the current dig at once. Frame 6.
class CMsgCompleteOilWell final : public WireMessage<CMsgCompleteOilWell> {
 public:
  CMsgCompleteOilWell() { m_wMsgId = C2GS_COMPLETE_OIL_WELL_REQ; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 33: client to game server. The well's tip was read. Frame 6.
class CMsgOilWellTipsRead final : public WireMessage<CMsgOilWellTipsRead> {
 public:
  CMsgOilWellTipsRead() {
    m_wMsgId = C2GS_OIL_WELL_TIPS;
    needResponse = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 16428: game server to client. The dig reached a new depth; 6 bytes.
class CMsgOilWellFresh final : public WireMessage<CMsgOilWellFresh> {
 public:
  CMsgOilWellFresh() { m_wMsgId = GS2C_OIL_WELL_FRESH; }
  int32_t m_nDepth = 0;
  uint16_t m_wOil = 0;  // see OilWellLayerHasOil

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgOilWellFresh::m_nDepth), wire::u16(&CMsgOilWellFresh::m_wOil));
  }
};

// 16429: game server to client. Answers 30 and starts the dig; 24 bytes.
class CMsgDigOilWellRes final : public WireMessage<CMsgDigOilWellRes> {
 public:
  CMsgDigOilWellRes() { m_wMsgId = GS2C_DIG_OIL_WELL_RES; }
  int32_t m_nResult = 0;
  int32_t m_nDepth = 0;  // metres the dig goes down
  int32_t m_nCurrentFood = 0;
  int64_t m_tmStartDigTime = 0;  // epoch seconds, server time
  int32_t m_nExploitTime = 0;    // minutes

  static constexpr auto Fields() {
    using R = CMsgDigOilWellRes;
    return wire::Layout(wire::i32(&R::m_nResult), wire::i32(&R::m_nDepth), wire::i32(&R::m_nCurrentFood),
                        wire::time64(&R::m_tmStartDigTime), wire::i32(&R::m_nExploitTime));
  }
};

// 16431: game server to client. Answers 32 with the finished dig.
class CMsgCompleteOilWellRes final : public WireMessage<CMsgCompleteOilWellRes> {
 public:
  CMsgCompleteOilWellRes() { m_wMsgId = GS2C_OIL_WELL_COMPLETE_RES; }
  int32_t m_nResult = 0;
  int32_t m_nOil = 0;  // the player's oil after paying
  uint16_t m_wListCount = 0;
  std::vector<OilWellRecored> m_RecoredList;

  static constexpr auto Fields() {
    using R = CMsgCompleteOilWellRes;
    return wire::Layout(wire::i32(&R::m_nResult), wire::i32(&R::m_nOil),
                        wire::list16(&R::m_wListCount, &R::m_RecoredList));
  }
};

// 16433: game server to client. A tip to show; 1 byte. The id is set by the
// reader only.
class CMsgOilWellTips final : public WireMessage<CMsgOilWellTips> {
 public:
  uint8_t m_byTipsID = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u8(&CMsgOilWellTips::m_byTipsID)); }
};

// 16434: game server to client. The whole well, at login.
class CMsgOilWellInfo final : public WireMessage<CMsgOilWellInfo> {
 public:
  CMsgOilWellInfo() {
    m_wMsgId = GS2C_OIL_WELL_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;  // stored only
  TableOilWell m_tblOilWell;

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgOilWellInfo::m_wCount), wire::record(&CMsgOilWellInfo::m_tblOilWell));
  }
};

// 16443: game server to client. The well in its short layout, no count;
// nothing acts on it.
class CMsgFreshOilWell final : public WireMessage<CMsgFreshOilWell> {
 public:
  CMsgFreshOilWell() { m_wMsgId = GS2C_FRESH_OIL_WELL; }
  TableOilWell m_tblOilWell;

  static constexpr auto Fields() {
    return wire::Layout(wire::record_as<&TableOilWell::ShortFields>(&CMsgFreshOilWell::m_tblOilWell));
  }
};

// 16445: game server to client. Shows (nonzero) or hides (0) the well; 9 bytes.
class CMsgFreshOilWellStatus final : public WireMessage<CMsgFreshOilWellStatus> {
 public:
  CMsgFreshOilWellStatus() { m_wMsgId = GS2C_FRESH_OILWELL_STATUS; }
  uint8_t m_byStatus = 0;
  MapPoint m_pos;

  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&CMsgFreshOilWellStatus::m_byStatus), wire::record(&CMsgFreshOilWellStatus::m_pos));
  }
};

void AddOilWellMessages(MsgClassTable& table);

#pragma once
// Random-event, tutorial and map-piece messages. Offsets count from the payload.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireFieldsMore.h"
#include "net/messages/MapPoint.h"

// Width of the tutorial's branch records.
constexpr int32_t MAX_GUIDE_SUB = 64;

// One random event on the map; 13 bytes.
struct RandomEventInfo {
  int32_t nEventId = 0;
  uint8_t byFreshType = 0;  // 1 adds or refreshes, anything else removes
  MapPoint ptEventLocation;

  static constexpr auto Fields() {
    using R = RandomEventInfo;
    return wire::Layout(wire::i32(&R::nEventId), wire::u8(&R::byFreshType), wire::record(&R::ptEventLocation));
  }
};

// 35: client to game server. Places one map piece on an area. Frame 8.
class CMsgActiveMapPiece final : public WireMessage<CMsgActiveMapPiece> {
 public:
  CMsgActiveMapPiece() { m_wMsgId = C2GS_ACTIVE_MAP_PIECE; }
  uint16_t m_pieceId = 0;  // the item id of the area's map piece

  static constexpr auto Fields() { return wire::Layout(wire::u16(&CMsgActiveMapPiece::m_pieceId)); }
};

// 35 as well, by item id; nothing sends it. Frame 8.
class CMsgActiveMapPieceReq final : public WireMessage<CMsgActiveMapPieceReq> {
 public:
  CMsgActiveMapPieceReq() { m_wMsgId = C2GS_ACTIVE_MAP_PIECE; }
  int32_t m_nID = 0;  // 16 bits on the wire

  static constexpr auto Fields() { return wire::Layout(wire::u16(&CMsgActiveMapPieceReq::m_nID)); }
};

// 53: client to game server. The option picked in an event's dialogue. Frame 12.
class CMsgHandleRandomEvent final : public WireMessage<CMsgHandleRandomEvent> {
 public:
  CMsgHandleRandomEvent() { m_wMsgId = C2GS_HANDLE_RANDOM_EVENT; }
  int32_t eventId = 0;
  uint16_t optionIndex = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgHandleRandomEvent::eventId), wire::u16(&CMsgHandleRandomEvent::optionIndex));
  }
};

// 64: client to game server. The main tutorial step reached. Frame 8.
class CMsgUpdateGuideMainReq final : public WireMessage<CMsgUpdateGuideMainReq> {
 public:
  CMsgUpdateGuideMainReq() { m_wMsgId = C2GS_UPDATE_GUIDE_MAIN; }
  uint16_t m_wID = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u16(&CMsgUpdateGuideMainReq::m_wID)); }
};

// 65: client to game server. A branch tutorial finished. Frame 8.
class CMsgUpdateGuideSubReq final : public WireMessage<CMsgUpdateGuideSubReq> {
 public:
  CMsgUpdateGuideSubReq() {
    m_wMsgId = C2GS_UPDATE_GUIDE_SUB;
    needResponse = false;
  }
  uint16_t m_wID = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u16(&CMsgUpdateGuideSubReq::m_wID)); }
};

// 16441: game server to client. Answers 35; 4 bytes.
class CMsgActiveMapPieceRes final : public WireMessage<CMsgActiveMapPieceRes> {
 public:
  CMsgActiveMapPieceRes() { m_wMsgId = GS2C_ACTIVE_MAP_PIECE_RES; }
  uint16_t m_wLocation = 0;    // low byte: the area's key on the client
  uint16_t m_wPieceCount = 0;  // the area opens at 12

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgActiveMapPieceRes::m_wLocation),
                        wire::u16(&CMsgActiveMapPieceRes::m_wPieceCount));
  }
};

// 16453: game server to client. Events appearing on or leaving the map.
class CMsgFreshRandomEvent final : public WireMessage<CMsgFreshRandomEvent> {
 public:
  CMsgFreshRandomEvent() {
    m_wMsgId = GS2C_FRESH_RANDOM_EVENT;
    confirmRev = false;
  }
  std::vector<RandomEventInfo> eventInfo;

  static constexpr auto Fields() { return wire::Layout(wire::list16(&CMsgFreshRandomEvent::eventInfo)); }
};

// 16454: game server to client. Answers 53 with the next dialogue node.
class CMsgHandleRandomEventRes final : public WireMessage<CMsgHandleRandomEventRes> {
 public:
  CMsgHandleRandomEventRes() { m_wMsgId = GS2C_HANDLE_RANDOM_EVENT_RES; }
  uint16_t m_wNodeId = 0;
  uint16_t m_wCount = 0;
  std::vector<uint16_t> optionIds;

  static constexpr auto Fields() {
    using R = CMsgHandleRandomEventRes;
    return wire::Layout(wire::u16(&R::m_wNodeId), wire::list16(&R::m_wCount, &R::optionIds));
  }
};

// 16455: game server to client. Items an event hands out, by item id; a
// repeated id keeps the later amount. The tutorial also fills one itself.
class CMsgHandRandomEventItem final : public WireMessage<CMsgHandRandomEventItem> {
 public:
  CMsgHandRandomEventItem() { m_wMsgId = GS2C_HANDLE_RANDOM_EVENT_ITEM; }
  std::map<int32_t, int32_t> items;

  static constexpr auto Fields() { return wire::Layout(wire::map16_i32(&CMsgHandRandomEventItem::items)); }
};

// 16464: game server to client. The tutorial's progress, at login; 68 bytes.
class CMsgGuideInfo final : public WireMessage<CMsgGuideInfo> {
 public:
  CMsgGuideInfo() {
    m_wMsgId = GS2C_GUIDE_INFO;
    confirmRev = false;
  }
  uint16_t m_wGuideMainStep = 0;
  std::string m_sName;  // all 64 bytes; character i is '1' when branch i is done

  bool IsSubGuideFinished(size_t branch) const { return branch < m_sName.size() && m_sName[branch] == '1'; }
  static constexpr auto Fields() {
    return wire::Layout(wire::skip<2>(), wire::u16(&CMsgGuideInfo::m_wGuideMainStep),
                        wire::text_all<MAX_GUIDE_SUB>(&CMsgGuideInfo::m_sName));
  }
};

// 16465: game server to client. Answers 64; only the id is read.
class CMsgUpdateMainGuideRes final : public WireMessage<CMsgUpdateMainGuideRes> {
 public:
  CMsgUpdateMainGuideRes() { m_wMsgId = GS2C_UPDATE_GUIDE_MAIN_RES; }
  static constexpr auto Fields() { return wire::Layout(); }
};

void AddEventGuideMessages(MsgClassTable& table);

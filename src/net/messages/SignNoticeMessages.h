#pragma once
// Daily sign-in, system notice and bet settlement messages. Offsets count
// from the payload.
#include <cstdint>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireTime.h"
#include "net/messages/CommonRecords.h"

// One betting mercenary's money; 12 bytes.
struct MercenaryMoney {
  int32_t nMercenaryId = 0;
  int64_t llMoney = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&MercenaryMoney::nMercenaryId), wire::i64(&MercenaryMoney::llMoney));
  }
};

// 80: client to game server. Balances once a bet is settled; frame 16 plus
// 12 per mercenary.
class CMsgGamblingMoney final : public WireMessage<CMsgGamblingMoney> {
 public:
  CMsgGamblingMoney() {
    m_wMsgId = C2GS_GAMBLING_MONEY;
    needResponse = false;
  }
  int64_t llPlayerMoney = 0;
  std::vector<MercenaryMoney> m_ListMercenaryMoney;

  static constexpr auto Fields() {
    return wire::Layout(wire::i64(&CMsgGamblingMoney::llPlayerMoney),
                        wire::list16(&CMsgGamblingMoney::m_ListMercenaryMoney));
  }
};

// 139: client to game server. Signs in for today. Frame 6.
class MsgSignReq final : public WireMessage<MsgSignReq> {
 public:
  MsgSignReq() { m_wMsgId = C2GS_SIGN_REQ; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 140: client to game server. Makes up a missed day (from 1), for oil. Frame 7.
class MsgSignMissingReq final : public WireMessage<MsgSignMissingReq> {
 public:
  MsgSignMissingReq() { m_wMsgId = C2GS_SIGN_MISSING_REQ; }
  uint8_t byDay = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u8(&MsgSignMissingReq::byDay)); }
};

// 16540: game server to client. One system notice; 80 bytes plus the text.
class MsgNoticeInfo final : public WireMessage<MsgNoticeInfo> {
 public:
  MsgNoticeInfo() { m_wMsgId = GS2C_NOTICE_INFO; }
  int32_t id = 0;
  std::string title;  // read up to the first NUL
  int64_t time_ = 0;  // epoch seconds
  std::string content;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&MsgNoticeInfo::id), wire::text<64>(&MsgNoticeInfo::title),
                        wire::time64(&MsgNoticeInfo::time_), wire::str32(&MsgNoticeInfo::content));
  }
};

// 16541 and 16542: game server to client. The sign-in rewards; the id is set
// by the reader, which tells the two answers apart.
class MsgSignRes final : public WireMessage<MsgSignRes> {
 public:
  uint8_t byResult = 0;
  uint16_t wCount = 0;
  std::vector<DropItem> m_listItem;

  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&MsgSignRes::byResult), wire::list16(&MsgSignRes::wCount, &MsgSignRes::m_listItem));
  }
};

void AddSignNoticeMessages(MsgClassTable& table);

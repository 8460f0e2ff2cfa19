#pragma once
// Radio and chat messages: the radio inbox and its muted kinds, private and
// military-action group chat on the game server, and the group chat on the
// chat server. Texts are UTF-8; offsets count from the payload.
#include <cstdint>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireFieldsMore.h"
#include "net/WireTime.h"

// Width of the 64-byte speaker names.
constexpr int32_t kChatNameLength = 64;

// One radio message; variable length. The title follows only a non-empty
// body: with an empty body the record ends after the body's count.
struct TableRadio {
  int32_t nRadioId = 0;
  uint16_t wType = 0;
  uint8_t byIsNew = 0;     // 0 read, else new
  int64_t nStartTime = 0;  // epoch seconds
  uint16_t nDetailNum = 0;
  SmallList<int32_t, 4> arrDetailInfo;  // filled into the message's text; a few, kept inline
  std::string des;
  std::string title;  // read up to the first NUL

  static bool HasTitle(const TableRadio& r) { return !r.des.empty(); }
  static constexpr auto Fields() {
    using R = TableRadio;
    return wire::Layout(wire::i32(&R::nRadioId), wire::u16(&R::wType), wire::u8(&R::byIsNew), wire::time64(&R::nStartTime),
                        wire::list16(&R::nDetailNum, &R::arrDetailInfo), wire::str16(&R::des),
                        wire::only_if(&R::HasTitle, wire::text<64>(&R::title)));
  }
};

// 85: client to game server. A radio message read (1) or deleted (2). Frame 11.
class CMsgUpdateRadio final : public WireMessage<CMsgUpdateRadio> {
 public:
  CMsgUpdateRadio() {
    m_wMsgId = C2GS_UPDATE_RADIO;
    needResponse = false;
  }
  uint8_t byUpdateType = 0;
  int32_t id = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::u8(&CMsgUpdateRadio::byUpdateType), wire::i32(&CMsgUpdateRadio::id));
  }
};

// 86: client to game server. Mutes (byte 1) or unmutes (byte 2) a radio kind.
// Frame 9.
class CMsgIgnoreRadio final : public WireMessage<CMsgIgnoreRadio> {
 public:
  CMsgIgnoreRadio() {
    m_wMsgId = C2GS_UPDATE_IGNORERADIO;
    needResponse = false;
  }
  bool bIngnore = false;
  uint16_t wType = 0;

  static uint8_t MuteByte(bool ignore) { return ignore ? 1 : 2; }
  static bool FromMuteByte(uint8_t b) { return b == 1; }
  static constexpr auto Fields() {
    return wire::Layout(wire::custom<uint8_t>(&CMsgIgnoreRadio::bIngnore, &MuteByte, &FromMuteByte),
                        wire::u16(&CMsgIgnoreRadio::wType));
  }
};

// 128: client to game server. A private line; frame 16 plus its bytes.
class CMsgChatP2PReq final : public WireMessage<CMsgChatP2PReq> {
 public:
  CMsgChatP2PReq() { m_wMsgId = C2GS_CHAT_P2P; }
  uint64_t ddRoleId = 0;  // the addressee
  std::string strChatInfo;

  static constexpr auto Fields() {
    return wire::Layout(wire::u64(&CMsgChatP2PReq::ddRoleId), wire::str16(&CMsgChatP2PReq::strChatInfo));
  }
};

// 130: client to game server. Asks for the stored chat lines. Frame 6.
class CMsgChatRecordReq final : public WireMessage<CMsgChatRecordReq> {
 public:
  CMsgChatRecordReq() {
    m_wMsgId = C2GS_CHAT_RECORD_REQ;
    needResponse = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 16474: game server to client. Radio messages for the inbox.
class CMsgRadioMsgInfo final : public WireMessage<CMsgRadioMsgInfo> {
 public:
  CMsgRadioMsgInfo() {
    m_wMsgId = GS2C_RADIO_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<TableRadio> m_listItem;

  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgRadioMsgInfo::m_wCount, &CMsgRadioMsgInfo::m_listItem));
  }
};

// 16475: game server to client. The muted radio kinds. The first u16 is
// kept as it came; the list has its own count after it.
class CMsgRadioState final : public WireMessage<CMsgRadioState> {
 public:
  CMsgRadioState() {
    m_wMsgId = GS2C_RADIO_IGNORE;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<uint16_t> m_listItem;

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgRadioState::m_wCount), wire::list16(&CMsgRadioState::m_listItem));
  }
};

// The chat line pushes 16525 (name up to its first NUL) and 54531 (all 64
// name bytes, NULs kept).
template <class Derived, bool WholeName>
class ChatLineMessage : public WireMessage<Derived> {
 public:
  int32_t MaxNameLength = kChatNameLength;
  uint8_t bMyWord = 0;  // only logged
  uint16_t wType = 0;   // 1 private, 2 military-action group
  uint64_t ddRoleId = 0;
  std::string strName;
  int64_t tmTime = 0;  // epoch seconds
  uint16_t wLen = 0;
  std::string strChatInfo;

  static constexpr auto Fields() {
    using R = ChatLineMessage;
    if constexpr (WholeName) {
      return wire::Layout(wire::u8(&R::bMyWord), wire::u16(&R::wType), wire::u64(&R::ddRoleId),
                          wire::text_all<kChatNameLength>(&R::strName), wire::time64(&R::tmTime),
                          wire::str16n(&R::wLen, &R::strChatInfo));
    } else {
      return wire::Layout(wire::u8(&R::bMyWord), wire::u16(&R::wType), wire::u64(&R::ddRoleId),
                          wire::text<kChatNameLength>(&R::strName), wire::time64(&R::tmTime),
                          wire::str16n(&R::wLen, &R::strChatInfo));
    }
  }
};

// 16525: game server to client. One chat line as it is said.
class CMsgRefreshChatRes final : public ChatLineMessage<CMsgRefreshChatRes, false> {
 public:
  CMsgRefreshChatRes() { m_wMsgId = GS2C_REFRESH_CHAT; }
};

// 16526: game server to client. A private line the player sent.
class CMsgMyP2pChatInfoRes final : public WireMessage<CMsgMyP2pChatInfoRes> {
 public:
  CMsgMyP2pChatInfoRes() { m_wMsgId = GS2C_MY_P2P_CHAT_INFO; }
  uint64_t ddRoleId = 0;  // the addressee
  int64_t tmTime = 0;
  uint16_t wLen = 0;
  std::string strChatInfo;

  static constexpr auto Fields() {
    using R = CMsgMyP2pChatInfoRes;
    return wire::Layout(wire::u64(&R::ddRoleId), wire::time64(&R::tmTime), wire::str16n(&R::wLen, &R::strChatInfo));
  }
};

// 16527 and 16528 share a layout: role id, name up to its first NUL, time, line.
template <class Derived>
class NamedLineMessage : public WireMessage<Derived> {
 public:
  int32_t MaxNameLength = kChatNameLength;
  uint64_t ddRoleId = 0;
  std::string strName;
  int64_t tmTime = 0;
  uint16_t wLen = 0;
  std::string strChatInfo;

  static constexpr auto Fields() {
    using R = NamedLineMessage;
    return wire::Layout(wire::u64(&R::ddRoleId), wire::text<kChatNameLength>(&R::strName), wire::time64(&R::tmTime),
                        wire::str16n(&R::wLen, &R::strChatInfo));
  }
};

// 16527: game server to client. A private line sent to the player.
class CMsgOtherP2pChatInfoRes final : public NamedLineMessage<CMsgOtherP2pChatInfoRes> {
 public:
  CMsgOtherP2pChatInfoRes() { m_wMsgId = GS2C_OTHER_P2P_CHAT_INFO; }
};

// 16528: game server to client. A line of the military-action group.
class CMsgMAChatInfoRes final : public NamedLineMessage<CMsgMAChatInfoRes> {
 public:
  CMsgMAChatInfoRes() { m_wMsgId = GS2C_MA_CHAT_INFO; }
};

// 16529: game server to client. Answers 128; 1 byte.
class CMsgChatP2PRes final : public WireMessage<CMsgChatP2PRes> {
 public:
  CMsgChatP2PRes() { m_wMsgId = GS2C_CHAT_P2P_RES; }
  uint8_t byResult = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u8(&CMsgChatP2PRes::byResult)); }
};

// 54275: client to chat server. A line for the group chat; frame 8 plus its bytes.
class CMsgChatMilitaryAction final : public WireMessage<CMsgChatMilitaryAction> {
 public:
  CMsgChatMilitaryAction() { m_wMsgId = C2CS_MA_CHAT_REQ; }
  std::string strChatInfo;

  static constexpr auto Fields() { return wire::Layout(wire::str16(&CMsgChatMilitaryAction::strChatInfo)); }
};

// 54531: chat server to client. A relayed line; the name keeps all 64 bytes.
class CMsgRefreshMAChatRes final : public ChatLineMessage<CMsgRefreshMAChatRes, true> {
 public:
  CMsgRefreshMAChatRes() { m_wMsgId = CS2C_REFRESH_MA_CHAT; }
};

// 54532: chat server to client. Answers 54275; 6 bytes.
class CMsgMaChatRes final : public WireMessage<CMsgMaChatRes> {
 public:
  CMsgMaChatRes() { m_wMsgId = CS2C_MA_CHAT_RES; }
  uint16_t wResult = 0;    // 0 sent, 1 muted, others ignored
  int32_t RemainTime = 0;  // the mute time left, with wResult 1

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgMaChatRes::wResult), wire::i32(&CMsgMaChatRes::RemainTime));
  }
};

void AddRadioChatMessages(MsgClassTable& table);

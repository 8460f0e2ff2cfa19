#pragma once
// Messages that open and keep the three connections: the login server's
// list, the game server's key exchange and login, role creation, the chat
// login, the heartbeat and the connection-level replies and pushes.
// Offsets count from the payload (frame offset 6).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireTime.h"

// One server of the login server's list; 18 bytes on the wire.
struct CServerListInfo {
  std::string m_sIPAddr;  // read from all 16 bytes, NULs dropped, trimmed
  uint16_t m_wPort = 0;

  static constexpr int32_t GetLength() { return 18; }
  static constexpr auto Fields() {
    return wire::Layout(wire::text_trimmed<16>(&CServerListInfo::m_sIPAddr), wire::u16(&CServerListInfo::m_wPort));
  }
};

// The 64-byte platform user id field. The setter keeps at most 63 bytes, so
// the field always ends with a NUL.
using PlatformUid = std::array<uint8_t, 64>;
void CopyPlatformUid(PlatformUid& field, std::span<const uint8_t> arrPlatformUid);

// 1: client to login server. Asks for the game and chat servers. Frame 74 bytes.
class CServerListReq final : public WireMessage<CServerListReq> {
 public:
  CServerListReq() { m_wMsgId = C2LS_SERVER_LIST_REQ; }
  uint16_t m_wPlatform = 0;
  uint16_t m_wServerId = 0;
  PlatformUid m_szPlatformUId{};

  void SetPlatform(uint16_t wPlatform) { m_wPlatform = wPlatform; }
  void SetServerId(uint16_t wServerId) { m_wServerId = wServerId; }
  void SetPlatformUid(std::span<const uint8_t> arrPlatformUid) { CopyPlatformUid(m_szPlatformUId, arrPlatformUid); }
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CServerListReq::m_wPlatform), wire::u16(&CServerListReq::m_wServerId),
                        wire::text<64>(&CServerListReq::m_szPlatformUId));
  }
};

// 2: client to game server; the first encrypted frame of a connection.
// Frame 74 bytes before encryption.
class CLoginReq final : public WireMessage<CLoginReq> {
 public:
  CLoginReq() {
    m_wMsgId = C2GS_LOGIN_REQ;
    needResponse = false;
  }
  uint16_t m_wPlatform = 0;
  uint16_t m_wServerId = 0;  // the publisher
  PlatformUid m_szPlatformUId{};

  void SetPlatform(uint16_t wPlatform) { m_wPlatform = wPlatform; }
  void SetServerId(uint16_t wServerId) { m_wServerId = wServerId; }
  void SetPlatformUid(std::span<const uint8_t> arrPlatformUid) { CopyPlatformUid(m_szPlatformUId, arrPlatformUid); }
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CLoginReq::m_wPlatform), wire::u16(&CLoginReq::m_wServerId),
                        wire::text<64>(&CLoginReq::m_szPlatformUId));
  }
};

// 3: client to game server. A login by role id; never sent. Frame 14 bytes.
class CFastLoginReq final : public WireMessage<CFastLoginReq> {
 public:
  CFastLoginReq() { m_wMsgId = C2GS_FAST_LOGIN_REQ; }
  uint64_t m_ddRoleId = 0;

  void SetRoleId(uint64_t ddRoleId) { m_ddRoleId = ddRoleId; }
  static constexpr auto Fields() { return wire::Layout(wire::u64(&CFastLoginReq::m_ddRoleId)); }
};

// 4: client to game server. Creates the player's role. Frame 74 bytes.
class CCreateRoleReq final : public WireMessage<CCreateRoleReq> {
 public:
  CCreateRoleReq() {
    m_wMsgId = C2GS_CREATE_ROLE_REQ;
    needResponse = false;
  }
  uint16_t m_wPlatform = 0;
  uint16_t wRegion = 0;  // the publisher
  PlatformUid m_szPlatformUId{};

  void SetPlatform(uint16_t wPlatform) { m_wPlatform = wPlatform; }
  void SetPlatformUid(std::span<const uint8_t> arrPlatformUid) { CopyPlatformUid(m_szPlatformUId, arrPlatformUid); }
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CCreateRoleReq::m_wPlatform), wire::u16(&CCreateRoleReq::wRegion),
                        wire::text<64>(&CCreateRoleReq::m_szPlatformUId));
  }
};

// 133: client to game server, always plain. Opens the key exchange. Frame 6 bytes.
class CMsgConnnectReq final : public WireMessage<CMsgConnnectReq> {
 public:
  CMsgConnnectReq() {
    m_wMsgId = C2GS_CONNECT_REQ;
    needEncrypt = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 134: client to game server, plain. The connection's AES key wrapped with
// the server's RSA key. With no key the frame is 6 bytes.
class CMsgSendAesKey final : public WireMessage<CMsgSendAesKey> {
 public:
  CMsgSendAesKey() {
    m_wMsgId = C2GS_SEND_AES_KEY;
    needResponse = false;
    needEncrypt = false;
  }
  uint16_t m_wlen = 0;  // written from byKey's length
  std::vector<uint8_t> byKey;

  static constexpr auto Fields() {
    return wire::Layout(wire::bytes16_or_none(&CMsgSendAesKey::m_wlen, &CMsgSendAesKey::byKey));
  }
};

// 16384: game server to client. A generic reply; its handler does nothing.
class CMsgResponse final : public WireMessage<CMsgResponse> {
 public:
  CMsgResponse() {
    m_wMsgId = S2C_MESSAGE_RESPONSE;
    confirmRev = false;
  }
  int32_t m_nResult = 0;
  uint16_t m_wLen = 0;
  std::vector<uint8_t> m_data;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgResponse::m_nResult),
                        wire::bytes16(&CMsgResponse::m_wLen, &CMsgResponse::m_data));
  }
};

// 16385: login server (or game server) to client. Entry 0 is the game
// server, entry 1 the chat server.
class CServerListRes final : public WireMessage<CServerListRes> {
 public:
  CServerListRes() { m_wMsgId = LS2C_SERVER_LIST_RES; }
  int32_t m_nResult = 0;
  uint16_t m_wNum = 0;
  std::vector<CServerListInfo> m_listServerInfo;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CServerListRes::m_nResult),
                        wire::list16(&CServerListRes::m_wNum, &CServerListRes::m_listServerInfo));
  }
};

// 16386 and 16387: game server to client. The login result; role id 0 means
// the account has no role yet.
class CLoginRes final : public WireMessage<CLoginRes> {
 public:
  CLoginRes() {
    m_wMsgId = GS2C_LOGIN_RES;
    confirmRev = false;
  }
  int32_t m_nResult = 0;
  uint64_t m_ddRoleId = 0;

  void SetResult(int32_t nResult) { m_nResult = nResult; }
  void SetRoleId(uint64_t ddRoleId) { m_ddRoleId = ddRoleId; }
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CLoginRes::m_nResult), wire::u64(&CLoginRes::m_ddRoleId));
  }
};

// 16388: game server to client. The result of role creation.
class CCreateRoleRes final : public WireMessage<CCreateRoleRes> {
 public:
  CCreateRoleRes() { m_wMsgId = GS2C_CREATE_ROLE_RES; }
  int32_t m_nResult = 0;
  uint64_t m_ddRoleId = 0;

  void SetResult(int32_t nResult) { m_nResult = nResult; }
  void SetRoleId(uint64_t ddRoleId) { m_ddRoleId = ddRoleId; }
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CCreateRoleRes::m_nResult), wire::u64(&CCreateRoleRes::m_ddRoleId));
  }
};

// 16394: game server to client. The server's clock in seconds since 1970.
class CMsgServerTime final : public WireMessage<CMsgServerTime> {
 public:
  CMsgServerTime() {
    m_wMsgId = GS2C_SERVER_TIME;
    confirmRev = false;
  }
  int64_t m_llServerTime = 0;

  static constexpr auto Fields() { return wire::Layout(wire::time64(&CMsgServerTime::m_llServerTime)); }
};

// 16534: game server to client. The answer to the connect request: the
// server's RSA public key as a DER SubjectPublicKeyInfo.
class CMsgMsgReturnRsaPublicKey final : public WireMessage<CMsgMsgReturnRsaPublicKey> {
 public:
  CMsgMsgReturnRsaPublicKey() {
    m_wMsgId = GS2C_RETURN_RSA_PUBLIC_KEY;
    confirmRev = false;
  }
  uint16_t wLen = 0;
  std::vector<uint8_t> AesKey;

  static constexpr auto Fields() {
    return wire::Layout(wire::bytes16(&CMsgMsgReturnRsaPublicKey::wLen, &CMsgMsgReturnRsaPublicKey::AesKey));
  }
};

// 16537: game server to client. The server ends the login; no payload.
class CLogout final : public WireMessage<CLogout> {
 public:
  CLogout() { m_wMsgId = GS2C_LOGOUT; }
  static constexpr auto Fields() { return wire::Layout(); }
};

// 16547: game server to client. The server will shut down.
class MsgCloseServer final : public WireMessage<MsgCloseServer> {
 public:
  MsgCloseServer() { m_wMsgId = GS2C_CLOSE_SERVER; }
  int32_t restTime = 0;  // seconds until the shutdown

  static constexpr auto Fields() { return wire::Layout(wire::i32(&MsgCloseServer::restTime)); }
};

// 32767: game server to client. The server refused a message.
class CIllegalMsgRes final : public WireMessage<CIllegalMsgRes> {
 public:
  CIllegalMsgRes() { m_wMsgId = GS2C_ILLEGUAL_MSG; }
  uint16_t m_wIllegalMsgId = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u16(&CIllegalMsgRes::m_wIllegalMsgId)); }
};

// 54273: client to chat server. The chat login. Frame 74 bytes.
class CLoginChatReq final : public WireMessage<CLoginChatReq> {
 public:
  CLoginChatReq() {
    m_wMsgId = C2CS_LOGIN_REQ;
    needResponse = false;
  }
  uint16_t m_wPlatform = 0;
  uint16_t m_wServerId = 0;  // the publisher
  PlatformUid m_szPlatformUId{};

  void SetPlatform(uint16_t wPlatform) { m_wPlatform = wPlatform; }
  void SetServerId(uint16_t wServerId) { m_wServerId = wServerId; }
  void SetPlatformUid(std::span<const uint8_t> arrPlatformUid) { CopyPlatformUid(m_szPlatformUId, arrPlatformUid); }
  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CLoginChatReq::m_wPlatform), wire::u16(&CLoginChatReq::m_wServerId),
                        wire::text<64>(&CLoginChatReq::m_szPlatformUId));
  }
};

// 54274: client to chat server. The chat login by role id after a chat
// reconnection. Frame 14 bytes.
class CFastLoginChatReq final : public WireMessage<CFastLoginChatReq> {
 public:
  CFastLoginChatReq() {
    m_wMsgId = C2CS_FAST_LOGIN_REQ;
    needResponse = false;
  }
  uint64_t m_ddRoleId = 0;

  void SetRoleId(uint64_t ddRoleId) { m_ddRoleId = ddRoleId; }
  static constexpr auto Fields() { return wire::Layout(wire::u64(&CFastLoginChatReq::m_ddRoleId)); }
};

// 54529: chat server to client. The chat login result.
class CMsgChatLoginRes final : public WireMessage<CMsgChatLoginRes> {
 public:
  CMsgChatLoginRes() {
    m_wMsgId = CS2C_LOGIN_RES;
    confirmRev = false;
  }
  int32_t nResult = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgChatLoginRes::nResult)); }
};

// 54530: chat server to client. The result of the chat login by role id.
class CMsgChatFastLoginRes final : public WireMessage<CMsgChatFastLoginRes> {
 public:
  CMsgChatFastLoginRes() { m_wMsgId = CS2C_FAST_LOGIN_RES; }
  int32_t nResult = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgChatFastLoginRes::nResult)); }
};

// 61442: client to game and chat servers every 10 seconds. Frame 6 bytes,
// 20 once encrypted.
class CHeartBeat final : public WireMessage<CHeartBeat> {
 public:
  CHeartBeat() {
    m_wMsgId = MSGID_HEART_BEAT;
    needResponse = false;
    confirmRev = false;
  }
  static constexpr auto Fields() { return wire::Layout(); }
};

// The rows of these classes in the id-to-class table.
void AddSessionMessages(MsgClassTable& table);

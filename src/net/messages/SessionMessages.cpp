/*
 * Registers the messages that open and keep the connections, and holds the one routine behind
 * their platform id setters. AddSessionMessages passes a constant table to the MsgClassTable, each
 * row tying a message id to a class, its name text and its sender flags. The four requests with a
 * PlatformUid field all fill it through CopyPlatformUid, so they cut and pad an id alike.
 */
#include "net/messages/SessionMessages.h"

#include <algorithm>

void CopyPlatformUid(PlatformUid& field, std::span<const uint8_t> arrPlatformUid) {
  // Must come before the copy, which writes only n bytes: the zeros after a short id come from
  // here, and a refilled message keeps no tail of a longer earlier id.
  field.fill(0);
  // In the 64-byte field an id of 63 bytes fits whole, while one of 64 or more is cut to 63,
  // leaving the last byte zero.
  const size_t n = arrPlatformUid.size() < field.size() ? arrPlatformUid.size() : field.size() - 1;
  std::copy_n(arrPlatformUid.begin(), n, field.begin());
}

namespace {

constexpr uint8_t kLoginOrGame = kFromLoginServer | kFromGameServer;

// CLoginRes stands under two ids, while its constructor presets only GS2C_LOGIN_RES.
const MsgClassRow kSessionRows[] = {
    MsgRow<CServerListReq>(C2LS_SERVER_LIST_REQ, "CServerListReq", kFromClient),
    MsgRow<CLoginReq>(C2GS_LOGIN_REQ, "CLoginReq", kFromClient),
    MsgRow<CFastLoginReq>(C2GS_FAST_LOGIN_REQ, "CFastLoginReq", kFromClient),
    MsgRow<CCreateRoleReq>(C2GS_CREATE_ROLE_REQ, "CCreateRoleReq", kFromClient),
    MsgRow<CMsgConnnectReq>(C2GS_CONNECT_REQ, "CMsgConnnectReq", kFromClient),
    MsgRow<CMsgSendAesKey>(C2GS_SEND_AES_KEY, "CMsgSendAesKey", kFromClient),
    MsgRow<CMsgResponse>(S2C_MESSAGE_RESPONSE, "CMsgResponse", kFromGameServer),
    MsgRow<CServerListRes>(LS2C_SERVER_LIST_RES, "CServerListRes", kLoginOrGame),
    MsgRow<CLoginRes>(GS2C_LOGIN_RES, "CLoginRes", kFromGameServer),
    MsgRow<CLoginRes>(GS2C_FAST_LOGIN_RES, "CLoginRes", kFromGameServer),
    MsgRow<CCreateRoleRes>(GS2C_CREATE_ROLE_RES, "CCreateRoleRes", kFromGameServer),
    MsgRow<CMsgServerTime>(GS2C_SERVER_TIME, "CMsgServerTime", kFromGameServer),
    MsgRow<CMsgFreshDeadTide>(GS2C_FRESH_DEAD_TIDE, "CMsgFreshDeadTide", kFromGameServer),
    MsgRow<CMsgAccountInfoRes>(GS2C_ACCOUNT_INFO, "CMsgAccountInfoRes", kFromGameServer),
    MsgRow<CMsgMsgReturnRsaPublicKey>(GS2C_RETURN_RSA_PUBLIC_KEY, "CMsgMsgReturnRsaPublicKey", kFromGameServer),
    MsgRow<CLogout>(GS2C_LOGOUT, "CLogout", kFromGameServer),
    MsgRow<MsgCloseServer>(GS2C_CLOSE_SERVER, "MsgCloseServer", kFromGameServer),
    MsgRow<CIllegalMsgRes>(GS2C_ILLEGUAL_MSG, "CIllegalMsgRes", kFromGameServer),
    MsgRow<CLoginChatReq>(C2CS_LOGIN_REQ, "CLoginChatReq", kFromClient),
    MsgRow<CFastLoginChatReq>(C2CS_FAST_LOGIN_REQ, "CFastLoginChatReq", kFromClient),
    MsgRow<CMsgChatLoginRes>(CS2C_LOGIN_RES, "CMsgChatLoginRes", kFromChatServer),
    MsgRow<CMsgChatFastLoginRes>(CS2C_FAST_LOGIN_RES, "CMsgChatFastLoginRes", kFromChatServer),
    MsgRow<CHeartBeat>(MSGID_HEART_BEAT, "CHeartBeat", kFromClient),
};

}  // namespace

void AddSessionMessages(MsgClassTable& table) { table.Add(kSessionRows); }

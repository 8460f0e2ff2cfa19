/*
 * Registers the radio and chat messages of two connections, game server and chat server, in one
 * id-to-class table through a single call.
 */
#include "net/messages/RadioChatMessages.h"

namespace {

// The last argument names the sender, not the destination: 54275 goes to the chat server yet is
// kFromClient, while 54531 and 54532 are kFromChatServer. 16525 and 54531 share a base template
// but read the name differently, so their classes must not be swapped.
const MsgClassRow kRadioChatRows[] = {
    MsgRow<CMsgUpdateRadio>(C2GS_UPDATE_RADIO, "CMsgUpdateRadio", kFromClient),
    MsgRow<CMsgIgnoreRadio>(C2GS_UPDATE_IGNORERADIO, "CMsgIgnoreRadio", kFromClient),
    MsgRow<CMsgChatP2PReq>(C2GS_CHAT_P2P, "CMsgChatP2PReq", kFromClient),
    MsgRow<CMsgChatRecordReq>(C2GS_CHAT_RECORD_REQ, "CMsgChatRecordReq", kFromClient),
    MsgRow<CMsgRadioMsgInfo>(GS2C_RADIO_INFO, "CMsgRadioMsgInfo", kFromGameServer),
    MsgRow<CMsgRadioState>(GS2C_RADIO_IGNORE, "CMsgRadioState", kFromGameServer),
    MsgRow<CMsgRefreshChatRes>(GS2C_REFRESH_CHAT, "CMsgRefreshChatRes", kFromGameServer),
    MsgRow<CMsgMyP2pChatInfoRes>(GS2C_MY_P2P_CHAT_INFO, "CMsgMyP2pChatInfoRes", kFromGameServer),
    MsgRow<CMsgOtherP2pChatInfoRes>(GS2C_OTHER_P2P_CHAT_INFO, "CMsgOtherP2pChatInfoRes", kFromGameServer),
    MsgRow<CMsgMAChatInfoRes>(GS2C_MA_CHAT_INFO, "CMsgMAChatInfoRes", kFromGameServer),
    MsgRow<CMsgChatP2PRes>(GS2C_CHAT_P2P_RES, "CMsgChatP2PRes", kFromGameServer),
    MsgRow<CMsgChatMilitaryAction>(C2CS_MA_CHAT_REQ, "CMsgChatMilitaryAction", kFromClient),
    MsgRow<CMsgRefreshMAChatRes>(CS2C_REFRESH_MA_CHAT, "CMsgRefreshMAChatRes", kFromChatServer),
    MsgRow<CMsgMaChatRes>(CS2C_MA_CHAT_RES, "CMsgMaChatRes", kFromChatServer),
};

}  // namespace

// Adds the rows of both servers together; neither set can be registered alone.
void AddRadioChatMessages(MsgClassTable& table) { table.Add(kRadioChatRows); }

/*
 * Registers the sign-in, notice and bet settlement messages by passing one constant table to the
 * MsgClassTable it is given.
 */
#include "net/messages/SignNoticeMessages.h"

namespace {

// Both MsgSignRes rows share one layout, so a change to its fields alters both answers.
const MsgClassRow kSignNoticeRows[] = {
    MsgRow<CMsgGamblingMoney>(C2GS_GAMBLING_MONEY, "CMsgGamblingMoney", kFromClient),
    MsgRow<MsgSignReq>(C2GS_SIGN_REQ, "MsgSignReq", kFromClient),
    MsgRow<MsgSignMissingReq>(C2GS_SIGN_MISSING_REQ, "MsgSignMissingReq", kFromClient),
    MsgRow<MsgNoticeInfo>(GS2C_NOTICE_INFO, "MsgNoticeInfo", kFromGameServer),
    MsgRow<MsgSignRes>(GS2C_SIGN_RES, "MsgSignRes", kFromGameServer),
    MsgRow<MsgSignRes>(GS2C_SIGN_MISSING_RES, "MsgSignRes", kFromGameServer),
};

}  // namespace

void AddSignNoticeMessages(MsgClassTable& table) { table.Add(kSignNoticeRows); }

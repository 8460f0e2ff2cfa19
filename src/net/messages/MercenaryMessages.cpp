/*
 * Ties each mercenary message id to its class, class name and sender, and hands these rows to the
 * table that MsgClassTable::Catalogue() is building.
 */
#include "net/messages/MercenaryMessages.h"

namespace {

// A row repeats the id that its class's constructor puts in m_wMsgId, 12 for CMsgActiveClueReq and
// 16403 for its answer, so change both together. Field layouts stay in the classes' Fields().
const MsgClassRow kMercenaryRows[] = {
    MsgRow<CMsgActiveClueReq>(C2GS_ACTIVE_CLUE_REQ, "CMsgActiveClueReq", kFromClient),
    MsgRow<CMsgRescueMercenaryReq>(C2GS_RESCUE_MERCENARY_REQ, "CMsgRescueMercenaryReq", kFromClient),
    MsgRow<CMsgMercenary>(GS2C_ROLE_MERCENARY_INFO, "CMsgMercenary", kFromGameServer),
    MsgRow<CMsgActiveClueRes>(GS2C_ACTIVE_CLUE_RES, "CMsgActiveClueRes", kFromGameServer),
    MsgRow<CMsgNewMercenaryRes>(GS2C_NEW_MERCNEARY_RES, "CMsgNewMercenaryRes", kFromGameServer),
    MsgRow<CMsgRescueMercenaryRes>(GS2C_RESCUE_MERCENARY_RES, "CMsgRescueMercenaryRes", kFromGameServer),
    MsgRow<CMsgDeleteMercenary>(GS2C_DELETE_MERCENARY, "CMsgDeleteMercenary", kFromGameServer),
    MsgRow<CMsgEmotionRes>(GS2C_EMOTION_RES, "CMsgEmotionRes", kFromGameServer),
    MsgRow<CMsgMercenaryInfo>(GS2C_MERCENARY_INFO, "CMsgMercenaryInfo", kFromGameServer),
    MsgRow<CMsgMercenaryClueInfo>(GS2C_MERCENARY_CLUE_INFO, "CMsgMercenaryClueInfo", kFromGameServer),
    MsgRow<CMsgMercenaryStatus>(GS2C_MERCENARY_STATUS, "CMsgMercenaryStatus", kFromGameServer),
};

}  // namespace

void AddMercenaryMessages(MsgClassTable& table) { table.Add(kMercenaryRows); }

/*
 * Ties the oil-well message ids to their classes and senders, and adds these rows to the table
 * when the catalogue is first built.
 */
#include "net/messages/OilWellMessages.h"

namespace {

// CMsgGiveUpOilWell has two rows, as request 31 and as reply 16430. Its constructor sets only 31,
// so the reply's id comes from the row and not from the class. CMsgOilWellTips sets no id at all,
// which leaves its row as the one link to 16433.
const MsgClassRow kOilWellRows[] = {
    MsgRow<CMsgDigOilWellReq>(C2GS_DIG_OIL_WELL_REQ, "CMsgDigOilWellReq", kFromClient),
    MsgRow<CMsgGiveUpOilWell>(C2GS_GIVE_UP_OIL_WELL_REQ, "CMsgGiveUpOilWell", kFromClient),
    MsgRow<CMsgCompleteOilWell>(C2GS_COMPLETE_OIL_WELL_REQ, "CMsgCompleteOilWell", kFromClient),
    MsgRow<CMsgOilWellTipsRead>(C2GS_OIL_WELL_TIPS, "CMsgOilWellTipsRead", kFromClient),
    MsgRow<CMsgOilWellFresh>(GS2C_OIL_WELL_FRESH, "CMsgOilWellFresh", kFromGameServer),
    MsgRow<CMsgDigOilWellRes>(GS2C_DIG_OIL_WELL_RES, "CMsgDigOilWellRes", kFromGameServer),
    MsgRow<CMsgGiveUpOilWell>(GS2C_GIVE_UP_OIL_WELL_RES, "CMsgGiveUpOilWell", kFromGameServer),
    MsgRow<CMsgCompleteOilWellRes>(GS2C_OIL_WELL_COMPLETE_RES, "CMsgCompleteOilWellRes", kFromGameServer),
    MsgRow<CMsgOilWellTips>(GS2C_OIL_WELL_TIPS, "CMsgOilWellTips", kFromGameServer),
    MsgRow<CMsgOilWellInfo>(GS2C_OIL_WELL_INFO, "CMsgOilWellInfo", kFromGameServer),
    MsgRow<CMsgFreshOilWell>(GS2C_FRESH_OIL_WELL, "CMsgFreshOilWell", kFromGameServer),
    MsgRow<CMsgFreshOilWellStatus>(GS2C_FRESH_OILWELL_STATUS, "CMsgFreshOilWellStatus", kFromGameServer),
};

}  // namespace

void AddOilWellMessages(MsgClassTable& table) { table.Add(kOilWellRows); }

/*
 * Lists the dead-tide and endless-mode messages for the id-to-class table, client requests first
 * and game-server messages after them; the rows reach a table only when AddDeadTideMessages is
 * called with it.
 */
#include "net/messages/DeadTideMessages.h"

namespace {

// Go by the id constant when pairing a request with its answer, as class names don't always match:
// CMsgDeadTideDone is answered under GS2C_DEADTIDE_DONE_RES, whose class is
// CMsgFreshDeadTideItems.
const MsgClassRow kDeadTideRows[] = {
    MsgRow<CMsgMapFallByDeadTide>(C2GS_MAP_FALL_BY_DEADTIDE, "CMsgMapFallByDeadTide", kFromClient),
    MsgRow<CMsgDeadTideDone>(C2GS_DEADTIDE_DONE, "CMsgDeadTideDone", kFromClient),
    MsgRow<CMsgDeadTideSetRefuge>(C2GS_DEADTIDE_SET_REFUGE, "CMsgDeadTideSetRefuge", kFromClient),
    MsgRow<CMsgDeadTideTest>(C2GS_DEADTIDE_TEST, "CMsgDeadTideTest", kFromClient),
    MsgRow<CMsgDeadTideTestFastShow>(C2GS_DEADTIDE_START_TEST, "CMsgDeadTideTestFastShow", kFromClient),
    MsgRow<CMsgDeadTideGetState>(C2GS_DEADTIDE_GET_STATE, "CMsgDeadTideGetState", kFromClient),
    MsgRow<CMsgUnlimitedModeReset>(C2GS_UNLIMITED_RESET, "CMsgUnlimitedModeReset", kFromClient),
    MsgRow<CMsgDeadTideInfo>(GS2C_DEAD_TIDE_INFO, "CMsgDeadTideInfo", kFromGameServer),
    MsgRow<CMsgUnlimitedMode>(GS2C_UNLIMITED_INFO, "CMsgUnlimitedMode", kFromGameServer),
    MsgRow<CMsgFreshUnlimitedMode>(GS2C_FRESH_UNLIMITED_MODE, "CMsgFreshUnlimitedMode", kFromGameServer),
    MsgRow<CMsgFreshDeadTide>(GS2C_FRESH_DEAD_TIDE, "CMsgFreshDeadTide", kFromGameServer),
    MsgRow<CMsgFreshDeadTideItems>(GS2C_DEADTIDE_DONE_RES, "CMsgFreshDeadTideItems", kFromGameServer),
    MsgRow<CMsgDeadTideSetRefugeRes>(GS2C_DEADTIDE_SET_REFUGE_RES, "CMsgDeadTideSetRefugeRes", kFromGameServer),
};

}  // namespace

// No row count is passed, so a row added to the array is registered without a change here.
void AddDeadTideMessages(MsgClassTable& table) { table.Add(kDeadTideRows); }

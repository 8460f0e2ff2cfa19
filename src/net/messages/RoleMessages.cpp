/*
 * Ties the ids of the role messages to their classes and sending sides, and adds these rows to the
 * table passed in.
 */
#include "net/messages/RoleMessages.h"

namespace {

// CMsgDeleteRole clears needResponse, yet its answer 16533 still has a row, since that message
// does arrive and is read by CMsgDeleteRoleRes.
const MsgClassRow kRoleRows[] = {
    MsgRow<CMsgSetName>(C2GS_SET_NAME_REQ, "CMsgSetName", kFromClient),
    MsgRow<CMsgSetFormation>(C2GS_SET_FORMATION, "CMsgSetFormation", kFromClient),
    MsgRow<CMsgSetCurrentFormationReq>(C2GS_SET_CURRENT_FORMATION, "CMsgSetCurrentFormationReq", kFromClient),
    MsgRow<CMsgGMReq>(C2GS_GM_REQ, "CMsgGMReq", kFromClient),
    MsgRow<CMsgBindAccountReq>(C2GS_BIND_ACCOUNT, "CMsgBindAccountReq", kFromClient),
    MsgRow<CMsgDeleteRole>(C2GS_DELETE_ROLE, "CMsgDeleteRole", kFromClient),
    MsgRow<CMsgFormation>(GS2C_ROLE_FORMATION_INFO, "CMsgFormation", kFromGameServer),
    MsgRow<CMsgSetNameRes>(GS2C_SET_NAME_RES, "CMsgSetNameRes", kFromGameServer),
    MsgRow<CMsgClientResponseData>(GS2C_ROLE_INFO_RES, "CMsgClientResponseData", kFromGameServer),
    MsgRow<CMsgGMRes>(GS2C_GM_RES, "CMsgGMRes", kFromGameServer),
    MsgRow<CMsgDeleteRoleRes>(GS2C_DELETE_ROLE_RES, "CMsgDeleteRoleRes", kFromGameServer),
    MsgRow<CMsgBindAccountRes>(GS2C_BIND_ACCOUNT_RES, "CMsgBindAccountRes", kFromGameServer),
};

}  // namespace

// Nothing is registered until this is called.
void AddRoleMessages(MsgClassTable& table) { table.Add(kRoleRows); }

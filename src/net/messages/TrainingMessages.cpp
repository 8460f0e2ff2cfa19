/*
 * Registers the weapon, body level and head-shot training messages, client requests and game
 * server answers alike, by passing one constant table to the MsgClassTable it is given.
 */
#include "net/messages/TrainingMessages.h"

namespace {

// Six requests come first and their answers follow in the same order, so row n pairs with row n +
// 6: CMsgHeadShotReq is the fifth row and CMsgHeadShotRes the eleventh.
const MsgClassRow kTrainingRows[] = {
    MsgRow<CMsgStrengthenWeaponReq>(C2GS_STRENGTHEN_WEAPON_REQ, "CMsgStrengthenWeaponReq", kFromClient),
    MsgRow<CMsgReformWeaponReq>(C2GS_REFORM_WEAPON_REQ, "CMsgReformWeaponReq", kFromClient),
    MsgRow<CMsgWeaponMasterReq>(C2GS_WEAPON_MASTER_REQ, "CMsgWeaponMasterReq", kFromClient),
    MsgRow<CMsgBodyLvReq>(C2GS_BODY_LV_REQ, "CMsgBodyLvReq", kFromClient),
    MsgRow<CMsgHeadShotReq>(C2GS_HEAD_SHOT_REQ, "CMsgHeadShotReq", kFromClient),
    MsgRow<CMsgHeadShotCompleteReq>(C2GS_HEAD_SHOT_COMPLETE_REQ, "CMsgHeadShotCompleteReq", kFromClient),
    MsgRow<CMsgStrengthenWeaponRes>(GS2C_STRENGTHEN_WEAPON_RES, "CMsgStrengthenWeaponRes", kFromGameServer),
    MsgRow<CMsgReformWeaponRes>(GS2C_REFORM_WEAPON_RES, "CMsgReformWeaponRes", kFromGameServer),
    MsgRow<CMsgWeaponMasterRes>(GS2C_WEAPON_MASTER_RES, "CMsgWeaponMasterRes", kFromGameServer),
    MsgRow<CMsgBodyLvRes>(GS2C_BODY_LV_RES, "CMsgBodyLvRes", kFromGameServer),
    MsgRow<CMsgHeadShotRes>(GS2C_HEAD_SHOT_RES, "CMsgHeadShotRes", kFromGameServer),
    MsgRow<CMsgHeadShotCompleteRes>(GS2C_HEAD_SHOT_COMPELETE_RES, "CMsgHeadShotCompleteRes", kFromGameServer),
};

}  // namespace

void AddTrainingMessages(MsgClassTable& table) { table.Add(kTrainingRows); }

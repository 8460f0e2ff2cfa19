/*
 * Registers the achievement, ranking, handbook and military-action messages by listing id, class,
 * name and sender in a constant array that one function adds to the caller's table. Requests and
 * their answers are separate rows, linked here by nothing but their ids.
 */
#include "net/messages/ProgressMessages.h"

namespace {

// A request with an answer needs both rows: 90 pairs with 16482, 96 with 16488, 118 with 16505 and
// 119 with 16512. Records such as TableAchievement have no id of their own and travel inside a
// message, so they get no row.
const MsgClassRow kProgressRows[] = {
    MsgRow<CMsgAchievementGetReward>(C2GS_ACHIEVEMENT_GET_REWARD, "CMsgAchievementGetReward", kFromClient),
    MsgRow<CMsgAchievementUpdate>(C2GS_ACHIEVEMENT_UPDATE_PROGRESS, "CMsgAchievementUpdate", kFromClient),
    MsgRow<CMsgRankReq>(C2GS_RANK_REQ, "CMsgRankReq", kFromClient),
    MsgRow<CMsgUnlockZombieManual>(C2GS_UNLOCK_ZOMBIE_MANUAL, "CMsgUnlockZombieManual", kFromClient),
    MsgRow<CMsgMilitaryActApply>(C2GS_MILITARY_ACTION_SIGN, "CMsgMilitaryActApply", kFromClient),
    MsgRow<CMsgGetMAGroupInfo>(C2GS_GET_MA_GROUP_REQ, "CMsgGetMAGroupInfo", kFromClient),
    MsgRow<CMsgGetMAReward>(C2GS_GET_MA_REWARD, "CMsgGetMAReward", kFromClient),
    MsgRow<CMsgC2GSReadZombieManual>(C2GS_READ_ZOMBIE_MANUAL, "CMsgC2GSReadZombieManual", kFromClient),
    MsgRow<CMsgAchievementInfo>(GS2C_ACHIEVEMENT_INFO, "CMsgAchievementInfo", kFromGameServer),
    MsgRow<CMsgAchievementFresh>(GS2C_ACHIEVEMENT_REFRESH, "CMsgAchievementFresh", kFromGameServer),
    MsgRow<CMsgAchieveGetRewardRes>(GS2C_ACHIEVEMENT_GET_REWARD_RES, "CMsgAchieveGetRewardRes", kFromGameServer),
    MsgRow<CMsgRankRes>(GS2C_RANK_RES, "CMsgRankRes", kFromGameServer),
    MsgRow<CMsgZombieManualInfo>(GS2C_ZOMBIE_MANUAL_INFO, "CMsgZombieManualInfo", kFromGameServer),
    MsgRow<CMsgMilitaryActionInfo>(GS2C_MILITARY_ACTION_INFO, "CMsgMilitaryActionInfo", kFromGameServer),
    MsgRow<CMsgMAGroupInfo>(GS2C_GET_MA_GROUP_RES, "CMsgMAGroupInfo", kFromGameServer),
    MsgRow<CMsgGetMARewardRes>(GS2C_GET_MA_REWARD_RES, "CMsgGetMARewardRes", kFromGameServer),
};

}  // namespace

// Passes the whole array, so a new row needs no count changed here.
void AddProgressMessages(MsgClassTable& table) { table.Add(kProgressRows); }

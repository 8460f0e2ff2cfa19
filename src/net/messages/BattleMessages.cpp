/*
 * Ties the ids of the battle and battle-ranking messages to their classes, with a name text and a
 * sending side for each, in a file-local array that AddBattleMessages adds to the table its caller
 * passes in.
 */
#include "net/messages/BattleMessages.h"

namespace {

// The id in a row and the m_wMsgId set by the class's constructor are written separately and must
// agree: CMsgBattleStart has C2GS_BATTLE_START_REQ in both.
const MsgClassRow kBattleRows[] = {
    MsgRow<CMsgBattleResultReq>(C2GS_BATTLE_RESULT_REQ, "CMsgBattleResultReq", kFromClient),
    MsgRow<CMsgBattleStart>(C2GS_BATTLE_START_REQ, "CMsgBattleStart", kFromClient),
    MsgRow<CMsgGetBattleRankMyReq>(C2GS_GET_BATTLE_RANK_MY, "CMsgGetBattleRankMyReq", kFromClient),
    MsgRow<CMsgGetBattleRankTopReq>(C2GS_GET_BATTLE_RANK_TOP, "CMsgGetBattleRankTopReq", kFromClient),
    MsgRow<CMsgBattleResultRes>(GS2C_BATTLE_RESULT_RES, "CMsgBattleResultRes", kFromGameServer),
    MsgRow<CMsgBattleStartRes>(GS2C_BATTLE_START_RES, "CMsgBattleStartRes", kFromGameServer),
    MsgRow<CMsgBattleMonsterInfo>(GS2C_BATTLE_MONSTER_INFO, "CMsgBattleMonsterInfo", kFromGameServer),
    MsgRow<CMsgBattleRankMyRes>(GS2C_BATTLE_RANK_MY, "CMsgBattleRankMyRes", kFromGameServer),
    MsgRow<CMsgBattleRankTopRes>(GS2C_BATTLE_RANK_TOP, "CMsgBattleRankTopRes", kFromGameServer),
    MsgRow<CMsgRefreshBattleRank>(GS2C_REFRESH_BATTLE_RANK, "CMsgRefreshBattleRank", kFromGameServer),
};

}  // namespace

void AddBattleMessages(MsgClassTable& table) { table.Add(kBattleRows); }

/*
 * Links the numeric ids of the player-state messages to their C++ classes, one constant row per
 * message, and hands the rows to a MsgClassTable supplied by the caller. The rows are private to
 * this source, so they reach a table only through the function at the end.
 */
#include "net/messages/PlayerResourceMessages.h"

namespace {

// Each row's id has to equal the one its class's constructor puts in m_wMsgId: 137 goes with
// CMsgC2GSGetResFoodReq, and its answer 16539 with MsgGetResourceFoodRes.
const MsgClassRow kPlayerResourceRows[] = {
    MsgRow<CMsgC2GSGetResFoodReq>(C2GS_GET_RESPOINT_FOOD_REQ, "CMsgC2GSGetResFoodReq", kFromClient),
    MsgRow<CMsgBasicRes>(GS2C_ROLE_BASIC_INFO, "CMsgBasicRes", kFromGameServer),
    MsgRow<CMsgSetHungryVal>(GS2C_SET_HUNGRY_VAL, "CMsgSetHungryVal", kFromGameServer),
    MsgRow<CMsgAccountInfoRes>(GS2C_ACCOUNT_INFO, "CMsgAccountInfoRes", kFromGameServer),
    MsgRow<MsgGetResourceFoodRes>(GS2C_FRESH_RESPOINT_FOOD, "MsgGetResourceFoodRes", kFromGameServer),
    MsgRow<CMsgRoleOil>(GS2C_ROLE_BASIC_OIL, "CMsgRoleOil", kFromGameServer),
    MsgRow<CMsgRoleMoney>(GS2C_ROLE_BASIC_MONEY, "CMsgRoleMoney", kFromGameServer),
    MsgRow<CMsgRoleBullet>(GS2C_ROLE_BASIC_BULLET, "CMsgRoleBullet", kFromGameServer),
    MsgRow<CMsgRoleFood>(GS2C_ROLE_BASIC_FOOD, "CMsgRoleFood", kFromGameServer),
    MsgRow<CMsgRoleMoneyBullet>(GS2C_ROLE_BASIC_MONEY_BULLET, "CMsgRoleMoneyBullet", kFromGameServer),
    MsgRow<CMsgRoleMoneyFood>(GS2C_ROLE_BASIC_MONEY_FOOD, "CMsgRoleMoneyFood", kFromGameServer),
    MsgRow<CMsgRoleBulletFood>(GS2C_ROLE_BASIC_BULLET_FOOD, "CMsgRoleBulletFood", kFromGameServer),
    MsgRow<CMsgRoleMoneyBulletFood>(GS2C_ROLE_BASIC_MONEY_BULLET_FOOD, "CMsgRoleMoneyBulletFood", kFromGameServer),
};

}  // namespace

// Has to run before ids such as 16389 are looked up in this table.
void AddPlayerResourceMessages(MsgClassTable& table) { table.Add(kPlayerResourceRows); }

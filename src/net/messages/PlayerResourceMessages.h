#pragma once
// The player's basic state: stocks, hunger, name, current formation, chat
// allowance and the week of sign-ins, the account information, the food of
// the main point, and the single-stock pushes. Offsets count from the
// payload (frame offset 6).
#include <array>
#include <cstdint>
#include <string>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"
#include "net/WireTime.h"
#include "net/messages/PlayerWireFields.h"

// 137: client to game server. Collects the food produced at a point
// (answer 16539). Frame 10 bytes.
class CMsgC2GSGetResFoodReq final : public WireMessage<CMsgC2GSGetResFoodReq> {
 public:
  CMsgC2GSGetResFoodReq() { m_wMsgId = C2GS_GET_RESPOINT_FOOD_REQ; }
  int32_t nResPointId = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgC2GSGetResFoodReq::nResPointId)); }
};

// The player's basic state; 137 bytes. A negative stock is taken as 0 by the
// client.
struct TableBasicRes {
  static constexpr int32_t kSignTotalDay = 7;

  int32_t nOil = 0;
  int64_t lMoney = 0;
  int32_t nBullets = 0;
  int32_t nFood = 0;
  int32_t nPeople = 0;
  float fHungry = 0;
  int64_t tmEnterGameTime = 0;
  std::string strName;  // read up to the first NUL
  int32_t nMorale = 0;
  uint16_t wCurFormationIndex = 0;  // 0 to 2
  int32_t nPlaneOil = 0;
  int32_t nChatCount = 0;  // chats left today
  int64_t tmChatTimePre = 0;
  int32_t nBuyRewardBag = 0;
  int32_t nRewardBagTime = 0;
  // One entry per day of the 7-day cycle (1 signed), from the ASCII digits on
  // the wire; the eighth entry stays 0.
  std::array<uint8_t, kSignTotalDay + 1> szSignRecord{};

  static constexpr auto Fields() {
    using R = TableBasicRes;
    return wire::Layout(wire::i32(&R::nOil), wire::i64(&R::lMoney), wire::i32(&R::nBullets), wire::i32(&R::nFood),
                        wire::i32(&R::nPeople), wire::f32(&R::fHungry), wire::time64(&R::tmEnterGameTime),
                        wire::text<64>(&R::strName), wire::i32(&R::nMorale), wire::u16(&R::wCurFormationIndex),
                        wire::i32(&R::nPlaneOil), wire::i32(&R::nChatCount), wire::time64(&R::tmChatTimePre),
                        wire::i32(&R::nBuyRewardBag), wire::i32(&R::nRewardBagTime),
                        wire::sign_digits<kSignTotalDay>(&R::szSignRecord));
  }
};

// 16389: game server to client, pushed at login. Payload 139 bytes. Exactly
// one record follows the count, whatever the count says.
class CMsgBasicRes final : public WireMessage<CMsgBasicRes> {
 public:
  static constexpr int32_t SIGN_TOTAL_DAY = TableBasicRes::kSignTotalDay;

  CMsgBasicRes() {
    m_wMsgId = GS2C_ROLE_BASIC_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 1;
  TableBasicRes m_BasicRes;

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgBasicRes::m_wCount), wire::record(&CMsgBasicRes::m_BasicRes));
  }
};

// 16414: game server to client. Hunger and food after a change. Payload 8 bytes.
class CMsgSetHungryVal final : public WireMessage<CMsgSetHungryVal> {
 public:
  CMsgSetHungryVal() { m_wMsgId = GS2C_SET_HUNGRY_VAL; }
  float m_nHungryVal = 0;
  int32_t currentFood = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::f32(&CMsgSetHungryVal::m_nHungryVal), wire::i32(&CMsgSetHungryVal::currentFood));
  }
};

// 16518: game server to client, during login; on it the chat connection
// starts. Payload 6 bytes.
class CMsgAccountInfoRes final : public WireMessage<CMsgAccountInfoRes> {
 public:
  CMsgAccountInfoRes() {
    m_wMsgId = GS2C_ACCOUNT_INFO;
    confirmRev = false;
  }
  uint16_t wGMPrivilege = 0;  // test-console privilege, 0 for none
  uint32_t nIncreaseId = 0;   // the player's numeric id (the player code)

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&CMsgAccountInfoRes::wGMPrivilege), wire::u32(&CMsgAccountInfoRes::nIncreaseId));
  }
};

// 16539: game server to client. Answers 137. Payload 20 bytes.
class MsgGetResourceFoodRes final : public WireMessage<MsgGetResourceFoodRes> {
 public:
  MsgGetResourceFoodRes() { m_wMsgId = GS2C_FRESH_RESPOINT_FOOD; }
  int32_t nResPointId = 0;
  int32_t nGetFood = 0;       // added to the player's food when above 0
  int64_t tmGetFoodTime = 0;  // the point's new last-collection time
  int32_t nProduceFood = 0;   // held at the point at tmGetFoodTime

  static constexpr auto Fields() {
    using M = MsgGetResourceFoodRes;
    return wire::Layout(wire::i32(&M::nResPointId), wire::i32(&M::nGetFood), wire::time64(&M::tmGetFoodTime),
                        wire::i32(&M::nProduceFood));
  }
};

// 20480 to 20487: game server to client. Single stocks; read, then passed to
// no handler.
class CMsgRoleOil final : public WireMessage<CMsgRoleOil> {
 public:
  CMsgRoleOil() { m_wMsgId = GS2C_ROLE_BASIC_OIL; }
  int32_t m_nOil = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgRoleOil::m_nOil)); }
};

class CMsgRoleMoney final : public WireMessage<CMsgRoleMoney> {
 public:
  CMsgRoleMoney() { m_wMsgId = GS2C_ROLE_BASIC_MONEY; }
  int64_t m_lMoney = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i64(&CMsgRoleMoney::m_lMoney)); }
};

class CMsgRoleBullet final : public WireMessage<CMsgRoleBullet> {
 public:
  CMsgRoleBullet() { m_wMsgId = GS2C_ROLE_BASIC_BULLET; }
  int32_t m_nBullet = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgRoleBullet::m_nBullet)); }
};

class CMsgRoleFood final : public WireMessage<CMsgRoleFood> {
 public:
  CMsgRoleFood() { m_wMsgId = GS2C_ROLE_BASIC_FOOD; }
  int32_t m_nFood = 0;
  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgRoleFood::m_nFood)); }
};

class CMsgRoleMoneyBullet final : public WireMessage<CMsgRoleMoneyBullet> {
 public:
  CMsgRoleMoneyBullet() { m_wMsgId = GS2C_ROLE_BASIC_MONEY_BULLET; }
  int64_t m_lMoney = 0;
  int32_t m_nBullet = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i64(&CMsgRoleMoneyBullet::m_lMoney), wire::i32(&CMsgRoleMoneyBullet::m_nBullet));
  }
};

class CMsgRoleMoneyFood final : public WireMessage<CMsgRoleMoneyFood> {
 public:
  CMsgRoleMoneyFood() { m_wMsgId = GS2C_ROLE_BASIC_MONEY_FOOD; }
  int64_t m_lMoney = 0;
  int32_t m_nFood = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i64(&CMsgRoleMoneyFood::m_lMoney), wire::i32(&CMsgRoleMoneyFood::m_nFood));
  }
};

class CMsgRoleBulletFood final : public WireMessage<CMsgRoleBulletFood> {
 public:
  CMsgRoleBulletFood() { m_wMsgId = GS2C_ROLE_BASIC_BULLET_FOOD; }
  int32_t m_nBullet = 0;
  int32_t m_nFood = 0;
  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgRoleBulletFood::m_nBullet), wire::i32(&CMsgRoleBulletFood::m_nFood));
  }
};

class CMsgRoleMoneyBulletFood final : public WireMessage<CMsgRoleMoneyBulletFood> {
 public:
  CMsgRoleMoneyBulletFood() { m_wMsgId = GS2C_ROLE_BASIC_MONEY_BULLET_FOOD; }
  int64_t m_lMoney = 0;
  int32_t m_nBullet = 0;
  int32_t m_nFood = 0;
  static constexpr auto Fields() {
    using M = CMsgRoleMoneyBulletFood;
    return wire::Layout(wire::i64(&M::m_lMoney), wire::i32(&M::m_nBullet), wire::i32(&M::m_nFood));
  }
};

// The rows of these classes in the id-to-class table.
void AddPlayerResourceMessages(MsgClassTable& table);

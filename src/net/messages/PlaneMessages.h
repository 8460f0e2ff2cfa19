#pragma once
// Aircraft messages: the support aircraft of one battle with their supply
// drops, and the player's fighting aircraft. The lists of 16438 and 34 have
// 8-bit counts. Offsets count from the payload.
#include <cstdint>
#include <span>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "net/MsgId.h"

enum class EPlaneType : uint8_t {
  Transporter = 0,
  Bomber = 1,
  Fighter = 2,
};

// The records below also read or write themselves at a shared position:
// the new position, or -1 (position unchanged) when the bytes run out.

// One support aircraft of the after-battle report; 3 bytes, then a byte per
// parachute drop (1 tapped, 0 not).
struct ClientPlaneInfo {
  uint8_t m_byType = 0;  // EPlaneType
  uint8_t m_byUseSignalBomb = 0;
  uint8_t m_byRewardCount = 0;  // written from m_szStatus
  std::vector<uint8_t> m_szStatus;

  int32_t GetPacketBytes(std::span<uint8_t> msg, int32_t& pos) const;
  static constexpr auto Fields() {
    using R = ClientPlaneInfo;
    return wire::Layout(wire::u8(&R::m_byType), wire::u8(&R::m_byUseSignalBomb),
                        wire::list8(&R::m_byRewardCount, &R::m_szStatus));
  }
};

// 3 bytes.
struct ServerPlaneRewardItem {
  uint16_t wItemType = 0;
  uint8_t byItemCount = 0;  // the battle drops the id this many times

  static constexpr auto Fields() {
    return wire::Layout(wire::u16(&ServerPlaneRewardItem::wItemType), wire::u8(&ServerPlaneRewardItem::byItemCount));
  }
};

// One parachute drop; 2 bytes, then its items.
struct ServerPlaneRewardInfo {
  uint8_t m_byStatus = 0;
  uint8_t m_byRewardItemCount = 0;
  std::vector<ServerPlaneRewardItem> m_listItem;

  int32_t ParseBytes(std::span<const uint8_t> msg, int32_t& pos);
  static constexpr auto Fields() {
    using R = ServerPlaneRewardInfo;
    return wire::Layout(wire::u8(&R::m_byStatus), wire::list8(&R::m_byRewardItemCount, &R::m_listItem));
  }
};

// One support aircraft of the fight; 3 bytes, then its drops.
struct ServerPlaneInfo {
  uint8_t m_byType = 0;  // EPlaneType
  uint8_t m_byUseSignalBomb = 0;
  uint8_t m_byRewardCount = 0;
  std::vector<ServerPlaneRewardInfo> m_listRewardInfo;

  int32_t ParseBytes(std::span<const uint8_t> msg, int32_t& pos);
  static constexpr auto Fields() {
    using R = ServerPlaneInfo;
    return wire::Layout(wire::u8(&R::m_byType), wire::u8(&R::m_byUseSignalBomb),
                        wire::list8(&R::m_byRewardCount, &R::m_listRewardInfo));
  }
};

// One fighting aircraft; 10 bytes.
struct TableFightPlane {
  int32_t nId = 0;  // 1 is the armed helicopter
  uint16_t wLevel = 0;
  int32_t nOil = 0;  // fuel capacity

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&TableFightPlane::nId), wire::u16(&TableFightPlane::wLevel),
                        wire::i32(&TableFightPlane::nOil));
  }
};

// 34: client to game server. Which drops of each support aircraft the player
// tapped; 7 bytes plus the records.
class CMsgClientPlaneInfo final : public WireMessage<CMsgClientPlaneInfo> {
 public:
  CMsgClientPlaneInfo() {
    m_wMsgId = C2GS_BATTLE_PLANE_INFO;
    needResponse = false;
  }
  uint8_t m_byPlaneCount = 0;  // written from the list
  std::vector<ClientPlaneInfo> m_listPlaneInfo;

  static constexpr auto Fields() {
    return wire::Layout(wire::list8(&CMsgClientPlaneInfo::m_byPlaneCount, &CMsgClientPlaneInfo::m_listPlaneInfo));
  }
};

// 112: client to game server. Fuel a fighting aircraft used. Frame 14.
class CMsgUpdatePlaneOilReq final : public WireMessage<CMsgUpdatePlaneOilReq> {
 public:
  CMsgUpdatePlaneOilReq() {
    m_wMsgId = C2GS_UPDATE_PLANE_OIL;
    needResponse = false;
  }
  int32_t nPlaneId = 0;
  int32_t nUseOil = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&CMsgUpdatePlaneOilReq::nPlaneId), wire::i32(&CMsgUpdatePlaneOilReq::nUseOil));
  }
};

// 113: client to game server. Upgrades a fighting aircraft. Frame 10.
class CMsgUpgradePlane final : public WireMessage<CMsgUpgradePlane> {
 public:
  CMsgUpgradePlane() { m_wMsgId = C2GS_UPGRADE_PLANE; }
  int32_t nId = 0;

  static constexpr auto Fields() { return wire::Layout(wire::i32(&CMsgUpgradePlane::nId)); }
};

// 16438: game server to client. The support aircraft of the fight starting.
class CMsgServerPlaneInfo final : public WireMessage<CMsgServerPlaneInfo> {
 public:
  CMsgServerPlaneInfo() {
    m_wMsgId = GS2C_BATTLE_PLANE_INFO;
    confirmRev = false;
  }
  uint8_t m_byPlaneCount = 0;
  std::vector<ServerPlaneInfo> m_listPlaneInfo;

  static constexpr auto Fields() {
    return wire::Layout(wire::list8(&CMsgServerPlaneInfo::m_byPlaneCount, &CMsgServerPlaneInfo::m_listPlaneInfo));
  }
};

// 16499: game server to client. The player's fighting aircraft.
class CMsgFightPlanetInfo final : public WireMessage<CMsgFightPlanetInfo> {
 public:
  CMsgFightPlanetInfo() {
    m_wMsgId = GS2C_FIGHT_PLANE_INFO;
    confirmRev = false;
  }
  uint16_t m_wCount = 0;
  std::vector<TableFightPlane> m_listItem;

  static constexpr auto Fields() {
    return wire::Layout(wire::list16(&CMsgFightPlanetInfo::m_wCount, &CMsgFightPlanetInfo::m_listItem));
  }
};

// 16500: game server to client. Answers 113; the result is 16 bits here.
class CMsgUpgradePlanRes final : public WireMessage<CMsgUpgradePlanRes> {
 public:
  CMsgUpgradePlanRes() { m_wMsgId = GS2C_UPGRADE_PLANE_RES; }
  uint16_t wResult = 0;

  static constexpr auto Fields() { return wire::Layout(wire::u16(&CMsgUpgradePlanRes::wResult)); }
};

void AddPlaneMessages(MsgClassTable& table);

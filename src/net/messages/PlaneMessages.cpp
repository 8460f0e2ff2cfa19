/*
 * Adds the aircraft messages to the id-to-class table, and lets single plane records write or read
 * themselves inside a larger buffer. Both directions use the record's own Fields() and move the
 * caller's position past the record, so records can be handled one after another.
 */
#include "net/messages/PlaneMessages.h"

namespace {

// A ClientPlaneInfo with two drops written at position 7 takes 3 + 2 bytes, so pos becomes 12 and
// 12 is returned.
template <class R>
int32_t WriteAt(const R& rec, std::span<uint8_t> msg, int32_t& pos) {
  // Must come before the cast, which would turn -1 into a huge offset.
  if (pos < 0) return -1;
  WireWriter w(msg, static_cast<size_t>(pos));
  wire::WriteFields(rec, w);
  if (!w.Ok()) return -1;
  pos = static_cast<int32_t>(w.Pos());
  return pos;
}

// The counterpart of WriteAt. Success is checked after the fields are read, so do not use rec when
// the result is -1.
template <class R>
int32_t ReadAt(R& rec, std::span<const uint8_t> msg, int32_t& pos) {
  if (pos < 0) return -1;
  WireReader r(msg, static_cast<size_t>(pos));
  wire::ReadFields(rec, r);
  if (!r.Ok()) return -1;
  pos = static_cast<int32_t>(r.Pos());
  return pos;
}

const MsgClassRow kPlaneRows[] = {
    MsgRow<CMsgClientPlaneInfo>(C2GS_BATTLE_PLANE_INFO, "CMsgClientPlaneInfo", kFromClient),
    MsgRow<CMsgUpdatePlaneOilReq>(C2GS_UPDATE_PLANE_OIL, "CMsgUpdatePlaneOilReq", kFromClient),
    MsgRow<CMsgUpgradePlane>(C2GS_UPGRADE_PLANE, "CMsgUpgradePlane", kFromClient),
    MsgRow<CMsgServerPlaneInfo>(GS2C_BATTLE_PLANE_INFO, "CMsgServerPlaneInfo", kFromGameServer),
    MsgRow<CMsgFightPlanetInfo>(GS2C_FIGHT_PLANE_INFO, "CMsgFightPlanetInfo", kFromGameServer),
    MsgRow<CMsgUpgradePlanRes>(GS2C_UPGRADE_PLANE_RES, "CMsgUpgradePlanRes", kFromGameServer),
};

}  // namespace

int32_t ClientPlaneInfo::GetPacketBytes(std::span<uint8_t> msg, int32_t& pos) const { return WriteAt(*this, msg, pos); }
int32_t ServerPlaneRewardInfo::ParseBytes(std::span<const uint8_t> msg, int32_t& pos) {
  return ReadAt(*this, msg, pos);
}
int32_t ServerPlaneInfo::ParseBytes(std::span<const uint8_t> msg, int32_t& pos) { return ReadAt(*this, msg, pos); }

void AddPlaneMessages(MsgClassTable& table) { table.Add(kPlaneRows); }

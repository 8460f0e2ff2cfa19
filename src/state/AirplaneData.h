#pragma once
// The support planes of the coming battle and the crates they drop. The
// player's catches are marked on the parachutes and sent back with the
// battle's end.
#include <cstdint>
#include <vector>

#include "net/messages/PlaneMessages.h"

class AirplaneData {
 public:
  struct Parachute {
    std::vector<int32_t> dropID;  // one entry per single item
    bool clicked = false;         // the player caught this crate
  };
  struct Airplane {
    EPlaneType planeType = EPlaneType::Transporter;
    std::vector<Parachute> parachuteList;
  };

  // No planes, no signal bombs.
  AirplaneData() = default;
  // The planes of a plane-info message, in its order; the signal bombs
  // allowed come from setting 8 of the plane table.
  explicit AirplaneData(const CMsgServerPlaneInfo& msg);

  // Picks the spawn counts (1 = the first zombie) at which a plane comes in,
  // once the tutorial branch that introduces the planes is done: every count
  // when there are at least as many planes as zombies, otherwise distinct
  // counts drawn at random, one per plane.
  void SetPlaneRank(int32_t zombieCount);

  uint8_t SingleBombCount = 0;
  std::vector<Airplane> PlaneList;
  std::vector<int32_t> zombieMarks;

  // The tutorial branch after which planes come by spawn count.
  static constexpr uint8_t kPlaneBranch = 11;
  static constexpr int32_t kSignalBombSetting = 8;
};

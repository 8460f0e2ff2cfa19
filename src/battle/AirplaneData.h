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

  std::vector<Airplane> PlaneList;
};

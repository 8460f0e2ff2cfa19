#pragma once
// Records of the player model read outside the client state: the oil well and
// the dead tide.
#include <cstdint>

class WellData {
 public:
  uint64_t StartDigTime = 0;  // server epoch seconds; 0 when not digging
  int32_t KeepDigTime = 0;    // seconds the digging lasts
};

class DeadTide {
 public:
  uint64_t startTime = 0;  // server epoch seconds at which the dead tide arrives
};

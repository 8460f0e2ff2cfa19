#pragma once
// Records of the player model read outside the client state: the oil well and
// the dead tide.
#include <cstdint>
#include <vector>

class WellData {
 public:
  uint64_t StartDigTime = 0;  // server epoch seconds; 0 when not digging
  int32_t KeepDigTime = 0;    // seconds the digging lasts
};

// The dead tide as the server last described it.
struct DeadTide {
  struct PathPoint {
    float x = 0;
    float y = 0;
  };
  std::vector<PathPoint> path;
  int64_t startTime = 0;  // server epoch seconds at which the tide arrives
  int64_t keepTime = 0;   // seconds it lasts
  int32_t status = 0;     // 3 warning, 4 sweeping now
  int32_t refugetRespoint = 0;
};


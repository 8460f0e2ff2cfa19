#pragma once
// The helicopter record of the player model: fight planes by plane id.
#include <cstdint>
#include <map>

class Airport {
 public:
  struct FightPlane {
    int32_t ID = 0;
    int32_t Level = 0;
    int32_t MaxOIl = 0;
  };
  std::map<int32_t, FightPlane> Planes;
};

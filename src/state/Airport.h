#pragma once
// The player's airport: fight planes by plane id (1 is the armed
// helicopter), filled by the server's plane-level message.
#include <cstdint>
#include <map>

class Airport {
 public:
  struct FightPlane {
    int32_t ID = 0;
    int32_t Level = 0;
    int32_t MaxOIl = 0;  // fuel capacity
  };
  std::map<int32_t, FightPlane> Planes;
};

// Holds nothing yet; the managers holder keeps one for the airport screens.
class AirportManager {
 public:
  AirportManager() = default;
};

#pragma once
// The random events shown on the map, by event id.
#include <cstdint>
#include <map>

#include "platform/math.h"

class RandomEvent {
 public:
  struct RdmEvent {
    int32_t ID = 0;
    bool AutoShow = false;
    bool isBattleEvent = false;
    int32_t BattleField = 0;
    eng::Vec2 eventLocation{};
  };
  // The event the player is handling.
  int32_t currentEventID = 0;
  std::map<int32_t, RdmEvent> RdmEvts;
};

#pragma once
// The random events shown on the map, by event id. The event handler fills
// them; the map shows a marker for each (or opens one that shows itself)
// and closing an event's screen removes it.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/math.h"

class RandomEvent {
 public:
  struct RdmEvent {
    int32_t ID = 0;               // the EventsInfoConfig row
    bool AutoShow = false;        // opens by itself (row Tpye 2 or 6), no marker
    bool isBattleEvent = false;   // settled by a battle
    int32_t BattleField = 0;      // the point whose battle it uses (battle events only)
    eng::Vec2 eventLocation{};    // marker position, clamped to the map on arrival
  };
  // One dialogue node and its options.
  struct RdmNodeEvt {
    uint16_t nodeId = 0;
    std::vector<uint16_t> OptionIds;
  };

  // The event the player opened last; its battle's settlement reopens it.
  int32_t currentEventID = 0;
  std::map<int32_t, RdmEvent> RdmEvts;
  // Stays empty: the current node and its options travel with the event
  // handler's notifications instead.
  std::optional<RdmNodeEvt> CurrentNode;
};

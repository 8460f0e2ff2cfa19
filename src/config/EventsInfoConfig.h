#pragma once
// Kinds of random events on the map.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class EventsInfoConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "EventsInfoConfig";

  class EventsInfoObject {
   public:
    int32_t ID = 0;
    int32_t Tpye = 0;  // types 2 and 6 open by themselves
    std::optional<TableText> BattleField;  // resource-point id of the battle, or empty
    int32_t Location = 0;  // never filled by the loader
    // True when BattleField parses as an integer above 0.
    bool IsBatleEvent() const;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const EventsInfoObject* GetConfigElementByID(int32_t id) const { return _dictEventsInfoObject.Find(id); }

  OrderedMap<int32_t, EventsInfoObject> _dictEventsInfoObject;  // key: ID
};

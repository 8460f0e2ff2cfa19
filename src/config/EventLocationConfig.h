#pragma once
// Spots of the map where random events can stand: position and radius.
#include <cstdint>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class EventLocationConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "EventLocationConfig";

  class EventLocationObject {
   public:
    int32_t ID = 0;
    float X = 0;
    float Y = 0;
    float Radius = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const EventLocationObject* GetConfigElementByID(int32_t id) const { return _dictEventLocationObject.Find(id); }

  OrderedMap<int32_t, EventLocationObject> _dictEventLocationObject;  // key: ID
};

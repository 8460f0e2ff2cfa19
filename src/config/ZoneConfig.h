#pragma once
// Localised zone names; a mercenary's clue names the zone of its trace.
#include <cstdint>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class ZoneConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "ZoneConfig";

  class ZoneObject {
   public:
    int32_t ID = 0;
    TableText Name;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const ZoneObject* GetConfigElementByID(int32_t id) const { return _dictZoneObject.Find(id); }

  OrderedMap<int32_t, ZoneObject> _dictZoneObject;  // key: ID
};

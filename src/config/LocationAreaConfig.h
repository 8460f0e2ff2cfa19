#pragma once
// Event areas of the map, each pointing to the spot (EventLocationConfig) where
// its random events stand.
#include <cstdint>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class LocationAreaConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "LocationAreaConfig";

  class LocationAreaObject {
   public:
    int32_t AreaID = 0;
    int32_t LocationID = 0;  // EventLocationConfig spot
    int32_t Belong = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of area `id`, or null.
  const LocationAreaObject* GetConfigElementByID(int32_t id) const { return _dictLocationAreaObject.Find(id); }

  OrderedMap<int32_t, LocationAreaObject> _dictLocationAreaObject;  // key: AreaID
  // Every row in file order, a repeated area included.
  std::vector<LocationAreaObject> _listLocationAreaObject;
};

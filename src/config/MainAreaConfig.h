#pragma once
// Values of a main resource point by map region and level.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MainAreaConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MainAreaConfig";

  class MainAreaObject {
   public:
    int32_t ID = 0;  // map region
    int32_t Level = 0;
    int32_t Food = 0;
    int32_t Exp = 0;
    int32_t HP = 0;
    float Time = 0;  // level-up seconds
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const MainAreaObject* GetConfigElementByID(int32_t id) const { return _dictMainAreaObject.Find(id); }
  // The row of region `area` at `level`, or null.
  const MainAreaObject* GetConfigElement(int32_t area, int32_t level) const { return _dictMainAreaObject.Find(Key(area, level)); }
  // region x 1000 + level, wrapping like 32-bit arithmetic.
  static int32_t Key(int32_t area, int32_t level) {
    return static_cast<int32_t>(static_cast<uint32_t>(area) * 1000u + static_cast<uint32_t>(level));
  }

  OrderedMap<int32_t, MainAreaObject> _dictMainAreaObject;  // key: ID x 1000 + Level, in 32-bit arithmetic
};

#pragma once
// Morale thresholds of the achievement critical bonus, in ascending "Morale" order.
#include <cstdint>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class AchievementConfigConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "AchievementConfigConfig";

  class AchievementConfigObject {
   public:
    int32_t ID = 0;
    float Critical = 0;  // bonus from this threshold on
    int32_t Morale = 0;  // threshold
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const AchievementConfigObject* GetConfigElementByID(int32_t id) const {
    return _dictAchievementConfigObject.Find(id);
  }
  // The bonus in force at `morale`: the Critical of the last row, in table
  // order, whose Morale is at most `morale`, the walk stopping at the first
  // larger threshold; `below` when the first row is already above it.
  float GetCriticalByMorale(int32_t morale, float below = 0) const;

  OrderedMap<int32_t, AchievementConfigObject> _dictAchievementConfigObject;  // key: ID
};

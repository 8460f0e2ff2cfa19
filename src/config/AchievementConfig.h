#pragma once
// Every achievement: texts, group and level, condition, prerequisite, morale.
#include <cstdint>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class AchievementConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "AchievementConfig";

  class AchievementObject {
   public:
    int32_t ID = 0;
    TableText Desc;
    TableText Name;
    uint8_t Type = 0;  // group: AchievementGroupConfig ID
    uint8_t Level = 0;  // level within the group, from 1
    uint8_t RequireType = 0;  // kind of condition
    std::string RequirePara;  // comma-separated; the first number completes it, empty counts as 1
    int32_t Front = 0;  // achievement to receive first; 0 for none
    int32_t Morale = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const AchievementObject* GetConfigElementByID(int32_t id) const { return _dictAchievementObject.Find(id); }

  OrderedMap<int32_t, AchievementObject> _dictAchievementObject;  // key: ID
};

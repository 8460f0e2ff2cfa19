#pragma once
// Achievement groups: name, icon, levels and the extra morale of each level.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class AchievementGroupConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "AchievementGroupConfig";
  // More levels than any group can have; a larger MaxLevel is a broken file,
  // not an array to allocate.
  static constexpr int32_t kLevelLimit = 1000000;

  class AchievementGroupObject {
   public:
    int32_t ID = 0;
    TableText Name;
    std::optional<TableText> Icon;
    int32_t MaxLevel = 0;
    // MaxLevel entries: entry k - 1 is added once every achievement of level k is received.
    std::vector<int32_t> BonusMorale;
  };

  bool Load(const TableRoot& root) override;
  // The group `id`, or null.
  const AchievementGroupObject* GetConfigElementByID(int32_t id) const { return _dictAchievementGroupObject.Find(id); }

  OrderedMap<int32_t, AchievementGroupObject> _dictAchievementGroupObject;  // key: ID
};

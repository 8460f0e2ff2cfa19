#pragma once
// The reward of each rank at the end of a military action.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MilitaryRewardConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MilitaryRewardConfig";

  class MilitaryRewardObject {
   public:
    int32_t Id = 0;  // rank within the group, 1 the best ("ID")
    int32_t MaxRank = 0;
    TableText Desc;  // may hold {0}
    std::optional<TableText> Reward;  // drop list (RandomHelper::GetDropList)
  };

  bool Load(const TableRoot& root) override;
  // The reward of rank `id`, or null.
  const MilitaryRewardObject* GetElementByID(int32_t id) const { return _dictMilitaryObject.Find(id); }

  OrderedMap<int32_t, MilitaryRewardObject> _dictMilitaryObject;  // key: Id
};

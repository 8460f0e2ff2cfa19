#pragma once
// Hunger levels of the refuge, in ascending "Hunger" order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class PopulationConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "PopulationConfig";

  class PopulationObject {
   public:
    int32_t ID = 0;
    TableText Desc;
    TableText Effect1;
    TableText Effect2;
    TableText Effect3;
    std::optional<TableText> Icon;
    float Hunger = 0;  // upper bound of the hunger value
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const PopulationObject* GetConfigElementByID(int32_t id) const { return _dictPopulationObject.Find(id); }
  // The level in force at `hunger`: the first row, in table order, whose
  // Hunger is above it; null at or beyond the top level's bound.
  const PopulationObject* GetLevelByHunger(float hunger) const;

  OrderedMap<int32_t, PopulationObject> _dictPopulationObject;  // key: ID
  float MaxHunger = 0;  // Hunger of the last row read
  int32_t MaxLevel = 0;  // ID of the last row read
};

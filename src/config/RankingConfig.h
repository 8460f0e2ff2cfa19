#pragma once
// Kinds of rankings: localised name, description and unit, and a grade.
#include <cstdint>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class RankingConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "RankingConfig";

  class RankingObject {
   public:
    int32_t ID = 0;
    TableText Name;
    TableText Desc;
    TableText Unit;  // unit of the ranked value
    int32_t Rank = 0;
  };

  bool Load(const TableRoot& root) override;
  // The kind `id`, or null.
  const RankingObject* GetConfigElementByID(int32_t id) const { return _dictRankingObject.Find(id); }

  OrderedMap<int32_t, RankingObject> _dictRankingObject;  // key: ID
};

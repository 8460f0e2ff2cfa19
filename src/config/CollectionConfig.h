#pragma once
// Collectibles of the collection.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class CollectionConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "CollectionConfig";

  class CollectionObject {
   public:
    int32_t ID = 0;
    TableText Name;
    std::optional<TableText> Icon;
    int32_t Type = 0;  // 1: gold collectible
    TableText Desc;
    int32_t Rare = 0;
    int32_t RareInt = 0;
    int32_t value = 0;  // worth in money
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const CollectionObject* GetConfigElementByID(int32_t id) const { return _dictCollectionObject.Find(id); }

  OrderedMap<int32_t, CollectionObject> _dictCollectionObject;  // key: ID
};

#pragma once
// Every item the player can own, find or be given; the resources are items too (1 money, 2 oil, 3 food, 4 bullets, 5 plane oil, 9901 people).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class ItemConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "ItemConfig";

  class ItemObject {
   public:
    int32_t Id = 0;
    TableText Name;
    std::optional<TableText> Icon;
    TableText Desc;
    int32_t Type = 0;  // 1 drug, 2 parts, 3 handbook, 4 clue, 5 other
    int32_t FuncType = 0;  // 13, 14, 15: packs of food, bullets, money
    std::optional<TableText> Function;  // for packs: the pack size
    int32_t Price = 0;
    int32_t StoreLimit = 0;
    int32_t Rank = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const ItemObject* GetConfigElementByID(int32_t id) const { return _dictItemObject.Find(id); }

  OrderedMap<int32_t, ItemObject> _dictItemObject;  // key: Id
};

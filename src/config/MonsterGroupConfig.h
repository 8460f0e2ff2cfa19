#pragma once
// Designed spawn groups of zombies: timed lists of weighted zombie picks per
// lane. Only the designer's cross-check reads them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MonsterGroupConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MonsterGroupConfig";

  class MonsterGroupObject {
   public:
    class Monster {
     public:
      int32_t MonsterID = 0;  // a MonsterConfig id
      float MonsterWeight = 0;
    };
    class Spawn {
     public:
      int32_t Time = 0;
      int32_t Path = 0;  // lane, one digit
      std::vector<Monster> MonsterList;
    };

    int32_t ID = 0;
    std::optional<TableText> Name;
    std::optional<TableText> Spwan;  // the "Spawn" text as written
    std::vector<Spawn> SpawnList;      // the same text parsed
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const MonsterGroupObject* GetConfigElementByID(int32_t id) const { return _dicMonsterGroupObj.Find(id); }

  // Parses a spawn text, "time_(id:weight_id:weight)_lane" entries separated
  // by "|", and appends its entries to the row's SpawnList. An empty or
  // missing text adds nothing. Raises ConfigError for a malformed entry.
  static void FormatMonsterList(MonsterGroupObject& row, std::string_view text);

  OrderedMap<int32_t, MonsterGroupObject> _dicMonsterGroupObj;  // key: ID
};

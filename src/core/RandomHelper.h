#pragma once
// Parses the compact list texts of the data tables and draws from them with
// the engine's random generator.
//   weighted ids with comma:  "id,weight;id,weight"            GetWightItem
//   weighted ids with colon:  "id:weight_id:weight"            GetRandomItem
//   drop list:                "id,amount,weight;...|..._chance_count" (groups by "|")   GetDropList
//   amount:                   "n,m,c"                          FormatDropAmount
//   spawn string:             "12_(2001:50_2002:50)_3|..."     GetMonsterGroup
//   initial spawn string:     "(1.5:3)_(2001:100)|..."         GetInitMonsterGroup
// The parsers do not repair their input: a missing part, a number that does
// not parse or a weight total of 0 where an entry must be drawn throws
// std::invalid_argument.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/OrderedMap.h"

class RandomHelper {
 public:
  struct MonsterGoropItem {
    int32_t time = 0;
    int32_t monterID = 0;
    int32_t path = 0;
    float x = 0;
  };
  struct RItem {
    int32_t id = 0;
    int32_t wight = 0;
  };
  struct RandomItem {
    std::string configName;
    std::string id;
    int32_t wight = 0;
  };
  struct ItemObj {
    std::string configName;
    int32_t id = 0;
  };

  static int32_t GetWightItem(std::string_view text);
  static ItemObj GetRandomItem(std::string_view text);
  // Item id -> amount of one roll, in the order the ids were first drawn.
  static OrderedMap<int32_t, int32_t> GetDropList(std::string_view text);
  static int32_t FormatDropAmount(std::string_view text);
  static std::vector<MonsterGoropItem> GetMonsterGroup(std::string_view text);
  static std::vector<MonsterGoropItem> GetInitMonsterGroup(std::string_view text);
  // Uniform in [from, to - 1]; `from` when the range is empty.
  static int32_t Random(int32_t from, int32_t to);
  // Uniform between `from` and `to`.
  static float Random(float from, float to);
  // Frames shown since the application started.
  static int32_t GetRandomSeed();
};

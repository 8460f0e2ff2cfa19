#pragma once
// The moods a hero can fall into in battle: effects, durations, draw weights.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class EmotionConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "EmotionConfig";

  class EmotionObject {
   public:
    int32_t ID = 0;
    TableText Name;  // localised
    std::optional<TableText> Icon;
    int32_t Type = 0;                     // 1 to 5; 3 and 5 are the negative moods
    std::optional<TableText> Function;  // "key,value" entries separated by ";"
    std::optional<TableText> Last;      // minutes as an amount text "n,m,c"
    float P = 0;                          // base weight in the mood draw
  };

  bool Load(const TableRoot& root) override;
  // The mood of `id`, or null.
  const EmotionObject* GetConfigElementByID(int32_t id) const { return _dictEmotionObject.Find(id); }

  OrderedMap<int32_t, EmotionObject> _dictEmotionObject;  // key: ID
};

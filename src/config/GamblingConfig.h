#pragma once
// Questions of the betting feature.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class GamblingConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "GamblingConfig";

  class GamblingObject {
   public:
    int32_t ID = 0;
    TableText Content;
    TableText ResultContent;
    float Para = 0;  // chance (0 to 1) that a mercenary takes the first side
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const GamblingObject* GetElemetByID(int32_t id) const { return _dictConfigObject.Find(id); }
  // The question and result texts of `id`; empty for an id without a row.
  std::string ValueData(int32_t id) const;
  std::string ValueResultContent(int32_t id) const;

  OrderedMap<int32_t, GamblingObject> _dictConfigObject;  // key: ID
};

#pragma once
// Prizes of the daily sign-in; the row with ID 100 is not a daily prize.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class SignUpConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "SignUpConfig";

  class SignUpObject {
   public:
    int32_t ID = 0;
    std::optional<TableText> RealPrize;
    std::optional<TableText> Icon;
    TableText Name;
    int32_t Num = 0;  // items in the prize
  };

  bool Load(const TableRoot& root) override;
  // The prize `id`, or null.
  const SignUpObject* GetConfigElementByID(int32_t id) const { return _dictSignUpObject.Find(id); }

  OrderedMap<int32_t, SignUpObject> _dictSignUpObject;  // key: ID
};

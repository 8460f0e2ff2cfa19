#pragma once
// The tuning-parameter table: one text value per numeric parameter id.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class ConfigConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "ConfigConfig";

  class ConfigObject {
   public:
    int32_t Id = 0;
    std::optional<TableText> ParamValue;  // null when the row has no "ParamValue"
  };

  bool Load(const TableRoot& root) override;
  const ConfigObject* GetElemetByID(int32_t id) const { return _dictConfigObject.Find(id); }
  // The row's value (null when it has none); "0.01" when no row has the id.
  std::optional<std::string> ValueData(int32_t id) const;

  OrderedMap<int32_t, ConfigObject> _dictConfigObject;
};

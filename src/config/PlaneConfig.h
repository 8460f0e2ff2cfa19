#pragma once
// Settings of the support aircraft (supply drop and bombing run), one text
// per row. Row 9 also fills the strip where bombs fall and parcels land.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class PlaneConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "PlaneConfig";

  class PlaneObject {
   public:
    int32_t ID = 0;
    std::optional<TableText> Config;
  };

  bool Load(const TableRoot& root) override;
  // The text of setting `id` (null when its "Config" attribute is missing);
  // std::out_of_range when the setting has no row.
  const std::optional<TableText>& GetConfigElementByID(int32_t id) const;

  OrderedMap<int32_t, PlaneObject> _dictPlaneObject;  // key: ID
  float MinX = 1;                                     // left end of the drop strip (row 9)
  float MaxX = 1;                                     // right end of the drop strip (row 9)
};

#pragma once
// One row per area (resource point) of the world map.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MapAreaConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MapAreaConfig";

  class MapAreaObject {
   public:
    int32_t Id = 0;
    TableText Name;
    int32_t Type = 0;
    int32_t Location = 0;  // map region
    int32_t Number = 0;
    std::optional<TableText> Desc;
    std::optional<TableText> Pic1;
    std::optional<TableText> Pic2;
    bool Wild = false;  // "Wild" above 0
    std::optional<std::string> FirstStage;  // never filled by the loader
    std::optional<std::string> DailyStage;
    std::optional<std::string> DailyStagePrison;
    std::optional<std::string> DailyStageTown;
    std::optional<std::string> RefreshTime;
    int32_t ResAmount = 0;
    float InitialFC = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const MapAreaObject* GetConfigElementByID(int32_t id) const { return _dictMapAreaObject.Find(id); }

  OrderedMap<int32_t, MapAreaObject> _dictMapAreaObject;  // key: Id
};

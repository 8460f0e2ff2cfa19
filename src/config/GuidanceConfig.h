#pragma once
// The steps of the tutorial, one row per step id.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class GuidanceConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "GuidanceConfig";

  class GuidanceObject {
   public:
    int32_t Step = 0;  // below 200000: main line; branch k starts at 200000 + 100 x k
    int32_t NextStep = 0;  // 0 or less ends the tutorial
    uint8_t Record = 0;  // non-zero: a save point
    int32_t TeachType = 0;  // GuidanceManager's EGdcUIType
    int32_t Text = 0;  // interface text id; 0 when missing or not an integer
    std::optional<TableText> Texture;
    std::optional<TableText> HighLightArea;
    std::optional<TableText> TipPos;
    int32_t AddHero = 0;  // 0 when missing or empty
    std::optional<TableText> Back;  // meaning depends on TeachType
    std::optional<TableText> CamPos;  // "x,y"; empty: no camera move
  };

  bool Load(const TableRoot& root) override;
  // The step `id`, or null.
  const GuidanceObject* GetConfigElementByID(int32_t id) const { return _dictGuidanceObject.Find(id); }

  OrderedMap<int32_t, GuidanceObject> _dictGuidanceObject;  // key: Step
  // First step of a new player and fallback step; loading only widens them.
  int32_t MinID = 100100;
  int32_t MaxID = 108500;
};

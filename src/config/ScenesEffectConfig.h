#pragma once
// The battle scene of each resource point and time of day, with its fog and
// material colours.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"
#include "core/SceneLook.h"

class ScenesEffectConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "ScenesEffectConfig";

  class ScenesEffectObject {
   public:
    int32_t Id = 0;  // resource point id x 100 + time of day (1..4)
    std::optional<TableText> SceneName;
    uint64_t FogColor = 0;  // low 32 bits: RRGGBBAA
    float FogStartDis = 0;
    float FogEndDis = 0;
    std::optional<TableText> MatColor;  // "child,RRGGBBAA;child,RRGGBBAA", as written

    // The row as the core keeps it, its texts copied.
    operator SceneLook() const {
      SceneLook look;
      look.Id = Id;
      if (SceneName) look.SceneName = SceneName->str();
      look.FogColor = FogColor;
      look.FogStartDis = FogStartDis;
      look.FogEndDis = FogEndDis;
      if (MatColor) look.MatColor = MatColor->str();
      return look;
    }
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const ScenesEffectObject* GetConfigElementByID(int32_t id) const { return _dictScenesEffectObject.Find(id); }

  // Hexadecimal digits (no "0x"), white space allowed around them, at most 64
  // bits. False for anything else, the empty text included.
  static bool ParseHex64(std::string_view text, uint64_t& out);

  OrderedMap<int32_t, ScenesEffectObject> _dictScenesEffectObject;  // key: Id
};

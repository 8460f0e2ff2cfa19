#pragma once
// Stages of the resource points: one fighting-strength factor per stage.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class NormalStageConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "NormalStageConfig";

  class NormalStageObject {
   public:
    int32_t ID = 0;
    float FightAbilityFix = 0;
    std::optional<std::string> SpawnInitial;  // never filled by the loader
    std::optional<std::string> SpawnBattle;  // never filled by the loader
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const NormalStageObject* GetConfigElementByID(int32_t id) const { return _dictMonsterObject.Find(id); }

  OrderedMap<int32_t, NormalStageObject> _dictMonsterObject;  // key: ID
};

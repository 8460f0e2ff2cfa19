#pragma once
// Each hero's model, death-sound shape, animation timing and skill effects.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MercenaryEffectConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MercenaryEffectConfig";

  class MercenaryEffectObject {
   public:
    int32_t Id = 0;
    std::optional<TableText> ResName;
    int32_t Shape = 0;  // 1 male, 0 female, else child
    float Attack2Fire = 0;
    float Melee2Fire = 0;
    float SkillDelay = 0;
    float SkillEffectDelay = 0;
    std::optional<TableText> UniqueSkillEffect;
    std::optional<TableText> UniqueSkillEffectExtra;  // effect names separated by "|"
    std::optional<TableText> UniqueSkillIcon;
    int32_t DeadPos = 0;
    std::optional<TableText> MultiAtkPara;  // floats separated by ","; empty: one shot
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const MercenaryEffectObject* GetConfigElementByID(int32_t id) const { return _dictMercenaryEffectObject.Find(id); }

  OrderedMap<int32_t, MercenaryEffectObject> _dictMercenaryEffectObject;  // key: Id
};

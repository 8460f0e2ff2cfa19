/*
 * Keeps the zombie effect rows in a map that Load fills and GetConfigElementByID searches. The
 * lookup gives a bare pointer that the caller does not own, so it is not to be deleted.
 */
#pragma once
// Each zombie's model, effects, gender and its zombie-handbook entry.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MonsterEffectConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MonsterEffectConfig";

  class MonsterEffectObject {
   public:
    int32_t Id = 0;
    // The optional texts can be null and need a check before use, unlike Desc, which is a plain
    // value.
    std::optional<TableText> Name;
    std::optional<TableText> Sound;
    std::optional<TableText> ResName;
    std::optional<TableText> NormalAttackEffect;
    std::optional<TableText> HeavyAttackEffect;
    std::optional<TableText> AttackTargetEffect;
    std::optional<TableText> HeavyAttackTargetEffect;
    int32_t Gender = 0;  // 1 male, 0 female
    // These values are whole numbers and separate from the fighting values in MonsterConfig, where
    // Speed and Recover are floats.
    int32_t HP = 0;
    int32_t Attack = 0;
    int32_t Speed = 0;
    int32_t Armor = 0;
    int32_t Dodge = 0;
    int32_t Recover = 0;
    TableText Desc;
    int32_t Rank = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const MonsterEffectObject* GetConfigElementByID(int32_t id) const { return _dictMonsterEffectObject.Find(id); }

  OrderedMap<int32_t, MonsterEffectObject> _dictMonsterEffectObject;  // key: Id
};

/*
 * Keeps the loaded effect rows in one ordered map keyed by weapon effect id. Load fills the map,
 * and GetConfigElementByID then looks rows up without changing it. The pointer it returns is owned
 * by the map, so callers must not delete it.
 */
#pragma once
// Each weapon's model and the effects of its shots and hits (names below "Effects/").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class WeaponEffectConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "WeaponEffectConfig";

  class WeaponEffectObject {
   public:
    int32_t Id = 0;
    // This and the texts below are optional: test for a value before dereferencing, since a
    // default-made row has none.
    std::optional<TableText> ResName;
    std::optional<TableText> CriticalEffect;
    std::optional<TableText> HeadShotEffect;
    std::optional<TableText> NormalAttackEffect;
    std::optional<TableText> MeleeCriticalEffect;
    std::optional<TableText> MeleeHeadShotEffect;
    std::optional<TableText> MeleeNormalAttackEffect;
    std::optional<TableText> FireEffect;
    std::optional<TableText> FireEffectPoint;
    std::optional<TableText> MeleeFireEffect;
    std::optional<TableText> MeleeFireEffectPoint;
    std::optional<TableText> TraceEffect;
    std::optional<TableText> ExplotionEffect;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const WeaponEffectObject* GetConfigElementByID(int32_t id) const { return _dictWeaponEffectObject.Find(id); }

  OrderedMap<int32_t, WeaponEffectObject> _dictWeaponEffectObject;  // key: Id
};

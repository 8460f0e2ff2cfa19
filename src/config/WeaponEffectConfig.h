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
    std::optional<std::string> ResName;
    std::optional<std::string> CriticalEffect;
    std::optional<std::string> HeadShotEffect;
    std::optional<std::string> NormalAttackEffect;
    std::optional<std::string> MeleeCriticalEffect;
    std::optional<std::string> MeleeHeadShotEffect;
    std::optional<std::string> MeleeNormalAttackEffect;
    std::optional<std::string> FireEffect;
    std::optional<std::string> FireEffectPoint;
    std::optional<std::string> MeleeFireEffect;
    std::optional<std::string> MeleeFireEffectPoint;
    std::optional<std::string> TraceEffect;
    std::optional<std::string> ExplotionEffect;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const WeaponEffectObject* GetConfigElementByID(int32_t id) const { return _dictWeaponEffectObject.Find(id); }

  OrderedMap<int32_t, WeaponEffectObject> _dictWeaponEffectObject;  // key: Id
};

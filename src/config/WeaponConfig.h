#pragma once
// Each weapon's fighting values and their growth, its strengthen and reform items and chances.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class WeaponConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "WeaponConfig";

  class WeaponObject {
   public:
    int32_t Id = 0;
    TableText Name;
    int32_t Type = 0;
    int32_t WeaponRes = 0;
    int32_t Attack = 0;
    int32_t AttackInc = 0;
    float AtkFix = 0;
    int32_t AttackSpeed = 0;
    int32_t AttackSpdInc = 0;
    int32_t Critical = 0;
    int32_t CriticalInc = 0;
    float AttackRange = 0;
    int32_t Cartridge = 0;
    int32_t ReloadTime = 0;
    int32_t AmmoCost = 0;
    float AmmoFix = 0;
    int32_t ProityType = 0;
    float ExplotionRadius = 0;
    float AverageAmount = 0;
    int32_t Penetration = 0;
    std::optional<TableText> NextWeapon;  // weapon ids separated by "|"
    int32_t StrItem = 0;
    int32_t ReformItem = 0;
    std::optional<TableText> StrRatio;
    // Chance in ten-thousandths that strengthening level i succeeds.
    int32_t StrengthenRatio[5] = {0, 0, 0, 0, 0};
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const WeaponObject* GetConfigElementByID(int32_t id) const { return _dictWeaponObject.Find(id); }

  OrderedMap<int32_t, WeaponObject> _dictWeaponObject;  // key: Id
};

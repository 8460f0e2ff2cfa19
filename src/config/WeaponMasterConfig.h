#pragma once
// The weapon-mastery ladder of each weapon type: experience thresholds and the
// item that feeds each step.
#include <cstdint>
#include <map>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class WeaponMasterConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "WeaponMasterConfig";

  class WeaponMasterObject {
   public:
    int32_t Type = 0;
    int32_t level = 0;  // from 1
    int32_t Item = 0;   // item that feeds experience towards this level
    int32_t Exp = 0;    // total experience needed to reach this level
  };

  bool Load(const TableRoot& root) override;
  // The row of type `wpType` at `level`, or null.
  const WeaponMasterObject* GetConfigElementByIndex(int32_t wpType, int32_t level) const {
    return _dictWeaponMasterObject.Find(Key(wpType, level));
  }
  // The highest level loaded for the type; std::out_of_range for a type
  // without rows.
  int32_t GetMaxWeaponMasterLv(int32_t weaponType) const;
  // The level `exp` reaches, walking levels 1, 2, ... until a threshold is
  // not met or a level is missing.
  int32_t GetMasterLvByExp(int32_t wpType, int32_t exp) const;

  // type x 1000 + level, wrapping like 32-bit arithmetic.
  static int32_t Key(int32_t type, int32_t level) {
    return static_cast<int32_t>(static_cast<uint32_t>(type) * 1000u + static_cast<uint32_t>(level));
  }

  OrderedMap<int32_t, WeaponMasterObject> _dictWeaponMasterObject;  // key: Type x 1000 + level
  std::map<int32_t, int32_t> maxLv;                                 // type -> highest level read
};

#pragma once
// One weapon instance: its weapon and weapon-effect rows and its level.
// Rebuilt, never changed, when the weapon or its level changes.
#include <cstdint>
#include <string>
#include <vector>

#include "config/WeaponConfig.h"
#include "config/WeaponEffectConfig.h"

class WeaponData {
 public:
  // How a shot picks its targets (the row's ProityType).
  enum class EWeaponAttackType : int32_t {
    ShouQiang = 1,
    Dao = 2,
    LiuDan = 3,
    XianDan = 4,
    GongNu = 5,
    JuJi = 6,
    ChonFeng = 7,
    ChonFeng2 = 8,
  };
  // The weapon's look (the row's Type).
  enum class EWeaponType : int32_t {
    ShouQiang = 1,
    Dao = 2,
    LiuDan = 3,
    XianDan = 4,
    GongNu = 5,
    JuJi = 6,
    ChonFeng = 7,
    Bang = 8,
    ShouLei = 9,
  };

  static constexpr int32_t kMaxLevel = 5;

  // Level above 5 is stored as 5. An id without a row leaves both rows null;
  // every stat then reads 0 and every text empty. Id 0 is no weapon: it is
  // not logged as a missing row.
  WeaponData(int32_t id, int32_t level);

  const WeaponConfig::WeaponObject* weapon = nullptr;
  const WeaponEffectConfig::WeaponEffectObject* weaponEffcet = nullptr;
  int32_t ID = 0;
  int32_t Level = 0;

  std::string Name() const;
  std::string Icon() const;
  std::string ResName() const;
  int32_t Attack() const;       // Attack + AttackInc x Level
  int32_t AttackSpeed() const;  // the level does not count
  float Range() const;
  float AverageAmount() const;
  int32_t BasicCartridge() const;
  int32_t Cartridge() const;
  int32_t ReloadTime() const;
  int32_t BasicCritical() const;
  int32_t Critical() const;  // Critical + CriticalInc x Level
  int32_t AmmoCost() const;
  float AmmoFix() const;
  float AtkFix() const;
  float ExplotionRadius() const;
  int32_t Penetration() const;
  int32_t StrengthenItem() const;
  int32_t ReformItem() const;
  const int32_t* StrengthenRatio() const;  // five values, or null without a row
  EWeaponAttackType WeaponAttackType() const;
  EWeaponType WeaponType() const;
  std::string FireEffectPoint() const;

  // "Effects/" + the effect row's field of the same name.
  std::string CriticalEffect() const;
  std::string HeadShotEffect() const;
  std::string NormalAttackEffect() const;
  std::string MeleeCriticalEffect() const;
  std::string MeleeHeadShotEffect() const;
  std::string MeleeNormalAttackEffect() const;
  std::string TraceEffect() const;
  std::string ExplotionEffect() const;
  // Empty when the row names no fire effect.
  std::string FireEffect() const;

  // The weapons this one can be reformed into.
  std::vector<int32_t> NextWeapon() const;
};

#pragma once
// One zombie's numbers for one life: its two table rows, its hit points and
// the values the battle's strength factor scales. Made anew at every spawn.
#include <cstdint>
#include <string>

#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"

class MonsterData {
 public:
  enum class EShieldType : int32_t { Bit = 0, Light = 1, Heavy = 2 };

  // `fcP` scales only zombies of MonsterType 1. A missing row leaves an empty
  // one in its place (logged), so a bad table never takes the battle down.
  MonsterData(int32_t id, float fcP);

  float fcPrma = 1;
  MonsterConfig::MonsterObject monster;
  MonsterEffectConfig::MonsterEffectObject monsterEffect;
  float HeavyHit = 0;  // chance of a heavy blow, 0..1
  std::string Sound_1;  // on spawn
  std::string Sound_2;  // while waiting
  EShieldType ShieldType = EShieldType::Bit;

  int32_t ID() const { return monster.ID; }
  std::string Name() const;
  int32_t Attack() const;
  int32_t MaxHP() const;
  float AttackRange() const { return monster.AttackRange; }
  float Recover() const { return monster.Recover; }
  int32_t Dodge() const { return monster.Dodge; }
  float Speed() const { return monster.Speed; }
  int32_t EXP() const { return monster.EXP; }
  // The experience a kill earns: never negative.
  int32_t Exp() const { return monster.EXP < 0 ? 0 : monster.EXP; }
  std::string HitEffect() const;
  std::string HeavyHitEffect() const;

  int32_t HP() const { return _hp; }
  void HP(int32_t v) { _hp = v; }

  int32_t Shield() const { return _shield; }
  // Classifies the value against P52 (light) and P18 (heavy).
  void Shield(int32_t value);

 private:
  int32_t _hp = 0;
  int32_t _shield = 0;
};

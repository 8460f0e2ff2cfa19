#pragma once
// The base fighting values of each zombie, by the id the server's waves use.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MonsterConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MonsterConfig";

  class MonsterObject {
   public:
    int32_t ID = 0;
    std::optional<TableText> Name;  // designer's name, never shown
    int32_t MonsterRes = 0;           // id of the MonsterEffectConfig row
    int32_t MonsterType = 0;          // 1: health and attack scale with the battle
    int32_t Attack = 0;
    float AttackSpeed = 0;
    float AttackRange = 0;
    int32_t HP = 0;
    int32_t Shield = 0;
    int32_t Dodge = 0;
    float Recover = 0;  // share of the maximum health regained per second
    float HeavyHit = 0;
    float Speed = 0;
    int32_t EXP = 0;
    int32_t Rage = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const MonsterObject* GetConfigElementByID(int32_t id) const { return _dictMonsterObject.Find(id); }

  OrderedMap<int32_t, MonsterObject> _dictMonsterObject;  // key: ID
};

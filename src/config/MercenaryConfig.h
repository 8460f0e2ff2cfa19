/*
 * Holds the hero table in memory: Load turns each row into a MercenaryObject and files it by ID,
 * and GetConfigElementByID finds it there. The objects carry plain column values; nothing here
 * combines a base value with its growth.
 */
#pragma once
// Each hero's base values and their growth, texts, clue item, starting weapon and mood tendencies (columns read in this order).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class MercenaryConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "MercenaryConfig";

  // Numbers start at 0 and optionals empty, and Load makes a new object for each row, so no value
  // carries over from the row before.
  class MercenaryObject {
   public:
    int32_t ID = 0;
    TableText Name;
    int32_t MercenaryRes = 0;
    int32_t ClueId = 0;
    int32_t Trace = 0;
    int32_t BodyType = 0;
    int32_t HP = 0;
    int32_t HPInc = 0;
    float HPFix = 0;
    int32_t Dodge = 0;
    int32_t DodgeInc = 0;
    float DodgeFix = 0;
    int32_t BonusAttack = 0;
    int32_t BonusAttackInc = 0;
    int32_t BonusMelee = 0;
    int32_t BonusMeleeInc = 0;
    float Attack = 0;
    float AttackInc = 0;
    float AttackSpd = 0;
    int32_t MeleeAttackHit = 0;
    float AttackSpdInc = 0;
    int32_t MultiAtkMode = 0;
    float Critical = 0;
    float CriticalInc = 0;
    int32_t Hit = 0;
    int32_t HitInc = 0;
    int32_t HeadShot = 0;
    int32_t HeadShotInc = 0;
    int32_t SurvivalSkill = 0;
    float SurvivalSkillInc = 0;
    TableText Desc;
    TableText Clue1;
    TableText Clue2;
    TableText Clue3;
    TableText Words;
    TableText UniqueSkillDesc;
    TableText UniqueSkillName;
    int32_t InitialWeapon = 0;
    std::optional<TableText> UniqueSkillPara;
    int32_t MeleeAttackSpd = 0;
    float UniqueSkillValue = 0;
    float AttackValue = 0;
    float AttackRatio = 0;
    float AfterReload = 0;
    float Reload = 0;
    // Load keeps this as one undivided text, so whoever needs the numbers must split it.
    std::optional<TableText> Emotion;  // five floats separated by ","
  };

  // Adds rows to whatever the map already holds, as it does not clear it first.
  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const MercenaryObject* GetConfigElementByID(int32_t id) const { return _dictMercenaryObject.Find(id); }

  OrderedMap<int32_t, MercenaryObject> _dictMercenaryObject;  // key: ID
};

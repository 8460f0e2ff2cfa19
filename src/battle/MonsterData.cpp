/*
 * Joins a zombie's monster row to the look row it names and derives the numbers one life runs on.
 * The constructor copies both rows, so names, speeds and rewards are later read without the
 * tables. Hit points and attack are worked out at each call from the copied row and the strength
 * factor, while the attack and the shield class also depend on function parameters.
 */
#include "battle/MonsterData.h"

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "platform/log.h"

namespace {

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

// Without the tables this gives 0.01 rather than failing, so Attack and Shield still return a
// result.
float Para(int32_t id) {
  DataTableManager* t = Tables();
  return t ? t->GetFuncPara(id) : 0.01f;
}

std::string Text(const std::optional<TableText>& t) { return t ? t->str() : std::string(); }

}  // namespace

MonsterData::MonsterData(int32_t id, float fcP) {
  DataTableManager* tables = Tables();
  const MonsterConfig* rows = tables ? tables->GetConfig<MonsterConfig>() : nullptr;
  const MonsterConfig::MonsterObject* row = rows ? rows->GetConfigElementByID(id) : nullptr;
  if (row) {
    monster = *row;
  } else {
    eng::Log::Error("no monster row " + std::to_string(id));
    monster.ID = id;
  }
  if (monster.MonsterType == 1) fcPrma = fcP;
  const MonsterEffectConfig* looks = tables ? tables->GetConfig<MonsterEffectConfig>() : nullptr;
  // The look is keyed by the row's MonsterRes, not by the zombie's id, so the monster row has to
  // be copied first.
  const MonsterEffectConfig::MonsterEffectObject* look = looks ? looks->GetConfigElementByID(monster.MonsterRes) : nullptr;
  if (look) {
    monsterEffect = *look;
  } else if (row) {  // a missing zombie row has been reported already
    eng::Log::Error("no monster look row " + std::to_string(monster.MonsterRes) + " for monster " +
                    std::to_string(id));
  }
  HeavyHit = monster.HeavyHit;
  Shield(monster.Shield);
  Sound_1 = "zombies/" + Text(monsterEffect.ResName) + "-1";
  Sound_2 = "zombies/" + Text(monsterEffect.ResName) + "-2";
}

std::string MonsterData::Name() const { return Text(monsterEffect.Name); }
std::string MonsterData::HitEffect() const { return Text(monsterEffect.NormalAttackEffect); }
std::string MonsterData::HeavyHitEffect() const { return Text(monsterEffect.HeavyAttackEffect); }

// At least 1, because hit points of 0 or less count as dead elsewhere.
int32_t MonsterData::MaxHP() const {
  const int32_t hp = numtext::SaturateToInt32(static_cast<float>(monster.HP) * fcPrma);
  return hp <= 0 ? 1 : hp;
}

int32_t MonsterData::Attack() const {
  if (monster.MonsterType != 1) return monster.Attack;
  // P48 is the share of the attack the strength factor leaves alone.
  const float fixed = Para(48);
  // With P48 at 0.25, an attack of 100 and a factor of 2 give 25 + 150 = 175.
  const float attack = static_cast<float>(monster.Attack);
  return numtext::SaturateToInt32(attack * fixed + fcPrma * attack * (1 - fixed));
}

void MonsterData::Shield(int32_t value) {
  _shield = value;
  const float v = static_cast<float>(value);
  // P52 is tested first: below it is Bit, from P52 to just under P18 is Light, from P18 on is
  // Heavy.
  if (v < Para(52)) {
    ShieldType = EShieldType::Bit;
  } else if (v < Para(18)) {
    ShieldType = EShieldType::Light;
  } else {
    ShieldType = EShieldType::Heavy;
  }
}

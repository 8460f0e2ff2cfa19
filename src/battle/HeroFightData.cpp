/*
 * Freezes a mercenary's and weapon's values at construction, then derives attack, hit, head-shot
 * and damage figures from them on request. The buff factors are read at each call, so a changed
 * buff acts on the next result without rebuilding anything. The score estimate follows separate
 * arithmetic from the actual hit and draws no random number.
 */
#include "battle/HeroFightData.h"

#include <algorithm>
#include <cmath>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "platform/engine.h"
#include "state/PlayerData.h"

HeroFightData::HeroFightData(MercenaryData& m) : Hero(m.ID) {
  // A record without a weapon fights with an empty one rather than crash.
  const WeaponData fallback(0, 0);
  // May refer to the local fallback, which dies with the constructor, so the values are copied out
  // and no reference to w may be kept.
  const WeaponData& w = m.weapon ? *m.weapon : fallback;
  NormalAttackEffect = w.NormalAttackEffect();
  CriticalEffect = w.CriticalEffect();
  HeadShotEffect = w.HeadShotEffect();
  MeleeNormalAttackEffect = w.MeleeNormalAttackEffect();
  MeleeCriticalEffect = w.MeleeCriticalEffect();
  MeleeHeadShotEffect = w.MeleeHeadShotEffect();
  FireEffect = w.FireEffect();
  SkillEffect = m.UniqueSkillEffect();
  SkillEffectExtra = m.UniqueSkillEffectExtra();
  AttackRange = w.Range();
  ExplotionRadius = w.ExplotionRadius();
  EmotionID = m.CurrentEmotion;
  AmmoCost = w.AmmoCost();
  EmotionStartTime = m.CurrentEmotionStartTime;
  EmotionKeepTime = m.CurrentEmotionContinueTime;
  SkillParm = m.UniqueSkillPara();
  Statisitcs = m.StatisitcsData;
  AttackType = w.WeaponAttackType();
  WeaponeShowType = w.WeaponType();
  AverageAmount = w.AverageAmount();
  UniqueSkillVal = m.UniqueSkillValue();
  // Kept without the achievement multiplier because TheoryDMG applies the current one itself.
  critlcalRate = m.CritlcalRate();
  _meleeAttack = m.MeleeAttack();
  meleeAttackSpeed = m.AttackSpeed(true);
  attackSpeed = m.AttackSpeed(false);
  _critlcalRate = m.CritlcalRate() * PlayerData::Instance()->Achievement.AchivementCritical;
  weaponPenetration = w.Penetration();
  _weaponAttack = m.WeaponAttack();
  hitValue = m.HitValue();
  meleeHitValue = m.MeleeAttackHitValue();
  headShotValue = m.HeadShotValue();
  DataTableManager* tables = Globals::MDataTableManager.Get();
  val_headshotC1 = tables ? tables->GetFuncPara(5) : 0.01f;
  val_headshotC2 = tables ? tables->GetFuncPara(6) : 0.01f;
  val_hitC = tables ? tables->GetFuncPara(3) : 0.01f;
}

int32_t HeroFightData::weaponAttack() const {
  return numtext::SaturateToInt32(static_cast<double>(static_cast<float>(_weaponAttack) * _attackBuff));
}
int32_t HeroFightData::MeleeAttack() const {
  return numtext::SaturateToInt32(static_cast<double>(static_cast<float>(_meleeAttack) * _attackBuff));
}

namespace {
// trunc(base x buff) as a float: attack values are whole before any factor.
float Whole(int32_t base, float buff) {
  return static_cast<float>(numtext::SaturateToInt32(static_cast<double>(static_cast<float>(base) * buff)));
}
int32_t Ceil(float v) { return numtext::SaturateToInt32(std::ceil(static_cast<double>(v))); }
}  // namespace

// Only the lower end is limited. With val_hitC 0.01, hit value 120, buff 1 and dodge 30 the rate
// is 0.9; a dodge above the buffed hit value gives 0.
float HeroFightData::GetHitRate(float enemyDodgeValue, bool isMelee) const {
  const float h = static_cast<float>(isMelee ? meleeHitValue : hitValue);
  return std::max(0.0f, val_hitC * (h * _hitRateBuff - enemyDodgeValue));
}

float HeroFightData::GetHeadShotRate(float monsterMaxHp, float shield) const {
  // Share of the attack that gets past the shield: penetration 20 against shield 50 gives 0.7. It
  // never drops below 0.1, and penetration above the shield lifts it over 1.
  float a = (static_cast<float>(weaponPenetration) - shield + 100.0f) / 100.0f;
  if (!(a > 0.1f)) a = 0.1f;
  const float b = Whole(_weaponAttack, _attackBuff);
  const float rest = monsterMaxHp - a * b;
  // An attack that covers the zombie's full hit points is a certain head shot; leaving here also
  // keeps the division below away from zero and negative values.
  if (rest <= 0) return 1;
  const float rate =
      2.0f * a * b * (_headShotBuff * val_headshotC1 * (static_cast<float>(headShotValue) + val_headshotC2)) / rest;
  return std::min(1.0f, rate);
}

int32_t HeroFightData::GetHitVal(float shield, bool isMelee) const {
  const float u = eng::Random::Range(0.9f, 1.1f);
  // Melee with any weapon type but Dao uses the mercenary's own melee attack and ignores the
  // shield. Dao melee goes on below with the weapon's attack.
  if (isMelee && AttackType != WeaponData::EWeaponAttackType::Dao) return Ceil(u * Whole(_meleeAttack, _attackBuff));
  // Unlike GetHeadShotRate, surplus penetration earns nothing here: the factor stops at 1. Attack
  // 100, shield 50 and penetration 20 give 0.7, so about 63 to 77 after the random spread.
  float m = (100.0f - std::max(0.0f, shield - static_cast<float>(weaponPenetration))) / 100.0f;
  if (!(m > 0.1f)) m = 0.1f;
  return Ceil(u * Whole(_weaponAttack, _attackBuff) * m);
}

float HeroFightData::TheoryDMG(bool isMelee) const {
  const float h = static_cast<float>(isMelee ? meleeHitValue : hitValue);
  const float a = Whole(isMelee ? _meleeAttack : _weaponAttack, _attackBuff);
  const float achievement = PlayerData::Instance()->Achievement.AchivementCritical;
  // Average over critical and plain hits: a rate of 0.2 with a multiplier of 1.5 scales the attack
  // by 1.1. The head-shot term is added on top and does not depend on the attack.
  const float perHit = a * (critlcalRate * (achievement - 1) + 1) +
                       (static_cast<float>(headShotValue) + val_headshotC2) * val_headshotC1;
  return h * val_hitC * AverageAmount * perHit / (1 - UniqueSkillVal);
}

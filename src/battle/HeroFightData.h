#pragma once
// The battle copy of a mercenary's stats, taken when the hero is placed.
// Only the buff factors, the guard rates and the shared statistics change
// during the fight; level, weapon or achievement changes do not reach it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "state/MercenaryData.h"
#include "state/WeaponData.h"

class HeroFightData {
 public:
  explicit HeroFightData(MercenaryData& data);

  int32_t Hero = 0;  // the hero id, equal to the mercenary id
  std::vector<int32_t> BuffList;
  std::string NormalAttackEffect;
  std::string CriticalEffect;
  std::string HeadShotEffect;
  std::string MeleeNormalAttackEffect;
  std::string MeleeCriticalEffect;
  std::string MeleeHeadShotEffect;
  std::string FireEffect;
  std::string SkillEffect;
  std::vector<std::string> SkillEffectExtra;
  float AttackRange = 0;
  float ExplotionRadius = 0;
  int32_t EmotionID = 0;
  int32_t AmmoCost = 0;
  int64_t EmotionStartTime = 0;
  int32_t EmotionKeepTime = 0;
  std::string SkillParm;
  float DmgReduceRate = 0;
  float DmgRfcRate = 0;
  std::shared_ptr<MercenaryData::MercenaryStatisitcs> Statisitcs;  // the mercenary's own record
  WeaponData::EWeaponAttackType AttackType{};
  WeaponData::EWeaponType WeaponeShowType{};
  float AverageAmount = 0;
  float UniqueSkillVal = 0;
  float critlcalRate = 0;
  int32_t _meleeAttack = 0;
  float meleeAttackSpeed = 0;
  float attackSpeed = 0;
  float _critlcalRate = 0;  // with the achievements' multiplier of that moment
  int32_t weaponPenetration = 0;
  int32_t _weaponAttack = 0;
  int32_t hitValue = 0;
  int32_t meleeHitValue = 0;
  int32_t headShotValue = 0;
  float val_headshotC1 = 0;
  float val_headshotC2 = 0;
  float val_hitC = 0;

  int32_t weaponAttack() const;
  int32_t MeleeAttack() const;
  float CritlcalRate() const { return _critlcalRate * _criticalBuff; }
  // The hit roll's rates and damage. Every intermediate is a float, as the
  // tuning was made with; GetHitVal draws its spread from the engine.
  float GetHitRate(float enemyDodgeValue, bool isMelee) const;
  float GetHeadShotRate(float monsterMaxHp, float shield) const;
  int32_t GetHitVal(float shield, bool isMelee) const;
  // Expected damage of one attack, for the score; reads the achievement
  // multiplier as it stands now.
  float TheoryDMG(bool isMelee) const;
  float AttackSpace() const { return 1.0f / (attackSpeed * _attackSpeedBuff); }  // seconds between shots
  float MeleeAttackSpace() const { return 1.0f / (meleeAttackSpeed * _attackSpeedBuff); }

  float HitRateBuff() const { return _hitRateBuff; }
  void HitRateBuff(float v) { _hitRateBuff = v; }
  float AttackSpeedBuff() const { return _attackSpeedBuff; }
  void AttackSpeedBuff(float v) { _attackSpeedBuff = v; }
  float AttackBuff() const { return _attackBuff; }
  void AttackBuff(float v) { _attackBuff = v; }
  float CriticalBuff() const { return _criticalBuff; }
  void CriticalBuff(float v) { _criticalBuff = v; }
  float HeadShotBuff() const { return _headShotBuff; }
  void HeadShotBuff(float v) { _headShotBuff = v; }

 private:
  float _hitRateBuff = 1;
  float _attackSpeedBuff = 1;
  float _attackBuff = 1;
  float _criticalBuff = 1;
  float _headShotBuff = 1;
};

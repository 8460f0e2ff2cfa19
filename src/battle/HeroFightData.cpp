#include "battle/HeroFightData.h"

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "state/PlayerData.h"

HeroFightData::HeroFightData(MercenaryData& m) : Hero(m.ID) {
  // A record without a weapon fights with an empty one rather than crash.
  const WeaponData fallback(0, 0);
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

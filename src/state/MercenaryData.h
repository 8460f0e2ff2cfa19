#pragma once
// One mercenary of the player: levels, hit points, moods, weapon, state and
// lifetime statistics, with every fighting stat derived from its table rows.
// Derived stats are not cached: each read recomputes from the current fields.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/WeaponData.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "core/OrderedMap.h"

enum class EMercenaryStates : int32_t {
  INIT = 0,
  ACTIVE = 1,
  TRAIN = 2,
  RECOVER = 4,
  GATHER = 8,
  DYING = 16,
  DIED = 32,
};

class MercenaryData {
 public:
  // Lifetime statistics; a hero's fight data shares this record, so a
  // battle's counts land in the player model directly.
  struct MercenaryStatisitcs {
    int32_t killNum = 0;
    int32_t maxCIR = 0;  // largest critical damage
    int32_t headShotCount = 0;
    int32_t skillCount = 0;
    int32_t guessWinCount = 0;
    int32_t deadCount = 0;
    int32_t battleCount = 0;
    int32_t exporCount = 0;  // gatherings
    int32_t collectionCount = 0;
    int32_t emotionInBattle = 0;
  };

  MercenaryData();

  // Binds the record to its rows and levels; the handlers then write the rest.
  void SetMercenaryData(int32_t id, int32_t weaponid, int32_t exp, int32_t bodyLv, int32_t hp, int32_t weaponMasterExp,
                        int32_t headShotLv, int32_t weaponLv, std::vector<int32_t> usedWeapon);

  float val_criticalC = 1;             // P2
  float val_hitC = 1;                  // P3
  float val_dodgeC = 1;                // P4
  float val_headshotC1 = 1;            // P5
  float val_headshotC2 = 1;            // P6
  float val_attackspeedC = 1;          // P7
  float val_moodAddtition = 1;         // P51
  int32_t val_dodgeFake = 1;           // P19
  float val_StableIncSurvalSkill = 1;  // P1709
  std::map<int32_t, uint32_t> Collections;
  EMercenaryStates MercenaryStates = EMercenaryStates::INIT;
  int32_t PresenteResPoint = 0;
  const MercenaryConfig::MercenaryObject* mercenary = nullptr;
  const MercenaryEffectConfig::MercenaryEffectObject* mercenaryEffect = nullptr;
  int64_t StartHeadShotTrain = 0;
  std::shared_ptr<WeaponData> weapon;
  int32_t ID = 0;
  int32_t WeaponID = 0;
  int32_t BodyLv = 0;
  int32_t WeaponMasterLv = 0;
  int32_t Lv = 0;
  int32_t HeadShotLv = 0;
  int32_t NextLevelExp = 0;
  int32_t ThisLevelExp = 0;  // kept when Lv falls to 0
  int32_t _trainLevel = 0;
  float sk_attackValMutip = 1;
  float HitValueSkillMutp = 1;
  float baoJiBeiLv = 2;  // FC overwrites it with the achievements' multiplier
  std::vector<float> MutipAttackTime;
  std::vector<int32_t> UsedWeapon;
  int32_t CurrentEmotion = 0;
  std::vector<int32_t> ActivedEmontion;
  int64_t CurrentEmotionStartTime = 0;
  int32_t CurrentEmotionContinueTime = 0;
  int64_t DeadTime = 0;
  std::map<int32_t, float> moodTrend;  // mood type 1..5 -> inclination
  std::shared_ptr<MercenaryStatisitcs> StatisitcsData = std::make_shared<MercenaryStatisitcs>();

  // Properties.
  int32_t HP() const { return _hp; }
  void HP(int32_t value);  // clamped to 0 .. HPCeiling
  int32_t Exp() const { return _exp; }
  void Exp(int32_t value);
  int32_t WeaponMasterExp() const { return _weaponMasterExp; }
  void WeaponMasterExp(int32_t value);
  int64_t Money() const { return money_; }
  void Money(int64_t value) { money_ = value; }
  int32_t MercenaryLevel() const { return _mercenaryLevel; }
  void MercenaryLevel(int32_t value) { _mercenaryLevel = value; }
  float AttackSpeedBuff() const { return _attackSpeedBuff; }
  void AttackSpeedBuff(float value) { _attackSpeedBuff = value; }

  // Computed stats (R the mercenary row, W the weapon).
  int32_t HPCeiling() const;
  int32_t NextHPCeiling() const;
  int32_t Attack() const;
  int32_t NextAttack() const;
  int32_t MeleeAttack() const;
  int32_t NextMeleeAttack() const;
  float WeaponAttackPercent() const;
  float NextWeaponAttackPercent() const;
  int32_t WeaponAttack() const;
  int32_t MeleeAttackHitValue() const;
  float AttackSpeedPercent() const;
  float NextAttackSpeedPercent() const;
  float AttackSpeed(bool isMelee) const;  // shots per second while firing
  float reloadTime() const;
  float AfterReload() const;
  float Reload() const;
  float attackSpeed() const;  // sustained shots per second over a clip and its reload
  int32_t HitValue() const;
  int32_t NextHitValue() const;
  float HitRate(int32_t enemyDodgeValue) const;
  int32_t Dodge() const;
  int32_t NextDodge() const;
  float DodgeRate() const;
  float CritlcalValuePercent() const;
  float NextCritlcalValuePercent() const;
  int32_t CritlcalValue() const;
  float CritlcalRate() const;
  int32_t HeadShotValue() const;
  int32_t NextHeadShotValue() const;
  int32_t GetSurviavalVal(int32_t lv) const;
  int32_t survivalValue() const { return GetSurviavalVal(Lv); }
  int32_t NextSurvivalValue() const { return GetSurviavalVal(Lv + 1); }
  // The strength figure; reads the achievements' critical multiplier.
  int32_t FC();

  // Read-throughs of the rows.
  std::string Name() const;
  std::string Desc() const;
  int32_t BodyType() const;
  std::string UniqueSkillPara() const;
  float UniqueSkillValue() const;
  std::string USKName() const;
  std::string USKDesc() const;
  std::string ResName() const;
  std::string USKIcon() const;
  float HPInc() const;
  float HitInc() const;
  std::string UniqueSkillEffect() const;
  std::vector<std::string> UniqueSkillEffectExtra() const;

  // Moods.
  float GetMoodAddtition(int32_t id) const;
  // Draws a mood from weights kept in insertion order: 0 when the draw
  // passes every weight (an empty map, or a draw equal to the sum).
  static int32_t GetOneMood(const OrderedMap<int32_t, float>& negativeMood, float negativeAllWeight);
  // A mood of each kind and the per-attack chance of switching into it; a
  // kind that draws no mood reports id 0 with rate 0.
  void GetEmotion(int32_t& positiveMoodID, int32_t& negativeMoodID, float& positiveMoodRate,
                  float& negativeMoodRate) const;

 private:
  int32_t _hp = 0;
  int32_t _weaponMasterExp = 0;
  int32_t _exp = 0;
  int32_t _mercenaryLevel = 0;
  float _attackSpeedBuff = 1;
  int64_t money_ = 0;
};

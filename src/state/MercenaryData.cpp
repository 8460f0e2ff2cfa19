/*
 * Derives a mercenary's combat figures, power rating and moods from its table rows, its levels and
 * its weapon. SetMercenaryData comes first: it binds the rows, builds the weapon and loads the
 * coefficients that the formulas share. The figures are computed anew on each call, so a changed
 * level shows at once. BodyLv drives health, attack and dodge, WeaponMasterLv the weapon factors,
 * Lv the hit value and HeadShotLv the headshot value. FC combines these into one number, and
 * GetEmotion draws one positive and one negative mood by weight.
 */
#include "state/MercenaryData.h"

#include <algorithm>
#include <exception>

#include "config/DataTableManager.h"
#include "config/EmotionConfig.h"
#include "config/LevelUpConfig.h"
#include "config/WeaponMasterConfig.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/RandomHelper.h"
#include "platform/log.h"
#include "state/PlayerData.h"

namespace {

// Converts the float formulas to whole figures through a saturating step, because a plain cast of
// an out-of-range float is undefined.
int32_t Trunc(float v) { return numtext::SaturateToInt32(static_cast<double>(v)); }

// Keeps empty parts, so positions stay aligned: "a||b" gives three parts, and an empty text gives
// one empty part.
std::vector<std::string> SplitText(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// The float list of a table text; an entry that is no number counts as 0
// and is reported, so one typo does not drop the whole list.
std::vector<float> FloatList(const std::string& text, const char* what) {
  std::vector<float> out;
  for (const std::string& part : SplitText(text, ',')) {
    float v = 0;
    if (!numtext::TryParseFloat(part, v)) {
      eng::Log::Warning(std::string(what) + " entry is no number: " + text);
      // Resets v in case the failed parse left something in it. The entry keeps its place, so
      // "1,x,3" becomes 1, 0, 3 and later positions do not shift.
      v = 0;
    }
    out.push_back(v);
  }
  return out;
}

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

// Without tables the coefficient falls back to 0.01.
float Para(int32_t id) {
  DataTableManager* t = Tables();
  return t ? t->GetFuncPara(id) : 0.01f;
}

}  // namespace

MercenaryData::MercenaryData() = default;

// The order of the steps matters, because the setters for health, experience and mastery read
// fields set earlier here. The object can be filled again for another id.
void MercenaryData::SetMercenaryData(int32_t id, int32_t weaponid, int32_t exp, int32_t bodyLv, int32_t hp,
                                     int32_t weaponMasterExp, int32_t headShotLv, int32_t weaponLv,
                                     std::vector<int32_t> usedWeapon) {
  DataTableManager* tables = Tables();
  ID = id;
  // Cleared before the lookup, so a failed one does not leave the previous mercenary's rows in
  // place.
  mercenary = nullptr;
  mercenaryEffect = nullptr;
  if (tables) {
    const MercenaryConfig* rows = tables->GetConfig<MercenaryConfig>();
    mercenary = rows ? rows->GetConfigElementByID(id) : nullptr;
    if (mercenary) {
      const MercenaryEffectConfig* effects = tables->GetConfig<MercenaryEffectConfig>();
      mercenaryEffect = effects ? effects->GetConfigElementByID(mercenary->MercenaryRes) : nullptr;
    } else {
      eng::Log::Error("no mercenary row " + std::to_string(id));
    }
  }

  // An id of 0 or less means no weapon was given, and the row's initial weapon is used. Without a
  // row the id goes on unchanged.
  if (weaponid <= 0 && mercenary) weaponid = mercenary->InitialWeapon;
  weapon = std::make_shared<WeaponData>(weaponid, weaponLv);

  // Has to come before HP, which clamps against a ceiling computed from BodyLv and the row.
  BodyLv = bodyLv;
  HP(hp);
  HeadShotLv = headShotLv;

  Exp(exp);
  if (tables) {
    const LevelUpConfig* levels = tables->GetConfig<LevelUpConfig>();
    // Experience above the table's maximum is set a second time, so that the level fields are
    // worked out again from the capped value.
    if (levels && exp > levels->MaxExp()) Exp(levels->MaxExp());
  }

  // Needs the weapon created above: the mastery level depends on its type, and without a weapon
  // the setter leaves the level as it was.
  WeaponMasterExp(weaponMasterExp);
  UsedWeapon = std::move(usedWeapon);

  val_criticalC = Para(2);
  val_hitC = Para(3);
  val_dodgeC = Para(4);
  val_headshotC1 = Para(5);
  val_headshotC2 = Para(6);
  val_attackspeedC = Para(7);
  val_dodgeFake = tables ? tables->GetFuncParaInt(19) : 0;
  val_moodAddtition = Para(51);
  val_StableIncSurvalSkill = Para(1709);

  // Emptied first because a row without an Emotion text fills in nothing, and the old inclinations
  // would remain.
  moodTrend.clear();
  if (mercenary && mercenary->Emotion) {
    // Positions become mood types counted from 1: "0.2,0,0.5" sets types 1, 2 and 3. Parts after
    // the fifth are ignored.
    const std::vector<float> trend = FloatList(*mercenary->Emotion, "Emotion");
    // Fewer than five parts leave the missing types without inclination.
    for (size_t i = 0; i < trend.size() && i < 5; ++i) moodTrend[static_cast<int32_t>(i) + 1] = trend[i];
  }

  MutipAttackTime.clear();
  if (mercenaryEffect && mercenaryEffect->MultiAtkPara && !mercenaryEffect->MultiAtkPara->empty())
    MutipAttackTime = FloatList(*mercenaryEffect->MultiAtkPara, "MultiAtkPara");
}

// The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when its
// bounds are reversed. Without a row the ceiling is 0, and so is the health.
void MercenaryData::HP(int32_t value) { _hp = std::clamp(value, 0, std::max(0, HPCeiling())); }

// Stores the value and derives the level fields from the level table. Without that table the
// experience changes but the level fields keep their values.
void MercenaryData::Exp(int32_t value) {
  _exp = value;
  DataTableManager* tables = Tables();
  const LevelUpConfig* levels = tables ? tables->GetConfig<LevelUpConfig>() : nullptr;
  if (!levels) return;
  try {
    // Lv is assigned before the next lookup. If that one throws, the new Lv stays, while
    // NextLevelExp and ThisLevelExp keep their earlier values.
    Lv = levels->GetLevelByExp(value);
    NextLevelExp = levels->GetExpByLevel(Lv + 1);
    if (Lv > 0) {
      if (const LevelUpConfig::LevelUpObject* row = levels->GetConfigElementByID(Lv)) ThisLevelExp = row->EXP;
    }
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("mercenary level: ") + e.what());
  }
}

// The same experience can mean another level for another weapon type, so after a weapon change
// this has to be called again to refresh WeaponMasterLv.
void MercenaryData::WeaponMasterExp(int32_t value) {
  _weaponMasterExp = value;
  DataTableManager* tables = Tables();
  const WeaponMasterConfig* master = tables ? tables->GetConfig<WeaponMasterConfig>() : nullptr;
  if (!master || !weapon) return;
  // The mastery table is keyed by the weapon row's Type, as the training page reads it.
  WeaponMasterLv = master->GetMasterLvByExp(static_cast<int32_t>(weapon->WeaponType()), value);
}

int32_t MercenaryData::HPCeiling() const {
  if (!mercenary) return 0;
  // A base of 100 with 12 per level gives 160 at BodyLv 5.
  return mercenary->HP + Trunc(HPInc() * static_cast<float>(BodyLv));
}
// The Next methods repeat a formula with its level raised by one, for comparison with the current
// figure. They do not check whether that level can be reached.
int32_t MercenaryData::NextHPCeiling() const {
  if (!mercenary) return 0;
  return mercenary->HP + Trunc(HPInc() * static_cast<float>(BodyLv + 1));
}
int32_t MercenaryData::Attack() const {
  return mercenary ? mercenary->BonusAttack + mercenary->BonusAttackInc * BodyLv : 0;
}
int32_t MercenaryData::NextAttack() const {
  return mercenary ? mercenary->BonusAttack + mercenary->BonusAttackInc * (BodyLv + 1) : 0;
}
int32_t MercenaryData::MeleeAttack() const {
  return mercenary ? mercenary->BonusMelee + mercenary->BonusMeleeInc * BodyLv : 0;
}
int32_t MercenaryData::NextMeleeAttack() const {
  return mercenary ? mercenary->BonusMelee + mercenary->BonusMeleeInc * (BodyLv + 1) : 0;
}
// A multiplier, not a number out of 100: a base of 0.75 with 0.25 per mastery level gives 1.75 at
// level 4.
float MercenaryData::WeaponAttackPercent() const {
  return mercenary ? mercenary->Attack + mercenary->AttackInc * static_cast<float>(WeaponMasterLv) : 0.0f;
}
float MercenaryData::NextWeaponAttackPercent() const {
  return mercenary ? mercenary->Attack + mercenary->AttackInc * static_cast<float>(WeaponMasterLv + 1) : 0.0f;
}
int32_t MercenaryData::WeaponAttack() const {
  const float weaponAttack = weapon ? static_cast<float>(weapon->Attack()) : 0.0f;
  // The mastery factor scales the weapon's share and not the body's own attack: 50 + 200 * 1.5
  // gives 350. Without a weapon the body attack remains.
  return Trunc(static_cast<float>(Attack()) + weaponAttack * WeaponAttackPercent());
}
int32_t MercenaryData::MeleeAttackHitValue() const { return mercenary ? mercenary->MeleeAttackHit : 0; }
float MercenaryData::AttackSpeedPercent() const {
  return mercenary ? mercenary->AttackSpd + mercenary->AttackSpdInc * static_cast<float>(WeaponMasterLv) : 0.0f;
}
float MercenaryData::NextAttackSpeedPercent() const {
  return mercenary ? mercenary->AttackSpd + mercenary->AttackSpdInc * static_cast<float>(WeaponMasterLv + 1) : 0.0f;
}
float MercenaryData::AttackSpeed(bool isMelee) const {
  if (!mercenary) return 0.0f;
  // Melee speed comes from the row alone; weapon and mastery play no part.
  if (isMelee) return static_cast<float>(mercenary->MeleeAttackSpd) * val_attackspeedC;
  const float weaponSpeed = weapon ? static_cast<float>(weapon->AttackSpeed()) : 0.0f;
  return val_attackspeedC * weaponSpeed * AttackSpeedPercent();
}
float MercenaryData::reloadTime() const {
  if (!mercenary) return 0.0f;
  const float weaponReload = weapon ? static_cast<float>(weapon->ReloadTime()) : 0.0f;
  // A fixed time plus the weapon's reload time scaled by the row's factor: 0.5 + 2 * 0.75 gives
  // 2.0.
  return mercenary->AfterReload + weaponReload * mercenary->Reload;
}
float MercenaryData::AfterReload() const { return mercenary ? mercenary->AfterReload : 0.0f; }
float MercenaryData::Reload() const { return mercenary ? mercenary->Reload : 0.0f; }
// The sustained rate with reloading included; it differs from AttackSpeed in name by its first
// letter only. A clip of 30 at AttackSpeed 6 and MultiAtkMode 2 lasts 30 / 3 = 10, and with a
// reload of 2 the result is 30 / 12 = 2.5.
float MercenaryData::attackSpeed() const {
  if (!mercenary || !weapon) return 0.0f;
  const float clip = static_cast<float>(weapon->Cartridge());
  const float perShot = AttackSpeed(false) / static_cast<float>(mercenary->MultiAtkMode);
  return clip / (reloadTime() + clip / perShot);
}
int32_t MercenaryData::HitValue() const {
  // Grows with Lv, the level earned by experience, and not with BodyLv.
  return mercenary ? Trunc(static_cast<float>(mercenary->Hit) + HitInc() * static_cast<float>(Lv)) : 0;
}
int32_t MercenaryData::NextHitValue() const {
  return mercenary ? Trunc(static_cast<float>(mercenary->Hit) + HitInc() * static_cast<float>(Lv + 1)) : 0;
}
float MercenaryData::HitRate(int32_t enemyDodgeValue) const {
  const int32_t hit = HitValue();
  // Stops a better dodge from giving a negative rate. There is no upper limit: with a coefficient
  // of 0.01 a lead of 100 gives 1.0, and a larger lead gives more.
  if (hit < enemyDodgeValue) return 0.0f;
  return val_hitC * static_cast<float>(hit - enemyDodgeValue);
}
int32_t MercenaryData::Dodge() const {
  if (!mercenary) return 0;
  return Trunc(static_cast<float>(mercenary->Dodge) +
               static_cast<float>(mercenary->DodgeInc) * static_cast<float>(BodyLv));
}
int32_t MercenaryData::NextDodge() const {
  if (!mercenary) return 0;
  return Trunc(static_cast<float>(mercenary->Dodge) +
               static_cast<float>(mercenary->DodgeInc) * static_cast<float>(BodyLv + 1));
}
float MercenaryData::DodgeRate() const {
  const float d = static_cast<float>(Dodge());
  // Each further point of dodge adds less: with val_dodgeC at 300, a dodge of 100 gives 0.25 and
  // one of 300 gives 0.5. For a positive coefficient the rate stays below 1.
  return d / (d + val_dodgeC);
}
float MercenaryData::CritlcalValuePercent() const {
  return mercenary ? mercenary->Critical + mercenary->CriticalInc * static_cast<float>(WeaponMasterLv) : 0.0f;
}
float MercenaryData::NextCritlcalValuePercent() const {
  return mercenary ? mercenary->Critical + mercenary->CriticalInc * static_cast<float>(WeaponMasterLv + 1) : 0.0f;
}
int32_t MercenaryData::CritlcalValue() const {
  const float weaponCritical = weapon ? static_cast<float>(weapon->Critical()) : 0.0f;
  // Mastery scales the weapon's critical value, so without a weapon the result is 0.
  return Trunc(weaponCritical * CritlcalValuePercent());
}
float MercenaryData::CritlcalRate() const { return static_cast<float>(CritlcalValue()) * val_criticalC; }
int32_t MercenaryData::HeadShotValue() const {
  if (!mercenary) return 0;
  // Depends on HeadShotLv, which is separate from the body, mastery and experience levels.
  return Trunc(static_cast<float>(mercenary->HeadShot) +
               static_cast<float>(mercenary->HeadShotInc) * static_cast<float>(HeadShotLv));
}
int32_t MercenaryData::NextHeadShotValue() const {
  if (!mercenary) return 0;
  return Trunc(static_cast<float>(mercenary->HeadShot) +
               static_cast<float>(mercenary->HeadShotInc) * static_cast<float>(HeadShotLv + 1));
}
// Works from the level passed in and not from a stored one, so it can be asked about another
// level.
int32_t MercenaryData::GetSurviavalVal(int32_t lv) const {
  if (!mercenary) return 0;
  const float skill = static_cast<float>(mercenary->SurvivalSkill);
  const float grown = static_cast<float>(lv * mercenary->SurvivalSkill);
  const float square = static_cast<float>(lv * lv) * mercenary->SurvivalSkillInc;
  // The base, a linear part and a square part: with skill 100, coefficient 0.5, SurvivalSkillInc 2
  // and level 3 this is 100 + 150 + 18 = 268.
  return Trunc(skill + val_StableIncSurvalSkill * grown + square);
}

int32_t MercenaryData::FC() {
  // Read again on each call so that the rating follows the player's achievements. This write is
  // why the method is not const.
  baoJiBeiLv = PlayerData::Instance()->Achievement.AchivementCritical;
  if (!mercenary || !weapon) return 0;
  const MercenaryConfig::MercenaryObject& r = *mercenary;
  // Attack times sustained rate, raised by headshots and criticals and scaled by the hit rate
  // against the assumed dodge val_dodgeFake. A critical adds its part beyond a normal hit, hence
  // the - 1. The row's and weapon's factors divide the product, so they must not be 0, and
  // UniqueSkillValue must not be 1.
  const float offence = static_cast<float>(WeaponAttack()) * attackSpeed() *
                        (1.0f + (static_cast<float>(HeadShotValue()) + val_headshotC2) * val_headshotC1 +
                         static_cast<float>(CritlcalValue()) * val_criticalC * (baoJiBeiLv - 1.0f)) *
                        HitRate(val_dodgeFake) * weapon->AverageAmount() * r.AttackValue / weapon->AmmoFix() /
                        (1.0f - r.UniqueSkillValue) / weapon->AtkFix();
  const float dodge = static_cast<float>(Dodge());
  // Health divided by the share of hits that land: 1000 health at a dodge rate of 0.5 counts as
  // 2000. HPFix and DodgeFix are divisors as well and must not be 0.
  const float defence = static_cast<float>(HPCeiling()) / (1.0f - dodge / (dodge + val_dodgeC)) / r.HPFix / r.DodgeFix;
  // If val_dodgeFake is at least the hit value, the offence part is 0 and the rating rests on
  // defence.
  return Trunc(offence + defence);
}

std::string MercenaryData::Name() const { return mercenary ? mercenary->Name : std::string(); }
std::string MercenaryData::Desc() const { return mercenary ? mercenary->Desc : std::string(); }
int32_t MercenaryData::BodyType() const { return mercenary ? mercenary->BodyType : 0; }
// A missing row and a row without this text both give an empty string.
std::string MercenaryData::UniqueSkillPara() const {
  return mercenary ? mercenary->UniqueSkillPara.value_or("") : std::string();
}
float MercenaryData::UniqueSkillValue() const { return mercenary ? mercenary->UniqueSkillValue : 0.0f; }
std::string MercenaryData::USKName() const { return mercenary ? mercenary->UniqueSkillName : std::string(); }
std::string MercenaryData::USKDesc() const { return mercenary ? mercenary->UniqueSkillDesc : std::string(); }
std::string MercenaryData::ResName() const {
  return mercenaryEffect ? mercenaryEffect->ResName.value_or("") : std::string();
}
std::string MercenaryData::USKIcon() const {
  return mercenaryEffect ? mercenaryEffect->UniqueSkillIcon.value_or("") : std::string();
}
float MercenaryData::HPInc() const { return mercenary ? static_cast<float>(mercenary->HPInc) : 0.0f; }
float MercenaryData::HitInc() const { return mercenary ? static_cast<float>(mercenary->HitInc) : 0.0f; }
std::string MercenaryData::UniqueSkillEffect() const {
  // Returns an empty text rather than a bare "Effects/", so a caller can test for having no
  // effect.
  if (!mercenaryEffect || !mercenaryEffect->UniqueSkillEffect || mercenaryEffect->UniqueSkillEffect->empty()) return {};
  return "Effects/" + *mercenaryEffect->UniqueSkillEffect;
}
std::vector<std::string> MercenaryData::UniqueSkillEffectExtra() const {
  // Needed because SplitText turns an empty text into one empty name instead of an empty list.
  // Unlike UniqueSkillEffect, the names come back without the "Effects/" prefix.
  if (!mercenaryEffect || !mercenaryEffect->UniqueSkillEffectExtra || mercenaryEffect->UniqueSkillEffectExtra->empty())
    return {};
  return SplitText(*mercenaryEffect->UniqueSkillEffectExtra, '|');
}

// A factor for the mood's weight: an activated mood is raised by val_moodAddtition, and others
// stay at 1.
float MercenaryData::GetMoodAddtition(int32_t id) const {
  const bool unlocked = std::find(ActivedEmontion.begin(), ActivedEmontion.end(), id) != ActivedEmontion.end();
  return unlocked ? 1.0f + val_moodAddtition : 1.0f;
}

// Picks an id by weight and serves both mood lists. The second argument must be the sum of the
// map's weights. With weights 2 and 3 and a draw of 3, the first leaves 1 and the second goes
// below 0, so the second id is returned.
int32_t MercenaryData::GetOneMood(const OrderedMap<int32_t, float>& negativeMood, float negativeAllWeight) {
  float r = RandomHelper::Random(0.0f, negativeAllWeight);
  for (const auto& [id, weight] : negativeMood) {
    r -= weight;
    if (r < 0.0f) return id;
  }
  // Reached when no subtraction falls below 0, as with an empty map or weights that are all 0.
  // Callers take 0 as no mood.
  return 0;
}

void MercenaryData::GetEmotion(int32_t& positiveMoodID, int32_t& negativeMoodID, float& positiveMoodRate,
                               float& negativeMoodRate) const {
  // Set before the early return, so the caller gets defined values even without a mood table.
  positiveMoodID = negativeMoodID = 0;
  positiveMoodRate = negativeMoodRate = 0.0f;
  DataTableManager* tables = Tables();
  const EmotionConfig* moods = tables ? tables->GetConfig<EmotionConfig>() : nullptr;
  if (!moods) return;
  OrderedMap<int32_t, float> positive;
  OrderedMap<int32_t, float> negative;
  float positiveSum = 0.0f;
  float negativeSum = 0.0f;
  for (const auto& [id, row] : moods->_dictEmotionObject) {
    const auto trend = moodTrend.find(row.Type);
    // A type missing from moodTrend gets weight 0 and cannot be drawn. A P of 0.5, an inclination
    // of 0.5 and a factor of 1.5 give 0.375.
    const float weight = row.P * (trend == moodTrend.end() ? 0.0f : trend->second) * GetMoodAddtition(row.ID);
    // Types 3 and 5 form the negative list and the rest the positive one. Each keeps its own sum,
    // because GetOneMood needs the total of the list it draws from.
    if (row.Type == 3 || row.Type == 5) {
      negative.Set(row.ID, weight);
      negativeSum += weight;
    } else {
      positive.Set(row.ID, weight);
      positiveSum += weight;
    }
  }
  const float ammoCost = weapon ? static_cast<float>(weapon->AmmoCost()) : 0.0f;
  positiveMoodID = GetOneMood(positive, positiveSum);
  negativeMoodID = GetOneMood(negative, negativeSum);
  // The rate is the mood's own weight times the weapon's ammo cost, not its share of the sum:
  // 0.375 at a cost of 4 gives 1.5. With no mood drawn, or no weapon, it is 0.
  if (const float* w = positive.Find(positiveMoodID); w && positiveMoodID != 0) positiveMoodRate = *w * ammoCost;
  if (const float* w = negative.Find(negativeMoodID); w && negativeMoodID != 0) negativeMoodRate = *w * ammoCost;
}

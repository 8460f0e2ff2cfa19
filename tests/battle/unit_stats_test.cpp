// Mercenary, weapon and fight-copy stats over the shipped sample tables.
#include <gmock/gmock.h>

#include "battle/HeroFightData.h"
#include "state/MercenaryData.h"
#include "state/WeaponData.h"
#include "state/PlayerData.h"
#include "support/HolderFixture.h"

namespace {

// Raw draw that makes eng::Random::Value() return `v`.
uint32_t Draw(double v) { return static_cast<uint32_t>(v * 4294967295.0); }

// The tables must be loaded before a mercenary is built, because SetMercenaryData looks its rows
// up. The player is reset on both sides because some tests change its achievements, mercenaries
// and planes.
class UnitStatsTest : public mftest::HolderTest {
 protected:
  UnitStatsTest() {
    tables->InitDataTable();
    PlayerData::RestData();
  }
  ~UnitStatsTest() override { PlayerData::RestData(); }

  // The argument order differs from SetMercenaryData's. The 100000 hit points lie far above the
  // ceilings used here, so a mercenary starts with full health, and the last list becomes
  // UsedWeapon.
  static MercenaryData Make(int32_t id, int32_t bodyLv = 0, int32_t weaponId = 0, int32_t weaponLv = 0,
                            int32_t exp = 0) {
    MercenaryData m;
    m.SetMercenaryData(id, weaponId, exp, bodyLv, 100000, 0, 0, weaponLv, {101});
    return m;
  }
};

TEST_F(UnitStatsTest, BodyLevelZeroTakesTheRowBaseValues) {
  MercenaryData m = Make(1001);
  EXPECT_EQ(m.HPCeiling(), 10);
  EXPECT_EQ(m.Attack(), 10);
  EXPECT_EQ(m.Dodge(), 10);
  EXPECT_EQ(m.HP(), 10) << "hit points are cut to the ceiling";
  EXPECT_EQ(m.weapon->ID, 101) << "weapon 0 becomes the row's initial weapon";
  EXPECT_EQ(m.NextHPCeiling(), 20);

  // The row starts at 10 and each body level adds 10, so level 3 gives 40, and the next ceiling of
  // a level 0 body is 20.
  MercenaryData strong = Make(1001, 3);
  EXPECT_EQ(strong.HPCeiling(), 40);
  EXPECT_EQ(strong.Attack(), 40);
  EXPECT_EQ(strong.MeleeAttack(), 40);
  EXPECT_EQ(strong.Dodge(), 40);
  // The setter floors at 0 and leaves 39, below the ceiling of 40, as it is.
  strong.HP(-5);
  EXPECT_EQ(strong.HP(), 0);
  strong.HP(39);
  EXPECT_EQ(strong.HP(), 39);
}

TEST_F(UnitStatsTest, SetMercenaryDataCopiesTuningTrendsAndBurstTimes) {
  MercenaryData m = Make(1002);
  EXPECT_FLOAT_EQ(m.val_criticalC, 0.01f);
  EXPECT_FLOAT_EQ(m.val_hitC, 0.02f);
  EXPECT_FLOAT_EQ(m.val_dodgeC, 100.0f);
  EXPECT_FLOAT_EQ(m.val_headshotC2, 10.0f);
  EXPECT_EQ(m.val_dodgeFake, 5);
  EXPECT_FLOAT_EQ(m.val_StableIncSurvalSkill, 0.2f);
  EXPECT_EQ(m.moodTrend, (std::map<int32_t, float>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_THAT(m.MutipAttackTime, ::testing::ElementsAre(0.1f, 0.2f, 0.3f));
  EXPECT_THAT(m.UsedWeapon, ::testing::ElementsAre(101));
  EXPECT_EQ(m.Name(), "Bram");
  EXPECT_TRUE(Make(1001).MutipAttackTime.empty()) << "an empty burst text keeps one shot";
}

TEST_F(UnitStatsTest, ExperienceLevelsAndTheCap) {
  MercenaryData m = Make(1001, 0, 0, 0, 5000);
  EXPECT_EQ(m.Exp(), 1000) << "cut to the table's MaxExp";
  EXPECT_EQ(m.Lv, 5);
  m.Exp(300);
  // 300 points have reached level 3, which begins at 300, and level 4 begins at 600.
  EXPECT_EQ(m.Lv, 3);
  EXPECT_EQ(m.ThisLevelExp, 300);
  EXPECT_EQ(m.NextLevelExp, 600);
  // Even 0 points give level 1, so level 0 needs a negative value. No row matches then: the next
  // threshold becomes 0, while the one reached keeps its last value.
  m.Exp(-1);
  EXPECT_EQ(m.Lv, 0);
  EXPECT_EQ(m.ThisLevelExp, 300) << "kept at level 0";
  EXPECT_EQ(m.NextLevelExp, 0);

  m.WeaponMasterExp(30);
  EXPECT_EQ(m.WeaponMasterLv, 2);
  EXPECT_FLOAT_EQ(m.WeaponAttackPercent(), 1.1f);
}

TEST_F(UnitStatsTest, WeaponAttackTruncatesTheWholeSum) {
  MercenaryData m = Make(1003);  // bonus 10, weapon 104 attack 33, factor 1.5
  EXPECT_EQ(m.weapon->Attack(), 33);
  EXPECT_FLOAT_EQ(m.WeaponAttackPercent(), 1.5f);
  // 33 x 1.5 + 10 is 59.5, and the fraction is dropped; rounding would give 60.
  EXPECT_EQ(m.WeaponAttack(), 59);
}

TEST_F(UnitStatsTest, DerivedStatsOfOneMercenary) {
  MercenaryData m = Make(1001);  // Lv 1 at 0 experience, weapon 101 level 0
  EXPECT_EQ(m.Lv, 1);
  EXPECT_EQ(m.WeaponAttack(), 22);
  EXPECT_FLOAT_EQ(m.AttackSpeed(false), 10.0f);
  EXPECT_FLOAT_EQ(m.AttackSpeed(true), 10.0f);
  EXPECT_FLOAT_EQ(m.reloadTime(), 2.5f);
  // Mind the case: attackSpeed() is another figure than AttackSpeed(bool), which gives 10 for the
  // same mercenary.
  EXPECT_FLOAT_EQ(m.attackSpeed(), 12.0f / 14.5f);
  EXPECT_EQ(m.HitValue(), 20);
  EXPECT_EQ(m.NextHitValue(), 30);
  // The rate is the hit value less the target's dodge, times 0.02: (20 - 5) x 0.02 = 0.3. A dodge
  // of 25 would give -0.1.
  EXPECT_FLOAT_EQ(m.HitRate(5), 0.3f);
  EXPECT_FLOAT_EQ(m.HitRate(20), 0.0f);
  EXPECT_FLOAT_EQ(m.HitRate(25), 0.0f) << "floored at 0, not negative";
  // Dodge over dodge plus the tuning value 100, so the rate nears 1 but cannot reach it.
  EXPECT_FLOAT_EQ(m.DodgeRate(), 10.0f / 110.0f);
  EXPECT_EQ(m.CritlcalValue(), 5);
  EXPECT_FLOAT_EQ(m.CritlcalRate(), 0.05f);
  EXPECT_EQ(m.HeadShotValue(), 10);
  EXPECT_EQ(m.GetSurviavalVal(2), 16);  // 10 + 0.2 x 20 + 4 x 0.5
  EXPECT_EQ(m.UniqueSkillEffect(), "Effects/skill_hero_ada");
  EXPECT_THAT(m.UniqueSkillEffectExtra(), ::testing::ElementsAre("flare_a", "flare_b"));
}

TEST_F(UnitStatsTest, StrengthFigureAndTheAchievementCritical) {
  MercenaryData m = Make(1003);
  // offence 59 x (12/14.5) x (1 + 0.2 - 0.05) x 0.3 x 1.2 / 1.2 / 0.5 / 1.5, defence 10 / (1 - 10/110) / 2.5 / 1.5
  EXPECT_EQ(m.FC(), 25);
  // Read after FC(), since it is that call which stores the multiplier here.
  EXPECT_FLOAT_EQ(m.baoJiBeiLv, 0.0f) << "FC takes the achievements' multiplier, 0 before any";
  PlayerData::Instance()->Achievement.AchivementCritical = 2.0f;
  EXPECT_EQ(m.FC(), 27) << "a multiplier above 1 raises the critical term";
}

TEST_F(UnitStatsTest, AMercenaryWithoutARowReadsZeroInsteadOfFailing) {
  ExpectError("no mercenary row 9999");
  MercenaryData m;
  // The 50 hit points passed in are cut to a ceiling of 0, so HP() reads 0 too.
  m.SetMercenaryData(9999, 0, 10, 2, 50, 0, 0, 0, {});
  EXPECT_EQ(m.mercenary, nullptr);
  EXPECT_EQ(m.HPCeiling(), 0);
  EXPECT_EQ(m.HP(), 0);
  EXPECT_EQ(m.FC(), 0);
  EXPECT_TRUE(log->Contains("no mercenary row 9999"));
}

TEST_F(UnitStatsTest, WeaponLevelCapRowsAndEffectPaths) {
  ExpectError("no weapon row 555");
  WeaponData w(101, 7);
  // Level 7 is cut to the row's highest level, 5, and the attack and critical below are those of
  // level 5.
  EXPECT_EQ(w.Level, 5);
  EXPECT_EQ(w.Attack(), 27);
  EXPECT_EQ(w.Critical(), 10);
  EXPECT_EQ(w.BasicCritical(), 5);
  EXPECT_EQ(w.AttackSpeed(), 10) << "the level does not count";
  EXPECT_EQ(w.Name(), "Pistol");
  EXPECT_EQ(w.ResName(), "pistol");
  EXPECT_EQ(w.WeaponAttackType(), WeaponData::EWeaponAttackType::ShouQiang);
  EXPECT_EQ(w.FireEffect(), "Effects/fireeffect_pistol");
  EXPECT_EQ(w.CriticalEffect(), "Effects/criticaleffect_pistol");
  EXPECT_EQ(w.FireEffectPoint(), "firepoint");
  // The list of next weapons may hold one id, several or none; the three weapons here cover each
  // case.
  EXPECT_THAT(w.NextWeapon(), ::testing::ElementsAre(102));
  EXPECT_THAT(WeaponData(104, 0).NextWeapon(), ::testing::ElementsAre(101, 103));
  EXPECT_TRUE(WeaponData(103, 0).NextWeapon().empty());
  EXPECT_EQ(WeaponData(102, 3).Level, 3);

  // The object stays usable without its row: numbers read 0 and effect paths are empty.
  WeaponData missing(555, 1);
  EXPECT_EQ(missing.weapon, nullptr);
  EXPECT_EQ(missing.Attack(), 0);
  EXPECT_EQ(missing.FireEffect(), "");
}

TEST_F(UnitStatsTest, GetOneMoodWalksTheWeightsInOrder) {
  OrderedMap<int32_t, float> moods;
  moods.Set(7, 0.25f);
  moods.Set(9, 0.25f);
  ScriptRandom({Draw(0.6), Draw(1.0), Draw(0.2)});  // r = 0.3, 0.5, 0.1
  // The second argument is the sum of the weights. The running sums are 0.25 for mood 7 and 0.5
  // for mood 9, and the first sum above r wins: 0.3 passes 7 and stops at 9, 0.1 stops at 7.
  EXPECT_EQ(MercenaryData::GetOneMood(moods, 0.5f), 9);
  EXPECT_EQ(MercenaryData::GetOneMood(moods, 0.5f), 0) << "a draw equal to the sum picks none";
  EXPECT_EQ(MercenaryData::GetOneMood(moods, 0.5f), 7);
  EXPECT_EQ(MercenaryData::GetOneMood({}, 0.0f), 0);
}

TEST_F(UnitStatsTest, GetEmotionWeighsUnlockedMoodsAndScalesByAmmoCost) {
  MercenaryData m = Make(1001);  // trend 1 for every type; weapon ammo cost 1
  m.ActivedEmontion = {4};
  // Positive: 1 (1.0), 2 (0.8), 4 (0.7 x 1.5); negative: 3 (0.6), 5 (0.5).
  ScriptRandom({Draw(2.0 / 2.85), Draw(0.0)});
  // Starting at -1, a value no result takes, shows that the call writes each of the four outputs.
  int32_t pos = -1, neg = -1;
  float posRate = -1, negRate = -1;
  m.GetEmotion(pos, neg, posRate, negRate);
  // The positive draw is 2.0 of 2.85. The running sums are 1.0, 1.8 and 2.85, so it lands on mood
  // 4, whose weight 0.7 x 1.5 is also the rate. The negative draw of 0 takes the first mood, 3.
  EXPECT_EQ(pos, 4);
  EXPECT_FLOAT_EQ(posRate, 1.05f);
  EXPECT_EQ(neg, 3);
  EXPECT_FLOAT_EQ(negRate, 0.6f);
  EXPECT_FLOAT_EQ(m.GetMoodAddtition(4), 1.5f);
  EXPECT_FLOAT_EQ(m.GetMoodAddtition(1), 1.0f);

  MercenaryData quiet = Make(1003);  // weapon 104 spends no ammunition per attack
  ScriptRandom({Draw(0.1), Draw(0.1)});
  quiet.GetEmotion(pos, neg, posRate, negRate);
  // The mood is still chosen; multiplying by an ammunition cost of 0 clears just its rate.
  EXPECT_NE(pos, 0);
  EXPECT_FLOAT_EQ(posRate, 0.0f);
  EXPECT_FLOAT_EQ(negRate, 0.0f);

  ScriptRandom({Draw(1.0), Draw(1.0)});  // draws at the sums choose nothing
  m.GetEmotion(pos, neg, posRate, negRate);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(neg, 0);
  EXPECT_FLOAT_EQ(posRate, 0.0f);
  EXPECT_FLOAT_EQ(negRate, 0.0f);
}

TEST_F(UnitStatsTest, FightDataKeepsTheValuesOfItsMomentAndSharesStatistics) {
  // The multiplier has to be set before the fight copy is built, as the copy takes it in at
  // construction: 0.05 x 1.25 = 0.0625. The field without the underscore keeps the plain 0.05.
  PlayerData::Instance()->Achievement.AchivementCritical = 1.25f;
  MercenaryData m = Make(1003);
  HeroFightData f(m);
  EXPECT_EQ(f.Hero, 1003);
  EXPECT_EQ(f._weaponAttack, 59);
  EXPECT_FLOAT_EQ(f._critlcalRate, 0.05f * 1.25f);
  EXPECT_FLOAT_EQ(f.critlcalRate, 0.05f);
  EXPECT_FLOAT_EQ(f.val_hitC, 0.02f);
  EXPECT_EQ(f.AmmoCost, 0);
  EXPECT_EQ(f.NormalAttackEffect, "Effects/normalattackeffect_pistol");
  EXPECT_EQ(f.SkillEffect, "Effects/skill_hero_ada");
  EXPECT_FLOAT_EQ(f.AttackSpace(), 0.1f);

  f.AttackBuff(1.5f);
  f.AttackSpeedBuff(2.0f);
  f.CriticalBuff(2.0f);
  // 59 x 1.5 is 88.5, truncated to 88. The speed buff divides the pause between attacks, 0.1 / 2,
  // while the critical buff multiplies, 0.0625 x 2.
  EXPECT_EQ(f.weaponAttack(), 88);
  EXPECT_EQ(f.MeleeAttack(), 15);
  EXPECT_FLOAT_EQ(f.AttackSpace(), 0.05f);
  EXPECT_FLOAT_EQ(f.CritlcalRate(), 0.125f);

  m.BodyLv = 5;
  EXPECT_EQ(f._weaponAttack, 59) << "later changes do not reach the fight copy";
  // The statistics are the one part held by pointer, so this count reaches the mercenary.
  f.Statisitcs->killNum += 3;
  EXPECT_EQ(m.StatisitcsData->killNum, 3) << "the battle's counts land in the mercenary";
}

TEST_F(UnitStatsTest, FCfactorSumsTheFiveStrongestAndAddsTheHelicopter) {
  PlayerData& player = *PlayerData::Instance();
  player.AirportData.Planes[1] = {1, 2, 200};
  EXPECT_FLOAT_EQ(player.FCfactor(), 0.25f) << "no mercenaries: the helicopter row alone";

  std::vector<int32_t> strengths;
  for (int32_t body = 0; body < 6; ++body) {
    player.MercenaryDic.emplace(100 + body, Make(1003, body));
    strengths.push_back(player.MercenaryDic.at(100 + body).FC());
  }
  // Ascending order puts the five strongest at indexes 1 to 5. The strict comparison of the first
  // two makes sure that leaving out the wrong one would change the sum.
  ASSERT_THAT(strengths, ::testing::WhenSorted(::testing::ElementsAreArray(strengths)))
      << "strength grows with body level";
  ASSERT_LT(strengths[0], strengths[1]);
  const int32_t topFive = strengths[1] + strengths[2] + strengths[3] + strengths[4] + strengths[5];
  EXPECT_FLOAT_EQ(player.FCfactor(), static_cast<float>(topFive) * 0.1f + 0.25f) << "the weakest is left out";

  // Without plane 1 the helicopter's 0.25 drops out and the gap is logged; the mercenaries' share
  // stays.
  player.AirportData.Planes.clear();
  EXPECT_FLOAT_EQ(player.FCfactor(), static_cast<float>(topFive) * 0.1f);
  EXPECT_TRUE(log->Contains("FCfactor: no fight plane 1"));
}

}  // namespace

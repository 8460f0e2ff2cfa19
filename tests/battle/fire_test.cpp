// Hero fire and the hit roll, frame by frame: every draw of the roll fixed,
// zombies from their real templates standing where a test puts them.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "battle/AccountVal.h"
#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Hero.h"
#include "battle/units/PhysicTailExplosion.h"
#include "battle/units/Tail.h"
#include "config/ConfigConfig.h"
#include "config/MonsterConfig.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Logic.h"

namespace {

using AttackType = WeaponData::EWeaponAttackType;

using mftest::Draw;

using FakeFight = mftest::RecordingFightView;

// 904 dodges 1 with shield 10; 905 has shield 100 and 60 hit points.
constexpr const char* kRows = R"(<Items>
  <Item ID="904" Name="plain" MonsterRes="1" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="100000"
        Shield="10" Dodge="1" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
  <Item ID="905" Name="armoured" MonsterRes="1" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="60"
        Shield="100" Dodge="1" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
</Items>)";

class FireTest : public mftest::BattleTest {
 protected:
  FireTest() {
    tables->InitDataTable();
    // P3 0.5, P5 and P6 0 (no head shots unless a test asks), melee reach 2, grenade minimum 1.
    mftest::OverrideTuning(
        tables,
        "<Items><Item Id=\"3\" ParamValue=\"0.5\"/><Item Id=\"5\" ParamValue=\"0\"/><Item Id=\"6\" ParamValue=\"0\"/>"
        "<Item Id=\"8\" ParamValue=\"0\"/><Item Id=\"9\" ParamValue=\"0\"/><Item Id=\"10\" ParamValue=\"2\"/>"
        "<Item Id=\"13\" ParamValue=\"1\"/><Item Id=\"14\" ParamValue=\"1\"/></Items>");
    mftest::OverrideTable<MonsterConfig>(tables, kRows);
    PlayerData::RestData();
    PlayerData::Instance()->Achievement.AchivementCritical = 1;
    PlayerData::Instance()->BasicData.Bullets(100);
    fight = engine->CreateObject("UI_Fight")->AddComponent<FakeFight>();
    ui->existingUI["UI_Fight"] = fight;
    lanes = fightLogic->AddComponent<MonsterManager>();
    battle->MMonsterManager = lanes;
    battle->MAccountVa = std::make_shared<AccountVal>(false, 0);
    battle->AmmoCostAll = 0;
  }
  ~FireTest() override {
    battle->MAccountVa = nullptr;
    PlayerData::RestData();
  }

  // Hero 1001 at slot 2 with plain numbers: hit 2 (chance 0.5 against dodge 1),
  // weapon attack 100 with penetration 10, melee 40, no critical, no head shot.
  Hero* MakeHero(AttackType type = AttackType::ShouQiang, int32_t id = 1001) {
    MercenaryData m;
    m.SetMercenaryData(1001, 101, 0, 0, 100000, 0, 0, 0, {101});
    PlayerData::Instance()->MercenaryDic.emplace(1001, m);
    if (id != 1001) PlayerData::Instance()->MercenaryDic.emplace(id, m);
    eng::Object* obj = engine->CreateObject("hero");
    obj->transform().SetPosition(NormalStageData::McyPos(2));
    Hero* hero = obj->AddComponent<Hero>();
    hero->InitData(1001);
    hero->pos(2);
    HeroFightData* d = hero->heroFightData();
    d->Hero = id;
    d->AttackType = type;
    d->hitValue = d->meleeHitValue = 2;
    d->_weaponAttack = 100;
    d->_meleeAttack = 40;
    d->weaponPenetration = 10;
    d->_critlcalRate = d->critlcalRate = 0;
    d->headShotValue = 0;
    d->AttackRange = 30;
    d->ExplotionRadius = 1;
    d->AmmoCost = 1;
    d->AverageAmount = 1;
    d->UniqueSkillVal = 0;
    return hero;
  }
  Monster* Zombie(int lane, float x, int id = 904) {
    Monster* z = SpawnZombie(id, {x, 0, 0});
    z->Path(lane);
    lanes->allZombie[lane].push_back(z);
    return z;
  }
  // The tracers taken from the pools and still out.
  std::vector<Tail*> Tracers() const {
    std::vector<Tail*> out;
    for (eng::Object* o : engine->RootObjects()) {
      if (!o->ActiveSelf()) continue;
      if (Tail* t = o->GetComponent<Tail>()) out.push_back(t);
    }
    return out;
  }

  FakeFight* fight = nullptr;
  MonsterManager* lanes = nullptr;
};

// ---- The roll ----

struct RollCase {
  const char* name;
  double r1, r2;
  float achievement, critical;
  EAttackType outcome;
  int32_t hpLost;  // u = 0.952: a plain hit takes 96 of the shield-10 zombie
};

TEST_F(FireTest, TheRollDecidesMissHitAndCriticalFromItsDraws) {
  const RollCase cases[] = {
      {"a draw equal to the chance hits", 0.5, 0.9, 1, 0, EAttackType::Normal, 96},
      {"just above the chance misses", 0.51, -1, 1, 0, EAttackType::Miss, 0},
      {"critical below the critical rate", 0.1, 0.2, 1, 0.3f, EAttackType::Critical, 192},
      {"no critical without the achievement", 0.1, 0.0, 0, 0.3f, EAttackType::Normal, 96},
  };
  for (const RollCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerData::Instance()->Achievement.AchivementCritical = c.achievement;
    Hero* hero = MakeHero();
    hero->heroFightData()->critlcalRate = c.critical;
    hero->heroFightData()->_critlcalRate = c.critical * c.achievement;
    Monster* z = Zombie(3, 10);
    const int32_t before = z->HP;
    std::deque<uint32_t> draws{Draw(c.r1)};
    if (c.r2 >= 0) draws.push_back(Draw(c.r2));
    draws.push_back(Draw(0.26));  // the damage spread, drawn on a miss too
    ScriptRandom(draws);
    lanes->AttackMethod(hero, z, true, nullptr, Monster::EBeHitType::Default);
    EXPECT_EQ(lanes->attackTpye, c.outcome);
    Seconds(0.5);
    EXPECT_EQ(before - z->HP, c.hpLost);
  }
}

TEST_F(FireTest, TheoryDamageCountsOnEveryRollWithTheAchievementFactor) {
  PlayerData::Instance()->Achievement.AchivementCritical = 0;
  Hero* hero = MakeHero();
  // Built while the multiplier is 0, the fight data never rolls a critical.
  const HeroFightData built(*hero->mercenaryData());
  EXPECT_GT(built.critlcalRate, 0);
  EXPECT_EQ(built.CritlcalRate(), 0);
  hero->heroFightData()->critlcalRate = 0.25f;
  Monster* z = Zombie(3, 10);
  ScriptRandom({Draw(0.9), Draw(0.5)});  // a miss
  lanes->AttackMethod(hero, z, true, nullptr, Monster::EBeHitType::Default);
  // 2 x 0.5 x 1 x 100 x (0.25 x (0 - 1) + 1) / 1
  EXPECT_FLOAT_EQ(battle->MAccountVa->DesingerHeroList["Hero1001"].TheroyDMG, 75);
}

TEST_F(FireTest, HeadShotRateAndShieldFactor) {
  Hero* hero = MakeHero();
  HeroFightData* d = hero->heroFightData();
  d->val_headshotC1 = 0.01f;
  d->headShotValue = 50;
  // Penetration 130 against shield 10: a = 2.2, b = 100.
  d->weaponPenetration = 130;
  EXPECT_NEAR(d->GetHeadShotRate(1000, 10), 2 * 2.2 * 100 * 0.5 / (1000 - 220), 1e-5);
  EXPECT_FLOAT_EQ(d->GetHeadShotRate(220, 10), 1);  // max hit points not above a x b
  // The factor a is held at 0.1 from below: 2 x a x 100 x 0.5 / (1000 - 100 a).
  const std::pair<float, float> floor[] = {{85, 0.15f}, {95, 0.1f}, {100, 0.1f}, {300, 0.1f}};
  d->weaponPenetration = 0;
  for (const auto& [shield, a] : floor)
    EXPECT_NEAR(d->GetHeadShotRate(1000, shield), 100 * a / (1000 - 100 * a), 1e-6) << "shield " << shield;
  struct {
    int32_t penetration;
    float shield;
    int32_t damage;  // u = 0.952
  } const cases[] = {{130, 10, 96}, {10, 10, 96}, {0, 50, 48}, {0, 90, 10}, {0, 95, 10}, {5, 200, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.penetration);
    d->weaponPenetration = c.penetration;
    ScriptRandom({Draw(0.26)});
    EXPECT_EQ(d->GetHitVal(c.shield, false), c.damage);
  }
}

TEST_F(FireTest, HeroesInSlotsOneAndFourHitALowZombieHigh) {
  // The point index is drawn over the upper three points (0..2) from above,
  // over all eight from level ground: the raw draw 5 picks 2 or 5.
  Monster* z = Zombie(3, 10);
  ASSERT_FALSE(z->isUpSide);
  ASSERT_NE(z->GetBloodPoint(2), z->GetBloodPoint(5));
  for (int32_t slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE(slot);
    Hero* hero = MakeHero();
    hero->pos(slot);
    ScriptRandom({Draw(0.99), Draw(0.5), 5});  // a miss, its damage, the point
    const eng::Vec3 at = lanes->AttackMethod(hero, z, true, nullptr, Monster::EBeHitType::Default);
    EXPECT_EQ(at, z->GetBloodPoint(slot == 1 || slot == 4 ? 2 : 5));
    engine->DestroyImmediate(hero->GetObject());
    PlayerData::Instance()->MercenaryDic.clear();
  }
}

TEST_F(FireTest, AHeadShotTakesTheCurrentHitPointsWhateverTheShield) {
  Hero* hero = MakeHero();
  hero->heroFightData()->val_headshotC1 = 0.01f;
  hero->heroFightData()->headShotValue = 50;
  Monster* z = Zombie(3, 10, 905);  // shield 100, 60 hit points: a = 0.1, a x b = 10, rate 0.2
  z->HP = 37;
  ScriptRandom({Draw(0.1), Draw(0.0), Draw(0.26)});
  lanes->AttackMethod(hero, z, true, nullptr, Monster::EBeHitType::Default);
  EXPECT_EQ(lanes->attackTpye, EAttackType::HeadShot);
  Seconds(0.5);
  EXPECT_LE(z->HP, 0);
  EXPECT_EQ(hero->heroFightData()->Statisitcs->headShotCount, 1);
}

TEST_F(FireTest, MeleeBlowsUseTheBladeOrTheFists) {
  struct {
    AttackType type;
    int32_t damage;  // shield 50 over penetration 10, u = 0.952
  } const cases[] = {{AttackType::Dao, 58}, {AttackType::ShouQiang, 39}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Hero* hero = MakeHero(c.type);
    ScriptRandom({Draw(0.26)});
    EXPECT_EQ(hero->heroFightData()->GetHitVal(50, true), c.damage);
  }
}

TEST_F(FireTest, MosterBombSkipsZombiesThatAreGone) {
  Hero* hero = MakeHero();
  Monster* a = Zombie(2, 10);
  Monster* b = Zombie(3, 10);
  a->monsterData.reset();  // faded away
  ScriptRandom({Draw(0.1), Draw(0.0), Draw(0.26)});
  lanes->MosterBomb({nullptr, a, b}, hero);
  EXPECT_EQ(lanes->attackTpye, EAttackType::Normal);
  // Exactly one roll counted: 2 x 0.5 x 1 x 100.
  EXPECT_FLOAT_EQ(battle->MAccountVa->DesingerHeroList["Hero1001"].TheroyDMG, 100);
  EXPECT_EQ(lanes->AttackMethod(hero, nullptr, true, nullptr, Monster::EBeHitType::Default), eng::Vec3{});
  EXPECT_EQ(lanes->AttackMethod(hero, a, true, nullptr, Monster::EBeHitType::Default), eng::Vec3{});
  EXPECT_FLOAT_EQ(battle->MAccountVa->DesingerHeroList["Hero1001"].TheroyDMG, 100);
}

// ---- Fire ----

TEST_F(FireTest, AShotSpendsBulletsOnlyWhenThereAreEnough) {
  Hero* hero = MakeHero();
  hero->heroFightData()->AmmoCost = 3;
  PlayerData::Instance()->BasicData.Bullets(5);
  Monster* z = Zombie(3, 10);
  const int32_t before = z->HP;
  // Each roll ends with its blood point, then the tracer draws its gap.
  ScriptRandom({Draw(0.1), Draw(0.9), Draw(0.26), 0, 0, Draw(0.1), Draw(0.9), Draw(0.26), 0, 0});
  lanes->HeroFire(hero, true);
  lanes->HeroFire(hero, true);  // 2 left: not spent, still shot
  EXPECT_EQ(PlayerData::Instance()->BasicData.Bullets(), 2);
  EXPECT_EQ(battle->AmmoCostAll, 3);
  EXPECT_THAT(fight->bullets, ::testing::ElementsAre(2));
  Seconds(0.5);
  EXPECT_EQ(before - z->HP, 2 * 96);
}

TEST_F(FireTest, AShotgunFillsTheLanesWithoutTargetsAtFullRange) {
  Hero* hero = MakeHero(AttackType::XianDan);
  Zombie(2, 10);
  Zombie(5, 12);
  ScriptRandom({Draw(0.9), Draw(0.26), 0, Draw(0.9), Draw(0.26), 0});
  lanes->HeroFire(hero, true);
  const std::vector<Tail*> tails = Tracers();
  ASSERT_EQ(tails.size(), 7u);
  const float x = NormalStageData::McyPos(2).x;
  std::vector<int> fullRange;
  for (int lane : {1, 3, 4, 6, 7}) {
    const eng::Vec3 line = NormalStageData::LinePos(lane);
    const eng::Vec3 end{x + 30, line.y + 1.5f, line.z};
    for (Tail* t : tails)
      if (eng::Vec3::Distance(t->aimedAt(), end) < 1e-4f) fullRange.push_back(lane);
  }
  EXPECT_THAT(fullRange, ::testing::ElementsAre(1, 3, 4, 6, 7));
  EXPECT_THAT(Played(), ::testing::Contains("SoundShotGun"));
  Seconds(2.1);
  EXPECT_TRUE(Tracers().empty());  // back in their pool
}

TEST_F(FireTest, WithNoZombieLeftAPistolAimsAtTheOriginAndABurstDrawsNothing) {
  struct {
    AttackType type;
    const char* sound;
    size_t tracers;
  } const cases[] = {{AttackType::ShouQiang, "SoundPistol", 1}, {AttackType::ChonFeng, "SoundRifle", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sound);
    Hero* hero = MakeHero(c.type);
    lanes->HeroFire(hero, true);
    EXPECT_EQ(Played().back(), c.sound);
    const std::vector<Tail*> tails = Tracers();
    ASSERT_EQ(tails.size(), c.tracers);
    if (c.tracers == 0) continue;
    EXPECT_EQ(tails[0]->aimedAt(), eng::Vec3{});
    EXPECT_TRUE(tails[0]->flying());  // the origin lies more than 3 ahead of slot 2
    Seconds(2.1);
  }
}

TEST_F(FireTest, AGrenadeRollsOnItsLaunchTargetsWhenItLands) {
  struct {
    int32_t hero;
    const char* shell;
    bool sound;
  } const cases[] = {{1001, "LiuDanTou", true}, {1012, "pistol", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hero);
    Hero* hero = MakeHero(AttackType::LiuDan, c.hero);
    // Thrown from chest height, as from the models' fire point: from the
    // feet, below the lane floor, it would land at once.
    hero->GetObject()->transform().SetPosition(NormalStageData::McyPos(2) + eng::Vec3{0, 1.15f, 0});
    Monster* z = Zombie(4, 6);
    Seconds(3);  // past its spawn daze, which draws from the generator; then it only walks
    const int32_t before = z->HP;
    // Aim range, the aimed zombie, its spread 0, both speeds 8.
    ScriptRandom({Draw(0.5), 0, Draw(0.5), Draw(0.0), Draw(0.0)});
    const size_t soundsBefore = Played().size();
    lanes->HeroFire(hero, true);
    const std::vector<std::string> played = Played();
    const bool launchSound = std::find(played.begin() + static_cast<long>(soundsBefore), played.end(),
                                       "SoundGrenadeLauncher") != played.end();
    EXPECT_EQ(launchSound, c.sound);
    PhysicTailExplosion* shell = nullptr;
    for (eng::Object* o : engine->RootObjects())
      if (o->ActiveSelf() && o->Name() == c.shell) shell = o->GetComponents<PhysicTailExplosion>().back();
    ASSERT_NE(shell, nullptr);
    Seconds(0.5);  // of about a second of flight
    EXPECT_FALSE(shell->landed());
    EXPECT_EQ(z->HP, before);
    ScriptRandom({Draw(0.1), Draw(0.9), Draw(0.26)});  // the roll at landing
    Seconds(1.5);
    EXPECT_TRUE(shell->landed());
    EXPECT_EQ(before - z->HP, 96);
    lanes->allZombie[4].clear();
  }
}

}  // namespace

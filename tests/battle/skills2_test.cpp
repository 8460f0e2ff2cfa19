// The skills of heroes 1013-1025 on zombies placed by hand in their lanes,
// every draw scripted, frames stepped one physics step at a time. Bombs are
// set off by calling their landing handlers, so a test controls which list a
// landing strikes and when.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/Hero.h"
#include "battle/units/PhysicTailExplosion.h"
#include "config/MonsterConfig.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/TableOverride.h"

namespace {

using ::testing::IsEmpty;

using mftest::Draw;

// 950 stands any number of hits; 951 falls to one.
constexpr const char* kRows = R"(<Items>
  <Item ID="950" Name="wall" MonsterRes="1" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="1000000"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0" Speed="0" EXP="0" Rage="1" />
  <Item ID="951" Name="frail" MonsterRes="1" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="50"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0" Speed="0" EXP="0" Rage="1" />
</Items>)";

constexpr int32_t kWall = 950;
constexpr int32_t kFrail = 951;
constexpr int32_t kWallHp = 1000000;

// Paths of templates that exist, standing in for a skill's effects.
const std::vector<std::string> kExtras{"smoke", "Effects/zhadan_dantou", "Effects/T_dabao"};

class Skills2Test : public mftest::BattleTest {
 protected:
  Skills2Test() {
    mftest::OverrideTable<MonsterConfig>(tables, kRows);
    PlayerData::RestData();
    lanes = fightLogic->AddComponent<MonsterManager>();
    battle->MMonsterManager = lanes;
    fightLogic->AddComponent<EmotionBuff>();
  }
  ~Skills2Test() override { PlayerData::RestData(); }

  // A zombie of `row` standing at x in `lane` (at the lane's height), at the
  // back of the lane; its death takes it out of the lane.
  Monster* Put(int lane, float x, int32_t row = kWall) {
    const eng::Vec3 line = NormalStageData::LinePos(lane);
    Monster* z = SpawnZombie(row, {x, line.y, line.z});
    if (!z) return nullptr;
    // Standing still: its idle wait would take draws meant for the skills.
    z->StopAllRoutines();
    z->Path(lane);
    MonsterManager* l = lanes;
    z->EDead = [l](Monster* m) {
      for (auto& [key, list] : l->allZombie) list.erase(std::remove(list.begin(), list.end(), m), list.end());
    };
    lanes->allZombie[lane].push_back(z);
    return z;
  }

  // A hero in `slot` whose skill reads `parm`; its shots always hit, never
  // crit, deal 1000 before the spread, reach 20 and pierce nothing.
  Hero* PlaceHero(int32_t slot, int32_t skill, const std::string& parm, int32_t mercenary = 1001) {
    MercenaryData& m = PlayerData::Instance()->MercenaryDic[mercenary];
    m.SetMercenaryData(mercenary, 0, 10, 1, 100, 0, 0, 0, {});
    eng::Object* o = engine->CreateObject("Hero" + std::to_string(slot));
    o->SetTag("Mercenary");
    o->transform().SetPosition(NormalStageData::McyPos(slot));
    Hero* h = o->AddComponent<Hero>();
    h->pos(slot);
    h->InitData(mercenary);
    HeroFightData& d = *h->heroFightData();
    d.Hero = skill;
    d._weaponAttack = 1000;
    d._meleeAttack = 1000;
    d.weaponPenetration = 0;
    d.hitValue = 1000000;
    d.meleeHitValue = 1000000;
    d._critlcalRate = 0;
    d.headShotValue = 0;
    d.AttackRange = 20;
    d.SkillParm = parm;
    d.SkillEffectExtra = kExtras;
    return h;
  }

  // The draws of one roll that hits as a plain hit with the spread at 1:
  // the hit, the kind, the spread and (for a full roll) the hit point.
  static void Roll(std::deque<uint32_t>& d, bool point = true) {
    d.insert(d.end(), {Draw(0), Draw(1), Draw(0.5)});
    if (point) d.push_back(0);
  }
  // Hit points lost so far.
  static int32_t Lost(const Monster* z) { return kWallHp - z->HP; }

  // Sets off the bomb on `obj` as if it landed: its handlers run once.
  static void Land(eng::Object* obj) {
    auto* bomb = obj->GetComponent<PhysicTailExplosion>();
    ASSERT_NE(bomb, nullptr);
    auto handlers = std::move(bomb->AfterExplosion);
    bomb->AfterExplosion.clear();
    for (auto& h : handlers) h();
  }
  // Active objects carrying a bomb, in creation order.
  std::vector<eng::Object*> Bombs() const {
    std::vector<eng::Object*> out;
    for (eng::Object* o : engine->RootObjects())
      if (o->ActiveSelf() && o->GetComponent<PhysicTailExplosion>()) out.push_back(o);
    return out;
  }

  // Whether an active object named `name` hangs under the hero.
  static bool Shows(const Hero* h, const std::string& name) {
    std::vector<eng::Object*> open{h->GetObject()};
    while (!open.empty()) {
      eng::Object* o = open.back();
      open.pop_back();
      if (o != h->GetObject() && o->Name() == name && o->ActiveInHierarchy()) return true;
      open.insert(open.end(), o->Children().begin(), o->Children().end());
    }
    return false;
  }

  MonsterManager* lanes = nullptr;
};

// ---- Hero 1013: piercing shot ----

TEST_F(Skills2Test, PiercingShotHalvesPerZombieAndPutsTheAttackBackExactly) {
  Monster* a = Put(4, 2);
  Monster* b = Put(4, 3);
  Monster* c = Put(4, 4);
  Monster* elsewhere = Put(2, 5);
  Hero* h = PlaceHero(0, 1013, "0|0|0.5");
  h->heroFightData()->AttackBuff(1.3f);
  std::deque<uint32_t> d;
  for (int i = 0; i < 3; ++i) Roll(d, false);
  ScriptRandom(d);

  lanes->Hero1013Skill(h);

  // trunc(1000 x 1.3 x 0.5^i), the spread at 1.
  EXPECT_EQ(Lost(a), 1300);
  EXPECT_EQ(Lost(b), 650);
  EXPECT_EQ(Lost(c), 325);
  EXPECT_EQ(Lost(elsewhere), 0) << "only the front-most zombie's lane";
  EXPECT_EQ(h->heroFightData()->AttackBuff(), 1.3f) << "the value itself, not divided back";
}

// ---- Hero 1023: double burst ----

TEST_F(Skills2Test, DoubleBurstHoldsItsHitFactorOverARunOfThreeUsesPerTrigger) {
  Monster* z = Put(3, 4);
  Hero* h = PlaceHero(0, 1023, "0|1.5|6");
  HeroFightData& data = *h->heroFightData();
  data.HitRateBuff(1.2f);
  // Each use: two guns, each a query (aim, miss height, miss depth), a roll
  // and a tracer.
  std::deque<uint32_t> d;
  for (int use = 0; use < 6; ++use)
    for (int gun = 0; gun < 2; ++gun) {
      d.insert(d.end(), {Draw(0), Draw(0.5), Draw(0.5)});
      Roll(d);
      d.push_back(0);  // the tracer's gap
    }
  ScriptRandom(d);

  const int32_t perTrigger = 6 / 2;
  for (int i = 0; i < perTrigger; ++i) lanes->Hero1023Skill(h);
  EXPECT_EQ(lanes->hero1023SkillCount, 3);
  EXPECT_FLOAT_EQ(data.HitRateBuff(), 1.2f * 1.5f) << "the factor stays on between triggers";
  Seconds(1);
  for (int i = 0; i < perTrigger; ++i) {
    lanes->Hero1023Skill(h);
    if (i < perTrigger - 1) {
      EXPECT_FLOAT_EQ(data.HitRateBuff(), 1.2f * 1.5f) << "not compounded by use " << i;
    }
  }
  EXPECT_EQ(lanes->hero1023SkillCount, 0);
  EXPECT_FLOAT_EQ(data.HitRateBuff(), 1.2f) << "the use that ends the run takes the factor off";
  EXPECT_EQ(Lost(z), 12 * 1000) << "two shots per use";
  const auto played = Played();
  EXPECT_EQ(std::count(played.begin(), played.end(), "SoundRifle"), 6);
}

TEST_F(Skills2Test, DoubleBurstEndsItsRunOnEitherEarlyExit) {
  struct Case {
    const char* name;
    bool zombie;  // a frail zombie that the first gun fells, so the second finds nobody
  };
  for (const Case c : {Case{"no zombie for the first gun", false}, Case{"none left for the second gun", true}}) {
    SCOPED_TRACE(c.name);
    Hero* h = PlaceHero(0, 1023, "0|2|2");
    HeroFightData& data = *h->heroFightData();
    lanes->hero1023SkillCount = 0;
    for (int run = 0; run < 3; ++run) {
      std::deque<uint32_t> d;
      if (c.zombie) {
        Put(5, 3, kFrail);
        d.insert(d.end(), {Draw(0), Draw(0.5), Draw(0.5)});
        Roll(d);
      }
      ScriptRandom(d);
      lanes->Hero1023Skill(h);
      EXPECT_EQ(lanes->hero1023SkillCount, 1);
      EXPECT_FLOAT_EQ(data.HitRateBuff(), 2) << "run " << run;
      if (c.zombie) Put(5, 3, kFrail);
      ScriptRandom(d);
      lanes->Hero1023Skill(h);
      EXPECT_EQ(lanes->hero1023SkillCount, 0);
      EXPECT_FLOAT_EQ(data.HitRateBuff(), 1) << "run " << run << ": divided back at 0 on the early exit";
    }
    for (auto& [lane, list] : lanes->allZombie) EXPECT_THAT(list, IsEmpty()) << "lane " << lane;
  }
}

// ---- Timed buffs: units of their durations and factors ----

TEST_F(Skills2Test, BuffSkillsReadTheirDurationAndFactorUnits) {
  struct Case {
    int32_t skill;
    const char* parm;
    float hit, attack;  // factors while the buff runs
    double seconds;     // its length
  };
  const Case cases[] = {
      {1018, "0|1500|3", 1.5f, 1, 3},      // thousandths and seconds
      {1015, "0|3000|1.5|2", 1.5f, 2, 3},  // ms and plain factors
      {1024, "0|2|3000", 1, 2, 3},         // factor, then ms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    Hero* h = PlaceHero(0, c.skill, c.parm);
    HeroFightData& data = *h->heroFightData();
    if (c.skill == 1018) lanes->Hero1018Skill(h);
    if (c.skill == 1015) lanes->Hero1015Skill(h);
    if (c.skill == 1024) lanes->Hero1024Skill(h);
    EXPECT_FLOAT_EQ(data.HitRateBuff(), c.hit);
    EXPECT_FLOAT_EQ(data.AttackBuff(), c.attack);
    Seconds(c.seconds - 0.1);
    EXPECT_FLOAT_EQ(data.HitRateBuff(), c.hit) << "still on before its length";
    EXPECT_FLOAT_EQ(data.AttackBuff(), c.attack);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(data.HitRateBuff(), 1) << "off after its length";
    EXPECT_FLOAT_EQ(data.AttackBuff(), 1);
    eng::DestroyImmediate(h->GetObject());
  }
}

TEST_F(Skills2Test, TheSongLiftsEveryOtherHeroAndTheTeamBuffEveryone) {
  Hero* singer = PlaceHero(0, 1016, "0|0|2|1.5", 1001);
  Hero* other = PlaceHero(1, 1001, "0", 1002);
  lanes->Hero1016Skill(singer, 4);
  EXPECT_FLOAT_EQ(other->heroFightData()->CriticalBuff(), 2);
  EXPECT_FLOAT_EQ(other->heroFightData()->AttackBuff(), 1.5f);
  EXPECT_FLOAT_EQ(singer->heroFightData()->AttackBuff(), 1) << "the singer sings for the others";
  EXPECT_THAT(Played(), ::testing::Contains("SoundSinging"));
  EXPECT_TRUE(Shows(other, "smoke")) << "the first field of the extra effects";
  EXPECT_FALSE(Shows(singer, "smoke"));
  Seconds(4.1);
  EXPECT_FLOAT_EQ(other->heroFightData()->AttackBuff(), 1);

  Hero* leader = PlaceHero(2, 1024, "0|1.25|1000", 1003);
  lanes->Hero1024Skill(leader);
  for (Hero* h : {singer, other, leader}) EXPECT_FLOAT_EQ(h->heroFightData()->AttackBuff(), 1.25f);
}

// ---- Hero 1014: burning zones ----

class BurningZoneTest : public Skills2Test {
 protected:
  // f1 radius 2, f2 attack 1, burn 1000 ms, tick 500 ms, factor 0.1, zone 1000 ms.
  static constexpr const char* kParm = "0|2|1|1000|500|0.1|1000";

  // Throws one fire bomb at `aimed` (its only zombie in range) and lands it.
  eng::Object* ThrowAndLand(Hero* h, Monster* aimed, const std::function<void()>& beforeLanding = {}) {
    std::deque<uint32_t> d{Draw(0), 0, Draw(0.5)};  // aim: spot, pick, offset 0
    d.insert(d.end(), {Draw(0), Draw(0)});          // launch velocity
    Roll(d);
    d.push_back(Draw(0.5));  // the burn's spread
    ScriptRandom(d);
    const size_t before = Bombs().size();
    lanes->Hero1014Skill(h);
    const auto bombs = Bombs();
    EXPECT_EQ(bombs.size(), before + 1);
    (void)aimed;
    if (bombs.empty()) return nullptr;
    eng::Object* bomb = bombs.back();
    if (beforeLanding) beforeLanding();
    Land(bomb);
    return bomb;
  }
};

TEST_F(BurningZoneTest, ALandingBurnsItsTargetsAndLeavesAZone) {
  Monster* z = Put(3, 4);
  Hero* h = PlaceHero(0, 1014, kParm);
  eng::Object* bomb = ThrowAndLand(h, z);
  ASSERT_NE(bomb, nullptr);
  EXPECT_FLOAT_EQ(bomb->transform().localScale.x, 186.3f);
  EXPECT_EQ(Lost(z), 1000) << "the roll";
  EXPECT_TRUE(z->isBuringByHero1014);
  ASSERT_EQ(lanes->hero1014BombList.size(), 1u);
  const MonsterManager::Hero1014Bomb& zone = lanes->hero1014BombList.front();
  EXPECT_NEAR(zone.pos.x, 4, 1e-4);
  EXPECT_FLOAT_EQ(zone.keepTime, 1);
  EXPECT_FLOAT_EQ(zone.radius, 2);
  EXPECT_FLOAT_EQ(zone.intervalTime, 0.5f);
  EXPECT_FLOAT_EQ(zone.allTime, 1);
  EXPECT_FLOAT_EQ(zone.dmgmutp, 0.1f);
  EXPECT_EQ(zone.effect, nullptr);
  EXPECT_THAT(Played(), ::testing::Contains("SoundBurning"));
}

TEST_F(BurningZoneTest, OneTickingRoutineForAllZonesAndANewOneAfterTheListEmptied) {
  Monster* z = Put(3, 4);
  Hero* h = PlaceHero(0, 1014, kParm);
  ThrowAndLand(h, z);
  // The landing's own call set the burn to 1 s; the routine's first pass added 1 s.
  const float afterFirst = z->Hero1014BuringTime;
  Step();
  EXPECT_FLOAT_EQ(z->Hero1014BuringTime - afterFirst, 1) << "one zone, one routine: 1 s per frame";

  // A second zone over the same zombie, made while the first burns.
  ThrowAndLand(h, z);
  ASSERT_EQ(lanes->hero1014BombList.size(), 2u);
  const float before = z->Hero1014BuringTime;
  Step();
  EXPECT_FLOAT_EQ(z->Hero1014BuringTime - before, 2) << "both zones reach it in one frame, from one routine";

  // Both zones run out; a frame after, the list is empty and the routine ends.
  Seconds(1.2);
  EXPECT_THAT(lanes->hero1014BombList, IsEmpty());
  const float settled = z->Hero1014BuringTime;
  Steps(3);
  EXPECT_FLOAT_EQ(z->Hero1014BuringTime, settled) << "no zone burns after its life";

  // A zone made now starts a fresh routine.
  ThrowAndLand(h, z);
  const float fresh = z->Hero1014BuringTime;
  Step();
  EXPECT_GT(z->Hero1014BuringTime, fresh) << "the new zone ticks";
}

TEST_F(BurningZoneTest, AZombieFelledInFlightIsSkippedAtTheLanding) {
  Monster* z = Put(3, 4);
  Monster* frail = Put(2, 4.3f, kFrail);  // listed ahead of z
  Hero* h = PlaceHero(0, 1014, kParm);
  ThrowAndLand(h, z, [&] {
    frail->MonsterBeHit(nullptr, EAttackType::Normal, 100, "", {}, nullptr, Monster::EBeHitType::Default, 1);
    ASSERT_EQ(frail->HP, 0);
  });
  EXPECT_FALSE(frail->isBuringByHero1014) << "a fallen body takes no burn";
  EXPECT_EQ(Lost(z), 1000) << "the standing one takes its scripted roll";
}

TEST_F(BurningZoneTest, AZombieOutsideTheRadiusIsNotBurnt) {
  Monster* z = Put(3, 4);
  Hero* h = PlaceHero(0, 1014, kParm);
  ThrowAndLand(h, z);
  Monster* far = Put(3, 6.5f);
  Steps(3);
  EXPECT_FALSE(far->isBuringByHero1014) << "2.5 from the centre, radius 2";
}

// ---- Hero 1019: three blows over the routine ----

TEST_F(Skills2Test, TripleBlowHoldsItsFactorForTheRunAndPassesItsTimes) {
  Monster* z = Put(2, 3);
  Hero* h = PlaceHero(0, 1019, "0|2");
  std::deque<uint32_t> d;
  for (int i = 0; i < 3; ++i) Roll(d);
  ScriptRandom(d);
  lanes->Hero1019Skill(h);
  EXPECT_FLOAT_EQ(h->heroFightData()->AttackBuff(), 2);
  EXPECT_EQ(Lost(z), 0) << "the first blow comes after 0.2133 s";
  Seconds(0.3);
  EXPECT_FLOAT_EQ(h->heroFightData()->AttackBuff(), 2) << "the ordinary shots carry it too";
  Seconds(1.4);
  EXPECT_FLOAT_EQ(h->heroFightData()->AttackBuff(), 1) << "off after 1.5883 s";
  Seconds(3);
  EXPECT_EQ(Lost(z), 3 * 2000) << "three blows at twice the attack, landing in their parts";
}

// ---- Hero 1022: barrage ----

TEST_F(Skills2Test, BarrageLaunchesItsShellsAfterUnpausedGapsAndEachStrikesItsOwnList) {
  Monster* first = Put(4, 5);
  Hero* h = PlaceHero(0, 1022, "0|3|2|1|0");
  // Per shell: aim (spot, pick, offset), start point, velocity, then the gap.
  std::deque<uint32_t> d;
  const double gaps[] = {0.25, 0.5, 0};  // 0.5 s, 1 s, none
  const auto shell = [&](double g) {
    d.insert(d.end(), {Draw(0), 0, Draw(0.5), Draw(0), Draw(0), Draw(0), Draw(0), Draw(g)});
  };
  shell(gaps[0]);
  ScriptRandom(d);
  // Each shell's landing is held back here and set off by the test.
  std::vector<std::vector<PhysicTailExplosion::LiuDanOver>> landings;
  const auto collect = [&] {
    for (eng::Object* o : Bombs())
      if (auto* b = o->GetComponent<PhysicTailExplosion>(); !b->AfterExplosion.empty()) {
        landings.push_back(std::move(b->AfterExplosion));
        b->AfterExplosion.clear();
      }
  };
  const auto stepFor = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / StepLength() + 0.5); ++i) {
      Step();
      collect();
    }
  };
  lanes->Hero1022Skill(h, 0);
  collect();
  ASSERT_EQ(landings.size(), 1u) << "the first shell goes at once";

  Monster* second = Put(5, 5);  // after the first shell's list was chosen
  d.clear();
  shell(gaps[1]);
  shell(gaps[2]);
  ScriptRandom(d);
  lanes->battlePause = true;
  stepFor(2);
  EXPECT_EQ(landings.size(), 1u) << "paused frames do not count";
  lanes->battlePause = false;
  stepFor(0.44);
  EXPECT_EQ(landings.size(), 1u);
  stepFor(0.1);
  ASSERT_EQ(landings.size(), 2u) << "0.5 s of unpaused frames later";
  stepFor(1.1);
  ASSERT_EQ(landings.size(), 3u);

  std::deque<uint32_t> rolls;
  for (int i = 0; i < 3; ++i) Roll(rolls);
  ScriptRandom(rolls);
  for (auto& f : landings[0]) f();
  EXPECT_EQ(Lost(first), 2000) << "the shell's factor 2";
  EXPECT_EQ(Lost(second), 0) << "the first shell strikes the list chosen at its launch";
  EXPECT_FLOAT_EQ(h->heroFightData()->AttackBuff(), 1);
  for (auto& f : landings[1]) f();
  EXPECT_EQ(Lost(first), 4000);
  EXPECT_EQ(Lost(second), 2000);
}

// ---- Hero 1021: split warheads ----

TEST_F(Skills2Test, WarheadsCarryTheAttackFactorWhenTheyLand) {
  Monster* z = Put(4, 6);
  Hero* h = PlaceHero(0, 1021, "0|3|0|1.5");
  ScriptRandom({0});  // the aimed zombie
  lanes->Hero1021Skill(h);
  SplitPhysicTailExplosion* split = nullptr;
  for (eng::Object* o : engine->RootObjects())
    if (auto* s = o->GetComponent<SplitPhysicTailExplosion>()) split = s;
  ASSERT_NE(split, nullptr);
  std::deque<uint32_t> rolls;
  for (int i = 0; i < 3; ++i) Roll(rolls);
  ScriptRandom(rolls);
  auto handlers = std::move(split->AfterExplosion);
  split->AfterExplosion.clear();
  const eng::Weak<eng::Object> carrier(split->GetObject());
  split->AfterExplosion.push_back([] {});
  for (auto& f : handlers) f();
  Step();
  EXPECT_TRUE(carrier) << "its later warheads are still in the air";
  Seconds(split->time * 0.75 + 1.05);
  EXPECT_FALSE(carrier) << "the unpooled carrier goes once its warheads are down";
  EXPECT_GE(Lost(z), 3000) << "at least the warhead on the aimed x";
  EXPECT_EQ(Lost(z) % 3000, 0) << "each warhead hit three times the attack";
  EXPECT_FLOAT_EQ(h->heroFightData()->AttackBuff(), 1);
}

// ---- Hero 1017: ground slam ----

TEST_F(Skills2Test, GroundSlamStunsAndRollsEveryZombieNearTheStation) {
  const eng::Vec3 station = NormalStageData::McyPos(0);
  Monster* near = Put(4, station.x + 1.5f);
  Monster* far = Put(4, station.x + 5);
  Hero* h = PlaceHero(0, 1017, "0|3|1500|2");
  std::deque<uint32_t> d;
  Roll(d);
  ScriptRandom(d);
  lanes->Hero1017Skill(h);
  EXPECT_FLOAT_EQ(near->beHero1017HitTime, 1.5f);
  EXPECT_EQ(Lost(near), 2000);
  EXPECT_EQ(far->beHero1017HitTime, 0);
  EXPECT_EQ(Lost(far), 0);
  EXPECT_FLOAT_EQ(h->heroFightData()->AttackBuff(), 1);
  EXPECT_THAT(Played(), ::testing::Contains("SoundShakeLand"));
}

// ---- Hero 1025: chain lightning ----

TEST_F(Skills2Test, ChainLightningFillsItsTargetsRecordAndSoundsWithOrWithoutOne) {
  Hero* h = PlaceHero(0, 1025, "0|300|4|0.8|0.5|1.5|3");
  const size_t before = Played().size();
  lanes->Hero1025Skill(h);
  ASSERT_EQ(Played().size(), before + 1);
  EXPECT_EQ(Played().back(), "SoundElectricShock") << "no target: only the sound";

  Monster* z = Put(6, 3);
  std::deque<uint32_t> d{0};  // the blood point
  Roll(d);
  ScriptRandom(d);
  lanes->Hero1025Skill(h);
  const Monster::Hero1025SkillData& chain = z->hero1025Skill;
  EXPECT_EQ(chain.times, 4);
  EXPECT_FLOAT_EQ(chain.intervalTime, 0.3f);
  EXPECT_FLOAT_EQ(chain.rate, 0.8f);
  EXPECT_FLOAT_EQ(chain.rateDecrease, 0.5f);
  EXPECT_FLOAT_EQ(chain.range, 3);
  EXPECT_EQ(chain.hero.Get(), h);
  EXPECT_EQ(Lost(z), 1500) << "the attack factor 1.5";
  EXPECT_EQ(h->heroFightData()->AttackBuff(), 1);
}

// ---- The dispatcher reaches these skills ----

TEST_F(Skills2Test, TheDispatcherCountsAndRunsTheseSkills) {
  Monster* a = Put(4, 2);
  Hero* h = PlaceHero(0, 1013, "0|0|0.5");
  std::deque<uint32_t> d;
  Roll(d, false);
  ScriptRandom(d);
  lanes->HeroSkill(h, 1013, 0);
  EXPECT_EQ(lanes->skillCount, 1);
  EXPECT_EQ(Lost(a), 1000);
}

}  // namespace

// The timed skill buffs and the skills of heroes 1001-1012: frames stepped
// one physics step at a time, draws scripted, zombies placed by hand in the
// lanes, effects taken from the real templates.
#include <gmock/gmock.h>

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
#include "battle/units/Tail.h"
#include "config/ConfigConfig.h"
#include "config/MonsterConfig.h"
#include "core/ResourceManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/TableOverride.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

using mftest::Draw;

// A tracer that keeps where it was asked to fly.
class RecordingTail : public eng::Component, public ITail {
 public:
  eng::Vec3 FromPos() const override { return stored[0]; }
  void FromPos(eng::Vec3 v) override { stored[0] = v; }
  eng::Vec3 ToPos() const override { return stored[1]; }
  void ToPos(eng::Vec3 v) override { stored[1] = v; }
  // Records the flight instead of making it. Only the last flight is kept, and `calls` tells
  // whether there was one at all.
  void SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) override {
    from = form;
    this->to = to;
    range = attackRange;
    ++calls;
  }
  // What SetPos was given. The plain setters write to `stored` instead, so the two ways of placing
  // a tracer cannot be mistaken for each other.
  eng::Vec3 from{}, to{};
  eng::Vec3 stored[2]{};
  float range = 0;
  int calls = 0;
};

// Fixture with the monster manager and the buff component on one object. Skills are started
// through HeroSkill, the manager's dispatcher. What they show is read from the pooled objects in
// the scene, and what they change from the hero's fight data.
class SkillsTest : public mftest::BattleTest {
 protected:
  SkillsTest() {
    PlayerData::RestData();
    buffs = fightLogic->AddComponent<EmotionBuff>();
    lanes = fightLogic->AddComponent<MonsterManager>();
    // The manager is handed its buff component here by hand.
    lanes->buffManager = buffs;
    battle->MMonsterManager = lanes;
  }
  ~SkillsTest() override { PlayerData::RestData(); }

  // A hero tagged as the battle's mercenaries are, in formation slot `slot`,
  // with skill parameters `parm` and extra effects that have templates.
  Hero* MakeHero(int32_t id, const std::string& parm, int32_t slot = 2) {
    // Every hero is built on the record of 1001, and a second hero finds that entry already there.
    // The hero under test is made by overwriting the fight data further down, so no skill needs a
    // record of its own.
    MercenaryData data;
    data.SetMercenaryData(1001, 0, 0, 0, 100000, 0, 0, 0, {101});
    PlayerData::Instance()->MercenaryDic.emplace(1001, std::move(data));
    eng::Object* obj = engine->CreateObject("hero" + std::to_string(slot));
    obj->SetTag("Mercenary");
    Hero* hero = obj->AddComponent<Hero>();
    hero->InitData(1001);
    hero->pos(slot);
    // Overwritten after InitData, so that initialising cannot put the values of 1001 back.
    HeroFightData& d = *hero->heroFightData();
    d.Hero = id;
    d.SkillParm = parm;
    d.SkillEffect = "smoke";
    // Skills pick from this list by position: the tests find muzzle effects, traps and 1012's bomb
    // under the first name and 1006's tracers under the second.
    d.SkillEffectExtra = {"flare_a", "flare_b", "smoke"};
    d.AttackRange = 10;
    return hero;
  }

  // A bare zombie without a monster row, placed on its lane's line at `x`. It serves the tests
  // that look at targets, marks and effects; those that check damage spawn real ones.
  Monster* Put(int lane, float x) {
    eng::Object* obj = engine->CreateObject("zombie" + std::to_string(++made));
    const eng::Vec3 line = NormalStageData::LinePos(lane);
    obj->transform().SetPosition(eng::Vec3{x, line.y, line.z});
    obj->AddComponent<eng::Animation>();
    Monster* m = obj->AddComponent<Monster>();
    m->Path(lane);
    // Enough to survive whatever a skill does to it, so it stays a valid target.
    m->HP = 1000000;
    lanes->allZombie[lane].push_back(m);
    return m;
  }

  // Live (active) objects named `name`, at the root of the scene.
  std::vector<eng::Object*> Active(const std::string& name) const {
    std::vector<eng::Object*> out;
    for (eng::Object* o : engine->RootObjects())
      if (o->Name() == name && o->ActiveSelf()) out.push_back(o);
    return out;
  }

  // Fills the pool of `path` with `n` given-back entries that record their
  // tracer flight.
  std::vector<RecordingTail*> RecordingTracers(const std::string& path, int n) {
    // All entries are held until the last one is made. Giving each back at once would let the pool
    // hand out the same entry again.
    std::vector<std::shared_ptr<MPoolObject>> taken;
    std::vector<RecordingTail*> tails;
    for (int i = 0; i < n; ++i) {
      taken.push_back(resources->PoolCreateObject(path));
      tails.push_back(taken.back()->obj.Get()->AddComponent<RecordingTail>());
    }
    for (auto& t : taken) resources->PoolDeleteObject(t, 0);
    return tails;
  }

  // Where the hero's slot stands, which is the x the skills measure their range from.
  float X(const Hero* hero) const { return NormalStageData::McyPos(hero->pos()).x; }

  EmotionBuff* buffs = nullptr;
  MonsterManager* lanes = nullptr;
  int made = 0;
};

// ---- Timed skill buffs ----

TEST_F(SkillsTest, EachSkillBuffHoldsItsFactorsForItsTimeThenUndoesThem) {
  using FD = HeroFightData;
  struct Case {
    const char* name;
    std::function<void(const std::shared_ptr<FD>&)> call;  // 2 s
    std::function<std::vector<float>(const FD&)> read;
    std::vector<float> during;  // from 1, 1, 0 and 0 before
  };
  // Reads the values in the order of `during`: the hit, attack and critical factors, which rest at
  // 1, then the reduce and reflect rates, which rest at 0.
  const auto buffs4 = [](const FD& d) {
    return std::vector<float>{d.HitRateBuff(), d.AttackBuff(), d.CriticalBuff(), d.DmgReduceRate, d.DmgRfcRate};
  };
  // The argument order differs between the calls: 1016 takes the critical factor before the attack
  // factor, 1015 the hit factor before the attack factor, and 1009 the reduce rate before the
  // reflect rate.
  const Case cases[] = {
      {"1002", [](auto& d) { EmotionBuff::SetHero1002SkillBuff({d}, 2, 1.5f); }, buffs4, {1.5f, 1, 1, 0, 0}},
      {"1024", [](auto& d) { EmotionBuff::SetHero1024SkillBuff({d}, 2, 1.3f); }, buffs4, {1, 1.3f, 1, 0, 0}},
      {"1016", [](auto& d) { EmotionBuff::SetHero1016SkillBuff({d}, 2, 1.7f, 1.2f); }, buffs4, {1, 1.2f, 1.7f, 0, 0}},
      {"1004", [](auto& d) { EmotionBuff::SetHero1004SkillBuff(d, 2, 2.5f); }, buffs4, {1, 2.5f, 1, 0, 0}},
      {"1018", [](auto& d) { EmotionBuff::SetHero1018SkillBuff(d, 2, 1.1f); }, buffs4, {1.1f, 1, 1, 0, 0}},
      {"1015", [](auto& d) { EmotionBuff::SetHero1015SkillBuff(d, 2, 1.4f, 1.6f); }, buffs4, {1.4f, 1.6f, 1, 0, 0}},
      {"1009", [](auto& d) { EmotionBuff::SetHero1009SkillBuff({d}, 2, 0.3f, 0.2f); }, buffs4, {1, 1, 1, 0.3f, 0.2f}},
  };
  for (const Case& c : cases) {
    MercenaryData m;
    m.SetMercenaryData(1001, 0, 0, 0, 10, 0, 0, 0, {});
    auto data = std::make_shared<FD>(m);
    c.call(data);
    EXPECT_THAT(c.read(*data), ::testing::Pointwise(::testing::FloatEq(), c.during)) << c.name << " at once";
    // The checks at 1.9 s and 2.1 s enclose the end at 2 s. By then the buff is idle again, so the
    // next case starts fresh.
    Seconds(1.9);
    EXPECT_THAT(c.read(*data), ::testing::Pointwise(::testing::FloatEq(), c.during)) << c.name << " at 1.9 s";
    Seconds(0.2);
    EXPECT_THAT(c.read(*data), ::testing::Pointwise(::testing::FloatEq(), std::vector<float>{1, 1, 1, 0, 0}))
        << c.name << " after 2 s";
  }
}

// One countdown serves all calls for a skill. The second call at 0.6 s moves the end from 1 s to
// 1.6 s, which is why the factor still holds at 1.5 s and is gone at 1.7 s.
TEST_F(SkillsTest, ACallWhileTheBuffRunsOnlyRestartsItsCountdown) {
  MercenaryData m;
  m.SetMercenaryData(1001, 0, 0, 0, 10, 0, 0, 0, {});
  auto first = std::make_shared<HeroFightData>(m);
  auto second = std::make_shared<HeroFightData>(m);
  EmotionBuff::SetHero1004SkillBuff(first, 1, 2);
  Seconds(0.6);
  EmotionBuff::SetHero1004SkillBuff(second, 1, 3);
  EXPECT_FLOAT_EQ(first->AttackBuff(), 2);  // not compounded
  EXPECT_FLOAT_EQ(second->AttackBuff(), 1);  // the new call's target is not used
  Seconds(0.9);                              // 1.5 s after the first call
  EXPECT_FLOAT_EQ(first->AttackBuff(), 2);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(first->AttackBuff(), 1);
  // Idle again: the next call starts a new buff.
  EmotionBuff::SetHero1004SkillBuff(second, 1, 3);
  EXPECT_FLOAT_EQ(second->AttackBuff(), 3);
}

// With the time scale at 0 game time stands still, so only a countdown on real time can have ended
// the buff of 1 s.
TEST_F(SkillsTest, SkillBuffsRunOnRealTimeThroughAPause) {
  MercenaryData m;
  m.SetMercenaryData(1001, 0, 0, 0, 10, 0, 0, 0, {});
  auto data = std::make_shared<HeroFightData>(m);
  EmotionBuff::SetHero1018SkillBuff(data, 1, 1.5f);
  eng::Time::SetTimeScale(0);
  Frames(40);  // 1.33 s of real time, no game time
  eng::Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(data->HitRateBuff(), 1);
}

TEST_F(SkillsTest, EndingHero1016sBuffUndoesItAtTheNextCheck) {
  MercenaryData m;
  m.SetMercenaryData(1001, 0, 0, 0, 10, 0, 0, 0, {});
  auto a = std::make_shared<HeroFightData>(m);
  auto b = std::make_shared<HeroFightData>(m);
  // 30 s is far longer than the test runs, so the countdown cannot be what ends the buff.
  EmotionBuff::SetHero1016SkillBuff({a, b}, 30, 2, 4);
  EXPECT_FLOAT_EQ(b->CriticalBuff(), 2);
  Step();
  // Removal marks the buff as ended, and the running buff undoes its factors at the following
  // step, for every hero it was given. The start time 0 then means idle.
  EmotionBuff::RemoveHero1016Buff();
  EXPECT_TRUE(EmotionBuff::Hero1016BuffEnded());
  Step();
  for (const auto& d : {a, b}) {
    EXPECT_FLOAT_EQ(d->CriticalBuff(), 1);
    EXPECT_FLOAT_EQ(d->AttackBuff(), 1);
  }
  EXPECT_EQ(EmotionBuff::startTimeHero1016Skill, 0);
}

// ---- The dispatcher ----

TEST_F(SkillsTest, EveryDispatchIsCountedAndIdsWithoutASkillDoNothingElse) {
  Hero* hero = MakeHero(1020, "0.1|2|3");
  Monster* z = Put(3, 4);
  // The count goes up for every dispatch, whether or not the id has a skill. The factors 2 and 3
  // in the hero's parameters would show on the hero or the zombie if one ran.
  for (int32_t id : {1020, 1000, 1026, 0}) lanes->HeroSkill(hero, id, 1);
  EXPECT_EQ(lanes->skillCount, 4);
  EXPECT_FLOAT_EQ(hero->heroFightData()->AttackBuff(), 1);
  EXPECT_FALSE(z->BeHero1008Tag);
  EXPECT_FLOAT_EQ(z->hero1010Tag, 1);
  EXPECT_TRUE(Played().empty());
}

// For 1010 the second parameter is the number of zombies to mark and the third the factor they are
// given. 1008 marks a single zombie with a flag.
TEST_F(SkillsTest, MarkingSkillsTagTheirZombies) {
  Hero* marker = MakeHero(1010, "0.1|2|1.5", 1);
  Hero* dropper = MakeHero(1008, "0.1", 3);
  std::vector<Monster*> all = {Put(1, 3), Put(2, 5), Put(4, 6)};
  ScriptRandom({0, 2});  // 1010 picks the first and the last zombie
  lanes->HeroSkill(marker, 1010, 1);
  EXPECT_FLOAT_EQ(all[0]->hero1010Tag, 1.5f);
  EXPECT_FLOAT_EQ(all[1]->hero1010Tag, 1);
  EXPECT_FLOAT_EQ(all[2]->hero1010Tag, 1.5f);
  EXPECT_THAT(Played(), Contains("SoundDebuff"));

  // One draw for one target: index 1 of the three is the zombie in the middle.
  ScriptRandom({1});
  lanes->HeroSkill(dropper, 1008, 1);
  EXPECT_FALSE(all[0]->BeHero1008Tag);
  EXPECT_TRUE(all[1]->BeHero1008Tag);
  EXPECT_FALSE(all[2]->BeHero1008Tag);
  EXPECT_EQ(lanes->skillCount, 2);
}

TEST_F(SkillsTest, BuffSkillsReadTheirDurationsAndFactorsInTheirOwnUnits) {
  struct Case {
    int32_t id;
    const char* parm;
    float time;        // the trigger's duration
    float hit, attack, reduce, reflect;
    double lasts;      // seconds
  };
  // 1004 brings its own duration in milliseconds, 2000 for 2 s, and ignores the trigger's 9. 1009
  // does the opposite: it lasts the trigger's 3 s and its parameter 7 has no effect here.
  const Case cases[] = {
      {1004, "0.1|1.5|2000", 9, 1, 1.5f, 0, 0, 2},
      {1009, "0.1|7|0.25|0.5", 3, 1, 1, 0.25f, 0.5f, 3},
  };
  for (const Case& c : cases) {
    Hero* hero = MakeHero(c.id, c.parm);
    HeroFightData& d = *hero->heroFightData();
    lanes->HeroSkill(hero, c.id, c.time);
    EXPECT_FLOAT_EQ(d.HitRateBuff(), c.hit) << c.id;
    EXPECT_FLOAT_EQ(d.AttackBuff(), c.attack) << c.id;
    EXPECT_FLOAT_EQ(d.DmgReduceRate, c.reduce) << c.id;
    EXPECT_FLOAT_EQ(d.DmgRfcRate, c.reflect) << c.id;
    Seconds(c.lasts - 0.1);
    EXPECT_FLOAT_EQ(d.AttackBuff(), c.attack) << c.id << " just before its end";
    EXPECT_FLOAT_EQ(d.DmgReduceRate, c.reduce) << c.id << " just before its end";
    Seconds(0.2);
    EXPECT_FLOAT_EQ(d.AttackBuff(), 1) << c.id << " after its end";
    EXPECT_FLOAT_EQ(d.DmgReduceRate, 0) << c.id << " after its end";
    EXPECT_FLOAT_EQ(d.DmgRfcRate, 0) << c.id << " after its end";
    // The hero goes before the next case makes another one in the same slot.
    engine->DestroyImmediate(hero->GetObject());
  }
}

// The parameters are the hit factor 1.25 and 1500 ms. The second hero has a different id, so the
// buff cannot depend on which skill its target has.
TEST_F(SkillsTest, Hero1002BuffsAndShowsItsEffectOnEveryHeroIncludingItself) {
  Hero* caster = MakeHero(1002, "0.1|1.25|1500", 0);
  Hero* other = MakeHero(1001, "0.1|2", 4);
  lanes->HeroSkill(caster, 1002, 1);
  for (Hero* h : {caster, other}) {
    EXPECT_FLOAT_EQ(h->heroFightData()->HitRateBuff(), 1.25f);
    int shown = 0;
    // The effect hangs on the hero as a child, so it is counted there and not at the root. &&
    // binds before +=, so each active child of that name adds one.
    for (eng::Object* o : h->GetObject()->Children()) shown += o->Name() == "smoke" && o->ActiveSelf();
    EXPECT_EQ(shown, 1);
  }
  Seconds(1.6);
  EXPECT_FLOAT_EQ(caster->heroFightData()->HitRateBuff(), 1);
  EXPECT_FLOAT_EQ(other->heroFightData()->HitRateBuff(), 1);
}

// ---- Shots and blows ----

TEST_F(SkillsTest, AimedSkillsWithNoZombieOnlyShowTheirMuzzleEffect) {
  // Neither skill may leave a raised attack factor behind when it finds no target.
  for (int32_t id : {1003, 1007}) {
    Hero* hero = MakeHero(id, "0.1|0.5");
    const size_t before = Active("flare_a").size();
    lanes->HeroSkill(hero, id, 1);
    EXPECT_EQ(Active("flare_a").size(), before + 1) << id;
    EXPECT_FLOAT_EQ(hero->heroFightData()->AttackBuff(), 1) << id;
    Seconds(1.05);
    EXPECT_TRUE(Active("flare_a").empty()) << id << ": the muzzle effect goes back after 1 s";
    engine->DestroyImmediate(hero->GetObject());
  }
}

// Of the seven lanes two hold zombies, so seven tracers fly, five of them to x + 10, the end of
// the attack range, on their lane's line.
TEST_F(SkillsTest, Hero1006DrawsOneTracerPerHitLaneAndFullRangeTracersToTheEmptyLanes) {
  Hero* hero = MakeHero(1006, "0.1|1.3");
  const float x = X(hero);
  Put(3, x + 4);
  Put(3, x + 6);  // second in its lane: no tracer of its own
  Put(6, x + 5);
  // Eight recorders for seven expected flights: one tracer too many would still be recorded and
  // counted.
  std::vector<RecordingTail*> tails = RecordingTracers("flare_b", 8);
  lanes->HeroSkill(hero, 1006, 1);
  EXPECT_FLOAT_EQ(hero->heroFightData()->AttackBuff(), 1);
  int flown = 0;
  std::vector<int> emptyLanes;
  for (RecordingTail* t : tails) {
    flown += t->calls;
    // A recorder that never flew holds only zeros and has nothing to compare.
    if (t->calls == 0) continue;
    EXPECT_EQ(t->from, hero->GetFirePos(false));
    EXPECT_FLOAT_EQ(t->range, 10);
    for (int lane = 1; lane <= 7; ++lane) {
      const eng::Vec3 line = NormalStageData::LinePos(lane);
      if (t->to == eng::Vec3{x + 10, line.y, line.z}) emptyLanes.push_back(lane);
    }
  }
  EXPECT_EQ(flown, 7);
  EXPECT_THAT(emptyLanes, ::testing::UnorderedElementsAre(1, 2, 4, 5, 7));
  Seconds(2.05);
  EXPECT_TRUE(Active("flare_b").empty()) << "tracers go back after 2 s";
}

// These skills change the attack factor for the length of their blows. They must put back the
// value they found, not the resting value 1.
TEST_F(SkillsTest, AttackBracketsLeaveTheAttackExactlyAsItWas) {
  struct Case {
    int32_t id;
    const char* parm;
  };
  const Case cases[] = {
      {1001, "0.1|1.3"},
      {1006, "0.1|0.7"},
      {1011, "0.1|20|1.9|0|500|3"},
  };
  for (const Case& c : cases) {
    Hero* hero = MakeHero(c.id, c.parm);
    // Starting from 1.1 tells a restored factor from one that was reset to 1.
    hero->heroFightData()->AttackBuff(1.1f);
    Put(2, X(hero) + 3);
    Put(5, X(hero) + 4);
    lanes->HeroSkill(hero, c.id, 1);
    EXPECT_FLOAT_EQ(hero->heroFightData()->AttackBuff(), 1.1f) << c.id;
    engine->DestroyImmediate(hero->GetObject());
  }
}

TEST_F(SkillsTest, Hero1011WithNobodyInItsStretchSetsItsTrapAtARandomSpot) {
  Hero* hero = MakeHero(1011, "0.1|2|1.5|0|500|3");
  const float x = X(hero);
  // The attack range set by MakeHero is 10.
  Put(4, x + 30);  // out of reach
  // The query's own spot draw, then the trap's.
  ScriptRandom({Draw(0.1), Draw(0.25)});
  lanes->HeroSkill(hero, 1011, 1);
  const auto traps = Active("flare_a");
  ASSERT_EQ(traps.size(), 1u);
  const eng::Vec3 at = traps[0]->transform().Position();
  EXPECT_NEAR(at.x, x + 2.5f, 1e-3);
  EXPECT_FLOAT_EQ(at.y, -1.706f);
  EXPECT_FLOAT_EQ(at.z, 4.485f);
  EXPECT_THAT(Played(), Contains("SoundTrap"));
  // The trap stands for 3 s, so it is checked just before and just after that.
  Seconds(2.9);
  EXPECT_EQ(Active("flare_a").size(), 1u);
  Seconds(0.2);
  EXPECT_TRUE(Active("flare_a").empty());
}

// With a zombie in reach the trap takes that zombie's x, so no spot has to be scripted.
TEST_F(SkillsTest, Hero1011PlacesItsTrapAtTheChosenZombie) {
  Hero* hero = MakeHero(1011, "0.1|2|1.5|0|500|3");
  const float x = X(hero);
  Put(4, x + 5);
  lanes->HeroSkill(hero, 1011, 1);
  const auto traps = Active("flare_a");
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_FLOAT_EQ(traps[0]->transform().Position().x, x + 5);
  EXPECT_THAT(Played(), Contains("SoundTrap"));
}

// ---- Thrown bombs ----

TEST_F(SkillsTest, ABombTakesAFreshFlightAndSkipsZombiesGoneBeforeItLands) {
  // Projectiles are pooled, but the flight with its landing handler belongs to one throw. Both
  // bombs must find their victims at the landing, since zombies can be gone by then.
  struct Case {
    int32_t id;
    const char* parm;
    const char* projectile;
  };
  const Case cases[] = {
      {1005, "0.1", "LiuDanTou"},
      {1012, "0.1|3|1.5|3000|1000|0.5", "flare_a"},
  };
  for (const Case& c : cases) {
    Hero* hero = MakeHero(c.id, c.parm);
    // The blast radius covers both zombies, which stand 0.5 apart, so the one taken away would
    // have been hit.
    hero->heroFightData()->ExplotionRadius = 3;
    hero->heroFightData()->AttackBuff(1.2f);
    Monster* near = Put(3, X(hero) + 5);
    Monster* gone = Put(3, X(hero) + 5.5f);
    lanes->HeroSkill(hero, c.id, 1);
    const auto shells = Active(c.projectile);
    ASSERT_EQ(shells.size(), 1u) << c.id;
    // One flight with one landing handler. A second handler would make the bomb explode twice.
    const auto flights = shells[0]->GetComponents<PhysicTailExplosion>();
    ASSERT_EQ(flights.size(), 1u) << c.id;
    ASSERT_EQ(flights[0]->AfterExplosion.size(), 1u) << c.id;

    // One of the two dies before the landing.
    lanes->allZombie[3].pop_back();
    // Put added this zombie last, so the pop_back above took out the right one. It is destroyed
    // outright: a handler that kept a pointer from the throw would now touch a dead object.
    engine->DestroyImmediate(gone->GetObject());
    // Calling the handlers by hand lands the bomb at a known moment, without flying it.
    for (auto& land : flights[0]->AfterExplosion) land();
    EXPECT_FLOAT_EQ(hero->heroFightData()->AttackBuff(), 1.2f) << c.id;
    EXPECT_NE(near, nullptr);

    Seconds(7.05);
    EXPECT_TRUE(Active(c.projectile).empty()) << c.id << ": the projectile goes back after 7 s";
    // The next throw takes the same projectile back with one fresh flight.
    lanes->HeroSkill(hero, c.id, 1);
    const auto again = Active(c.projectile);
    ASSERT_EQ(again.size(), 1u) << c.id;
    // Reusing the projectile must replace the old flight. One left in place would bring the first
    // throw's handlers along.
    EXPECT_EQ(again[0]->GetComponents<PhysicTailExplosion>().size(), 1u) << c.id;
    EXPECT_NE(again[0]->GetComponent<PhysicTailExplosion>(), flights[0]) << c.id;
    // The lane lists are cleared before the zombie is destroyed, so the manager is not left with a
    // pointer to it.
    lanes->ClearZombieDic();
    engine->DestroyImmediate(near->GetObject());
    engine->DestroyImmediate(hero->GetObject());
    // Lets the second projectile go back to the pool as well before the next case.
    Seconds(7.05);
  }
}

// ---- Damage on real zombies ----

constexpr const char* kRows = R"(<Items>
  <Item ID="904" Name="plain" MonsterRes="1" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="100000"
        Shield="10" Dodge="1" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
</Items>)";

// Plain numbers: hit chance 0.5, weapon attack 100 against a shield the
// penetration cancels, melee 40, no critical, no head shot. With every draw
// 0 a roll hits for ceil(0.9 x 100) = 90 and a blow is ceil(0.9 x 40) = 36.
class SkillHitsTest : public SkillsTest {
 protected:
  // The tuning and the zombie row are laid down before any zombie is spawned, since a record reads
  // them when it is built.
  SkillHitsTest() {
    mftest::OverrideTuning(tables,
                           "<Items><Item Id=\"3\" ParamValue=\"0.5\"/><Item Id=\"5\" ParamValue=\"0\"/><Item Id=\"6\" "
                           "ParamValue=\"0\"/><Item Id=\"13\" ParamValue=\"1\"/></Items>");
    mftest::OverrideTable<MonsterConfig>(tables, kRows);
    PlayerData::Instance()->BasicData.Bullets(100);
  }
  // A hero whose rolls can be worked out by hand. The values overwrite what MakeHero set,
  // including the range, raised from 10 to 30.
  Hero* Fighter(int32_t id, const std::string& parm) {
    Hero* hero = MakeHero(id, parm);
    HeroFightData* d = hero->heroFightData();
    d->hitValue = d->meleeHitValue = 2;
    d->_weaponAttack = 100;
    d->_meleeAttack = 40;
    // Equal to the Shield of row 904, so the weapon's 100 counts in full.
    d->weaponPenetration = 10;
    // With the ordinary critical and head shot chances at 0, a critical or a head shot in these
    // tests can come only from the skill itself.
    d->_critlcalRate = d->critlcalRate = 0;
    d->headShotValue = 0;
    d->AttackRange = 30;
    // At its station with the models' chest-high fire point, so shots start
    // behind the lane and throws above its floor, as in a battle.
    hero->GetObject()->transform().SetPosition(NormalStageData::McyPos(hero->pos()) + eng::Vec3{0, 1.15f, 0});
    return hero;
  }
  // A zombie of 100000 hit points that stands still, so only the skill draws.
  Monster* Still(int lane, float x) {
    Monster* z = SpawnZombie(904, {x, 0, 0});
    z->StopRoutine(z->routinAniDaze);
    z->Path(lane);
    lanes->allZombie[lane].push_back(z);
    return z;
  }
  // Counts the weapon tracers now flying; one given back to the pool is inactive and drops out.
  size_t Tracers() const {
    size_t n = 0;
    for (eng::Object* o : engine->RootObjects()) n += o->ActiveSelf() && o->GetComponent<Tail>();
    return n;
  }
};

// First means nearest, not lowest lane: the victim stands in lane 5 at distance 6, while lane 2
// holds one at 9.
TEST_F(SkillHitsTest, Hero1003TakesTheFirstZombiesWholeLifeAndDrawsTheWeaponTracer) {
  Hero* hero = Fighter(1003, "0.1");
  Monster* far = Still(2, X(hero) + 9);
  Monster* first = Still(5, X(hero) + 6);  // far enough ahead for a tracer
  ScriptRandom({});
  lanes->HeroSkill(hero, 1003, 1);
  // The blow may take more than is left, so the hit points can end below 0.
  EXPECT_LE(first->HP, 0);
  EXPECT_EQ(far->HP, 100000);
  EXPECT_EQ(Tracers(), 1u);
}

TEST_F(SkillHitsTest, Hero1001sSweepLandsInTwoHalvesAfterHalfASecondAndAfter1_125More) {
  Hero* hero = Fighter(1001, "0.1|1");
  Monster* z = Still(3, X(hero) + 6);
  ScriptRandom({});  // a hit of ceil(0.9 x 100) = 90
  lanes->HeroSkill(hero, 1001, 1);
  EXPECT_TRUE(z->beHit) << "the sweep knocks it back";
  // The waits add up while the losses are totals: nothing at 0.45 s, 45 at 0.55 s, still 45 at
  // 1.55 s, and 90 at 1.65 s. The halves land at 0.5 s and 1.625 s.
  const std::pair<double, int32_t> lost[] = {{0.45, 0}, {0.1, 45}, {1.0, 45}, {0.1, 90}};
  for (const auto& [wait, total] : lost) {
    Seconds(wait);
    EXPECT_EQ(100000 - z->HP, total) << eng::Time::Now();
  }
}

// The second parameter is the head shot chance. A draw below 0.5 takes the whole life; any other
// still hits, as a critical, so the skill does not miss in these cases.
TEST_F(SkillHitsTest, Hero1007HeadShotsBelowItsChanceAndOtherwiseDoublesAShot) {
  struct Case {
    double r;
    int32_t lost;
  };
  const Case cases[] = {
      {0.3, 100000},  // f1 0.5 above the draw: the whole life
      {0.6, 180},     // not above: a critical of twice ceil(0.9 x 100)
      {0.8, 180},
  };
  for (const Case& c : cases) {
    Hero* hero = Fighter(1007, "0.1|0.5");
    Monster* z = Still(3, X(hero) + 6);  // far enough ahead for a tracer
    ScriptRandom({Draw(c.r)});
    lanes->HeroSkill(hero, 1007, 1);
    // Clamped at 0 because a head shot may take the hit points below it.
    EXPECT_EQ(100000 - std::max(z->HP, 0), c.lost) << "draw " << c.r;
    EXPECT_EQ(Tracers(), 1u);
    lanes->ClearZombieDic();
    engine->DestroyImmediate(hero->GetObject());
    // Tracers go back after 2 s. Waiting past that keeps this one out of the next case's count.
    Seconds(2.05);
  }
}

// Each zombie takes the full roll and the volley is not divided between them: 90 x 2 = 180 and 90
// x 0.5 = 45. The factor applies during the volley only.
TEST_F(SkillHitsTest, Hero1006sAttackFactorLiftsItsVolley) {
  struct Case {
    const char* parm;
    int32_t lost;
  };
  for (const Case& c : {Case{"0.1|1", 90}, Case{"0.1|2", 180}, Case{"0.1|0.5", 45}}) {
    Hero* hero = Fighter(1006, c.parm);
    Monster* a = Still(2, X(hero) + 4);
    Monster* b = Still(6, X(hero) + 7);
    ScriptRandom({});
    lanes->HeroSkill(hero, 1006, 1);
    EXPECT_EQ(100000 - a->HP, c.lost) << c.parm;
    EXPECT_EQ(100000 - b->HP, c.lost) << c.parm;
    EXPECT_FLOAT_EQ(hero->heroFightData()->AttackBuff(), 1);
    lanes->ClearZombieDic();
    engine->DestroyImmediate(hero->GetObject());
  }
}

// The catch first takes a roll of 90. Then the last parameter, 3, serves twice, as the number of
// bleeding hits and as the factor on the blow of 36, with 500 ms between hits.
TEST_F(SkillHitsTest, Hero1011BleedsItsCatchForF5HitsOfF5TimesItsBlow) {
  Hero* hero = Fighter(1011, "0.1|2|1|0|500|3");
  Monster* z = Still(4, X(hero) + 5);
  // The band is 2 wide, so it reaches 1 to either side of the catch, and this zombie stands 3
  // away.
  Monster* outside = Still(6, X(hero) + 8);  // beyond half the band from the catch
  ScriptRandom({});
  lanes->HeroSkill(hero, 1011, 1);
  EXPECT_EQ(z->HP, 100000 - 90);
  EXPECT_EQ(z->Hero1011BloodingTimes, 3);
  EXPECT_EQ(outside->HP, 100000);
  // Three hits at 0.5 s intervals are over after 1.5 s. The further second below shows that no
  // fourth one follows.
  Seconds(1.6);
  EXPECT_EQ(z->HP, 100000 - 90 - 3 * 108);  // 3 x trunc(36 x 3)
  EXPECT_EQ(z->Hero1011BloodingTimes, 0);
  Seconds(1);
  EXPECT_EQ(z->HP, 100000 - 90 - 3 * 108);
  EXPECT_EQ(outside->HP, 100000);
}

// The damage comes in two parts: one roll at the landing and then the burn. The attack factor has
// to be back at 1 once it is over.
TEST_F(SkillHitsTest, Hero1012sBombRollsAndThenBurnsWhereItLands) {
  // Radius 3, factor 1, a 1.5 s burn ticking every 0.5 s for trunc(36 x 2).
  Hero* hero = Fighter(1012, "0.1|3|1|1500|500|2");
  Monster* z = Still(4, X(hero) + 5);
  ScriptRandom({});
  lanes->HeroSkill(hero, 1012, 1);
  EXPECT_EQ(z->HP, 100000) << "nothing before the landing";
  // The flight takes as long as the physics needs, so the loop waits for the burn flag. The cap of
  // 500 steps makes a bomb that never lands fail the next check instead of hanging the test.
  for (int i = 0; i < 500 && !z->isHero1012Buring; ++i) Step();
  ASSERT_TRUE(z->isHero1012Buring);
  EXPECT_EQ(z->HP, 100000 - 90);
  Seconds(1.6);
  // 1500 ms at one tick every 500 ms makes three ticks of 72 on top of the roll, 90 + 216 = 306 in
  // all.
  EXPECT_EQ(z->HP, 100000 - 90 - 3 * 72);
  EXPECT_FALSE(z->isHero1012Buring);
  EXPECT_FLOAT_EQ(hero->heroFightData()->AttackBuff(), 1);
}

}  // namespace

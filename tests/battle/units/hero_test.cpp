// The hero actor on its real templates: the clip set each model gives, the
// anchors and the start, zombie hits by weapon and clip, dodge, the tutorial's
// stop before the last hit, death with its sound, fade and removal (frames
// stepped one by one), pooled effects and their give-backs, fire points and
// hero 1011's arrow.
#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <tuple>

#include <nlohmann/json.hpp>

#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/HPBar.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/Number3D.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/WeaponConfig.h"
#include "core/ResourceManager.h"
#include "platform/effects.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using mftest::Draw;

// Path of the pooled effect a zombie's hit shows. Tests that check the effect pass it to the hit
// and look it up in the pool by the same path; tests that don't pass "", which spawns nothing.
constexpr const char* kHit = "Effects/hit_z_walker";

// A copy of the shipped row 1001 under another id (and look), for the heroes
// with rules of their own.
std::string MercenaryRow(int32_t id, int32_t look = 1001) {
  // The tests count on several of these figures: HP 10 is the ceiling and Dodge 10 gives the 10 /
  // 110 chance. The text "0.2|2|6" must stay in the row as it is, because the unreadable-chance
  // test finds and replaces it; if it were gone, find would give npos and replace would throw.
  return "<Item ID=\"" + std::to_string(id) + "\" MercenaryRes=\"" + std::to_string(look) +
         R"(" ClueId="2001" Trace="1" BodyType="1" HP="10" HPInc="10" HPFix="2.5" Dodge="10" DodgeInc="10" DodgeFix="1.5" BonusAttack="10" BonusAttackInc="10" BonusMelee="10" BonusMeleeInc="10" Attack="1" AttackInc="0.05" AttackSpd="1" MeleeAttackHit="10" AttackSpdInc="0.02" MultiAtkMode="10" Critical="1" CriticalInc="0.03" Hit="10" HitInc="10" HeadShot="10" HeadShotInc="10" SurvivalSkill="10" SurvivalSkillInc="0.5" InitialWeapon="101" UniqueSkillPara="0.2|2|6" MeleeAttackSpd="10" UniqueSkillValue="1.5" AttackValue="1.2" AttackRatio="1" AfterReload="0.5" Reload="1" Emotion="1,1,1,1,1" />)";
}

// A look row like the shipped 1001 (model "hero_ada") with its own shape and skill effect.
std::string LookRow(int32_t id, int32_t shape = 0, const char* skillEffect = "skill_hero_ada") {
  // The shape picks the death sound, and the default 0 gives the female one. The skill effect is
  // appended as a C string, so it must not be null.
  return "<Item Id=\"" + std::to_string(id) + "\" ResName=\"hero_ada\" Shape=\"" + std::to_string(shape) +
         "\" Attack2Fire=\"0.2\" Melee2Fire=\"0.35\" SkillDelay=\"0.5\" SkillEffectDelay=\"0\" UniqueSkillEffect=\"" +
         skillEffect + "\" UniqueSkillEffectExtra=\"flare_a|flare_b\" UniqueSkillIcon=\"icon_hero_ada\" DeadPos=\"0\" "
         "MultiAtkPara=\"\" />";
}

// Compares each axis on its own, so a failure names the axis that is off. The tolerance leaves
// room for the float rounding of positions added up through parent transforms; `what` tells apart
// several checks made in one test.
void ExpectNear(eng::Vec3 a, eng::Vec3 b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

using Clip = AnimationStruct Hero::*;

// The tutorial as the battle sees it, recording the branches started;
// installed for its lifetime.
class RecordingWorld final : public IBattleWorld {
 public:
  // The former world is stored in the initializer list, before the body installs this one. The
  // other way round, Get() would return this object and the destructor would put a destroyed world
  // back.
  RecordingWorld() : previous_(IBattleWorld::Get()) { IBattleWorld::Install(this); }
  ~RecordingWorld() override { IBattleWorld::Install(previous_); }
  // The step stays at 0 and the setters do nothing, so the code under test can't move the tutorial
  // on. A started branch is the only thing that leaves a trace here.
  int32_t GuidanceStep() const override { return 0; }
  void GuidanceStep(int32_t) override {}
  void NextGuidance() override {}
  void BranchGuidance(int32_t branch, int32_t child, eng::Object* target) override {
    // The target is kept as a bare pointer and not held alive, so compare it only while its object
    // still exists.
    branches.emplace_back(branch, child, target);
  }
  void AddBettor(int32_t) override {}
  void AddDropTallies(int32_t, int32_t, int32_t) override {}
  void AccountGamble(int32_t) override {}
  std::vector<std::tuple<int32_t, int32_t, eng::Object*>> branches;

 private:
  // Not owned; it is only put back when this one goes.
  IBattleWorld* previous_;
};

// Gives each test a clean player record and mood list, a recording fight view under the name the
// hero's code looks for, and a count of deaths. The player data and mood lists are static and
// outlive a test, so they are reset on the way in and on the way out.
class HeroTest : public mftest::BattleTest {
 protected:
  HeroTest() {
    PlayerData::RestData();
    EmotionBuff::allBuffRecored.clear();
    EmotionBuff::emoCount = 0;
    fight = engine->CreateObject("UI_Fight")->AddComponent<mftest::RecordingFightView>();
    // Red screens are reported to the view registered under this name. Without the entry the
    // display counts as closed and `redScreens` would stay empty.
    ui->existingUI["UI_Fight"] = fight;
  }
  ~HeroTest() override {
    // One test puts a helicopter here. This destructor runs before the base fixture's, so the
    // battle no longer points at that component when the rest is torn down.
    battle->MHelicopter = nullptr;
    EmotionBuff::allBuffRecored.clear();
    EmotionBuff::emoCount = 0;
    PlayerData::RestData();
  }

  // Mercenary `id` with weapon `weapon` on its own template at `at`, created
  // as the battle does. Mercenary 1001 at body level 0 has 10 hit points and
  // dodges with 10 / 110. Unless `rolls`, its mood and skill chances are
  // zeroed, so neither the mood check nor the skill loop changes what a test
  // looks at.
  // With `bare`, the model is its shipped one without the reload and skill clips.
  Hero* Spawn(int32_t id = 1001, int32_t weapon = 101, eng::Vec3 at = {3, 0, 0}, bool rolls = false,
              bool bare = false) {
    // The record has to be in the player's dictionary before InitData, which finds it by id and
    // binds the hero to that very entry.
    MercenaryData m;
    m.SetMercenaryData(id, weapon, 0, 0, 100000, 0, 0, 0, {weapon});
    // An existing record of the same id is overwritten, so a test that spawns in a loop gets full
    // hit points again. The hero points into the dictionary, so a living hero of that id would see
    // its record change under it; such loops destroy the old hero first.
    auto [it, fresh] = PlayerData::Instance()->MercenaryDic.insert_or_assign(id, std::move(m));
    eng::Object* obj = bare ? BareModel(it->second.ResName())
                            : resources->CreatObjectAtWord("MercenaryPrefab/" + it->second.ResName(), at, {});
    // BareModel takes no position, so it is set here. It must happen before the Hero component is
    // added, because the blood points are taken at wake and don't follow later moves.
    if (obj && bare) obj->transform().SetPosition(at);
    if (!obj) {
      ADD_FAILURE() << "no template for mercenary " << id;
      return nullptr;
    }
    obj->SetName(std::to_string(id));
    Hero* hero = obj->AddComponent<Hero>();
    // Subscribed before InitData, so a death raised as early as the start would be counted too.
    hero->heroDead.Add([this] { ++heroDeaths; });
    hero->InitData(id);
    // Must follow InitData, which fills in the rates: the shipped row gives a skill chance of 0.2.
    // Tests that check the loaded rates pass `rolls`.
    if (!rolls) hero->positiveMoodRate = hero->negaitiveMoodRate = hero->uniqueRate = 0;
    return hero;
  }
  // The shipped model `model` stripped of its "Reload_*" and "Skill_*" clips.
  static eng::Object* BareModel(const std::string& model) {
    // Reads the shipped template as JSON, drops the clips from its Animation component and builds
    // an object from the edited text. A missing or malformed file throws in the parse and fails
    // the test there.
    std::ifstream in(std::string(MF_ASSETS_DIR) + "/Resources/MercenaryPrefab/" + model + ".json");
    nlohmann::json tree = nlohmann::json::parse(in);
    for (auto& component : tree["components"])
      if (component["type"] == "Animation") {
        auto& clips = component["fields"]["clips"];
        // erase_if needs the real array type, so the JSON value is opened to the array it holds.
        // The other clips, such as "Idle", "Hit", "Die" and the attack clips, stay and keep their
        // order.
        std::erase_if(*clips.get_ptr<nlohmann::json::array_t*>(), [](const nlohmann::json& c) {
          const std::string name = c["name"];
          return name.starts_with("Reload_") || name.starts_with("Skill_");
        });
      }
    // The edited tree is parsed under a name of its own, ending in "_bare", so it doesn't pass for
    // the shipped template.
    return eng::Instantiate(*eng::Resources::ParseTemplate("MercenaryPrefab/" + model + "_bare", tree.dump()));
  }
  // Every later draw of the engine's randomness is `v` (a dodge needs one below 10 / 110).
  void DrawsAll(double v) { ScriptRandom(std::deque<uint32_t>(64, Draw(v))); }

  // Names of the waiting clips, front first. The clip being played is in `current` and not in this
  // list.
  static std::vector<std::string> Queue(const Hero* h) {
    std::vector<std::string> out;
    for (const auto& c : h->AnimationQueue) out.push_back(c.name);
    return out;
  }
  // Pooled instances of `path` waiting in their pool.
  size_t Pooled(const std::string& path) const {
    // A path that was never pooled and an empty pool both give 0. An effect on show is not
    // counted, which is how the tests tell "taken" from "given back".
    auto it = resources->_allObj.find(path);
    return it == resources->_allObj.end() ? 0 : it->second.size();
  }
  // The instance at the back of the pool, or null if none waits there. Tests assert the pool's
  // size first, so with one instance it is clear which object they get.
  eng::Object* PooledObject(const std::string& path) const {
    auto it = resources->_allObj.find(path);
    return it == resources->_allObj.end() || it->second.empty() ? nullptr : it->second.back()->obj.Get();
  }

  // Owned by its engine object; the fixture only looks at it.
  mftest::RecordingFightView* fight = nullptr;
  // Adds up over the heroes spawned in one test, since each Spawn subscribes to its own hero.
  int heroDeaths = 0;
};

// ---- Wake ------------------------------------------------------------------

TEST_F(HeroTest, ClipSetFollowsTheModel) {
  // A default clip, with which the hero marks a clip its model doesn't have.
  const AnimationStruct none{};
  struct Case {
    const char* model;
    AnimationStruct attackA, attackB, attackC;
    bool reloads, skills;
    bool bare;  // the model without its reload and skill clips
  };
  const Case cases[] = {
      {"hero_ada", {"Attack_001_a", 0.2f}, {"Attack_001_b", 0.4f}, {"Attack_001_c", 0.3f}, true, true, false},
      // No "Attack_001_b": the shots use the melee clips.
      {"hero_bram", {"Attack_002_a", 0.25f}, {"Attack_002_b", 0.5f}, {"Attack_002_c", 0.3f}, true, true, false},
      {"hero_cole", {"Attack_001_a", 0.2f}, {"Attack_001_b", 0.4f}, {"Attack_001_c", 0.3f}, true, true, false},
      // No "Reload_001_b" and no "Skill_b".
      {"hero_cole", {"Attack_001_a", 0.2f}, {"Attack_001_b", 0.4f}, {"Attack_001_c", 0.3f}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.bare ? " bare" : ""));
    eng::Object* obj =
        c.bare ? BareModel(c.model) : resources->CreatObjectAtWord(std::string("MercenaryPrefab/") + c.model, {}, {});
    ASSERT_NE(obj, nullptr);
    // No InitData follows: the clip set is chosen when the component wakes, from the model alone
    // and without a mercenary record.
    Hero* h = obj->AddComponent<Hero>();
    // The attack clips vary with the model while the melee clips are the same in each case. For
    // hero_bram the two sets are therefore equal.
    EXPECT_EQ(h->AS_AttackA, c.attackA);
    EXPECT_EQ(h->AS_AttackB, c.attackB);
    EXPECT_EQ(h->AS_AttackC, c.attackC);
    EXPECT_EQ(h->AS_MeleeA, (AnimationStruct{"Attack_002_a", 0.25f}));
    EXPECT_EQ(h->AS_MeleeB, (AnimationStruct{"Attack_002_b", 0.5f}));
    EXPECT_EQ(h->AS_MeleeC, (AnimationStruct{"Attack_002_c", 0.3f}));
    // Two truth values are compared, so the check works both ways: a missing clip fails for a full
    // model, and a leftover one fails for the bare model.
    for (const AnimationStruct* r : {&h->AS_Reload1A, &h->AS_Reload1B, &h->AS_Reload1C, &h->AS_Reload2A,
                                     &h->AS_Reload2B, &h->AS_Reload2C})
      EXPECT_EQ(*r == none, !c.reloads) << r->name;
    if (c.reloads) {
      EXPECT_EQ(h->AS_Reload1B, (AnimationStruct{"Reload_001_b", 0.5f}));
      EXPECT_EQ(h->AS_Reload2C, (AnimationStruct{"Reload_002_c", 0.4f}));
    }
    for (const AnimationStruct* s : {&h->AS_SkillA, &h->AS_SkillB, &h->AS_SkillC})
      EXPECT_EQ(*s == none, !c.skills) << s->name;
    if (c.skills) {
      EXPECT_EQ(h->AS_SkillB, (AnimationStruct{"Skill_b", 0.8f}));
    }
    EXPECT_EQ(h->AS_Idle, (AnimationStruct{"Idle", 2.0f}));
    EXPECT_EQ(h->AS_BeHit, (AnimationStruct{"Hit", 0.4f}));
    EXPECT_EQ(h->AS_Die, (AnimationStruct{"Die", 1.2f}));
  }
}

TEST_F(HeroTest, WakeTakesTheBloodPointsOnceAndOpensTheSkillAnchor) {
  eng::Object* obj = resources->CreatObjectAtWord("MercenaryPrefab/hero_ada", {3, 0, 0}, {});
  // Asserted first, since otherwise the anchor being active after the wake would prove nothing.
  ASSERT_FALSE(obj->Find("UniqueSkill")->ActiveSelf()) << "inactive in the template";
  Hero* h = obj->AddComponent<Hero>();
  EXPECT_TRUE(h->effectPoint()->ActiveSelf());
  EXPECT_EQ(h->effectPoint(), obj->Find("UniqueSkill"));
  // The model stands at x = 3, so these are world positions: three heights on the body, each 0.1
  // in front of or behind its root along z.
  const std::array<eng::Vec3, 3> expected{eng::Vec3{3, 1.65f, -0.1f}, eng::Vec3{3, 1.1f, -0.1f},
                                          eng::Vec3{3, 0.9f, -0.1f}};
  for (size_t i = 0; i < 3; ++i) ExpectNear(h->bloodPoints[i], expected[i]);
  obj->transform().SetPosition({9, 0, 0});
  EXPECT_NEAR(h->bloodPoints[0].x, 3, 1e-5f) << "taken once, at wake";

  // Each of the three is drawn through the engine's randomness.
  ScriptRandom({0, 1, 2});
  // One draw is used per call, and the raw draws 0, 1 and 2 pick the points with those indices.
  EXPECT_EQ(h->GetBloodPoint(), h->bloodPoints[0]);
  EXPECT_EQ(h->GetBloodPoint(), h->bloodPoints[1]);
  EXPECT_EQ(h->GetBloodPoint(), h->bloodPoints[2]);
}

// ---- Start -------------------------------------------------------------------

TEST_F(HeroTest, StartBindsTheRecordLoadsTheWeaponAndShowsHitPointsWithoutRedScreen) {
  // Spawned with `rolls`, because Spawn would otherwise zero the skill chance checked below.
  Hero* hero = Spawn(1001, 101, {3, 0, 0}, true);
  ASSERT_NE(hero, nullptr);
  MercenaryData* m = hero->mercenaryData();
  // The hero must hold the dictionary's own entry and not a copy, so that hit points lost in
  // battle are seen in the player's data.
  ASSERT_EQ(m, &PlayerData::Instance()->MercenaryDic.at(1001));
  EXPECT_EQ(hero->heroFightData()->Hero, 1001);
  EXPECT_FLOAT_EQ(hero->negaitiveMoodRateMutp, 2) << "tuning parameter 2001";
  EXPECT_FLOAT_EQ(hero->uniqueRate, 0.2f) << "field 0 of 0.2|2|6";
  EXPECT_EQ(hero->hpBar()->HpCeiling(), 10);
  EXPECT_EQ(hero->hpBar()->Hp(), 10);
  EXPECT_TRUE(fight->redScreens.empty()) << "showing the hit points at start is no loss";
  // The idle clip is queued; the combat loop may already have taken it.
  EXPECT_TRUE(Queue(hero) == std::vector<std::string>{"Idle"} ||
              (Queue(hero).empty() && hero->current == hero->AS_Idle));

  eng::Object* weapon = hero->weaponObj();
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->Parent(), hero->GetObject()->Find("wu_qi"));
  EXPECT_EQ(weapon->transform().localPosition, (eng::Vec3{}));
  EXPECT_NE(weapon->Find("firepoint"), nullptr) << "the pistol model";
  EXPECT_EQ(hero->weaponObj2(), nullptr) << "only hero 1023 holds two";
}

TEST_F(HeroTest, StartResetsTheBattleMoodCountAndBringsBackARunningMood) {
  // A mood comes back only if there is both a mood and time left for it. The second case has mood
  // 3 with 0 time, the third 600 of time but no mood, and neither is recorded.
  struct Case {
    int32_t emotion, continueTime;
    bool comesBack;
  };
  for (const Case c : {Case{3, 600, true}, Case{3, 0, false}, Case{0, 600, false}}) {
    SCOPED_TRACE(testing::Message() << c.emotion << " for " << c.continueTime);
    // Each case expects a list of its own, so what the case before it recorded must go first.
    EmotionBuff::allBuffRecored.clear();
    MercenaryData m;
    m.SetMercenaryData(1001, 101, 0, 0, 100000, 0, 0, 0, {101});
    m.CurrentEmotion = c.emotion;
    m.CurrentEmotionContinueTime = c.continueTime;
    // Any value but 0 would do; it makes the reset at the start visible.
    m.StatisitcsData->emotionInBattle = 5;
    PlayerData::Instance()->MercenaryDic.insert_or_assign(1001, m);
    eng::Object* obj = resources->CreatObjectAtWord("MercenaryPrefab/hero_ada", {}, {});
    Hero* hero = obj->AddComponent<Hero>();
    hero->InitData(1001);
    EXPECT_EQ(hero->mercenaryData()->StatisitcsData->emotionInBattle, 0);
    EXPECT_EQ(EmotionBuff::allBuffRecored.size(), c.comesBack ? 1u : 0u);
    if (c.comesBack) {
      EXPECT_EQ(EmotionBuff::allBuffRecored[0], hero->FightData());
    }
    EXPECT_EQ(EmotionBuff::emoCount, 0) << "not counted as a new mood";
    // The next case overwrites record 1001, to which this hero is bound, so the hero has to be
    // gone by then.
    eng::DestroyImmediate(obj);
  }
}

TEST_F(HeroTest, ShadowFollowsTheRootBoneEveryFrameEvenWhilePaused) {
  Hero* hero = Spawn();
  eng::Object* shadow = hero->GetObject()->Find(hero->shadowName);
  ASSERT_NE(shadow, nullptr) << "made in the routine's first step";
  EXPECT_EQ(shadow->Parent(), hero->GetObject());
  EXPECT_EQ(shadow->transform().localScale, (eng::Vec3{0.01f, 0.01f, 0.01f}));
  EXPECT_EQ(shadow->transform().localPosition, (eng::Vec3{0.05f, 0, 0})) << "z_gen's local x";

  eng::Object* gen = hero->GetObject()->Find("z_gen");
  // All three coordinates are changed to show that only x is copied: the shadow goes to -0.4 while
  // its y and z stay 0, so it keeps to the ground when the bone rises by 0.7.
  gen->transform().localPosition = {-0.4f, 0.7f, 0.2f};
  // Game time stands still from here, so the frame below passes only if the shadow is moved per
  // frame and not per elapsed second.
  engine->clock().timeScale = 0;
  Frames(1);
  EXPECT_EQ(shadow->transform().localPosition, (eng::Vec3{-0.4f, 0, 0}));
  engine->clock().timeScale = 1;
}

// ---- Hits --------------------------------------------------------------------

TEST_F(HeroTest, HitsByWeaponAndCurrentClip) {
  // 108: a club (Bang), melee like the knife 102.
  mftest::OverrideTable<WeaponConfig>(tables, R"(<Items>
    <Item Id="101" Type="1" WeaponRes="1" Attack="12" AttackInc="3" AtkFix="1.5" AttackSpeed="10" AttackSpdInc="0" Critical="5" CriticalInc="1" AttackRange="8.5" Cartridge="12" ReloadTime="2" AmmoCost="1" AmmoFix="1.2" ProityType="1" ExplotionRadius="0" AverageAmount="1" Penetration="2" NextWeapon="" StrItem="101" ReformItem="1401" StrRatio="10000,8000,6000,4000,2000" />
    <Item Id="102" Type="2" WeaponRes="2" Attack="20" AttackInc="4" AtkFix="1.5" AttackSpeed="10" AttackSpdInc="0" Critical="5" CriticalInc="1" AttackRange="8.5" Cartridge="12" ReloadTime="2" AmmoCost="1" AmmoFix="1.2" ProityType="2" ExplotionRadius="0" AverageAmount="1" Penetration="2" NextWeapon="" StrItem="101" ReformItem="1401" StrRatio="10000,8000,6000,4000,2000" />
    <Item Id="108" Type="8" WeaponRes="2" Attack="20" AttackInc="4" AtkFix="1.5" AttackSpeed="10" AttackSpdInc="0" Critical="5" CriticalInc="1" AttackRange="8.5" Cartridge="12" ReloadTime="2" AmmoCost="1" AmmoFix="1.2" ProityType="2" ExplotionRadius="0" AverageAmount="1" Penetration="2" NextWeapon="" StrItem="101" ReformItem="1401" StrRatio="10000,8000,6000,4000,2000" />
  </Items>)");
  // One hit of 3 on a hero with 5 rounds loaded. The clip is a pointer to member because each case
  // spawns a new hero, whose clips are filled in when it wakes.
  struct Case {
    int32_t weapon;
    Clip current;
    bool heavy;
    int32_t clipAfter;  // rounds left, from 5
    bool hitClip;
    // The type of the damage number. In this table it is 2 just where the hit clip plays and 1
    // elsewhere, but the two are separate: during a skill clip a heavy hit still shows a 2 while
    // the clip isn't cut.
    int32_t type;
  };
  const Case cases[] = {
      // A ranged weapon: a reload's start or loading step is lost...
      {101, &Hero::AS_Reload1A, false, 0, true, 2},
      {101, &Hero::AS_Reload1B, false, 0, true, 2},
      {101, &Hero::AS_Reload2A, false, 0, true, 2},
      {101, &Hero::AS_Reload2B, false, 0, true, 2},
      // ...its end is not.
      {101, &Hero::AS_Reload1C, false, 5, false, 1},
      {101, &Hero::AS_Reload2C, false, 5, false, 1},
      // Shooting: even a light hit plays the hit clip.
      {101, &Hero::AS_AttackA, false, 5, true, 2},
      {101, &Hero::AS_AttackB, false, 5, true, 2},
      {101, &Hero::AS_AttackC, false, 5, false, 1},
      // Idle: a light hit shows only the effect, a heavy one the clip too.
      {101, &Hero::AS_Idle, false, 5, false, 1},
      {101, &Hero::AS_Idle, true, 5, true, 2},
      // Melee weapons go by the weight of the hit alone.
      {102, &Hero::AS_Reload1A, false, 5, false, 1},
      {102, &Hero::AS_AttackB, false, 5, false, 1},
      {102, &Hero::AS_AttackB, true, 5, true, 2},
      {108, &Hero::AS_Reload2B, false, 5, false, 1},
      {108, &Hero::AS_Idle, true, 5, true, 2},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Hero* hero = Spawn(1001, c.weapon);
    SCOPED_TRACE(testing::Message() << "case " << i << ": weapon " << c.weapon << ", " << (hero->*c.current).name
                                    << (c.heavy ? ", heavy" : ", light"));
    // Set by hand after the start. With 5 rounds a lost reload shows as 0, and a hit that leaves
    // the magazine alone shows as 5.
    hero->clip = 5;
    hero->current = hero->*c.current;
    // A known queue, so that the result is clear: "Hit" in its place if the hit clip plays, "Idle"
    // untouched if not.
    hero->AnimationQueue = {hero->AS_Idle};
    // The player must be running before the hit, or the check that the hit clip stops it would
    // pass without cause.
    hero->anim()->Play(hero->current.name);
    DrawsAll(0.5);

    hero->AttackByZombie(3, c.heavy, kHit);
    EXPECT_EQ(hero->mercenaryData()->HP(), 7);
    EXPECT_EQ(hero->hpBar()->Hp(), 7);
    EXPECT_EQ(hero->clip, c.clipAfter);
    EXPECT_THAT(Queue(hero), ElementsAre(c.hitClip ? "Hit" : "Idle"));
    EXPECT_EQ(hero->anim()->IsPlaying(), !c.hitClip) << "the hit clip stops the clip player";
    ASSERT_EQ(hero->damageNumber()->labels().size(), 1u);
    const Number3D::Label& label = hero->damageNumber()->labels()[0];
    EXPECT_EQ(label.num, -3);
    EXPECT_EQ(label.type, c.type);
    EXPECT_TRUE(label.mirror);
    // The red screen is given the share of hit points left and the hero's id: 10 - 3 = 7, and 7 /
    // 10 = 0.7.
    EXPECT_THAT(fight->redScreens, ElementsAre(std::pair{0.7f, 1001}));
    // The hit effect shows at a blood point until its second is up.
    EXPECT_EQ(Pooled(kHit), 0u) << "taken from its pool";
    // Just past the effect's one second, so the give-back has happened by the next line.
    Seconds(1.02);
    ASSERT_EQ(Pooled(kHit), 1u);
    eng::Object* effect = PooledObject(kHit);
    EXPECT_FALSE(effect->ActiveSelf());
    // Back in the pool the effect keeps the place where it was shown, so its position can still be
    // matched. Which of the three points was drawn doesn't matter.
    EXPECT_THAT(hero->bloodPoints, Contains(effect->transform().Position()));

    // The view outlives the hero, and the next case expects exactly one red screen.
    fight->redScreens.clear();
    eng::DestroyImmediate(hero->GetObject());
  }
}

TEST_F(HeroTest, DodgedHitChangesNothing) {
  Hero* hero = Spawn();
  hero->clip = 5;
  // The worst moment for a hit: had it landed, a reload's start step would lose the 5 rounds and
  // the hit clip would replace the queued loading step. Heavy and with an effect, it would also
  // leave a number, a red screen and a new object, so each check below has something to catch.
  hero->current = hero->AS_Reload1A;
  hero->AnimationQueue = {hero->AS_Reload1B};
  DrawsAll(0.05);  // below 10 / 110
  // Counted right before the hit, so objects made by the spawn don't blur the comparison.
  const size_t objects = engine->LiveObjectCount();

  hero->AttackByZombie(3, true, kHit);
  EXPECT_EQ(hero->mercenaryData()->HP(), 10);
  EXPECT_EQ(hero->clip, 5) << "the reload goes on";
  EXPECT_THAT(Queue(hero), ElementsAre("Reload_001_b"));
  EXPECT_TRUE(hero->damageNumber()->labels().empty());
  EXPECT_TRUE(fight->redScreens.empty());
  EXPECT_EQ(engine->LiveObjectCount(), objects) << "no effect taken";
  EXPECT_EQ(heroDeaths, 0);
}

TEST_F(HeroTest, SkillClipsAreNeverCutByAHit) {
  Hero* hero = Spawn();
  for (Clip skill : {&Hero::AS_SkillA, &Hero::AS_SkillB, &Hero::AS_SkillC}) {
    hero->current = hero->*skill;
    // Each round sets up the clip and queue again, because the hits would otherwise build on what
    // the last one left. The three hits of 1 add up to the 7 hit points checked after the loop.
    hero->AnimationQueue = {hero->AS_SkillC, hero->AS_Idle};
    hero->anim()->Play(hero->current.name);
    DrawsAll(0.5);
    hero->AttackByZombie(1, true, "");
    EXPECT_THAT(Queue(hero), ElementsAre("Skill_c", "Idle")) << hero->current.name;
    EXPECT_TRUE(hero->anim()->IsPlaying(hero->current.name));
    // The labels pile up over the rounds, so the last one belongs to this hit.
    EXPECT_EQ(hero->damageNumber()->labels().back().type, 2) << "the hit itself lands";
  }
  EXPECT_EQ(hero->mercenaryData()->HP(), 7);

  // Before its first clip a model without skill clips is not "in a skill".
  ExpectError("has no reload clips", 1);
  Hero* cole = Spawn(1020, 103, {3, 0, 0}, false, true);
  ASSERT_EQ(cole->AS_SkillA, AnimationStruct{});
  // Here the current clip and the three missing skill clips are the same empty value. A plain
  // comparison would call that "in a skill" and drop the hit clip, so the hero has to tell an
  // empty clip from a real one.
  cole->current = AnimationStruct{};  // the loop has started on its idle clip
  cole->PlayBeHit();
  EXPECT_THAT(Queue(cole), ElementsAre("Hit"));
}

TEST_F(HeroTest, PlayDieStopsEverythingAndPlaysTheDeathClipAtOnce) {
  Hero* hero = Spawn();
  eng::Object* shadow = hero->GetObject()->Find(hero->shadowName);
  hero->AnimationQueue = {hero->AS_AttackA, hero->AS_AttackB};
  hero->PlayDie();
  EXPECT_TRUE(hero->AnimationQueue.empty());
  EXPECT_TRUE(hero->anim()->IsPlaying("Die"));
  // Moves the bone after the death clip has started. A shadow routine still running would take
  // over 0.3; the shadow staying at 0.05 shows that it ended.
  hero->GetObject()->Find("z_gen")->transform().localPosition.x = 0.3f;
  Frames(2);
  EXPECT_FLOAT_EQ(shadow->transform().localPosition.x, 0.05f) << "the shadow routine has stopped";
  EXPECT_FALSE(hero->IsDead()) << "only the clip: hit points decide death";
}

TEST_F(HeroTest, KillingHitWhileTheLastHitTutorialIsPendingPausesAndKeepsTheHeroAlive) {
  RecordingWorld world;
  std::vector<bool> pauses;
  fight->ClickPause.Add([&](bool p) { pauses.push_back(p); });
  // Stands for the rest of the battle: its pause flag shows that the stop reaches more than the
  // hero and the view.
  battle->MHelicopter = fightLogic->AddComponent<Helicopter>();
  // An entry of false means that the branch hasn't been done yet, which is what holds back the
  // last hit.
  PlayerData::Instance()->Guidance.BranchRecord[35] = false;
  Hero* hero = Spawn();
  DrawsAll(0.5);

  hero->AttackByZombie(7, false, "");
  EXPECT_EQ(hero->mercenaryData()->HP(), 3) << "a hit that leaves hit points lands";
  EXPECT_TRUE(pauses.empty());
  EXPECT_TRUE(world.branches.empty());

  // 3 - 3 would leave 0, so this hit is the fatal one. It takes nothing at all, hence the same 3
  // hit points in the record and on the bar and no second red screen.
  hero->AttackByZombie(3, false, "");
  EXPECT_EQ(hero->mercenaryData()->HP(), 3) << "the last hit points stay while the tutorial takes over";
  EXPECT_EQ(hero->hpBar()->Hp(), 3);
  EXPECT_FALSE(hero->IsDead());
  EXPECT_EQ(heroDeaths, 0);
  EXPECT_THAT(pauses, ElementsAre(true));
  EXPECT_TRUE(battle->MHelicopter->pause) << "the whole battle stops";
  EXPECT_THAT(world.branches, ElementsAre(std::tuple{35, 0, hero->GetObject()}));
  EXPECT_EQ(fight->redScreens.size(), 1u) << "only the first hit took hit points";

  // Once the branch is done the same hit kills.
  PlayerData::Instance()->Guidance.BranchRecord[35] = true;
  hero->AttackByZombie(3, false, "");
  EXPECT_EQ(heroDeaths, 1);
  EXPECT_EQ(world.branches.size(), 1u);
}

TEST_F(HeroTest, RedScreenShowsLossesWhileTheDisplayIsOpen) {
  Hero* hero = Spawn();
  // The hit points go 10, 6, 8 and then 58 cut to 10. The loss reports 6 / 10 = 0.6, and the two
  // gains report nothing.
  hero->ChangeHp(-4);
  hero->ChangeHp(2);  // healing shows no red screen
  EXPECT_THAT(fight->redScreens, ElementsAre(std::pair{0.6f, 1001}));
  EXPECT_EQ(hero->mercenaryData()->HP(), 8);
  hero->ChangeHp(50);
  EXPECT_EQ(hero->mercenaryData()->HP(), 10) << "clamped to the ceiling";

  // Takes the view out of the open displays without destroying it, so `fight` can still be read.
  // The loss itself goes through, from 10 to 9.
  ui->existingUI.erase("UI_Fight");
  hero->ChangeHp(-1);
  EXPECT_EQ(hero->hpBar()->Hp(), 9);
  EXPECT_EQ(fight->redScreens.size(), 1u) << "a closed display shows nothing";
}

// ---- Death -------------------------------------------------------------------

TEST_F(HeroTest, DeathSoundFollowsTheShape) {
  struct Case {
    int32_t shape;
    const char* sound;
  };
  for (const Case c : {Case{1, "SoundMaleDie"}, Case{0, "SoundFemaleDie"}, Case{2, "SoundChildrenDie"},
                       Case{7, "SoundChildrenDie"}}) {
    SCOPED_TRACE(c.shape);
    // Replaced before the spawn, so that the new record is built on the row with this shape. Shape
    // 7 has no sound of its own and shows that an unlisted shape falls to the children's sound.
    mftest::OverrideTable<MercenaryEffectConfig>(tables, "<Items>" + LookRow(1001, c.shape) + "</Items>");
    Hero* hero = Spawn();
    DrawsAll(0.5);
    // The played sounds aren't cleared between cases, so the new one is counted from here. Exactly
    // one more also rules out a second sound from the same death.
    const size_t before = Played().size();
    hero->AttackByZombie(40, false, "");
    ASSERT_TRUE(hero->IsDead());
    ASSERT_EQ(Played().size(), before + 1);
    EXPECT_EQ(Played().back(), c.sound);
    eng::DestroyImmediate(hero->GetObject());
  }
}

TEST_F(HeroTest, DeathRaisesOnceStopsTheRoutinesThenFadesAndRemovesTheBody) {
  Hero* hero = Spawn();
  eng::Object* obj = hero->GetObject();
  // The hero removes its own object in this test. The weak handle tells when that has happened;
  // `hero`, `obj` and the renderers must not be touched after it turns empty.
  eng::Weak<eng::Object> body(obj);
  auto* renderer = obj->Find("Body")->GetComponent<eng::Renderer>();
  eng::Object* shadow = obj->Find("shadow");
  // The start of a fade is seen by this list growing, so what was there before has to be known.
  const size_t tweensBefore = ui->allTweener.size();
  hero->AnimationQueue = {hero->AS_AttackB};
  DrawsAll(0.5);

  hero->AttackByZombie(50, true, kHit);
  EXPECT_EQ(hero->mercenaryData()->HP(), 0) << "the record clamps at 0";
  EXPECT_TRUE(hero->IsDead());
  EXPECT_EQ(heroDeaths, 1);
  EXPECT_EQ(obj->Tag(), "Untagged") << "a dead hero leaves the all-heroes skills";
  EXPECT_FALSE(shadow->ActiveSelf());
  EXPECT_TRUE(hero->AnimationQueue.empty()) << "the body routine empties the queue at once";

  // Hits on the body: no second death, the number and effect still show, the
  // death clip is not cut.
  hero->AttackByZombie(3, true, kHit);
  EXPECT_EQ(heroDeaths, 1);
  EXPECT_EQ(hero->mercenaryData()->HP(), 0);
  EXPECT_TRUE(hero->AnimationQueue.empty());
  ASSERT_EQ(hero->damageNumber()->labels().size(), 2u);
  EXPECT_EQ(hero->damageNumber()->labels()[1].num, -3);
  EXPECT_EQ(hero->damageNumber()->labels()[1].type, 2);

  // Frame one plays the death clip; it runs for its length + 0.1 s, the body
  // fades for 1 s more and is removed.
  auto* shade = shadow->GetComponent<eng::Renderer>();
  const double died = engine->clock().time;
  Step();
  EXPECT_TRUE(hero->anim()->IsPlaying("Die"));
  int frames = 1;
  float bodyAlpha = 1, shadowAlpha = 1;
  // The body's own removal ends the loop. The limit of 400 frames only keeps a body that is never
  // removed from hanging the test; the assertion after the loop then reports it.
  while (body && frames < 400) {
    // Read before each step, because the step may remove the renderers. After the loop the two
    // values are those of the last frame in which the body existed.
    bodyAlpha = renderer->material().color().a;
    shadowAlpha = shade->material().color().a;
    const bool fading = ui->allTweener.size() > tweensBefore;
    const double since = engine->clock().time - died;
    // 1.3 s is the death clip's 1.2 plus 0.1. Until then no fade may be registered and the body
    // must be fully opaque; the small margin keeps rounding in the summed frame times from
    // deciding the frame on the edge.
    if (since < 1.3 - 1e-6) {
      EXPECT_FALSE(fading) << since;
      EXPECT_FLOAT_EQ(renderer->material().color().a, 1) << since;
    }
    Step();
    ++frames;
  }
  ASSERT_FALSE(body) << "never removed";
  const double gone = engine->clock().time - died;
  // 1.2 + 0.1 + 1.0 = 2.3 s is the earliest removal. The upper bound adds two steps, since each
  // wait can only end on a frame.
  EXPECT_GE(gone, 1.2 + 0.1 + 1.0 - 1e-6);
  EXPECT_LE(gone, 1.2 + 0.1 + 1.0 + 2 * StepLength() + 1e-6) << "about the clip + 0.1 + 1 s, plus a frame";
  EXPECT_NEAR(bodyAlpha, 0, 1e-4f) << "faded out before the removal";
  EXPECT_NEAR(shadowAlpha, 0, 1e-4f) << "every renderer under the hero fades";
  // At least two, one for the body's renderer and one for the shadow's.
  EXPECT_GE(ui->allTweener.size(), tweensBefore + 2) << "each fade registered with the interface manager";
  EXPECT_EQ(heroDeaths, 1);
}

TEST_F(HeroTest, BodyFadesTheColourAlphaElseTheTint) {
  Hero* hero = Spawn();
  eng::Object* obj = hero->GetObject();
  auto* body = obj->Find("Body")->GetComponent<eng::Renderer>();
  // Added after the start, so the fade has to find its renderers at death and not from a list made
  // when the hero woke.
  eng::Object* glow = engine->CreateObject("glow", obj);
  auto* tinted = glow->AddComponent<eng::Renderer>();
  // This material is given only a tint, so the fade has no colour alpha to use here and must fall
  // back to the tint.
  tinted->material().SetColor("_TintColor", eng::Color{0.5f, 0.5f, 0.5f, 0.8f});
  DrawsAll(0.5);
  hero->AttackByZombie(50, false, "");
  // 1.9 s after the death, which lies between the end of the fade and the removal at about 2.3 s.
  // Only in that gap can the faded materials still be read.
  Seconds(1.2 + 0.1 + 0.5 + 0.1);  // the fade has run out; the body is still there
  ASSERT_TRUE(obj->ActiveSelf());
  EXPECT_NEAR(body->material().color().a, 0, 1e-4f);
  EXPECT_NEAR(tinted->material().GetColor("_TintColor").a, 0, 1e-4f);
  EXPECT_FLOAT_EQ(tinted->material().GetColor("_TintColor").r, 0.5f) << "only the alpha fades";
  // The fade must not add a colour to a material that had none.
  EXPECT_FALSE(tinted->material().HasProperty("_Color"));
}

TEST_F(HeroTest, DeathLetsGoOfTheEffectsItHolds) {
  Hero* hero = Spawn();
  eng::Object* obj = hero->GetObject();
  hero->ShowHero1020Effect(true);
  // Held weakly, since the effect is destroyed later in the test and a bare pointer could not show
  // that.
  eng::Weak<eng::Object> mark(hero->hero1020Effect());
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->Parent(), obj);
  hero->ShowHero1020Effect(true);
  EXPECT_EQ(hero->hero1020Effect(), mark.Get()) << "an existing effect stays";

  // Five seconds, longer than the body lasts, so the give-back comes due when the hero no longer
  // exists. The delay must therefore not depend on the hero.
  hero->AddBuffEffect("Effects/beiji", 5);
  eng::Object* buff = obj->Find("UniqueSkill/beiji");
  ASSERT_NE(buff, nullptr);
  DrawsAll(0.5);
  Seconds(0.5);
  hero->AttackByZombie(50, false, kHit);  // the killing hit's effect has a second to run

  ASSERT_TRUE(mark) << "detached, it stays in the scene";
  EXPECT_EQ(mark->Parent(), nullptr);
  EXPECT_EQ(buff->Parent(), nullptr);
  EXPECT_FALSE(buff->ActiveSelf());
  EXPECT_EQ(Pooled("Effects/beiji"), 0u) << "it goes back by its own delay";
  Seconds(1.02);
  EXPECT_EQ(Pooled(kHit), 1u) << "the hit effect still goes back after its second";
  hero->ShowHero1020Effect(false);  // as the battle's 1020 update does for the dead
  Frames(1);
  EXPECT_FALSE(mark);
  // The waits since the buff was shown are 0.5 + 1.02 + 3.5 = 5.02 s and a frame, just over its 5
  // seconds.
  Seconds(3.5);  // the body is long gone
  EXPECT_EQ(Pooled("Effects/beiji"), 1u);
}

TEST_F(HeroTest, A1020EffectLeftBehindGoesWithTheHero) {
  Hero* hero = Spawn();
  hero->ShowHero1020Effect(true);
  eng::Weak<eng::Object> mark(hero->hero1020Effect());
  DrawsAll(0.5);
  hero->AttackByZombie(50, false, "");
  ASSERT_TRUE(mark);
  // Longer than the 2.3 s until the removal. Nobody calls ShowHero1020Effect(false) here, so the
  // detached effect, no longer a child, must be cleared by the hero's own end.
  Seconds(2.5);  // the body is removed
  Frames(1);
  EXPECT_FALSE(mark);
}

// ---- Effects -----------------------------------------------------------------

TEST_F(HeroTest, SkillAndBuffEffectsGoBackToTheirPoolsAfterTheirTime) {
  Hero* hero = Spawn();
  eng::Object* anchor = hero->effectPoint();
  struct Case {
    std::function<void()> show;
    std::string path;
    double seconds;
  };
  // The first form takes a path and has a fixed time of 7 s. The second takes only a time and gets
  // its effect from the hero's look row; the third takes both.
  const Case cases[] = {
      {[&] { hero->ShowSkillEffect(std::string("Effects/beiji")); }, "Effects/beiji", 7},
      {[&] { hero->ShowSkillEffect(2.5f); }, "Effects/skill_hero_ada", 2.5},
      {[&] { hero->AddBuffEffect("Effects/T_teji_chufa", 4); }, "Effects/T_teji_chufa", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.show();
    // An instance is named after the last part of its path: "Effects/beiji" is found as "beiji".
    const std::string name = c.path.substr(c.path.find('/') + 1);
    eng::Object* effect = anchor->Find(name);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().localPosition, (eng::Vec3{}));
    // Looks at both sides of the moment: 0.1 s before the time is up the pool is still empty, and
    // 0.02 s after it the effect is back.
    Seconds(c.seconds - 0.1);
    EXPECT_EQ(Pooled(c.path), 0u);
    Seconds(0.12);
    EXPECT_EQ(Pooled(c.path), 1u);
  }
  EXPECT_THAT(Played(), ElementsAre("SoundBuff")) << "only the buff has a sound";

  // A hero without a skill effect of its own shows nothing.
  MercenaryData* m = hero->mercenaryData();
  const auto* shipped = m->mercenaryEffect;
  // A copy is changed, as the row itself belongs to the table and is shared with whatever else
  // reads it.
  MercenaryEffectConfig::MercenaryEffectObject plain = *shipped;
  plain.UniqueSkillEffect.reset();
  m->mercenaryEffect = &plain;
  const size_t children = anchor->ChildCount();
  hero->ShowSkillEffect(3.0f);
  EXPECT_EQ(anchor->ChildCount(), children);
  // The record must point at the table's row again before `plain` goes out of scope.
  m->mercenaryEffect = shipped;
}

TEST_F(HeroTest, RemoveBuffEffectHidesOnlyTheHeldEffectsOfThatPath) {
  Hero* a = Spawn(1001, 101, {1, 0, 0});
  Hero* b = Spawn(1002, 102, {2, 0, 0});
  // Only one second, so that this effect returns to the pool while `a` lives on. If `a` still
  // counted it as its own, the removal below would hide an effect that `b` is showing.
  a->AddBuffEffect("Effects/beiji", 1);
  a->AddBuffEffect("Effects/T_teji_chufa", 5);
  eng::Object* first = a->effectPoint()->Find("beiji");
  Seconds(1.02);  // back in its pool...
  b->AddBuffEffect("Effects/beiji", 5);  // ...and now b's
  ASSERT_EQ(b->effectPoint()->Find("beiji"), first) << "the pool hands the same object on";
  // The pool's only instance is with `b`, so this makes a second object, and `a` and `b` now show
  // the same path through different ones.
  a->AddBuffEffect("Effects/beiji", 5);
  eng::Object* second = a->effectPoint()->Find("beiji");
  ASSERT_NE(second, first);

  a->RemoveBuffEffect("Effects/beiji");
  EXPECT_FALSE(second->ActiveSelf());
  EXPECT_TRUE(first->ActiveSelf()) << "no longer a's";
  EXPECT_TRUE(a->effectPoint()->Find("T_teji_chufa")->ActiveSelf());
}

TEST_F(HeroTest, EmptyHitEffectSpawnsNothing) {
  Hero* hero = Spawn();
  // Counts objects in the whole engine, so an effect made anywhere in the scene would be noticed,
  // not just one under the hero.
  const size_t objects = engine->LiveObjectCount();
  hero->PlayDamageEffect("");
  EXPECT_EQ(engine->LiveObjectCount(), objects);
}

// ---- Fire points and hero 1011 ----------------------------------------------------

TEST_F(HeroTest, FirePointsFollowTheWeaponModels) {
  mftest::OverrideTable<MercenaryConfig>(
      tables, "<Items>" + MercenaryRow(1001) + MercenaryRow(1014) + MercenaryRow(1023) + "</Items>");
  mftest::OverrideTable<MercenaryEffectConfig>(tables,
                                               "<Items>" + LookRow(1001) + LookRow(1014) + LookRow(1023) + "</Items>");
  const eng::Vec3 at{3, 0, 0};
  // The two hand anchors lie at the same height on either side of the root. A muzzle sits at its
  // anchor's own position, so a shot from it starts at exactly these points.
  const eng::Vec3 wuQi = at + eng::Vec3{0.3f, 1.1f, 0}, wuQi1 = at + eng::Vec3{-0.3f, 1.1f, 0};
  const eng::Vec3 firepoint = at + eng::Vec3{0.6f, 1.15f, 0};  // the model's own "firepoint"

  Hero* plain = Spawn(1001, 101, at);
  ExpectNear(plain->GetFirePos(false), wuQi, "the pistol's first child");
  // With no second weapon the left-hand shot goes back to the first model's "firepoint", 0.1 lower
  // in x: 3.6 - 0.1 = 3.5.
  ExpectNear(plain->GetFirePos(true), firepoint - eng::Vec3{0.1f, 0, 0}, "no second model");
  ExpectNear(plain->GetSkillFirePos(), wuQi);

  Hero* twoGuns = Spawn(1023, 101, at);
  ASSERT_NE(twoGuns->weaponObj2(), nullptr);
  EXPECT_EQ(twoGuns->weaponObj2()->Parent(), twoGuns->GetObject()->Find("wu_qi1"));
  ExpectNear(twoGuns->GetFirePos(true), wuQi1);
  // The muzzle is the model's first child, so removing that child leaves a weapon without one.
  // Destroyed at once, as the next line already asks for the position.
  eng::DestroyImmediate(twoGuns->weaponObj2()->Child(0));
  ExpectNear(twoGuns->GetFirePos(true), firepoint - eng::Vec3{0.1f, 0, 0},
             "without a muzzle: 0.1 lower in x than the fire-effect point");
  // The first weapon's fallback is the plain "firepoint", without the 0.1 that the second one
  // takes off.
  eng::DestroyImmediate(twoGuns->weaponObj()->Child(0));
  ExpectNear(twoGuns->GetFirePos(false), firepoint, "a weapon model without a muzzle");

  Hero* tube = Spawn(1014, 101, at);
  ExpectNear(tube->GetSkillFirePos(), at + eng::Vec3{0, 1.3f, 0.2f}, "hero 1014 fires skills from \"youtong\"");
}

TEST_F(HeroTest, Hero1011ShowsTheArrowOfItsWeaponsWhileLoaded) {
  mftest::OverrideTable<MercenaryConfig>(tables, "<Items>" + MercenaryRow(1011) + MercenaryRow(1001) + "</Items>");
  mftest::OverrideTable<MercenaryEffectConfig>(tables, "<Items>" + LookRow(1011) + LookRow(1001) + "</Items>");
  struct Case {
    // The weapons in the record's list. The weapon in hand is 101 in each case, so the change of
    // arrow can only come from this list.
    std::vector<int32_t> used;
    const char* loaded;
    const char* other;
  };
  const Case cases[] = {
      {{101}, "Z_Arrow_01_02/Arrow", "Z_Arrow_03/Arrow"},
      {{101, 102}, "Z_Arrow_03/Arrow", "Z_Arrow_01_02/Arrow"},
      {{101, 102, 103}, "Z_Arrow_01_02/Arrow", "Z_Arrow_03/Arrow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    MercenaryData m;
    m.SetMercenaryData(1011, 101, 0, 0, 100000, 0, 0, 0, c.used);
    PlayerData::Instance()->MercenaryDic.insert_or_assign(1011, m);
    eng::Object* obj = resources->CreatObjectAtWord("MercenaryPrefab/hero_ada", {}, {});
    // The shipped model has no arrows, so both are added here, each under its holder. They must be
    // in place before InitData, after which the loaded arrow is already hidden.
    for (const char* holder : {"Z_Arrow_03", "Z_Arrow_01_02"}) engine->CreateObject("Arrow", engine->CreateObject(holder, obj));
    eng::Object* loaded = obj->Find(c.loaded);
    eng::Object* other = obj->Find(c.other);
    Hero* hero = obj->AddComponent<Hero>();
    hero->InitData(1011);
    EXPECT_FALSE(loaded->ActiveSelf()) << "an empty magazine at start";
    EXPECT_EQ(hero->Hero1011Arrow(), loaded);
    // The arrow isn't updated by setting `clip`; HideHero1011Arrow has to be called after it.
    // Despite its name the call also shows the arrow, when rounds are loaded.
    hero->clip = 3;
    hero->HideHero1011Arrow();
    EXPECT_TRUE(loaded->ActiveSelf());
    // A value below zero counts as an empty magazine too.
    hero->clip = -1;
    hero->HideHero1011Arrow();
    EXPECT_FALSE(loaded->ActiveSelf());
    EXPECT_TRUE(other->ActiveSelf()) << "the other arrow is left alone";
    eng::DestroyImmediate(obj);
  }

  // Another hero has no arrow; a 1011 model without it says so once.
  EXPECT_EQ(Spawn()->Hero1011Arrow(), nullptr);
  // InitData and the later call with 2 rounds both come to the missing arrow. The count of 1 shows
  // that it is reported once and then passed over without a crash.
  ExpectError("Hero 1011: the model has no Z_Arrow_01_02/Arrow", 1);
  MercenaryData m;
  m.SetMercenaryData(1011, 101, 0, 0, 100000, 0, 0, 0, {101});
  PlayerData::Instance()->MercenaryDic.insert_or_assign(1011, m);
  Hero* bare = resources->CreatObjectAtWord("MercenaryPrefab/hero_ada", {}, {})->AddComponent<Hero>();
  bare->InitData(1011);
  bare->clip = 2;
  bare->HideHero1011Arrow();
}

TEST_F(HeroTest, UnknownMercenaryLeavesTheHeroUnbound) {
  ExpectError("no mercenary 4242", 1);
  eng::Object* obj = resources->CreatObjectAtWord("MercenaryPrefab/hero_ada", {1, 0, 0}, {});
  Hero* hero = obj->AddComponent<Hero>();
  // Subscribed although no start will succeed, so that a death raised by the hits below would show
  // up.
  hero->heroDead.Add([this] { ++heroDeaths; });
  hero->InitData(4242);
  EXPECT_EQ(hero->mercenaryData(), nullptr);
  EXPECT_EQ(hero->heroFightData(), nullptr);
  // Without a record there are no hit points to take, so the hit and the direct loss must both
  // return early and not reach through the null record.
  hero->AttackByZombie(100, true, kHit);
  hero->ChangeHp(-100);
  EXPECT_EQ(heroDeaths, 0);
  EXPECT_TRUE(hero->damageNumber()->labels().empty());
  // With no weapon loaded, the fire position falls back to the hero's own.
  EXPECT_EQ(hero->GetFirePos(false), obj->transform().Position());
}

TEST_F(HeroTest, UnreadableSkillChanceIsReportedAndCountsAsNone) {
  mftest::OverrideTable<MercenaryConfig>(tables, "<Items>" + [] {
    std::string row = MercenaryRow(1001);
    // The 7 is the length of "0.2|2|6". The new text has a comma and no bar, so the whole of it is
    // field 0. It begins like a number but isn't one as a whole, and must be refused rather than
    // read as 3.
    row.replace(row.find("0.2|2|6"), 7, "3,0.5");
    return row;
  }() + "</Items>");
  ExpectError("Hero 1001: the skill chance \"3,0.5\" is not a number", 1);
  Hero* hero = Spawn();
  EXPECT_EQ(hero->uniqueRate, 0);
}

}  // namespace

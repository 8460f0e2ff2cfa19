// The zombie actor, frame by frame: its gap to the zombie ahead, hits landing
// in timed parts, kills and the numbers shown, healing, the hero it reaches,
// death with its fade and the pool, and the pause.
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/HeroFightData.h"
#include "battle/units/HPBar.h"
#include "battle/units/Hero.h"
#include "battle/units/Number3D.h"
#include "config/MonsterConfig.h"
#include "platform/effects.h"
#include "platform/renderer.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Rows made for these tests; look 3 is the brute's template.
constexpr const char* kRows = R"(<Items>
  <Item ID="901" Name="slow" MonsterRes="3" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="500"
        Shield="0" Dodge="0" Recover="0.01" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
  <Item ID="902" Name="plain" MonsterRes="1" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="120"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
  <Item ID="903" Name="sturdy" MonsterRes="3" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="500"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
</Items>)";

// Shared setup for the zombie tests. Row 902 has 120 hit points and suits tests that need a quick
// kill, 903 has 500 so that a zombie outlives several hits, and 901 is the row that heals.
class MonsterTest : public mftest::BattleTest {
 protected:
  // The rows are put in while the fixture is built, so they are there before a test body first
  // calls SpawnZombie with 901, 902 or 903.
  MonsterTest() { mftest::OverrideTable<MonsterConfig>(tables, kRows); }

  // Hits from nobody (the air strike), so no score or hero is involved.
  void Hit(Monster* z, EAttackType type, int32_t value, const std::vector<float>* times = nullptr,
           const std::string& effect = "Effects/beiji") {
    // The final 1 marks the air strike as the source; the score test below passes 0 for a hero and
    // 2 for the helicopter. With `times` null the whole value lands inside this call, which is why
    // tests may read HP on the next line.
    z->MonsterBeHit(nullptr, type, value, effect, z->transform().Position(), times, Monster::EBeHitType::Default, 1);
  }
  // Collects the numbers in the order they were shown. Damage is stored negative, so a hit of 30
  // reads -30, and a miss reads 0.
  static std::vector<int32_t> Numbers(const Monster* z) {
    std::vector<int32_t> out;
    for (const auto& l : z->mumber3d->labels()) out.push_back(l.num);
    return out;
  }
  // Steps until the zombie walks (it moves), at most `seconds`.
  bool WalksWithin(Monster* z, double seconds) {
    // Zombies walk towards smaller x, so a drop below this starting value means walking. On
    // success one step of the walk has already been made. The step count is cut to a whole number,
    // so a time shorter than one step returns false without stepping.
    const float x = z->transform().Position().x;
    for (int i = 0; i < static_cast<int>(seconds / StepLength()); ++i) {
      Step();
      if (z->transform().Position().x < x) return true;
    }
    return false;
  }
};

// The walk, the waits and the blows ask every step whether a clip still
// plays; asked by the clip's place, the answer is the one by its name, for
// every clip through a zombie's start daze, walk and the clips a hit plays,
// and for a clip the model lacks.
TEST_F(MonsterTest, ClipChecksByPlaceAnswerAsChecksByName) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  // No clip of the model has this name, so it is left out of the index check below but still goes
  // through the comparison, where both ways of asking must agree.
  Monster::AnimationStruct missing{"Fly"};
  const Monster::AnimationStruct* clips[] = {&z->AS_AttackA, &z->AS_AttackB1, &z->AS_AttackB2, &z->AS_AttackC,
                                             &z->AS_Walk,    &z->AS_Idle1,    &z->AS_Idle2,    &z->AS_BeHit,
                                             &z->AS_Die1,    &missing};
  for (const auto* c : clips) {
    if (c != &missing) {
      EXPECT_GE(c->index, 0) << c->name << " is a clip of the model";
    }
  }
  // Guards against an empty success: if nothing ever played, both checks would answer false at
  // every step and agree. The two expectations at the end need the walk and the hit clip to have
  // been playing at some point.
  std::set<std::string> seenPlaying;
  auto check = [&](int step) {
    for (const auto* c : clips) {
      const bool byName = z->isPlayAni(c->name);
      EXPECT_EQ(z->isPlayAni(*c), byName) << c->name << " at step " << step;
      if (byName) seenPlaying.insert(c->name);
    }
  };
  // The check comes before the step, so the state right after the spawn is compared as well.
  for (int i = 0; i < 150; ++i) {
    check(i);
    Step();
  }
  // One point of damage leaves this zombie alive at 119. The hit clip is then started by hand, so
  // the test does not depend on whether a Default hit makes the zombie flinch.
  Hit(z, EAttackType::Normal, 1);
  z->PlayAnimtion(z->AS_BeHit, 0);
  for (int i = 0; i < 40; ++i) {
    check(150 + i);
    Step();
  }
  EXPECT_TRUE(seenPlaying.count("Walk")) << "the walk was seen playing";
  EXPECT_TRUE(seenPlaying.count("Hit")) << "the hit clip was seen playing";
}

TEST_F(MonsterTest, EachSpawnDrawsAGapBetween1_2And1_92) {
  // The start values lie outside the range on the wrong sides, so the first spawn replaces both.
  float lo = 10, hi = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // A fixed seed for each spawn makes the 40 draws the same on every run, so the spread checked
    // at the end cannot fail by chance of the run.
    eng::Random::InitState(seed);
    Monster* z = SpawnZombie(902, {10, 0, 0});
    ASSERT_NE(z, nullptr);
    EXPECT_GE(z->intervalDis, 1.2f);
    EXPECT_LE(z->intervalDis, 1.92f);
    lo = std::min(lo, z->intervalDis);
    hi = std::max(hi, z->intervalDis);
    z->Dead(z->AS_Die1);
  }
  // The range is 0.72 wide, so a spread above 0.3 asks for well under half of it.
  EXPECT_GT(hi - lo, 0.3f) << "the gap is drawn anew, not fixed";
}

TEST_F(MonsterTest, TheGapDrawRunsFrom1_2To1_92) {
  // The gap is 1.2 + draw * 0.72: a draw of 0.5 gives 1.2 + 0.36 = 1.56, and the draws 0 and 1
  // give the two ends.
  const std::pair<double, float> cases[] = {{0, 1.2f}, {0.5, 1.56f}, {1, 1.92f}};
  for (const auto& [draw, gap] : cases) {
    SCOPED_TRACE(draw);
    // The script has to be set before the spawn, because the gap is drawn while the zombie is
    // being spawned.
    ScriptRandom({mftest::Draw(draw)});
    Monster* z = SpawnZombie(902, {10, 0, 0});
    ASSERT_NE(z, nullptr);
    EXPECT_NEAR(z->intervalDis, gap, 1e-5);
    z->Dead(z->AS_Die1);
  }
}

TEST_F(MonsterTest, TheSpawnSoundPlaysWithItsChance) {
  int played = 0;
  for (int i = 0; i < 40; ++i) {
    // Only a sound added by this spawn may count. The size comparison also guards back(), which
    // must not be called on an empty list; the && keeps that order.
    const size_t before = sound->played.size();
    Monster* z = SpawnZombie(902, {10, 0, 0});
    ASSERT_NE(z, nullptr);
    if (sound->played.size() > before && sound->played.back() == z->monsterData->Sound_1) ++played;
    z->Dead(z->AS_Die1);
  }
  // The bounds are wide on purpose, 3 to 29 of 40 spawns, since the draws are not scripted here.
  EXPECT_GT(played, 2) << "P2401 gives it a chance";
  EXPECT_LT(played, 30) << "not on every spawn";
}

TEST_F(MonsterTest, BlockedZombieKeepsItsGapAndWalksOnOnlyBeyondGapPlusHalf) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  // The zombie ahead stands at 6, so this one starts 4 behind it, more than the largest gap of
  // 1.92, and has room to walk.
  forwardX = 6;
  ASSERT_TRUE(WalksWithin(z, 3)) << "the start daze ends in a walk";
  // At speed 1 it has at most 2.8 to cover, from 10 down to 7.2, so after five seconds it has long
  // been standing.
  Seconds(5);
  const float stopped = z->transform().Position().x;
  const float gap = stopped - forwardX;
  EXPECT_LT(gap, z->intervalDis);
  // The gap is looked at once a step, so the zombie can go past the limit by no more than one step
  // of travel; 1e-4 allows for float rounding.
  EXPECT_GE(gap, z->intervalDis - z->speed * StepLength() - 1e-4f) << "it stops at the first step inside the gap";
  EXPECT_TRUE(z->isPlayAni("Idle_002") || z->isPlayAni("Idle_001") || z->currentAnimation.name == "Idle_001");

  // The zombie ahead moves on, but not far enough.
  forwardX = stopped - (z->intervalDis + z->intervalDisTolerance) + 0.02f;
  // With a drawn gap of 1.5 and the tolerance of 0.5, the distance is now 1.98: more than the gap
  // it stopped at, yet short of the 2.0 needed to start. This band keeps a zombie from starting
  // and stopping at each small move ahead of it.
  Seconds(6);
  EXPECT_FLOAT_EQ(z->transform().Position().x, stopped) << "a gap within the tolerance keeps it waiting";

  // The same example now gives 2.02, just past the limit. Testing 0.02 on either side pins the
  // threshold closely.
  forwardX = stopped - (z->intervalDis + z->intervalDisTolerance) - 0.02f;
  // It looks at the gap every step once its idle clip has played out.
  EXPECT_TRUE(WalksWithin(z, z->AS_Idle2.length + 0.1)) << "beyond gap + 0.5 it walks on";
  EXPECT_EQ(z->currentAnimation.name, "Walk");
}

// One timed hit: the total value, the wait before each part, and the damage expected from each.
// `delays` and `parts` have equal length and the parts add up to `value`.
struct PartsCase {
  int32_t value;
  std::vector<float> delays;
  std::vector<int32_t> parts;
};

// Each part lands in the first frame at or after its delay from the previous
// part (the delays are floats, so up to one frame later).
TEST_F(MonsterTest, ATimedHitLandsInIntegerPartsEachAfterItsDelay) {
  // Each part is the value divided by the number of delays in whole numbers, and the last part
  // takes what is left: 10 over three delays gives 3, 3 and 10 - 6 = 4, so no damage is lost to
  // rounding.
  const PartsCase cases[] = {{100, {0.1f, 0.2f, 0.1f, 0.3f}, {25, 25, 25, 25}}, {10, {0.2f, 0.1f, 0.3f}, {3, 3, 4}}};
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.value);
    Monster* z = SpawnZombie(903, {10, 0, 0});
    ASSERT_NE(z, nullptr);
    Hit(z, EAttackType::Normal, c.value, &c.delays);
    EXPECT_EQ(z->HP, 500) << "nothing lands before the first delay";
    std::vector<int32_t> landed;
    std::vector<double> at;
    int32_t last = z->HP;
    const double start = eng::Time::Now();
    // Single steps are used so that each change of HP can be tied to the frame in which it
    // happened. Two parts landing in one frame would be recorded as one and fail the count below.
    for (int i = 0; i < 100; ++i) {
      Step();
      if (z->HP == last) continue;
      landed.push_back(last - z->HP);
      at.push_back(eng::Time::Now());
      last = z->HP;
    }
    EXPECT_THAT(landed, ElementsAreArray(c.parts));
    // This has to be an ASSERT, because the loop below uses the positions in `at` to index
    // `delays`.
    ASSERT_EQ(at.size(), c.delays.size());
    // Each delay counts from the moment the previous part landed, not from the hit. Delays of 0.1,
    // 0.2, 0.1 and 0.3 therefore land at about 0.1, 0.3, 0.4 and 0.7 seconds, and a part that
    // lands a frame late moves those after it.
    double previous = start;
    for (size_t i = 0; i < at.size(); ++i) {
      EXPECT_GE(at[i] - previous, c.delays[i] - 1e-6) << "part " << i << " early";
      EXPECT_LE(at[i] - previous, c.delays[i] + StepLength() + 1e-6) << "part " << i << " late";
      previous = at[i];
    }
    std::vector<int32_t> shown;
    for (int32_t p : c.parts) shown.push_back(-p);
    EXPECT_THAT(Numbers(z), ElementsAreArray(shown));
    // `last` holds the HP after the final part, 400 in the first case, and the bar must show the
    // same.
    EXPECT_EQ(z->UI3D->Hp(), last);
    z->Dead(z->AS_Die1);
  }
}

TEST_F(MonsterTest, PartsAfterDeathAreIgnored) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  const std::vector<float> delays{0.1f, 0.1f, 0.1f};
  // 90 over three delays is 30 a part. At 0.14 s only the first has landed, leaving 120 - 30 = 90;
  // the others are due at about 0.2 and 0.3 s.
  Hit(z, EAttackType::Normal, 90, &delays);
  Seconds(0.14);
  EXPECT_EQ(z->HP, 90);
  // This untimed hit of 100 kills at once while two parts are still waiting. Its number is cut to
  // the 90 points left, hence -90 and not -100 in the list below.
  Hit(z, EAttackType::Normal, 100);
  EXPECT_EQ(z->HP, 0);
  EXPECT_EQ(deaths, 1);
  // Long enough for both waiting parts to come due. If either were still applied, it would add a
  // number or a second death.
  Seconds(0.5);
  EXPECT_EQ(deaths, 1) << "the pending parts die with the zombie";
  EXPECT_THAT(Numbers(z), ElementsAre(-30, -90));
}

// A killing blow with the death clip and the sound expected for its type.
struct KillCase {
  EAttackType type;
  int32_t value;
  const char* clip;
  const char* sound;
};

TEST_F(MonsterTest, AKillShowsOnlyTheHitPointsThatWereLeft) {
  // The head shot has a value of only 1 against 90 hit points, so it kills whatever its value. The
  // critical hit of 91 is just one point more than is left.
  const KillCase cases[] = {{EAttackType::HeadShot, 1, "Die_003", "SoundHeadShot"},
                            {EAttackType::Normal, 500, "Die_001", "SoundNormal"},
                            {EAttackType::Critical, 91, "Die_002", "SoundNormal"}};
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.clip);
    deaths = 0;
    Monster* z = SpawnZombie(902, {10, 0, 0});
    ASSERT_NE(z, nullptr);
    // The zombie is hurt first so that the points left, 90, differ from its full 120 and from
    // every killing value. The number shown can then only come from what was left.
    Hit(z, EAttackType::Normal, 30);
    ASSERT_EQ(z->HP, 90);
    Hit(z, c.type, c.value);
    EXPECT_EQ(z->HP, 0);
    EXPECT_EQ(deaths, 1);
    ASSERT_FALSE(z->mumber3d->labels().empty());
    EXPECT_EQ(z->mumber3d->labels().back().num, -90);
    EXPECT_EQ(z->mumber3d->labels().back().type, static_cast<int32_t>(c.type));
    EXPECT_EQ(z->anim->CurrentClip(), c.clip);
    EXPECT_EQ(Played().back(), c.sound);
    // A living zombie carries the tag "Monster"; losing it at once keeps a dying body out of
    // searches by that tag.
    EXPECT_EQ(z->GetObject()->Tag(), "Untagged");
  }
}

TEST_F(MonsterTest, AMissShowsTheMissNumberAndNoEffect) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  // The value of 50 has no effect on a miss: HP stays at 120 and the number shown is 0.
  Hit(z, EAttackType::Miss, 50);
  EXPECT_EQ(z->HP, 120);
  ASSERT_EQ(z->mumber3d->labels().size(), 1u);
  EXPECT_EQ(z->mumber3d->labels()[0].num, 0);
  EXPECT_EQ(z->mumber3d->labels()[0].type, 0);
  // count() is used because indexing a map with [] would create the entry whose absence is being
  // checked.
  EXPECT_EQ(resources->_allObj.count("Effects/beiji"), 0u) << "no hit effect was taken";

  Hit(z, EAttackType::Normal, 10);
  ASSERT_EQ(resources->_allObj.count("Effects/beiji"), 1u) << "a hit that lands shows its effect";
  Seconds(2.1);
  EXPECT_EQ(resources->_allObj["Effects/beiji"].size(), 1u) << "the effect is back in its pool after 2 s";
}

TEST_F(MonsterTest, HealingGivesBackAShareOfMaxHpOncePerWholeSecondNeverAboveMax) {
  Monster* z = SpawnZombie(901, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  // Recover 0.01 of 500 is 5 points a second. A loss of 12 takes two full heals, 488 to 493 to
  // 498, and a third that must stop at 500 instead of reaching 503.
  Hit(z, EAttackType::Normal, 12);
  ASSERT_EQ(z->HP, 488);
  // Run to just past the next whole second of level time.
  while (static_cast<int>(eng::Time::TimeSinceLevelLoad()) == 0) Step();
  // The heal comes in the step where the whole number of seconds changes, so the first one has
  // landed as soon as the loop ends.
  EXPECT_EQ(z->HP, 493);
  std::vector<int32_t> perSecond;
  // Two readings a second show when the points arrive: the half-second readings stay the same and
  // the gain appears only once the second has turned, so it is not spread over the frames.
  for (int s = 0; s < 4; ++s) {
    Seconds(0.5);
    perSecond.push_back(z->HP);
    Seconds(0.5);
    perSecond.push_back(z->HP);
  }
  EXPECT_THAT(perSecond, ElementsAre(493, 498, 498, 500, 500, 500, 500, 500));
  EXPECT_EQ(z->UI3D->Hp(), 500);
}

TEST_F(MonsterTest, ARowWithoutRecoverNeverHeals) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  // Row 902 has Recover 0, so three whole seconds must leave 120 - 20 = 100 unchanged.
  Hit(z, EAttackType::Normal, 20);
  Seconds(3);
  EXPECT_EQ(z->HP, 100);
}

TEST_F(MonsterTest, DeathPlaysTheClipFadesTheBodyAndReturnsItToThePoolAfterTwoSeconds) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  eng::Object* body = z->GetObject();
  auto* model = body->Find("Model")->GetComponent<eng::Renderer>();
  Seconds(0.5);
  // Emptied before the kill, so anything found here afterwards was registered by the death.
  ui->allTweener.clear();
  Hit(z, EAttackType::Normal, 500);
  EXPECT_EQ(z->anim->CurrentClip(), "Die_001");
  EXPECT_FLOAT_EQ(body->transform().Position().z, 0.1f) << "the body steps back so the living draw in front";

  // Stops 0.1 s before the clip ends; the 0.2 s that follow then end about 0.1 s into the fade.
  // The two readings lie close on either side of the moment the fade starts.
  Seconds(z->AS_Die1.length - 0.1);
  EXPECT_NE(z->monsterData, nullptr);
  EXPECT_FLOAT_EQ(model->material().color().a, 1.0f) << "no fade during the clip";
  Seconds(0.2);
  EXPECT_EQ(z->monsterData, nullptr) << "the record goes when the clip ends";
  EXPECT_FALSE(ui->allTweener.empty()) << "each fade is registered with the interface manager";
  EXPECT_LE(model->material().color().a, 128 / 255.0f + 1e-4f) << "the fade starts from half alpha";
  // The lower bound shows that the body is fading gradually and has not simply been switched to
  // clear.
  EXPECT_GT(model->material().color().a, 0.2f);

  // About 1.6 s into the fade: past its 1.5 s, but before the body leaves the scene at 2 s. The
  // next half second crosses that second limit.
  Seconds(1.5);
  EXPECT_NEAR(model->material().color().a, 0, 1e-3) << "faded out over 1.5 s";
  EXPECT_TRUE(body->ActiveSelf()) << "still in the scene until 2 s after the fade began";
  Seconds(0.5);
  EXPECT_FALSE(body->ActiveSelf());
  EXPECT_EQ(resources->_allObj["ZombiePrefab/z_walker"].size(), 1u);

  Monster* again = SpawnZombie(902, {12, 0, 0});
  // The remaining checks read `body` and `model` from the first life, so they mean something only
  // if the same object came back; hence the ASSERT. They cover what death changed: active state,
  // tag, alpha, HP and the bar.
  ASSERT_EQ(again, z) << "the pooled body is reused";
  EXPECT_TRUE(body->ActiveSelf());
  EXPECT_EQ(body->Tag(), "Monster");
  EXPECT_FLOAT_EQ(model->material().color().a, 1.0f) << "a reused zombie is visible again";
  EXPECT_EQ(again->HP, 120);
  EXPECT_EQ(again->UI3D->UIHpNow, HPBar::kNotShown) << "no bar over a new life before its first hit";
  Step();
  EXPECT_EQ(again->currentAnimation.name, "Idle_002") << "a new life starts with its daze";
}

TEST_F(MonsterTest, ABigDropKeepsTheHiddenBodyOutOfThePool) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  NormalStageData::MonsterItem item;
  item.DropItem = {{1, 6, 0, ""}, {2, 5, 0, ""}};
  z->monster(item);
  // Called directly, ahead of the death, to hide the body. The `true` in the loop below takes in
  // inactive children too, so no part stays visible.
  z->ShowGoodEffect();
  for (auto* r : z->GetObject()->GetComponentsInChildren<eng::Renderer>(true)) EXPECT_FALSE(r->Enabled());
  Hit(z, EAttackType::Normal, 500);
  EXPECT_EQ(deaths, 1);
  // Well beyond the 2 s after which a plain death's fade gives the body back, so the empty pool is
  // not just a matter of looking too early.
  Seconds(5);
  EXPECT_TRUE(z->GetObject()->ActiveSelf());
  EXPECT_EQ(resources->_allObj["ZombiePrefab/z_walker"].size(), 0u);
  EXPECT_EQ(z->GetObject()->Tag(), "Untagged");
}

TEST_F(MonsterTest, PauseFreezesTheClipTimeAndResumesIt) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  Seconds(0.5);
  ASSERT_EQ(z->anim->CurrentClip(), "Idle_002");
  const double at = z->anim->Time();
  z->pause(true);
  // The place in the clip is kept as a float, so the double is narrowed before comparing.
  EXPECT_FLOAT_EQ(z->aniPauseTime, static_cast<float>(at));
  Seconds(3);
  EXPECT_DOUBLE_EQ(z->anim->Time(), at);
  EXPECT_FALSE(z->anim->IsPlaying());
  EXPECT_EQ(z->currentAnimation.name, "Idle_002") << "the start daze waits on the frozen clip";
  z->pause(false);
  EXPECT_TRUE(z->anim->IsPlaying("Idle_002"));
  EXPECT_NEAR(z->anim->Time(), at, 1e-6);
  // Running on from `at` shows that the clip resumes at the saved place; a restart would be near
  // 0.2 here.
  Seconds(0.2);
  EXPECT_NEAR(z->anim->Time(), at + 0.2, 1e-3);
}

TEST_F(MonsterTest, RageSpeedsTheWalkAndLightsItsEffect) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  // The row's Speed is 1. The velocity is negative because zombies walk towards smaller x, and the
  // walk clip runs faster along with it so that the legs match the ground covered.
  z->Rage(2);
  EXPECT_FLOAT_EQ(z->speed, 2);
  EXPECT_FLOAT_EQ(z->zombieSpeed.x, -2);
  EXPECT_DOUBLE_EQ(z->anim->Speed("Walk"), 2);
  ASSERT_NE(z->EFT_Rage, nullptr);
  EXPECT_EQ(z->EFT_Rage->Parent(), z->GetObject()->Find("z_yao"));
  for (eng::Object* c : z->EFT_Rage->Children())
    EXPECT_TRUE(c->GetComponent<eng::ParticleSystem>()->EmissionEnabled());
  // Back at 1 the effect is not removed: the object stays and only its particles stop being
  // emitted, so the next rage can light it again.
  z->Rage(1);
  for (eng::Object* c : z->EFT_Rage->Children())
    EXPECT_FALSE(c->GetComponent<eng::ParticleSystem>()->EmissionEnabled());
  EXPECT_FLOAT_EQ(z->speed, 1);
}

TEST_F(MonsterTest, EffectsAreKeptOncePerPathAndRemovingAnAbsentOneIsQuiet) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  z->AddEffect("Effects/beiji", z->GetObject());
  eng::Object* first = z->effectObjs.at("Effects/beiji")->obj.Get();
  z->AddEffect("Effects/beiji", z->GetObject());
  EXPECT_EQ(z->effectObjs.at("Effects/beiji")->obj.Get(), first);
  // The 0.5 does not delay the bookkeeping: the entry is gone and the object has no parent as soon
  // as the call returns.
  z->RemoveEffect("Effects/beiji", 0.5f);
  EXPECT_EQ(z->effectObjs.count("Effects/beiji"), 0u);
  EXPECT_EQ(first->Parent(), nullptr);
  z->RemoveEffect("Effects/beiji", 0.5f);
  // An entry that exists but holds null differs from an absent one: removing it logs one error.
  // The expectation must be set before the call that logs.
  z->effectObjs["Effects/none"] = nullptr;
  ExpectError("===Effects/none", 1);
  z->RemoveEffect("Effects/none", 0);
}

TEST_F(MonsterTest, BloodPointsFollowTheAttackAndTheSides) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  const float headY = z->GetObject()->Find("z_tou")->transform().Position().y;
  const float waistY = z->GetObject()->Find("z_yao")->transform().Position().y;
  // Repeated 30 times so that a point which varies from call to call would still have to keep to
  // its limit. The flag tells whether the shooter is on the up side; a head shot lands at head
  // height or above even from the down side.
  for (int i = 0; i < 30; ++i) {
    EXPECT_GE(z->GetBloodPointWithTpye(EAttackType::HeadShot, false).y, headY - 1e-4f);
    EXPECT_GE(z->GetBloodPointWithTpye(EAttackType::Normal, true).y, headY - 1e-4f) << "up-side hero on a down zombie";
  }
  z->isUpSide = true;
  for (int i = 0; i < 30; ++i)
    EXPECT_LT(z->GetBloodPointWithTpye(EAttackType::Normal, false).y, headY) << "down hero on an up-side zombie";
  EXPECT_FLOAT_EQ(z->GetBloodPoint(3).y, waistY);
  // The zombie stands at x = 10, so an x of 0 cannot be a point on its body: numbers 8 and -1 give
  // zero coordinates.
  EXPECT_FLOAT_EQ(z->GetBloodPoint(8).x, 0);
  EXPECT_FLOAT_EQ(z->GetBloodPoint(-1).y, 0);
}

// ----------------------------------------------------------- with heroes

class MonsterHeroTest : public MonsterTest {
 protected:
  // The battle component has to be in place before a hero is placed, because PlaceHero enters each
  // one in its `mercenarys`, where the zombies look for a target.
  MonsterHeroTest() {
    battleComp = fightLogic->AddComponent<Battle>();
    battle->MBattle = battleComp;
  }
  // PlayerData is a single shared instance that outlives the test, so the records made here are
  // taken out again or later tests would find them.
  ~MonsterHeroTest() override {
    for (int32_t id : ids_) PlayerData::Instance()->MercenaryDic.erase(id);
  }
  // A hero of mercenary `id` with `hp` hit points standing in `slot` at x.
  Hero* PlaceHero(int32_t slot, int32_t id, int32_t hp, float x) {
    // The record is filled in before InitData(id) is called, so the hero starts with the `hp`
    // given here. Entering the hero in its slot comes last, once it is positioned and set up.
    MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
    m.SetMercenaryData(id, 0, 10, 1, hp, 0, 0, 0, {});
    ids_.push_back(id);
    eng::Object* o = eng::CreateObject("Hero" + std::to_string(slot));
    o->transform().localPosition = {x, 0, 0};
    Hero* h = o->AddComponent<Hero>();
    h->pos(slot);
    h->InitData(id);
    battleComp->mercenarys[slot] = h;
    return h;
  }
  Battle* battleComp = nullptr;

 private:
  std::vector<int32_t> ids_;
};

TEST_F(MonsterHeroTest, WithNoLivingHeroInTheFirstFourSlotsTheLastSlotStandsInWithinRange) {
  Monster* z = SpawnZombie(902, {5, 0, 0}, true);
  ASSERT_NE(z, nullptr);
  // Both stand only 0.5 away, well in reach, yet are passed over for having no hit points.
  PlaceHero(0, 1001, 0, 4.5f);
  PlaceHero(3, 1003, 0, 4.5f);
  Hero* last = PlaceHero(4, 1020, 0, 4.0f);
  EXPECT_EQ(z->GetEnemy(), last) << "slot 4 is taken even with no hit points";
  // The zombie is at 5 and faces smaller x. The three places tried are 1.0 in front, 1.6 in front
  // and 0.5 behind; only the first is within 0 to 1.5.
  last->transform().localPosition = {3.4f, 0, 0};
  EXPECT_EQ(z->GetEnemy(), nullptr) << "1.6 away is beyond AttackRange 1.5";
  last->transform().localPosition = {5.5f, 0, 0};
  EXPECT_EQ(z->GetEnemy(), nullptr) << "a hero behind the zombie is not in reach";

  Hero* alive = PlaceHero(2, 1002, 50, 4.2f);
  EXPECT_EQ(z->GetEnemy(), alive);
  EXPECT_TRUE(z->FindHero());
}

TEST_F(MonsterHeroTest, DownSideZombiesTrySlotOneFirstAndSlotThreeLast) {
  Monster* z = SpawnZombie(902, {5, 0, 0}, false);
  ASSERT_NE(z, nullptr);
  Hero* h0 = PlaceHero(0, 1001, 10, 4.5f);
  Hero* h1 = PlaceHero(1, 1002, 10, 4.5f);
  Hero* h3 = PlaceHero(3, 1020, 0, 4.5f);
  EXPECT_EQ(z->GetEnemy(), h1);
  // Taking a hero out of its slot leaves its body in the scene, so each step shows who is next in
  // the order: slot 1, then 0, then 3. Slot 3 counts without hit points, as slot 4 does for the up
  // side.
  battleComp->mercenarys.erase(1);
  EXPECT_EQ(z->GetEnemy(), h0);
  battleComp->mercenarys.erase(0);
  EXPECT_EQ(z->GetEnemy(), h3) << "slot 3 is the down side's last";
  // Here the slot keeps its entry and only the body goes, so the search has to notice by itself
  // that the hero no longer exists.
  eng::DestroyImmediate(h3->GetObject());
  EXPECT_EQ(z->GetEnemy(), nullptr) << "a removed body is no target";
}

TEST_F(MonsterHeroTest, AZombieReachingAHeroSwingsAndCallsTheBlowEachSwing) {
  Monster* z = SpawnZombie(902, {6, 0, 0}, true);
  ASSERT_NE(z, nullptr);
  int blows = 0;
  z->monsterAttack = [&](Monster*) { ++blows; };
  // The hero is 2.0 away, beyond the range of 1.5, so the zombie first walks about 0.5 and then
  // swings. The 0.05 allowed below covers the step in which it comes within reach.
  Hero* h = PlaceHero(0, 1001, 10, 4.0f);
  Seconds(6);
  EXPECT_GT(blows, 1);
  EXPECT_NEAR(z->transform().Position().x - 4.0f, 1.5f, 0.05f) << "it stops as soon as the hero is in reach";
  const int before = blows;
  z->pause(true);
  Seconds(3);
  EXPECT_EQ(blows, before) << "a paused zombie does not swing";
  z->pause(false);
  eng::DestroyImmediate(h->GetObject());
  Seconds(3);
  EXPECT_EQ(z->currentAnimation.name, "Walk") << "with nobody in reach it walks again";
}

TEST_F(MonsterHeroTest, AKillCountsForTheHeroEvenWhenTheHeroGoesBeforeAPendingPart) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  Hero* h = PlaceHero(0, 1001, 10, 4.0f);
  z->MonsterBeHit(h, EAttackType::Normal, 200, "", {}, nullptr, Monster::EBeHitType::Default, 0);
  EXPECT_EQ(h->heroFightData()->Statisitcs->killNum, 1);

  Monster* other = SpawnZombie(902, {10, 0, 0});
  const std::vector<float> delays{0.1f, 0.1f};
  // 200 over two delays is 100 a part: the first leaves 20 hit points and the second kills, after
  // the hero is gone.
  other->MonsterBeHit(h, EAttackType::Normal, 200, "", {}, &delays, Monster::EBeHitType::Default, 0);
  // Fetched while the hero still exists, so the count can be read later without touching `h`.
  auto stats = h->heroFightData()->Statisitcs;
  eng::DestroyImmediate(h->GetObject());
  Seconds(0.3);
  EXPECT_EQ(other->HP, 0) << "the parts still land";
  EXPECT_EQ(stats->killNum, 1) << "no hero to credit any more";
}

TEST_F(MonsterHeroTest, TheScoreBooksHeroAndHelicopterDamageButNotTheAirStrike) {
  battle->MAccountVa = std::make_shared<AccountVal>(true, 0);
  Monster* z = SpawnZombie(903, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  Hero* h = PlaceHero(0, 1001, 10, 4.0f);
  // The last argument names the source: 0 for the hero, 2 for the helicopter, 1 for the air
  // strike. Row 903 is used because its 500 points survive all three.
  z->MonsterBeHit(h, EAttackType::Normal, 40, "", {}, nullptr, Monster::EBeHitType::Default, 0);
  z->MonsterBeHit(nullptr, EAttackType::Miss, 15, "", {}, nullptr, Monster::EBeHitType::Default, 2);
  z->MonsterBeHit(nullptr, EAttackType::Normal, 99, "", {}, nullptr, Monster::EBeHitType::Default, 1);
  const auto& lines = battle->MAccountVa->DesingerHeroList;
  EXPECT_EQ(lines.size(), 2u);
  ASSERT_NE(lines.Find("Hero1001"), nullptr);
  EXPECT_EQ(lines.Find("Hero1001")->AcrualDMG, 40);
  ASSERT_NE(lines.Find("Helicopter"), nullptr);
  EXPECT_EQ(lines.Find("Helicopter")->AcrualDMG, 15) << "the score books the shot, hit or not";
  // 40 + 15 = 55, without the air strike's 99. HP goes the other way: the strike's 99 is taken
  // off, while the missed 15 is not.
  EXPECT_FLOAT_EQ(battle->MAccountVa->ActualDMG, 55);
  EXPECT_EQ(z->HP, 500 - 40 - 99);

  z->GetObject()->SetActive(false);
  z->MonsterBeHit(h, EAttackType::Normal, 40, "", {}, nullptr, Monster::EBeHitType::Default, 0);
  EXPECT_EQ(lines.Find("Hero1001")->AcrualDMG, 40) << "an inactive zombie takes no hits";
}

TEST_F(MonsterTest, AHitReactionInterruptsTheWalkAndWalksOnAfterTheClip) {
  Monster* z = SpawnZombie(903, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  ASSERT_TRUE(WalksWithin(z, 3));
  z->MonsterBeHit(nullptr, EAttackType::Normal, 5, "", {}, nullptr, Monster::EBeHitType::BeBroke, 1);
  EXPECT_TRUE(z->beHit);
  EXPECT_EQ(z->anim->CurrentClip(), "Hit");
  const float x = z->transform().Position().x;
  // Ends 0.06 s before the clip does, so the zombie must not have moved yet; the 0.2 s allowed
  // next reach past the clip's end.
  Seconds(z->AS_BeHit.length - 0.06);
  EXPECT_FLOAT_EQ(z->transform().Position().x, x) << "it does not walk while flinching";
  EXPECT_TRUE(WalksWithin(z, 0.2));
  EXPECT_FALSE(z->beHit);
  EXPECT_EQ(z->currentAnimation.name, "Walk");

  // The first hit kills outright, and the second asks a dead body to flinch. The death clip must
  // go on and the body must stay where it is.
  z->MonsterBeHit(nullptr, EAttackType::Normal, 1000, "", {}, nullptr, Monster::EBeHitType::Default, 1);
  z->MonsterBeHit(nullptr, EAttackType::Normal, 5, "", {}, nullptr, Monster::EBeHitType::BeBroke, 1);
  EXPECT_EQ(z->anim->CurrentClip(), "Die_001") << "a dead zombie does not flinch";
  const float deadX = z->transform().Position().x;
  Seconds(1);
  EXPECT_FLOAT_EQ(z->transform().Position().x, deadX);
}

}  // namespace

namespace {

TEST_F(MonsterTest, TheShadowStandsUnderTheBodysRootAndStaysWhileItWalks) {
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  ASSERT_NE(z->gen, nullptr);
  // A body whose root child sits off its centre, prepared again for a spawn.
  z->gen->transform().localPosition.x = 0.4f;
  // Preparing the same body a second time stands in for a spawn from the pool, so the shadow must
  // take the new offset of 0.4 and not one from the first preparation.
  z->InitZombie(902, false, {}, {}, 1, z->res);
  ASSERT_TRUE(z->effectObjs.count(Monster::Effect::ShdowEffect));
  eng::Object* shadow = z->effectObjs.at(Monster::Effect::ShdowEffect)->obj.Get();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->Parent(), z->GetObject());
  // The shadow is a child of the body and so moves with it; its local place must therefore stay at
  // 0.4 through these frames.
  Frames(30);
  EXPECT_FLOAT_EQ(shadow->transform().localPosition.x, 0.4f);
  EXPECT_FLOAT_EQ(shadow->transform().localScale.x, 0.01f);
}

}  // namespace

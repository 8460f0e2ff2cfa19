// What floats over the battle's units and the fight display, frame by frame:
// the hit-point bar's easing, showing and hiding, the mood bubbles, the
// damage numbers with their fonts, clips and fades, the rising texts of the
// display, the bar manager and the achievement effect's clip band.
#include <gmock/gmock.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/units/AchievementParticle.h"
#include "battle/units/EmotionSprite.h"
#include "battle/units/FloatText.h"
#include "battle/units/HPBar.h"
#include "battle/units/HpBarManager.h"
#include "battle/units/Number3D.h"
#include "config/MonsterConfig.h"
#include "platform/effects.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "platform/ui/layout.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "support/BattleFixture.h"
#include "support/TableOverride.h"

namespace {

using ::testing::ElementsAre;

// With Shield, Dodge and Recover at 0, a hit of 30 on these 120 hit points leaves exactly 90 and
// nothing heals in between, so the tests can name exact values.
constexpr const char* kZombieRows = R"(<Items>
  <Item ID="902" Name="plain" MonsterRes="1" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="120"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
</Items>)";

// The damage font holds further digit sets at fixed offsets from ASCII. Each character is shifted
// and encoded on its own: '3' is 51, so with 200 it becomes code point 251, two bytes in UTF-8.
// The input must be plain ASCII, as it is read byte by byte.
std::string Raised(const std::string& digits, char32_t by) {
  std::string out;
  for (char c : digits) out += eng::ui::EncodeUtf8(static_cast<char32_t>(c) + by);
  return out;
}

class BarsTest : public mftest::BattleTest {
 protected:
  // A hero body from its shipped template, without the hero component.
  eng::Object* HeroBody() { return resources->CreatObjectAtWorld("MercenaryPrefab/hero_ada", {}, {}); }

  // A bar on a hero body, first written with `first` (ceiling 100).
  HPBar* HeroBar(float first) {
    // The component finds its points on the body it is added to, so the body comes first. The
    // ceiling is set before the value, because the fill is the value over the ceiling.
    HPBar* bar = HeroBody()->AddComponent<HPBar>();
    bar->HpCeiling(100);
    bar->Hp(first);
    return bar;
  }
  // Visibility is the active flag of the bar's point, not of the component, which is enabled and
  // disabled separately.
  static bool Shown(const HPBar* bar) { return bar->hpBarPoint.Get()->ActiveSelf(); }
  static float Fill(const HPBar* bar) { return bar->HpTransform.Get()->transform().localScale.x; }

  // Damage numbers on a hero body, started (they find "DamageNumber" at start).
  Number3D* Numbers() {
    numbersUnit = HeroBody();
    auto* numbers = numbersUnit->AddComponent<Number3D>();
    Step();
    return numbers;
  }
  eng::Object* NumberRoot() const { return numbersUnit->Find("DamageNumber"); }
  // New numbers are appended, so the last child is the newest. Null means that the root holds
  // none, which is also how a finished number shows.
  eng::Object* LastNumber() const {
    eng::Object* root = NumberRoot();
    return root->ChildCount() ? root->Child(root->ChildCount() - 1) : nullptr;
  }
  static eng::ui::UILabel* TextOf(eng::Object* number) {
    return number->Find("Number/Text")->GetComponent<eng::ui::UILabel>();
  }

  eng::Object* numbersUnit = nullptr;
};

// ---------------------------------------------------------------- the bar

TEST_F(BarsTest, TheUnitsTagPicksTheBarWhichHangsUnderItsPointAndFollowsTheWaist) {
  // The override has to come before the spawn, since the zombie takes its values from row 902 as
  // it is made.
  mftest::OverrideTable<MonsterConfig>(tables, kZombieRows);
  Monster* zombie = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(zombie, nullptr);
  HPBar* hero = HeroBar(100);
  struct Case {
    HPBar* bar;
    const char* name;
  };
  for (const Case& c : {Case{hero, "HpBar_Hero"}, Case{zombie->UI3D, "HpBar_Monster"}}) {
    SCOPED_TRACE(c.name);
    eng::Object* obj = c.bar->HpBarObj.Get();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Name(), c.name);
    EXPECT_EQ(obj->Parent(), c.bar->GetObject()->Find("HpBarPoint"));
    EXPECT_EQ(obj->transform().localPosition, eng::Vec3{});
    EXPECT_EQ(obj->transform().localEulerAngles, eng::Vec3{});
    EXPECT_EQ(obj->transform().localScale, (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(c.bar->HpTransform.Get(), obj->Find("Hp"));
    EXPECT_EQ(c.bar->gen.Get(), c.bar->GetObject()->Find("z_yao"));
    // The two body nodes are kept for following: the bar takes its x from z_yao and the mood
    // bubble from z_tou.
    EXPECT_EQ(c.bar->tou.Get(), c.bar->GetObject()->Find("z_tou"));
  }
  EXPECT_FALSE(Shown(zombie->UI3D)) << "a zombie's bar waits for its first hit";
  EXPECT_TRUE(Shown(hero));

  hero->gen.Get()->transform().localPosition.x = 0.25f;  // the waist sways in a clip
  Step();
  EXPECT_FLOAT_EQ(hero->hpBarPoint.Get()->transform().localPosition.x, 0.25f);
}

TEST_F(BarsTest, ADropFrom100To40EasesBy2PerPhysicsStepAfterShowingTheFirstValueAtOnce) {
  HPBar* bar = HeroBar(100);
  // UIHpNow is the value on display, which moves towards the value last written with Hp().
  EXPECT_FLOAT_EQ(bar->UIHpNow, 100) << "the first value shows without easing";
  Step();
  // The fill is value / ceiling - 0.02, here 100 / 100 - 0.02.
  EXPECT_FLOAT_EQ(Fill(bar), 0.98f) << "a full bar is 0.98 wide";
  bar->Hp(40);
  std::vector<float> shown;
  for (int i = 1; i <= 30; ++i) {
    // The fill is drawn from the value before this step's move.
    const float before = bar->UIHpNow;
    Step();
    EXPECT_FLOAT_EQ(Fill(bar), before / 100 - 0.02f) << "step " << i;
    shown.push_back(bar->UIHpNow);
  }
  // Index i holds the value after step i + 1. The way from 100 to 40 is 60, which at 2 a step
  // takes 30 steps, so index 28 still shows 42 and index 29 the target.
  EXPECT_FLOAT_EQ(shown[0], 98);
  EXPECT_FLOAT_EQ(shown[28], 42);
  EXPECT_FLOAT_EQ(shown[29], 40) << "30 steps";
  Step();
  // A further step must not overshoot. This is also the step that draws the final 40 / 100 - 0.02,
  // because the fill lags one step behind the value.
  EXPECT_FLOAT_EQ(bar->UIHpNow, 40);
  EXPECT_FLOAT_EQ(Fill(bar), 0.38f);

  // Healing raises it the same way, the fill a step behind.
  bar->Hp(44);
  Step();
  EXPECT_FLOAT_EQ(bar->UIHpNow, 42);
  EXPECT_FLOAT_EQ(Fill(bar), 0.38f);
  // The first of these steps reaches 44; the second has nothing left to ease.
  Steps(2);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 44);
  EXPECT_TRUE(Shown(bar));
}

TEST_F(BarsTest, ZeroHitPointsHideTheBarAtTheNextStepAndALaterValueShowsAtOnce) {
  HPBar* bar = HeroBar(80);
  Step();
  bar->Hp(0);
  // The marker is set by the write itself, while the object is hidden by the next step. It makes
  // the next value above 0 appear without easing.
  EXPECT_EQ(bar->UIHpNow, HPBar::kNotShown);
  EXPECT_TRUE(Shown(bar)) << "until the next step";
  Step();
  EXPECT_FALSE(Shown(bar));
  // The last fill, 80 / 100 - 0.02, is left as it was.
  EXPECT_FLOAT_EQ(Fill(bar), 0.78f) << "no easing towards 0";
  Steps(10);
  EXPECT_FALSE(Shown(bar));

  bar->Hp(30);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 30) << "a new life's value at once";
  EXPECT_TRUE(Shown(bar));
  Step();
  EXPECT_FLOAT_EQ(Fill(bar), 0.28f);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 30);
}

TEST_F(BarsTest, TheBarHidesFiveSecondsAfterTheLastChangeAndShowsWhite) {
  HPBar* bar = HeroBar(100);
  // These 3 seconds prove that the change restarts the timer: counted from the first write, the
  // bar would vanish 2 seconds after the change and fail the loop below.
  Seconds(3);
  eng::Object* point = bar->hpBarPoint.Get();
  // Blackened by hand, so that the white found afterwards can only come from the write that
  // follows.
  HPBar::SetColor(eng::Color::Black(), point);
  bar->Hp(90);
  const double changed = eng::Time::TimeSinceLevelLoad();
  for (eng::Renderer* r : HPBar::FindGameObjInType<eng::Renderer>(point))
    EXPECT_EQ(r->material().color(), eng::Color::White()) << "a shown bar is white";
  // The small tolerance absorbs rounding in the clock; without it the loop could run one step past
  // the 5 seconds and find the bar already hidden.
  while (eng::Time::TimeSinceLevelLoad() - changed < 5 - 1e-6) {
    ASSERT_TRUE(Shown(bar)) << eng::Time::TimeSinceLevelLoad() - changed << " s after the change";
    Step();
  }
  Step();
  EXPECT_FALSE(Shown(bar));
  EXPECT_FLOAT_EQ(bar->UIHpNow, 90) << "hiding keeps the value";

  // A paused battle keeps it up: the clock of the hide is scaled time.
  bar->Hp(85);
  // With the time scale at 0 the scaled clock stands still, however many frames pass.
  engine->clock().timeScale = 0;
  Frames(300);
  EXPECT_TRUE(Shown(bar));
}

TEST_F(BarsTest, TreeHelpersWalkDepthFirstThroughInactiveObjects) {
  eng::Object* root = engine->CreateObject("root");
  eng::Object* a = eng::CreateObject("a", root);
  eng::Object* a1 = eng::CreateObject("a1", a);
  eng::Object* a2 = eng::CreateObject("a2", a);
  eng::Object* b = eng::CreateObject("b", root);
  a->SetActive(false);
  // The order is parent first, then each child with its whole subtree, and the root itself is part
  // of the result. The inactive branch a is walked like any other, which lets colours be set while
  // something is hidden.
  EXPECT_THAT(HPBar::GetAllChildren(root), ElementsAre(root, a, a1, a2, b));
  auto* r1 = a2->AddComponent<eng::Renderer>();
  auto* r2 = b->AddComponent<eng::Renderer>();
  EXPECT_THAT(HPBar::FindGameObjInType<eng::Renderer>(root), ElementsAre(r1, r2));
  HPBar::SetColor(eng::Color::Black(), root);
  EXPECT_EQ(r1->material().color(), eng::Color::Black());
  EXPECT_EQ(r2->material().color(), eng::Color::Black());
  // A null root gives an empty list, so a caller needs no check of its own.
  EXPECT_TRUE(HPBar::GetAllChildren(nullptr).empty());
}

// A shown bar writes its fill and its point's place as they change, not at
// every step (a third of the zombies heal and show their bars for good).
TEST_F(BarsTest, AShownBarWritesItsFillAndPlaceOnlyAsTheyChange) {
  HPBar* bar = HeroBar(100);
  Step();
  eng::Object* point = bar->hpBarPoint.Get();
  // The fill and the place are given values that the bar did not write. If a step wrote either
  // again without a change, 0.98 or the waist's x would replace them.
  bar->HpTransform.Get()->transform().localScale = {0.5f, 1, 1};
  point->transform().localPosition.x = 0.2f;
  Steps(3);
  ASSERT_TRUE(Shown(bar));
  EXPECT_FLOAT_EQ(Fill(bar), 0.5f);
  EXPECT_FLOAT_EQ(point->transform().localPosition.x, 0.2f);
  bar->gen.Get()->transform().localPosition.x = 0.3f;
  // The write starts the easing, but the next step draws from the old 100, which gives 0.98 as
  // before, so nothing is written and the planted 0.5 stays. The step after draws from 98 and
  // writes 0.96.
  bar->Hp(90);
  Step();
  EXPECT_FLOAT_EQ(Fill(bar), 0.5f) << "drawn from the value before the step's move: the same fill";
  EXPECT_FLOAT_EQ(point->transform().localPosition.x, 0.3f);
  Step();
  EXPECT_FLOAT_EQ(Fill(bar), 0.96f);
}

TEST_F(BarsTest, AZombieShowsItsBarAndNumbersFromTheFirstHit) {
  mftest::OverrideTable<MonsterConfig>(tables, kZombieRows);
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  Step();
  EXPECT_FALSE(z->UI3D->hpBarPoint.Get()->ActiveSelf());
  // The hit is the first value written to this bar, so 120 - 30 = 90 shows at once, in the same
  // call and before any step.
  z->MonsterBeHit(nullptr, EAttackType::Normal, 30, "Effects/beiji", z->transform().Position(), nullptr,
                  Monster::EBeHitType::Default, 1);
  EXPECT_FLOAT_EQ(z->UI3D->UIHpNow, 90) << "no easing down from a full bar never shown";
  EXPECT_TRUE(z->UI3D->hpBarPoint.Get()->ActiveSelf());
  eng::Object* numbers = z->GetObject()->Find("DamageNumber");
  ASSERT_EQ(numbers->ChildCount(), 1u);
  EXPECT_EQ(TextOf(numbers->Child(0))->text(), "-30");

  // A head shot passed with damage 0 still kills. Its number is the 90 hit points that were left,
  // drawn in the digit set 200 above ASCII.
  z->MonsterBeHit(nullptr, EAttackType::HeadShot, 0, "Effects/beiji", z->transform().Position(), nullptr,
                  Monster::EBeHitType::Default, 1);
  ASSERT_EQ(numbers->ChildCount(), 2u);
  EXPECT_EQ(TextOf(numbers->Child(1))->text(), Raised("-90", 200)) << "the head shot shows what was left";
  // As with any drop to 0, the step hides the bar, not the hit.
  Step();
  EXPECT_FALSE(z->UI3D->hpBarPoint.Get()->ActiveSelf()) << "dead";
}

TEST_F(BarsTest, AHiddenBarShowsAtTheWaistWhereverItMovedWhileHidden) {
  mftest::OverrideTable<MonsterConfig>(tables, kZombieRows);
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  HPBar* bar = z->UI3D;
  eng::Object* point = bar->hpBarPoint.Get();
  eng::Object* waist = bar->gen.Get();
  ASSERT_NE(point, nullptr);
  ASSERT_NE(waist, nullptr);
  Step();
  // While the bar is hidden its point does not follow the waist, so the place is out of date by
  // the time of the hit. The showing itself has to copy it, or the bar would appear at the old
  // spot until the next step.
  waist->transform().localPosition.x = 0.4f;
  Steps(3);
  EXPECT_FALSE(Shown(bar));
  z->MonsterBeHit(nullptr, EAttackType::Normal, 30, "", z->transform().Position(), nullptr,
                  Monster::EBeHitType::Default, 1);
  ASSERT_TRUE(Shown(bar));
  EXPECT_FLOAT_EQ(point->transform().localPosition.x, 0.4f) << "at the waist as it shows";
  waist->transform().localPosition.x = -0.1f;
  Step();
  EXPECT_FLOAT_EQ(point->transform().localPosition.x, -0.1f) << "and follows it while shown";

  // Hidden by the timer with hit points left, then shown by the next hit.
  Seconds(5.1);
  ASSERT_FALSE(Shown(bar));
  waist->transform().localPosition.x = 0.3f;
  Steps(2);
  z->MonsterBeHit(nullptr, EAttackType::Normal, 30, "", z->transform().Position(), nullptr,
                  Monster::EBeHitType::Default, 1);
  ASSERT_TRUE(Shown(bar));
  EXPECT_FLOAT_EQ(point->transform().localPosition.x, 0.3f);
  // The second hit must start its own 5 seconds; with the timer of the first hit this step would
  // hide the bar again.
  Step();
  EXPECT_TRUE(Shown(bar)) << "a later step keeps it up";
}

TEST_F(BarsTest, AHiddenBarStillEasesAndRedrawsItsFillForANewCeiling) {
  HPBar* bar = HeroBar(100);
  Step();
  bar->Hp(40);
  Steps(5);
  // ShowHp(false) hides the bar and leaves the value, the target and the easing as they are. Five
  // steps have brought 100 down to 90, so the next one draws 0.88 and moves on to 88.
  bar->ShowHp(false);
  const float before = bar->UIHpNow;
  Step();
  EXPECT_FALSE(Shown(bar));
  EXPECT_FLOAT_EQ(bar->UIHpNow, before - 2) << "easing goes on while hidden";
  EXPECT_FLOAT_EQ(Fill(bar), before / 100 - 0.02f);
  Steps(40);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 40);
  EXPECT_FLOAT_EQ(Fill(bar), 0.38f);

  // Settled and hidden: a new ceiling still redraws the fill at the next step.
  bar->HpCeiling(200);
  Step();
  EXPECT_FALSE(Shown(bar));
  EXPECT_FLOAT_EQ(Fill(bar), 0.18f);
  // Writing the value it already has still shows the bar.
  bar->Hp(40);
  EXPECT_TRUE(Shown(bar));
  Step();
  EXPECT_FLOAT_EQ(Fill(bar), 0.18f);

  // Above a lowered ceiling the fill stays full while the value eases down:
  // hidden, it eases all the same.
  bar->HpCeiling(20);
  bar->Hp(30);
  bar->ShowHp(false);
  Steps(5);
  EXPECT_FLOAT_EQ(Fill(bar), 0.98f);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 38);
}

// The step of a hidden bar that has nothing to ease or redraw leaves the
// bar's objects alone (the battle's many zombies never hit cost it nothing).
TEST_F(BarsTest, AHiddenSettledBarsStepLeavesItsObjectsAlone) {
  mftest::OverrideTable<MonsterConfig>(tables, kZombieRows);
  Monster* z = SpawnZombie(902, {10, 0, 0});
  ASSERT_NE(z, nullptr);
  HPBar* bar = z->UI3D;
  eng::Object* point = bar->hpBarPoint.Get();
  Step();
  // The waist moves and the point is put somewhere else, so a step that still followed the waist
  // would be seen at once.
  bar->gen.Get()->transform().localPosition.x = 0.4f;
  point->transform().localPosition.x = 0.1f;
  Steps(2);
  EXPECT_FLOAT_EQ(point->transform().localPosition.x, 0.1f) << "never hit";
  // A disabled component gets no physics step. Whatever gives the bar new work must therefore
  // enable it again, or it would stay frozen.
  EXPECT_FALSE(bar->Enabled()) << "off the physics step";

  z->MonsterBeHit(nullptr, EAttackType::Normal, 30, "", z->transform().Position(), nullptr,
                  Monster::EBeHitType::Default, 1);
  Seconds(5.1);
  ASSERT_FALSE(Shown(bar));
  // As above for the place, a planted fill shows whether a bar that was once up and is now hidden
  // still writes.
  bar->HpTransform.Get()->transform().localScale = {0.5f, 1, 1};
  point->transform().localPosition.x = 0.2f;
  Steps(2);
  EXPECT_FLOAT_EQ(Fill(bar), 0.5f) << "hit and left alone";
  EXPECT_FLOAT_EQ(point->transform().localPosition.x, 0.2f);
  EXPECT_FALSE(bar->Enabled());

  // Each way back on: a write, a new ceiling, showing it.
  bar->Hp(bar->Hp());
  EXPECT_TRUE(bar->Enabled());
  EXPECT_TRUE(Shown(bar));
  Seconds(5.1);
  EXPECT_FALSE(bar->Enabled());
  // A new ceiling enables the bar without showing it. One step redraws the fill, 90 / 240 - 0.02 =
  // 0.355, and by the step after it the bar is disabled again.
  bar->HpCeiling(240);
  EXPECT_TRUE(bar->Enabled());
  Step();
  EXPECT_FLOAT_EQ(Fill(bar), 0.355f) << "redrawn while hidden";
  Step();
  EXPECT_FALSE(bar->Enabled());
  bar->ShowHp(true);
  EXPECT_TRUE(bar->Enabled());
  EXPECT_TRUE(Shown(bar));
}

// ---------------------------------------------------------------- bubbles

// Bubble templates of its own (in the test's assets folder), so the bubbles
// are checked without the shipped effect art.
class BubbleTest : public BarsTest {
 protected:
  BubbleTest() {
    // The test's own assets have to be in place before the component below is added, because the
    // bar and the bubbles are then made from them.
    UseAssets();
    assets.Write("Resources/UI/Emotion.json", R"({"size": [64, 32], "sprites": {"happy": [0, 0, 32, 32],
        "angry": [32, 0, 32, 32]}})");
    // Both bubbles carry the same icon, but at different depths: under biaoqing_di/qingxu in the
    // ordinary bubble and directly under the root as qingxu_huode in the gained one.
    const std::string icon = R"("components": [{"type": "MeshFilter", "fields": {"mesh": {"quad": [1, 1]}}},
        {"type": "MeshRenderer"}, {"type": "EmotionSprite", "fields": {"atlas": "UI/Emotion"}}])";
    assets.Write("Resources/Effects/biaoqing_qingxu.json",
                 R"({"name": "biaoqing_qingxu", "children": [{"name": "biaoqing_di", "children": [
                     {"name": "qingxu", )" +
                     icon + "}]}]}");
    assets.Write("Resources/Effects/biaoqing_huode.json",
                 R"({"name": "biaoqing_huode", "children": [{"name": "qingxu_huode", )" + icon + "}]}");
    assets.Write("Resources/HpBar/HpBar_Hero.json", R"({"name": "HpBar_Hero", "children": [{"name": "Hp"}]})");
    unit = engine->CreateObject("1001");
    // The tag picks the bar's template and the three nodes are looked up by name, so both are set
    // up before the bar component is added. No other part of a hero is needed.
    unit->SetTag("Mercenary");
    for (const char* node : {"HpBarPoint", "z_yao", "z_tou"}) eng::CreateObject(node, unit);
    bar = unit->AddComponent<HPBar>();
  }
  // There is no check on the way: a wrong path or a missing EmotionSprite would crash the test, so
  // it is for bubbles known to be complete.
  static std::string Icon(eng::Object* bubble, const char* path) {
    return bubble->Find(path)->GetComponent<EmotionSprite>()->spriteName();
  }
  eng::Object* unit = nullptr;
  HPBar* bar = nullptr;
};

TEST_F(BubbleTest, ASecondBubbleWithinTwoSecondsReusesTheObjectAndTheFirstTimerStillHidesIt) {
  bar->CreatEmotion("happy");
  eng::Object* bubble = bar->emotionEffect.Get();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->Name(), "biaoqing_qingxu");
  EXPECT_EQ(bubble->Parent(), unit);
  EXPECT_EQ(bubble->transform().localPosition, (eng::Vec3{0, 0.026f, 0}));
  EXPECT_EQ(bubble->transform().localEulerAngles, (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(Icon(bubble, "biaoqing_di/qingxu"), "happy");

  Seconds(1);
  bar->CreatEmotion("angry");
  EXPECT_EQ(bar->emotionEffect.Get(), bubble) << "made once";
  EXPECT_EQ(Icon(bubble, "biaoqing_di/qingxu"), "angry");
  // 1 + 0.98 seconds put this just before the first call's 2 seconds. The second call changed the
  // icon but did not extend the time.
  Seconds(0.98);
  EXPECT_TRUE(bubble->ActiveSelf());
  Steps(2);
  EXPECT_FALSE(bubble->ActiveSelf()) << "2 s after the first call";

  bar->CreatEmotion("happy");  // later calls show the same object again
  EXPECT_TRUE(bubble->ActiveSelf());
  // Three nodes and one bubble. A bubble made anew by the third call would make it five.
  EXPECT_EQ(unit->ChildCount(), 4u);
  // The earlier timer has run out, so this call starts a full 2 seconds of its own.
  Seconds(2.02);
  EXPECT_FALSE(bubble->ActiveSelf());
}

TEST_F(BubbleTest, TheGainedMoodBubbleSitsAtTheUnitAndOnlyTheOrdinaryOneFollowsTheHead) {
  bar->CreatEmotionAc("happy");
  eng::Object* gained = bar->emotionEffectAc.Get();
  ASSERT_NE(gained, nullptr);
  EXPECT_EQ(gained->Name(), "biaoqing_huode");
  EXPECT_EQ(gained->transform().localPosition, eng::Vec3{});
  EXPECT_EQ(gained->transform().localEulerAngles, (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(Icon(gained, "qingxu_huode"), "happy");
  // The two kinds are held in separate fields, so one of each can be up together and each hides on
  // its own timer.
  EXPECT_EQ(bar->emotionEffect.Get(), nullptr) << "the ordinary bubble is another object";

  bar->CreatEmotion("angry");
  // The head moves after both bubbles are up: the ordinary one takes over its x at the next step,
  // the gained one stays at the unit's origin.
  unit->Find("z_tou")->transform().localPosition.x = 0.3f;
  Step();
  EXPECT_FLOAT_EQ(bar->emotionEffect.Get()->transform().localPosition.x, 0.3f);
  EXPECT_FLOAT_EQ(gained->transform().localPosition.x, 0);
  Seconds(2.02);
  EXPECT_FALSE(gained->ActiveSelf());
  EXPECT_FALSE(bar->emotionEffect.Get()->ActiveSelf());
}

TEST_F(BubbleTest, ABubbleOverABarLeftIdleFollowsTheHeadAsLongAsItIsThere) {
  // An idle bar switches its component off, yet the bubble follows the head from that component's
  // step, so making a bubble has to enable it again.
  Steps(3);  // hidden, never written: nothing for the bar to do
  bar->CreatEmotion("happy");
  eng::Object* head = unit->Find("z_tou");
  head->transform().localPosition.x = 0.3f;
  Step();
  EXPECT_FLOAT_EQ(bar->emotionEffect.Get()->transform().localPosition.x, 0.3f);
  // Past the 2 seconds the bubble is inactive but still exists, and as long as it does the bar
  // keeps its step. A later call then shows it at the head's present place.
  Seconds(3);
  ASSERT_FALSE(bar->emotionEffect.Get()->ActiveSelf());
  head->transform().localPosition.x = -0.2f;
  Step();
  EXPECT_FLOAT_EQ(bar->emotionEffect.Get()->transform().localPosition.x, -0.2f) << "hidden, it still follows";
}

TEST_F(BubbleTest, ABubbleWithoutItsIconIsReportedOnceAndStillHides) {
  // This replaces the template written by the constructor, before the bubble is first made;
  // afterwards the object is kept and the template would no longer matter.
  assets.Write("Resources/Effects/biaoqing_huode.json", R"({"name": "biaoqing_huode"})");
  ExpectError("has no EmotionSprite at \"qingxu_huode\"", 1);
  bar->CreatEmotionAc("happy");
  eng::Object* bubble = bar->emotionEffectAc.Get();
  ASSERT_NE(bubble, nullptr);
  Seconds(0.5);
  bar->CreatEmotionAc("angry");
  // 0.5 + 1.52 seconds bring the clock just past 2 seconds from the first call. The missing icon
  // must not stop that timer, and the second call must not add another report.
  Seconds(1.52);
  EXPECT_FALSE(bubble->ActiveSelf());
}

TEST_F(BarsTest, TheDazeBubbleComesFromThePoolAndGoesBackAfterTwoSeconds) {
  HPBar* bar = HeroBar(100);
  bar->CreatDaze();
  eng::Object* daze = bar->GetObject()->Find("biaoqing_xuerou");
  ASSERT_NE(daze, nullptr);
  EXPECT_EQ(daze->transform().localPosition, (eng::Vec3{0, 0.026f, 0}));
  EXPECT_EQ(daze->transform().localEulerAngles, (eng::Vec3{1, 1, 1}));
  // 1.96 seconds is just short of the 2 that the bubble lasts; the 0.1 below carries the clock to
  // 2.06.
  Seconds(1.96);
  EXPECT_TRUE(daze->ActiveSelf());
  Seconds(0.1);
  EXPECT_FALSE(daze->ActiveSelf());
  // Unlike the mood bubbles, which stay with their bar, this one returns to the pool list kept
  // under its path, where the next unit can take it.
  ASSERT_EQ(resources->_allObj["Effects/biaoqing_xuerou"].size(), 1u) << "given back";
  EXPECT_EQ(resources->_allObj["Effects/biaoqing_xuerou"][0]->obj.Get(), daze);
}

// ---------------------------------------------------------------- numbers

TEST_F(BarsTest, AHeadShotNumberUsesTheThirdDigitSetTheHeadShotClipAndTheStrongFade) {
  Number3D* numbers = Numbers();
  numbers->Creat3DLabel(-35, 3, false);
  eng::Object* number = LastNumber();
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Name(), "UGUI");
  EXPECT_EQ(number->transform().localPosition, eng::Vec3{});
  eng::ui::UILabel* text = TextOf(number);
  const std::vector<char32_t> shown = eng::ui::DecodeUtf8(text->text());
  // The minus sign is shifted along with the digits, so the set has to hold it as well: '-' is 45
  // and becomes 245.
  EXPECT_THAT(shown, ElementsAre(U'-' + 200, U'3' + 200, U'5' + 200));
  ASSERT_NE(text->Font(), nullptr);
  // A code point that the font lacks would leave a gap on screen while the text still compares
  // equal, so each glyph is looked up.
  for (char32_t c : shown) EXPECT_NE(text->Font()->Glyph(c), nullptr) << "the font has " << static_cast<int>(c);
  EXPECT_EQ(text->color, eng::Color::White());
  EXPECT_EQ(number->GetComponent<eng::Animation>()->CurrentClip(), "headShut");

  // A 1/3 s wait, then a 0.5 s fade, then the number is gone.
  eng::Weak<eng::Object> alive = number;
  const double start = eng::Time::Now();
  // During the wait the text stays opaque and no fade exists yet. The tolerance keeps clock
  // rounding from adding a step in which the fade has begun.
  while (eng::Time::Now() - start < Number3D::kStrongWait - 1e-6) {
    ASSERT_FLOAT_EQ(text->color.a, 1);
    ASSERT_TRUE(numbers->allTweener.empty());
    Step();
  }
  ASSERT_EQ(numbers->allTweener.size(), 1u);
  // The faded object is listed beside its fade, so that the two can be cleared together.
  ASSERT_EQ(numbers->allObj.size(), 1u);
  EXPECT_EQ(numbers->allObj[0].Get(), number);
  EXPECT_NEAR(numbers->allTweener[0]->Duration(), 0.5, 1e-6);
  Steps(2);
  EXPECT_LT(text->color.a, 1);
  // The two steps already taken come off the 0.5 seconds, and 0.04 is held back so that this ends
  // shortly before the fade does. The three steps after it carry the clock past the end.
  Seconds(0.5 - 2 * StepLength() - 0.04);
  EXPECT_TRUE(alive);
  Steps(3);
  EXPECT_FALSE(alive) << "destroyed when the fade ends, about 0.83 s in";
}

TEST_F(BarsTest, EachHitOutcomeShowsItsTextClipAndFade) {
  struct Case {
    int32_t num, type;
    bool mirror;
    std::string text;
    const char* clip;
    float wait, fade;
  };
  // Damage 0 and type 0 both show the miss sign, type 0 even with a damage of 20. Types 2 and 3
  // use the digit sets at 100 and 200 together with the strong clip and times, and the unknown
  // type 9 is treated like type 1.
  const Case cases[] = {
      {0, 1, false, "#", "normalAttack", Number3D::kNormalWait, Number3D::kNormalFade},  // no damage: a miss
      {-20, 0, false, "#", "normalAttack", Number3D::kNormalWait, Number3D::kNormalFade},
      {-12, 1, true, "-12", "normalAttack", Number3D::kNormalWait, Number3D::kNormalFade},
      {-7, 2, false, Raised("-7", 100), "headShut", Number3D::kStrongWait, Number3D::kStrongFade},
      {-35, 3, true, Raised("-35", 200), "headShut", Number3D::kStrongWait, Number3D::kStrongFade},
      {-4, 9, false, "-4", "normalAttack", Number3D::kNormalWait, Number3D::kNormalFade},
  };
  Number3D* numbers = Numbers();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    numbers->Creat3DLabel(c.num, c.type, c.mirror);
    eng::Object* number = LastNumber();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(TextOf(number)->text(), c.text);
    // Mirroring flips the text node's x scale, not the number's, so that the digits read the right
    // way on a unit that faces the other side.
    EXPECT_EQ(number->Find("Number/Text")->transform().localScale, (eng::Vec3{c.mirror ? -1.0f : 1.0f, 1, 1}));
    EXPECT_EQ(numbers->_mirror, c.mirror);
    EXPECT_EQ(number->GetComponent<eng::Animation>()->CurrentClip(), c.clip);
    eng::Weak<eng::Object> alive = number;
    // The list is emptied for each case, so that the single entry found below is this case's fade
    // and not an earlier one.
    numbers->allTweener.clear();
    // The checks stand 0.01 seconds before and after the end of the wait, which pins its length
    // down.
    Seconds(c.wait - 0.01);
    EXPECT_TRUE(numbers->allTweener.empty()) << "still waiting";
    Seconds(0.02);
    ASSERT_EQ(numbers->allTweener.size(), 1u);
    EXPECT_NEAR(numbers->allTweener.back()->Duration(), c.fade, 1e-6);
    Seconds(c.fade + 0.04);
    EXPECT_FALSE(alive);
  }
  EXPECT_EQ(NumberRoot()->ChildCount(), 0u);
  // The record of calls keeps its entries after the numbers themselves are gone.
  EXPECT_EQ(numbers->labels().size(), std::size(cases));
}

TEST_F(BarsTest, NumbersGoWithTheirComponentOrTheUnitsDeactivation) {
  Number3D* numbers = Numbers();
  numbers->Creat3DLabel(-1, 1, false);
  // The two calls are timed so that one number is in its fade and the other still in its wait;
  // destroying the component has to clear both stages.
  Seconds(0.4);                         // fading
  numbers->Creat3DLabel(-2, 1, false);  // waiting
  ASSERT_EQ(NumberRoot()->ChildCount(), 2u);
  // This shared pointer keeps the fade alive past its component, so that its state can still be
  // asked.
  eng::TweenPtr fade = numbers->allTweener.at(0);
  eng::DestroyImmediate(numbers);
  EXPECT_FALSE(fade->IsActive()) << "its fades are killed";
  EXPECT_EQ(NumberRoot()->ChildCount(), 0u);

  // A pooled unit put away mid-wait does not bring its number back.
  numbers = numbersUnit->AddComponent<Number3D>();
  Step();
  numbers->Creat3DLabel(-3, 2, false);
  // Deactivation ends the wait that would have removed the number. If the number were not removed
  // here, it would come back with the unit and stay.
  numbersUnit->SetActive(false);
  numbersUnit->SetActive(true);
  EXPECT_EQ(NumberRoot()->ChildCount(), 0u);
}

TEST_F(BarsTest, NoNumberShowsWithoutAnActiveAnchorButEveryCallIsRecorded) {
  Number3D* numbers = Numbers();
  NumberRoot()->SetActive(false);
  numbers->Creat3DLabel(-5, 1, true);
  EXPECT_EQ(NumberRoot()->ChildCount(), 0u);
  // The mirror flag keeps its old value although true was passed: with the anchor inactive the
  // call ends after the record is made.
  EXPECT_FALSE(numbers->_mirror);

  // This object has no "DamageNumber" child at all, so there is no anchor to find, and the call
  // must still be recorded without failing.
  auto* bare = engine->CreateObject("bare")->AddComponent<Number3D>();
  Step();
  bare->Creat3DLabel(-6, 2, false);
  ASSERT_EQ(bare->labels().size(), 1u);
  EXPECT_EQ(bare->labels()[0].num, -6);
  EXPECT_EQ(numbers->labels().size(), 1u);
}

TEST_F(BarsTest, ANumberTemplateWithoutItsLabelIsReportedOnceAndLeavesNothingBehind) {
  UseAssets();
  assets.Write("Resources/Effects/UGUI.json", R"({"name": "UGUI", "children": [{"name": "Number"}]})");
  eng::Object* unit = engine->CreateObject("unit");
  eng::Object* root = eng::CreateObject("DamageNumber", unit);
  auto* numbers = unit->AddComponent<Number3D>();
  Step();
  ExpectError("has no label at \"Number/Text\"", 1);
  numbers->Creat3DLabel(-3, 1, false);
  numbers->Creat3DLabel(-4, 3, false);
  // Both calls still make their object. With no label there is nothing to fade, so each is removed
  // at the end of its wait, and the waiting time below is the one of the type 3 number.
  EXPECT_EQ(root->ChildCount(), 2u);
  Seconds(Number3D::kStrongWait + 0.02);
  EXPECT_EQ(root->ChildCount(), 0u) << "gone once their wait ends";
}

// ---------------------------------------------------------------- rising texts

class FloatTextTest : public BarsTest {
 protected:
  // The fields are applied before the first step, so the component starts with them: its lives are
  // worked out from the curves it has by then.
  FloatText* Make(const std::string& fields = "{}") {
    eng::Object* anchor = engine->CreateObject("anchor");
    auto* text = anchor->AddComponent<FloatText>();
    text->Configure(nlohmann::json::parse(fields));
    Step();
    return text;
  }
  // Real time runs while the battle is paused.
  void Real(double seconds) {
    engine->clock().timeScale = 0;
    // The paused scale leaves real time as the only clock that moves, in frames of 0.05 seconds.
    // The quotient is rounded, because 0.15 / 0.05 can come out just under 3 and a cast alone
    // would drop a frame.
    Frames(static_cast<int>(std::lround(seconds / 0.05)), 0.05);
  }
  static eng::Object* WidgetObj(const FloatText::EntryPtr& e) { return e->widget.Get()->GetObject(); }
};

TEST_F(FloatTextTest, LivesComeFromTheLastKeysOfXAlphaAndScaleNotY) {
  struct Case {
    const char* fields;
    float normal, critical, headShot;
  };
  // The life of a style is the latest last key among its three curves, and unset curves end at 3.
  // In the last case the head shot has 1, 1.5 and 0.5 and lives 1.5, while the critical takes 3.5
  // from its scale over the 3 of the others. The y keys at 5 and 9 change nothing.
  const Case cases[] = {
      {"{}", 3, 3, 3},
      {R"({"offsetCurveY": [[0, 0], [5, 40]], "offsetCurveY_baoTou": [[0, 0], [9, 1]]})", 3, 3, 3},
      {R"({"alphaCurve": [[0, 1], [4, 0]], "scaleCurve_baoJi": [[0, 0], [3.5, 1]],
           "offsetCurveX_baoTou": [[0, 0], [1, 10]], "alphaCurve_baoTou": [[0, 1], [1.5, 0]],
           "scaleCurve_baoTou": [[0, 0], [0.5, 1]]})",
       4, 3.5, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    FloatText* text = Make(c.fields);
    EXPECT_FLOAT_EQ(text->totalEnd, c.normal);
    EXPECT_FLOAT_EQ(text->totalEndBaoJi, c.critical);
    EXPECT_FLOAT_EQ(text->totalEndBaoTou, c.headShot);
  }
}

TEST_F(FloatTextTest, ATextRisesOnRealTimeThenBecomesASpareThatKeepsItsFirstStartPosition) {
  FloatText* text = Make(R"({"bitmapFont": "UI/Font/DamageNumber", "fontSize": 24})");
  // After the text come the colour type, the style and the side. The style picks the curves and
  // the life, the colour type just the colours, so the two can be combined freely.
  text->AddString("-5", 0, 0, false);
  ASSERT_EQ(text->mList.size(), 1u);
  FloatText::EntryPtr entry = text->mList[0];
  // A live text stands in two lists, mList with everything on display and mLabelList with the
  // labels alone; both have to let go of it when it ends.
  EXPECT_THAT(text->mLabelList, ElementsAre(entry));
  auto* label = dynamic_cast<eng::ui::UILabel*>(entry->widget.Get());
  ASSERT_NE(label, nullptr);
  eng::Object* obj = label->GetObject();
  EXPECT_EQ(obj->Parent(), text->GetObject());
  EXPECT_EQ(label->text(), "-5");
  EXPECT_EQ(label->bitmapFont, "UI/Font/DamageNumber");
  EXPECT_EQ(label->fontSize, 24);
  EXPECT_EQ(label->alignment, eng::ui::TextAlignment::Center);
  EXPECT_EQ(label->pivot, eng::ui::Pivot::Center);
  EXPECT_TRUE(label->applyGradient);
  EXPECT_EQ(label->depth, 10);
  EXPECT_EQ(entry->startPos, eng::Vec3{});

  Real(0.15);
  EXPECT_GT(obj->transform().localScale.x, 0.1f);
  EXPECT_LT(obj->transform().localScale.x, 0.9f) << "it grows for a quarter second";
  EXPECT_FLOAT_EQ(label->Alpha(), 1) << "opaque for the first second";
  Real(1.35);
  EXPECT_NEAR(obj->transform().localPosition.x, 20, 1e-3) << "half way at 1.5 s";
  EXPECT_NEAR(obj->transform().localPosition.y, 20, 1e-3);
  EXPECT_FLOAT_EQ(obj->transform().localScale.x, 1);
  Real(0.5);
  // Alpha falls from 1 at 1 second to 0 at 3 seconds, so 2 seconds is the middle.
  EXPECT_NEAR(label->Alpha(), 0.5f, 1e-3) << "half faded at 2 s";
  Real(0.95);
  // At 2.95 of 3 seconds a straight line would have reached 39.33, outside the tolerance; the
  // curve flattens towards its end and is already at about 39.97.
  EXPECT_NEAR(obj->transform().localPosition.x, 40, 0.1);
  EXPECT_TRUE(obj->ActiveSelf());
  Real(0.1);
  EXPECT_FALSE(obj->ActiveSelf()) << "past its 3 s";
  EXPECT_TRUE(text->mList.empty());
  EXPECT_TRUE(text->mLabelList.empty());
  EXPECT_THAT(text->mUnusedLabel, ElementsAre(entry));

  // Everything that belonged to the old text has to be overwritten on a spare: the text, the
  // colours, the style and the side.
  text->AddString("-7", 2, 1, true);
  EXPECT_THAT(text->mList, ElementsAre(entry)) << "the spare comes back";
  EXPECT_TRUE(text->mUnusedLabel.empty());
  EXPECT_EQ(label->text(), "-7");
  EXPECT_EQ(entry->attackType, 1);
  EXPECT_TRUE(entry->right);
  Real(0.05);
  EXPECT_TRUE(obj->ActiveSelf());
  // Offsets are added to this start. Taken again from where the spare had stopped, it would climb
  // higher with every reuse.
  EXPECT_EQ(entry->startPos, eng::Vec3{});
  EXPECT_LT(obj->transform().localPosition.y, 1) << "it starts again from where it was first made";
  text->AddString("-8", 0, 0, false);
  EXPECT_EQ(text->GetObject()->ChildCount(), 2u) << "a new label while the spare is in use";
}

TEST_F(FloatTextTest, ColourTypesPickTheirTripleAndOthersKeepTheLabelsColours) {
  const eng::Color white = eng::Color::White();
  const eng::Color headTop = eng::Color::FromBytes(255, 64, 64), headBottom = eng::Color::FromBytes(210, 0, 0);
  struct Case {
    int colType;
    eng::Color text, top, bottom;
  };
  const Case cases[] = {
      {0, white, white, white},
      {1, white, white, eng::Color::FromBytes(201, 201, 201)},
      {2, eng::Color::FromBytes(255, 210, 23), white, eng::Color::FromBytes(255, 121, 0)},
      {3, white, headTop, headBottom},
      {7, white, headTop, headBottom},  // what the label had
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colType);
    FloatText* text = Make();
    // The label is first given the head-shot colours and then left to finish its 3 seconds, so
    // that the second call works on a label with known colours.
    text->AddString("x", 3, 0, false);
    Real(3.1);
    text->AddString("x", c.colType, 0, false);  // the spare, so unknown types keep the head-shot colours
    auto* label = dynamic_cast<eng::ui::UILabel*>(text->mList.at(0)->widget.Get());
    // Alpha is set to 1 for the comparison, because it belongs to the fade and not to the colour
    // type.
    const eng::Color opaque{label->color.r, label->color.g, label->color.b, 1};
    EXPECT_TRUE(opaque.SameBytes(c.text));
    EXPECT_TRUE(label->gradientTop.SameBytes(c.top));
    EXPECT_TRUE(label->gradientBottom.SameBytes(c.bottom));
  }

  // The hex digits are read in pairs: 10, 20 and 30 are 16, 32 and 48, followed by the alpha. A
  // configured colour replaces the built-in bottom colour of type 2.
  FloatText* themed = Make(R"({"cirtTextBottom": "102030FF"})");
  themed->AddString("x", 2, 0, false);
  EXPECT_TRUE(dynamic_cast<eng::ui::UILabel*>(themed->mList.at(0)->widget.Get())
                  ->gradientBottom.SameBytes(eng::Color::FromBytes(16, 32, 48)));
}

TEST_F(FloatTextTest, EachStyleFollowsItsCurvesAndTheHeadShotNeverMirrors) {
  FloatText* text = Make(R"({"offsetCurveX": [[0, 0], [1, 10]], "offsetCurveX_baoJi": [[0, 0], [1, 20]],
      "offsetCurveX_baoTou": [[0, 0], [1, 30]]})");
  struct Case {
    int16_t type;
    bool right;
    float x;
  };
  // The right side negates the x offset for styles 0 and 1; style 2 stays at 30 on both. The
  // unknown style 5 uses the normal curves and mirrors like them.
  const Case cases[] = {{0, false, 10}, {0, true, -10}, {1, true, -20}, {1, false, 20},
                        {2, true, 30},  {2, false, 30}, {5, true, -10}};
  for (const Case& c : cases) text->AddString("x", 0, c.type, c.right);
  // The list is copied so that the entries can be read by case number whatever the component does
  // to its own list meanwhile.
  const std::vector<FloatText::EntryPtr> entries = text->mList;
  // 2 seconds is past the last x key at 1 second, where a curve holds its end value, and still
  // within the 3 seconds of life, so each x is exact.
  Real(2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(WidgetObj(entries[i])->transform().localPosition.x, cases[i].x);
  }
}

TEST_F(FloatTextTest, SpritesComeFromTheAtlasAndTheirSparesTakeTheNewSide) {
  UseAssets();
  assets.Write("Resources/UI/Fight.json", R"({"size": [64, 64], "sprites": {"bullet": [0, 0, 20, 10],
      "shell": [20, 0, 10, 30]}})");
  FloatText* text = Make(R"({"atlas": "UI/Fight"})");
  text->AddSprite("bullet", true);
  ASSERT_EQ(text->mSpirteList.size(), 1u);
  FloatText::EntryPtr entry = text->mSpirteList[0];
  auto* sprite = dynamic_cast<eng::ui::UISprite*>(entry->widget.Get());
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->atlas, "UI/Fight");
  EXPECT_EQ(sprite->spriteName(), "bullet");
  EXPECT_EQ(sprite->depth, 10);
  // The size comes from the sprite's rectangle in the atlas, 20 by 10, which replaces the scaled
  // size set before it.
  EXPECT_EQ(sprite->Width(), 20) << "pixel-perfect after the 0.6 size";
  EXPECT_EQ(sprite->Height(), 10);
  Real(1.5);
  // For a sprite the second argument is the side: true sends it to negative x, as it does for a
  // normal text.
  EXPECT_NEAR(sprite->GetObject()->transform().localPosition.x, -20, 1e-3);
  Real(1.6);
  EXPECT_THAT(text->mUnusedSprite, ElementsAre(entry));
  EXPECT_TRUE(text->mSpirteList.empty());
  EXPECT_FALSE(sprite->GetObject()->ActiveSelf());

  // The spare has run to the left. Used again with false, it must take both the new picture and
  // the other direction.
  text->AddSprite("shell", false);
  EXPECT_THAT(text->mList, ElementsAre(entry));
  EXPECT_EQ(sprite->spriteName(), "shell");
  Real(1.5);
  EXPECT_NEAR(sprite->GetObject()->transform().localPosition.x, 20, 1e-3);
  EXPECT_TRUE(text->mUnusedLabel.empty()) << "sprites and labels keep separate spares";
}

// ---------------------------------------------------------------- the bar manager

TEST_F(BarsTest, TheManagerMakesBarsThatFollowTheirTargetAndGoWithIt) {
  eng::Object* holderObj = engine->CreateObject("bars");
  auto* manager = holderObj->AddComponent<HpBarManager>();
  EXPECT_EQ(HpBarManager::_instance.Get(), manager);
  struct Case {
    eng::Object* (HpBarManager::*make)(eng::Object*);
    const char* name;
    float scale;
  };
  // The three methods share one signature, so pointers to them let the same checks run on each.
  // The reload bar alone is scaled down, to 0.2.
  const Case cases[] = {{&HpBarManager::GetHpBar, "HpBar", 1},
                        {&HpBarManager::GetMercenaryHpBar, "HpBar_Mercenary", 1},
                        {&HpBarManager::GetMercenaryReloadBar, "FightReload", 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Object* target = engine->CreateObject("target");
    target->transform().SetPosition({2, 1, 0});
    eng::Object* bar = (manager->*c.make)(target);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Name(), c.name);
    EXPECT_EQ(bar->Parent(), holderObj);
    EXPECT_NE(bar->Find("Hp"), nullptr);
    EXPECT_FLOAT_EQ(bar->transform().localScale.x, c.scale);
    // The target moves after the bar was made, so the match below comes from following it and not
    // from the first placement. The bar hangs under the manager, which is why world positions are
    // compared.
    target->transform().SetPosition({5, 3, 0});
    Step();
    EXPECT_EQ(bar->transform().Position(), (eng::Vec3{5, 3, 0}));
    eng::Weak<eng::Object> alive = bar;
    // As the bar is not a child of its target, it does not go along with it. The next step has to
    // notice that the target is gone and remove the bar.
    eng::DestroyImmediate(target);
    Step();
    EXPECT_FALSE(alive) << "no bar for nobody";
  }
  // The manager keeps the templates it has loaded, so they are still set after the bars made from
  // them are gone.
  EXPECT_NE(manager->hpBarPrefab, nullptr);
  EXPECT_EQ(manager->reloadBarPrefab->path, "HpBar/FightReload");
}

TEST_F(BarsTest, ABuffIconJoinsTheGridForItsTimeAndTheGridClosesUp) {
  auto* manager = engine->CreateObject("bars")->AddComponent<HpBarManager>();
  eng::Object* unit = engine->CreateObject("unit");
  eng::Object* buff = eng::CreateObject("Buff", unit);
  auto* grid = buff->AddComponent<eng::ui::UIGrid>();
  grid->cellWidth = 30;
  eng::Object* lasting = manager->ShowBuff(unit, "buff_attack", 10);
  // Both icons go into the grid together, but each has its own time: 1 second here against the 10
  // of the first.
  eng::Object* brief = manager->ShowBuff(unit, "buff_speed", 1);
  ASSERT_NE(brief, nullptr);
  EXPECT_EQ(brief->Parent(), buff);
  EXPECT_EQ(brief->GetComponent<eng::ui::UISprite>()->spriteName(), "buff_speed");
  EXPECT_FLOAT_EQ(brief->transform().localPosition.x, 30) << "laid out in the second cell";
  eng::Weak<eng::Object> briefRef = brief;
  Seconds(0.98);
  EXPECT_TRUE(briefRef);
  Steps(2);
  EXPECT_FALSE(briefRef);
  // One more step lets the grid settle after the icon is removed, before its children are counted.
  Step();
  EXPECT_EQ(buff->ChildCount(), 1u);
  EXPECT_EQ(buff->Child(0), lasting);

  manager->ShowBuff(unit, "buff_attack", 10);
  // With a cell width of 30 a third cell would stand at 60; 30 shows that the grid no longer
  // counts the icon that ended.
  EXPECT_FLOAT_EQ(buff->Child(1)->transform().localPosition.x, 30) << "the freed cell is used again";

  ExpectError("has no child \"Buff\"", 1);
  // A unit without the "Buff" node gets no icon: the call reports it and returns null, which
  // callers have to expect.
  EXPECT_EQ(manager->ShowBuff(engine->CreateObject("plain"), "buff_attack", 1), nullptr);
}

// ---------------------------------------------------------------- achievement effect

TEST_F(BarsTest, TheAchievementEffectClipsEachParticleRendererToItsBand) {
  auto tmpl = eng::Resources::ParseTemplate("achievement", R"({"name": "fx",
      "components": [{"type": "AchievementParticle", "fields": {"p1": "a", "p2": "a/b", "p3": "c", "p4": "d"}}],
      "children": [
        {"name": "a", "components": [{"type": "ParticleSystem"}, {"type": "ParticleSystemRenderer"}],
         "children": [{"name": "b", "components": [{"type": "ParticleSystem"}, {"type": "ParticleSystemRenderer"}]}]},
        {"name": "c", "components": [{"type": "ParticleSystem"}, {"type": "ParticleSystemRenderer"}]},
        {"name": "d", "components": [{"type": "ParticleSystem"}]}]})");
  // The error has to be announced before Instantiate, since the component looks for its renderers
  // as the effect is made.
  ExpectError("fx.p4 (\"d\") has no particle renderer", 1);
  eng::Object* fx = eng::Instantiate(*tmpl);
  auto* clip = fx->GetComponent<AchievementParticle>();
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->miny, 999.3f);
  EXPECT_FLOAT_EQ(clip->maxy, 1000.3f);
  // The paths start at the effect's root, so "a/b" is the child of "a". The node "d" is left out,
  // having no renderer and so no material to carry the band.
  for (const char* path : {"a", "a/b", "c"}) {
    SCOPED_TRACE(path);
    const eng::Material& m = fx->Find(path)->GetComponent<eng::ParticleSystemRenderer>()->material();
    EXPECT_FLOAT_EQ(m.GetFloat("_MinY"), 999.3f);
    EXPECT_FLOAT_EQ(m.GetFloat("_MaxY"), 1000.3f);
  }
  EXPECT_EQ(clip->p2.Get(), fx->Find("a/b")->GetComponent<eng::ParticleSystem>());
  // The particle system of "d" is still bound although its renderer is missing; the report
  // concerns the clipping alone.
  EXPECT_EQ(clip->p4.Get(), fx->Find("d")->GetComponent<eng::ParticleSystem>());
}

}  // namespace

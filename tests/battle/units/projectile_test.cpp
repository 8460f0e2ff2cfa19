// Tracers and thrown projectiles on their real templates, frames stepped one
// physics step at a time: the tracer's gap, speed and fades; the throw's
// meeting time, landing and reset for the pool; the split's warheads.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "battle/units/PhysicTailExplosion.h"
#include "battle/units/Tail.h"
#include "core/ResourceManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "support/BattleFixture.h"
#include "ui/framework/UIManager.h"

namespace {

using mftest::Draw;

// The landing height and depth every throw here is expected to reach. Only the landing x comes
// from the throw and its target, so a throw from z 0 and one from z 2 both end at this z.
constexpr float kFloorY = -1.706f, kFloorZ = 4.485f;

// Tracers come ready-made from the pool, while thrown projectiles are assembled in code, because
// their behaviour is chosen by the object's name and its children.
class ProjectileTest : public mftest::BattleTest {
 protected:
  // A tracer from its pool, as a shooter takes it.
  Tail* Tracer() {
    // Gives null when the pool has nothing to hand out or the object carries no Tail, so tests
    // assert on the result before using it.
    auto res = resources->PoolCreateObject("Effects/traceeffect_pistol", {});
    eng::Object* o = res ? res->obj.Get() : nullptr;
    return o ? o->GetComponent<Tail>() : nullptr;
  }
  float Alpha(Tail* t) const {
    // The fades show up only in the tint's alpha on the material, which makes this the one place
    // to read them from.
    return t->GetObject()->GetComponent<eng::MeshRenderer>()->material().GetColor("_TintColor").a;
  }
  // A projectile object made in code with a mesh and the given children.
  template <class T>
  T* Thrown(const std::string& name, std::initializer_list<const char*> children = {}) {
    eng::Object* o = engine->CreateObject(name);
    o->AddComponent<eng::MeshRenderer>();
    for (const char* c : children) engine->CreateObject(c, o);
    // The component goes on last, so the mesh and the children already exist when it is added.
    return o->AddComponent<T>();
  }
  int Count(const char* rootName) const {
    int n = 0;
    // Inactive objects are skipped, so an effect switched off on its return to the pool no longer
    // counts even if it still exists.
    for (eng::Object* o : engine->RootObjects())
      if (o->Name() == rootName && o->ActiveSelf()) ++n;
    return n;
  }
};

// ---- Tracers ----

TEST_F(ProjectileTest, ATracerDrawsOnlyForTargetsThreeAheadAndStaysPutFromTheOrigin) {
  // The gap is measured along x as to.x - from.x: 3.9 - 1 = 2.9 is too short, 4 - 1 = 3 is just
  // enough, and -10 - 5 is negative. The last case is 10 ahead but starts at the origin, which
  // shows the tracer without launching it.
  struct {
    eng::Vec3 from, to;
    bool active, flies;
  } const cases[] = {
      {{1, 0, 0}, {3.9f, 0, 0}, false, false},   // 2.9 ahead
      {{1, 0, 0}, {4.0f, 0, 0}, true, true},     // 3.0 ahead
      {{5, 1, 0}, {-10, 1, 0}, false, false},    // behind
      {{0, 0, 0}, {10, 2, 0}, true, false},      // from the origin: shown, unmoved
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to.x - c.from.x);
    Tail* t = Tracer();
    ASSERT_NE(t, nullptr);
    // A marker position no case uses, so a tracer that was shown but never moved can be told from
    // one placed at its start.
    t->transform().SetPosition({7, 7, 7});
    t->SetPos(c.from, c.to, 4);
    EXPECT_EQ(t->GetObject()->ActiveSelf(), c.active);
    EXPECT_EQ(t->flying(), c.flies);
    if (c.active && !c.flies) {
      Seconds(2);
      EXPECT_TRUE(t->GetObject()->ActiveSelf()) << "nothing hides it";
      EXPECT_EQ(t->transform().Position(), (eng::Vec3{7, 7, 7}));
    }
    EXPECT_EQ(t->FromPos(), eng::Vec3{}) << "SetPos leaves the stored positions alone";
    // Ends this case's tracer before the next one is taken from the pool.
    t->GetObject()->SetActive(false);
  }
}

TEST_F(ProjectileTest, ATracerOfTenAtRangeFourFliesOneSecondAndFadesInTwoQuarters) {
  Tail* t = Tracer();
  ASSERT_NE(t, nullptr);
  // Queued before SetPos, which draws the gap. Without a scripted draw the start, the end and the
  // flight time would differ on each run.
  ScriptRandom({Draw(0.0)});  // gap r = 0.1
  // 12.5 long, less 0.1 of it at each end: 10 to fly at 2.5 x 4 per second.
  t->SetPos({1, 0, 0}, {13.5f, 0, 0}, 4);
  EXPECT_FLOAT_EQ(t->flightSeconds(), 1.0f);
  // A tenth of 12.5 is 1.25, so the flight runs from 1 + 1.25 = 2.25 to 13.5 - 1.25 = 12.25.
  EXPECT_NEAR(t->transform().Position().x, 2.25f, 1e-5);
  EXPECT_NEAR(t->flightEnd().x, 12.25f, 1e-5);
  float last = Alpha(t);
  ASSERT_FLOAT_EQ(last, 1.0f);
  const double step = StepLength();
  // Fifty steps of 0.02 s make the whole second. The loop stops at 49, or 0.98 s, because arriving
  // switches the tracer off.
  for (int n = 1; n <= 49; ++n) {
    Step();
    const double at = n * step;
    const float a = Alpha(t);
    SCOPED_TRACE(at);
    EXPECT_NEAR(t->transform().Position().x, 2.25f + 10 * static_cast<float>(at), 1e-3) << "an even pace";
    // Four quarters of the flight: full, fading to half, holding at half, fading to nothing. The
    // 1e-6 margins leave out a sample that falls on a boundary, as step 25 does at 0.5 s, where
    // rounding would decide the side.
    if (at < 0.25 - 1e-6) {
      EXPECT_FLOAT_EQ(a, 1.0f);
    } else if (at < 0.5 - 1e-6) {
      EXPECT_TRUE(a < last && a > 0.5f) << a;
    } else if (at > 0.5 + 1e-6 && at < 0.75 - 1e-6) {
      EXPECT_FLOAT_EQ(a, 0.5f);
    } else if (at > 0.75 + 1e-6) {
      EXPECT_TRUE(a < last && a >= 0.0f) << a;
    }
    EXPECT_TRUE(t->GetObject()->ActiveSelf());
    // Comparing with the previous step makes the fading quarters drop on every step, not merely
    // end lower.
    last = a;
  }
  // Step 50 brings it to the end; the extra step allows for rounding in the summed time.
  Steps(2);
  EXPECT_FLOAT_EQ(Alpha(t), 0.0f);
  EXPECT_NEAR(t->transform().Position().x, 12.25f, 1e-5);
  EXPECT_FALSE(t->GetObject()->ActiveSelf()) << "off once it arrives";
}

TEST_F(ProjectileTest, ClosingTheFightDisplayKillsTheFadesAndATracerTakenAgainStartsClean) {
  Tail* t = Tracer();
  ASSERT_NE(t, nullptr);
  t->SetPos({1, 0, 0}, {13.5f, 2, 0}, 4);
  EXPECT_GT(t->transform().localEulerAngles.z, 0) << "leaning up toward the target";
  // Handles are kept because the next SetPos puts a new movement in t->twn, and the old one must
  // still be checked afterwards.
  eng::TweenPtr move = t->twn, fade = t->twn1;
  // Closing the display ends the two fades only; the movement belongs to the tracer and keeps
  // running.
  ui->ClearAllTweener();
  EXPECT_FALSE(t->twn1->IsActive());
  EXPECT_FALSE(t->twn2->IsActive());
  EXPECT_TRUE(move->IsActive());
  // A long flight outlives the 2 s a shooter keeps it; taken again, the old
  // movement must not drag the new one.
  t->SetPos({1, 0, 0}, {101, 0, 0}, 4);
  EXPECT_FALSE(move->IsActive());
  Steps(10);
  EXPECT_GT(t->transform().Position().x, 1.0f);
  eng::Destroy(t->GetObject());
  // Destroy takes effect during the next step, so the tracer can still be read here, and the check
  // has to wait for Step.
  move = t->twn;
  Step();
  EXPECT_FALSE(move->IsActive()) << "killed with its tracer";
}

// ---- Thrown projectiles ----

TEST_F(ProjectileTest, AGrenadeTenAheadOfAWalkerMeetsItInOneSecondAndExplodesThere) {
  auto* bomb = Thrown<PhysicTailExplosion>("LiuDanTou");
  int calls = 0;
  bomb->AfterExplosion.push_back([&] { ++calls; });
  // The throw covers 8 per second and the walker comes 2 per second the other way, so a gap of 10
  // closes in 10 / (8 + 2) = 1 s, at x = 8.
  bomb->StartBomb({0, 0, 0}, {8, 4, 0}, 10, 2, "Effects/T_baozha_liudan");
  EXPECT_EQ(bomb->landingPoint(), (eng::Vec3{8, kFloorY, kFloorZ}));
  // Gravity is solved so that the height reaches the floor at the meeting time: 4t - g t²/2 =
  // -1.706 at t = 1 gives g = 11.412.
  EXPECT_FLOAT_EQ(bomb->g, 2 * (4 - kFloorY));
  float lastY = 0;
  // All fifty steps must pass without a blast, since arrival is noticed only on the step after the
  // projectile gets there.
  for (int n = 1; n <= 50; ++n) {
    Step();
    ASSERT_EQ(calls, 0) << "step " << n;
    const float t = static_cast<float>(n * StepLength());
    EXPECT_NEAR(bomb->currentPos.x, 8 * t, 1e-3);
    EXPECT_NEAR(bomb->currentPos.z, kFloorZ * t, 1e-3);
    // At 0.2 s the upward speed is still 4 - 11.412 x 0.2, about 1.7, so the nose must point up.
    if (n == 10) {
      EXPECT_GT(bomb->transform().localEulerAngles.z, 0) << "nose up while rising";
    }
    lastY = bomb->currentPos.y;
  }
  EXPECT_NEAR(lastY, kFloorY, 1e-3) << "on the floor at 1 s";
  Step();  // the step that finds it there
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(bomb->landed());
  EXPECT_THAT(Played(), ::testing::Contains("SoundBlast"));
  EXPECT_EQ(Count("T_baozha_liudan"), 1);
  // Only the mesh goes at landing. The object itself stays active until the 6 s are over.
  EXPECT_FALSE(bomb->GetObject()->GetComponent<eng::MeshRenderer>()->Enabled());
  // 5.9 s and then 0.2 s more bracket the 6 s limit; the later 2.1 s bring the total to 8.2 s,
  // past the blast's 8.
  Seconds(5.9);
  EXPECT_TRUE(bomb->GetObject()->ActiveSelf());
  Seconds(0.2);
  EXPECT_FALSE(bomb->Enabled()) << "switched off 6 s after landing";
  EXPECT_FALSE(bomb->GetObject()->ActiveSelf());
  EXPECT_TRUE(bomb->GetObject()->GetComponent<eng::MeshRenderer>()->Enabled()) << "ready for the pool";
  Seconds(2.1);
  EXPECT_EQ(Count("T_baozha_liudan"), 0) << "the blast went back 8 s after landing";
  EXPECT_EQ(calls, 1);
}

TEST_F(ProjectileTest, ABarrelKeepsTheSmallRadiusForItsFirstTestThenLandsWithinHalfAUnitTiltedBack) {
  struct {
    const char* name;
    float sqrFloor;
    bool back;
  } const cases[] = {{"youtong_01", 0.25f, true}, {"Doll_02", 0.16f, true}, {"LiuDanTou", 0.04f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* bomb = Thrown<PhysicTailExplosion>(c.name, {"body"});
    int calls = 0;
    bomb->AfterExplosion.push_back([&] { ++calls; });
    // From 0.1 short of and 0.3 above the landing point: outside 0.2, inside 0.4.
    bomb->StartBomb({0, kFloorY + 0.3f, kFloorZ}, {0.1f, 0, 0}, 0.1f, 0, "");
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(bomb->sqrFloor, c.sqrFloor);
    EXPECT_EQ(bomb->backRoation, c.back);
    Step();
    EXPECT_EQ(calls, c.back ? 1 : 0) << "the wider radius counts from the first physics step";
    if (std::string(c.name) == "youtong_01") {
      EXPECT_FALSE(bomb->GetObject()->Child(0)->ActiveSelf());
    }
    bomb->GetObject()->SetActive(false);  // the pool takes it back
    EXPECT_TRUE(bomb->GetObject()->Child(0)->ActiveSelf()) << "restored for the next throw";
  }
  // Tilt: a barrel thrown up noses down against its path.
  auto* barrel = Thrown<PhysicTailExplosion>("youtong_03", {"body"});
  barrel->AfterExplosion.push_back([] {});
  barrel->StartBomb({0, 0, 0}, {8, 4, 0}, 10, 2, "");
  // After 0.1 s the barrel is still rising, at about 2.9 per second, so a negative angle can only
  // come from the backward tilt.
  Steps(5);
  EXPECT_LT(barrel->transform().localEulerAngles.z, 0);
}

TEST_F(ProjectileTest, AThrowThatCanNeverMeetItsZombieStillLandsOnTheNextStep) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct {
    const char* what;
    // The meeting time is the distance over vx + zombieSpeed. These give -4 / 8, 4 / 0, 0 / 0 and
    // a NaN, none of which is a usable time, so each falls back to one physics step.
    float zombieX, vx, zombieSpeed;
  } const cases[] = {
      {"behind", -4, 8, 0}, {"never closing", 4, 8, -8}, {"no speed at all", 0, 0, 0}, {"not a number", nan, 8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(flight::MeetTime(0, c.vx, c.zombieX, c.zombieSpeed), static_cast<float>(StepLength()));
    auto* bomb = Thrown<PhysicTailExplosion>("LiuDanTou");
    int calls = 0;
    bomb->AfterExplosion.push_back([&] { ++calls; });
    bomb->StartBomb({0, 1, 0}, {c.vx, 3, 0}, c.zombieX, c.zombieSpeed, "");
    // One step to arrive and one to be found there.
    Steps(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(std::isfinite(bomb->currentPos.x) && std::isfinite(bomb->currentPos.y));
    auto* split = Thrown<SplitPhysicTailExplosion>("split");
    int splitCalls = 0;
    split->AfterExplosion.push_back([&] { ++splitCalls; });
    // The predicted warhead points must be finite too, before anything has flown.
    for (const eng::Vec3& p : split->StartBomb({0, 1, 0}, {c.vx, 3, 0}, c.zombieX, c.zombieSpeed, "", "", ""))
      EXPECT_TRUE(std::isfinite(p.x)) << c.what;
    Steps(6);  // body, split, warhead: a step each at the least
    EXPECT_EQ(splitCalls, 1);
    // Removed at once, so nothing from this case is still flying in the next.
    eng::DestroyImmediate(bomb->GetObject());
    eng::DestroyImmediate(split->GetObject());
  }
  // An ordinary meeting for contrast: 16 / 8 = 2 s.
  EXPECT_FLOAT_EQ(flight::MeetTime(0, 8, 16, 0), 2);
}

TEST_F(ProjectileTest, ARocketHeadStopsItsSmokeOnLandingAndGetsItBackWhenReused) {
  auto* bomb = Thrown<PhysicTailExplosion>("huojian_dantou", {"huojian_yan", "flame"});
  eng::Object* smoke = bomb->GetObject()->Child(0);
  auto* ps = smoke->AddComponent<eng::ParticleSystem>();
  bomb->AfterExplosion.push_back([] {});
  // A standing target 8 ahead at 8 per second makes a flight of 1 s, so the pause below falls
  // halfway.
  bomb->StartBomb({0, 0, 0}, {8, 4, 0}, 8, 0, "");
  Seconds(0.5);
  eng::Time::SetTimeScale(0);  // the battle paused
  const eng::Vec3 held = bomb->transform().Position();
  for (int i = 0; i < 10; ++i) engine->Step(0.02);
  EXPECT_EQ(bomb->transform().Position(), held);
  eng::Time::SetTimeScale(1);
  // 0.5 + 0.6 s of battle time is past the 1 s flight; the paused steps add nothing.
  Seconds(0.6);
  ASSERT_TRUE(bomb->landed());
  // Smoke and flame end differently: the smoke's object stays active with its emission off, while
  // the flame's object is switched off.
  EXPECT_FALSE(ps->EmissionEnabled());
  EXPECT_TRUE(smoke->ActiveSelf());
  EXPECT_FALSE(bomb->GetObject()->Child(1)->ActiveSelf());
  Seconds(6.1);
  EXPECT_FALSE(bomb->GetObject()->ActiveSelf());
  EXPECT_TRUE(bomb->GetObject()->Child(1)->ActiveSelf());
  // Both calls are needed, because the end of the 6 s switches off the component as well as its
  // object.
  bomb->GetObject()->SetActive(true);
  bomb->SetEnabled(true);  // as a fresh launch on the same object
  EXPECT_TRUE(ps->EmissionEnabled());
  EXPECT_TRUE(bomb->GetObject()->GetComponent<eng::MeshRenderer>()->Enabled());
}

// ---- The split ----

TEST_F(ProjectileTest, ASplitShellRaisesItsCallbackOnceThoughThreeWarheadsLand) {
  auto* split = Thrown<SplitPhysicTailExplosion>("carrier");
  int calls = 0;
  split->AfterExplosion.push_back([&] { ++calls; });
  // 16 ahead at 8 per second: 2 s to the aim.
  const std::vector<eng::Vec3> points = split->StartBomb({0, 1, 2}, {8, 5.4f, 0}, 16, 0, "Effects/T_dabao",
                                                         "Effects/T_baozha_liudan", "Effects/zhadan_dantou");
  ASSERT_EQ(points.size(), 3u);
  // The warheads come down 4 apart around the aim at 8 x 2 = 16.
  EXPECT_NEAR(points[0].x, 12, 1e-4);
  EXPECT_NEAR(points[1].x, 16, 1e-4);
  EXPECT_NEAR(points[2].x, 20, 1e-4);
  EXPECT_EQ(points[1].y, kFloorY);
  EXPECT_EQ(points[1].z, kFloorZ);
  // The split is due at two thirds of 2 s, about 1.33 s, so 1.3 and 1.4 s fall on either side of
  // it.
  Seconds(1.3);
  EXPECT_EQ(Count("zhadan_dantou"), 0) << "one body for two thirds of the flight";
  Seconds(0.1);
  EXPECT_EQ(Count("zhadan_dantou"), 3);
  EXPECT_FALSE(split->GetObject()->GetComponent<eng::MeshRenderer>()->Enabled());
  EXPECT_EQ(calls, 0);
  // The nearest point is 12 / 8 = 1.5 s away. The callback belongs to this first landing, and the
  // other two must not raise it again.
  Seconds(0.15);  // the nearest warhead lands at 1.5 s
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(split->warheadsFlying(), 2u);
  // The farthest warhead needs 20 / 8 = 2.5 s, and the clock now stands at 2.65 s.
  Seconds(1.1);
  EXPECT_EQ(split->warheadsFlying(), 0u);
  EXPECT_EQ(Count("zhadan_dantou"), 0);
  EXPECT_EQ(Count("T_baozha_liudan"), 3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(split->GetObject()->ActiveSelf()) << "the carrier stays";
}

TEST_F(ProjectileTest, WarheadsGoWithACarrierDestroyedInFlight) {
  auto* split = Thrown<SplitPhysicTailExplosion>("carrier");
  split->AfterExplosion.push_back([] {});
  split->StartBomb({0, 1, 2}, {8, 5.4f, 0}, 16, 0, "", "", "Effects/zhadan_dantou");
  // Just past the split, with the first landing still 0.1 s off, so all three warheads are in the
  // air.
  Seconds(1.4);
  ASSERT_EQ(Count("zhadan_dantou"), 3);
  eng::Destroy(split->GetObject());
  Step();
  EXPECT_EQ(Count("zhadan_dantou"), 0);
}

}  // namespace

// The battle camera's drag and slide, the viewport fit and the helpers that
// keep clips, particles and render queues going whatever the time scale,
// stepped frame by frame with chosen deltas.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "battle/units/CameraMove.h"
#include "battle/units/SetCameraSize.h"
#include "battle/units/TimeScaleHelpers.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "support/BattleFixture.h"
#include "ui/framework/UIManager.h"

namespace {

// Puts one camera with a CameraMove into a stepped engine and leaves it one frame old, so the
// tests start with the camera at x = 0. CameraMove publishes itself through a static pointer and
// the time scale is static too, so both are put back when a test ends; otherwise the next test
// would begin paused or with a pointer to the previous camera.
class CameraTest : public mftest::BattleTest {
 protected:
  CameraTest() {
    camObj = engine->CreateObject("BattleCamera");
    camObj->AddComponent<eng::Camera>();
    cam = camObj->AddComponent<CameraMove>();
    // Despite its name this is the upper limit of x: drags are held between 0 and 7.
    cam->leftSide = 7;
    Frame();  // its first frame puts it at its low side
  }
  ~CameraTest() override {
    eng::Time::SetTimeScale(1);
    CameraMove::_instance = nullptr;
  }
  // The step is in real seconds. Slides and the helpers below advance by it even when the time
  // scale is 0.
  void Frame(double dt = 0.1) { engine->Step(dt); }
  float X() const { return camObj->transform().Position().x; }

  eng::Object* camObj = nullptr;
  CameraMove* cam = nullptr;
};

TEST_F(CameraTest, WakesAsTheBattleCameraAtItsLowSide) {
  EXPECT_EQ(CameraMove::_instance.Get(), cam);
  EXPECT_TRUE(cam->mb) << "touch input";
  EXPECT_TRUE(cam->canMove());
  EXPECT_EQ(camObj->transform().Position(), (eng::Vec3{0, 0.8f, 22.70826f}));
  EXPECT_FLOAT_EQ(cam->m_sensitivty, 0.1f);
}

TEST_F(CameraTest, SlideToItsOwnXWaitsAMomentWithoutMoving) {
  // The return value is how long the slide takes in seconds. With no distance to cover it is still
  // 0.2, and no tween is created.
  EXPECT_FLOAT_EQ(cam->MoveCameraToSide(0), 0.2f);
  EXPECT_TRUE(ui->allTweener.empty()) << "nothing to move";
  Frame();
  EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(CameraTest, SlideOfThreeAndAHalfUnitsTakesHalfASecondWhileTheBattleIsPaused) {
  eng::Time::SetTimeScale(0);
  cam->m_camPosX = 1;
  // The duration is the distance divided by 7, so 3.5 units take 0.5 s. m_camPosX was set to 1
  // beforehand to show that the slide neither starts from it nor writes to it.
  EXPECT_FLOAT_EQ(cam->MoveCameraToSide(3.5f), 0.5f);
  ASSERT_EQ(ui->allTweener.size(), 1u) << "stoppable with every other tween";
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_GT(X(), 0);
  EXPECT_LT(X(), 3.5f) << "0.4 s of 0.5 s";
  Frame();
  EXPECT_FLOAT_EQ(X(), 3.5f);
  EXPECT_EQ(camObj->transform().Position().z, 22.70826f);
  EXPECT_FLOAT_EQ(cam->m_camPosX, 1) << "the drag's own x is left alone";

  // Back the other way, changing its mind half-way: the new slide takes over.
  EXPECT_FLOAT_EQ(cam->MoveCameraToSide(0), 0.5f);
  Frame();
  Frame();
  const float turned = X();
  ASSERT_LT(turned, 3.5f);
  // The duration is worked out from where the camera is now, not from where the interrupted slide
  // began or was heading.
  EXPECT_NEAR(cam->MoveCameraToSide(7), (7 - turned) / 7, 1e-6);
  // Finished and stopped tweens stay in the list: index 0 is the slide to 3.5, index 1 the
  // interrupted return and index 2 the new one.
  ASSERT_EQ(ui->allTweener.size(), 3u);
  EXPECT_FALSE(ui->allTweener[1]->IsActive()) << "the slide it changed its mind about is stopped";
  // Nine frames give 0.9 s, which covers the new slide as long as the turn came at x = 0.7 or
  // above.
  for (int i = 0; i < 9; ++i) Frame();
  EXPECT_FLOAT_EQ(X(), 7) << "the old slide no longer pulls it back";
  // Stopping every tween stops a slide where it is.
  EXPECT_FLOAT_EQ(cam->MoveCameraToSide(3.5f), 0.5f);
  Frame();
  const float stopped = X();
  ui->ClearAllTweener();
  Frame();
  EXPECT_FLOAT_EQ(X(), stopped);
  EXPECT_LT(stopped, 7);
}

// One drag that starts at x = 2. Each pixel is worth 0.01 units, and the result is clamped to the
// range from 0 to 7.
struct DragCase {
  const char* name;
  float pixels;  // the finger's horizontal movement
  float x;       // where the camera ends
};

class CameraDrag : public CameraTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(CameraDrag, FingerMovesTheCameraWithinItsSides) {
  cam->MoveCameraToSide(2);
  // Two units take about 0.29 s, so four frames finish the slide before the finger goes down and
  // the two cannot mix.
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_FLOAT_EQ(X(), 2);
  eng::Input::BeginTouch(0, {600, 300});
  // The press needs a frame of its own: that is when the drag takes the camera's current x as its
  // starting point, before any movement is added.
  Frame();
  EXPECT_TRUE(cam->down);
  EXPECT_FLOAT_EQ(cam->m_camPosX, 2) << "the drag starts where the camera is";
  eng::Input::MoveTouch(0, {600 + GetParam().pixels, 300});
  Frame();
  EXPECT_FLOAT_EQ(X(), GetParam().x);
  eng::Input::EndTouch(0, {600 + GetParam().pixels, 300});
  Frame();
  EXPECT_FALSE(cam->down) << "the release ends the drag";
}

// From x = 2, 200 px add 2 and give 4, and -100 px take off 1 and give 1. 1000 px would reach 12
// and stop at 7; -1000 px would reach -8 and stop at 0. The names become test name suffixes, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Moves, CameraDrag,
                         ::testing::Values(DragCase{"Right", 200, 4},  // 200 px x 0.1 x 0.1
                                           DragCase{"Left", -100, 1}, DragCase{"PastTheHighSide", 1000, 7},
                                           DragCase{"PastTheLowSide", -1000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, SecondFingerHoldsTheDrag) {
  eng::Input::BeginTouch(0, {600, 300});
  Frame();
  eng::Input::BeginTouch(1, {900, 300});
  Frame();
  // These 200 px are dropped, not saved up. If they were applied once the second finger lifts, the
  // final x would be 4 instead of 2.
  eng::Input::MoveTouch(0, {800, 300});
  Frame();
  EXPECT_FLOAT_EQ(X(), 0) << "two fingers on the screen";
  EXPECT_TRUE(cam->down);
  eng::Input::EndTouch(1, {900, 300});
  Frame();
  eng::Input::MoveTouch(0, {1000, 300});
  Frame();
  EXPECT_FLOAT_EQ(X(), 2) << "one finger again: only its own movement counts";
}

TEST_F(CameraTest, MouseMovementsOfATenthOrLessDoNotDrag) {
  // Switches CameraMove from touch to mouse input.
  cam->mb = false;
  // Places the pointer before the press, so the jump to this position is not taken as part of the
  // drag.
  eng::Input::MoveMouse({600, 300});
  Frame();
  eng::Input::PressMouse();
  Frame();
  ASSERT_TRUE(cam->down);
  eng::Input::MoveMouse({601, 300});  // 0.1 on the axis
  Frame();
  EXPECT_FLOAT_EQ(X(), 0);
  // Ten pixels make 1 on the axis, so 30 px give 3, and the sensitivity of 0.1 turns that into 0.3
  // units. The threshold is exclusive: exactly 0.1 does not move the camera.
  eng::Input::MoveMouse({631, 300});  // 3 on the axis
  Frame();
  EXPECT_FLOAT_EQ(X(), 0.3f);
  eng::Input::ReleaseMouse();
  // Release and movement fall in the same frame, so the release has to win; otherwise these 69 px
  // would add 0.69 units.
  eng::Input::MoveMouse({700, 300});
  Frame();
  EXPECT_FALSE(cam->down);
  EXPECT_FLOAT_EQ(X(), 0.3f) << "a movement after the release";
}

TEST_F(CameraTest, ForbiddenDragEndsOneInProgressAndStartsNone) {
  eng::Input::BeginTouch(0, {600, 300});
  Frame();
  ASSERT_TRUE(cam->down);
  // Forbidding clears the drag at once, without waiting for a frame.
  cam->canMove(false);
  EXPECT_FALSE(cam->down);
  eng::Input::MoveTouch(0, {900, 300});
  Frame();
  EXPECT_FLOAT_EQ(X(), 0);
  eng::Input::EndTouch(0, {900, 300});
  Frame();
  eng::Input::BeginTouch(0, {600, 300});
  Frame();
  EXPECT_FALSE(cam->down) << "a press while forbidden";
  // Allowed again mid-touch: the drag waits for the next press.
  cam->canMove(true);
  eng::Input::MoveTouch(0, {900, 300});
  Frame();
  EXPECT_FLOAT_EQ(X(), 0);
}

// The expected viewport is in fractions of the screen, not in pixels.
struct ScreenCase {
  int width, height;
  eng::Rect viewport;
};

class CameraFit : public mftest::EngineTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraFit, ViewportIsSixteenByNineWithBars) {
  // The resolution has to be set before the component is added, because the fit happens on adding;
  // no frame is stepped here.
  eng::Screen::SetResolution(GetParam().width, GetParam().height);
  eng::Object* o = engine->CreateObject("Camera");
  auto* camera = o->AddComponent<eng::Camera>();
  auto* fit = o->AddComponent<SetCameraSize>();
  const eng::Rect want = GetParam().viewport;
  EXPECT_NEAR(camera->rect.x, want.x, 1e-4);
  EXPECT_NEAR(camera->rect.y, want.y, 1e-4);
  EXPECT_NEAR(camera->rect.width, want.width, 1e-4);
  EXPECT_NEAR(camera->rect.height, want.height, 1e-4);
  EXPECT_EQ(fit->LastWidth, GetParam().width);
  EXPECT_EQ(fit->LastHeight, GetParam().height);
  // The same screen again: left as it is.
  camera->rect = {0, 0, 1, 1};
  fit->SetCamera();
  EXPECT_EQ(camera->rect, (eng::Rect{0, 0, 1, 1}));
}

// The smaller of the two ratios decides where the bars go. 1024x768 is 1.333 wide against 1.778,
// so the height is 0.75 with bars of 0.125 above and below. 2000x1000 is 2.0, so the width is
// 1.778 / 2 = 0.8889 with side bars of 0.0556.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFit,
                         ::testing::Values(ScreenCase{1024, 768, {0, 0.125f, 1, 0.75f}},
                                           ScreenCase{2000, 1000, {0.0556f, 0, 0.8889f, 1}},
                                           ScreenCase{1280, 720, {0, 0, 1, 1}}, ScreenCase{720, 1280, {0, 0.3418f, 1, 0.3164f}}));

TEST_F(CameraTest, CameraFitWithoutACameraSaysSo) {
  // The expectation comes first because the error is raised while the component is being added.
  ExpectError("SetCameraSize: no camera on Bare", 1);
  engine->CreateObject("Bare")->AddComponent<SetCameraSize>();
}

TEST_F(CameraTest, ClipKeepsMovingOnRealTimeAtAnySpeedButOne) {
  eng::Object* label = engine->CreateObject("Label");
  auto* anim = label->AddComponent<eng::Animation>();
  anim->AddClip({"UI_MessageLabel", 2.0, false, 1.0});
  auto* keep = label->AddComponent<AnimationIgnoreTimeScale>();
  ASSERT_EQ(keep->animaiton.Get(), anim) << "the clip player on its object";
  anim->Play("UI_MessageLabel");
  Frame(0.25);
  EXPECT_DOUBLE_EQ(anim->Time(), 0.25) << "at speed 1 the clip plays by itself";

  eng::Time::SetTimeScale(0);
  Frame(0.25);
  EXPECT_DOUBLE_EQ(anim->Time(), 0.5) << "paused: driven by real time";
  EXPECT_TRUE(keep->animState);
  // This includes the 0.25 s the clip played by itself, so the helper carries on from the clip's
  // position rather than from the start.
  EXPECT_FLOAT_EQ(keep->progressTime, 0.5f);
  eng::Time::SetTimeScale(0.5);
  Frame(0.2);
  EXPECT_NEAR(anim->Time(), 0.5 + 0.1 + 0.2, 1e-9) << "slowed: its own scaled step and the real one";
  eng::Time::SetTimeScale(0);
  // 1.5 s on top of 0.8 would reach 2.3, past the clip's length of 2, so the time has to stop at
  // the end.
  for (int i = 0; i < 5; ++i) Frame(0.3);
  EXPECT_DOUBLE_EQ(anim->NormalizedTime(), 1.0) << "held at its end";
}

TEST_F(CameraTest, ClipThatIsNotThereIsReportedOnce) {
  ExpectError("AnimationIgnoreTimeScale: Label has no clip \"UI_MessageLabel\"", 1);
  eng::Object* label = engine->CreateObject("Label");
  label->AddComponent<eng::Animation>()->AddClip({"Other"});
  label->AddComponent<AnimationIgnoreTimeScale>();
  eng::Time::SetTimeScale(0);
  // Two paused frames both look for the missing clip's progress, yet only one error is allowed.
  Frame();
  Frame();
}

TEST_F(CameraTest, ParticlesMoveByRealTimeOnlyWhateverTheTimeScale) {
  eng::Object* fx = engine->CreateObject("Smoke");
  auto* ps = fx->AddComponent<eng::ParticleSystem>();
  // At 10 particles a second a 0.1 s frame emits exactly one, and a lifetime of 100 s means none
  // die during the test, so the count measures elapsed time.
  ps->Configure(nlohmann::json::parse(R"({"loop": true, "rate": 10, "lifetime": 100})"));
  eng::Object* child = engine->CreateObject("Sparks", fx);
  auto* sparks = child->AddComponent<eng::ParticleSystem>();
  sparks->Configure(nlohmann::json::parse(R"({"loop": true, "rate": 10, "lifetime": 100})"));
  // Only the parent gets the helper; the child system has to be advanced through it.
  fx->AddComponent<ParticaleIgnoreTimeScale>();
  eng::Time::SetTimeScale(0);
  Frame();  // the first frame only notes the time
  ASSERT_EQ(ps->ParticleCount(), 0);
  for (int i = 0; i < 3; ++i) Frame(0.1);
  EXPECT_EQ(ps->ParticleCount(), 3) << "paused battle, moving smoke";
  EXPECT_EQ(sparks->ParticleCount(), 3) << "its children too";
  eng::Time::SetTimeScale(1);
  // Were the systems also running on scaled time, these frames would add more than three
  // particles.
  for (int i = 0; i < 3; ++i) Frame(0.1);
  EXPECT_EQ(ps->ParticleCount(), 6) << "no faster at full speed";
  eng::Time::SetTimeScale(2);
  for (int i = 0; i < 3; ++i) Frame(0.1);
  EXPECT_EQ(ps->ParticleCount(), 9) << "nor at double speed";
}

TEST_F(CameraTest, RenderQueueSetOnceOrKeptUp) {
  auto make = [&](const char* name, bool once) {
    eng::Object* o = engine->CreateObject(name);
    auto* r = o->AddComponent<eng::ParticleSystemRenderer>();
    auto* q = o->AddComponent<particals>();
    q->Configure(nlohmann::json{{"renderQueue", 3100}, {"runOnlyOnce", once}});
    return r;
  };
  eng::Renderer* once = make("Once", true);
  eng::Renderer* kept = make("Kept", false);
  Frame();
  EXPECT_EQ(once->material().renderQueue, 3100);
  EXPECT_EQ(kept->material().renderQueue, 3100);
  // Something else changes both queues; only the component that keeps running puts 3100 back.
  once->material().renderQueue = 2000;
  kept->material().renderQueue = 2000;
  Frame();
  EXPECT_EQ(once->material().renderQueue, 2000) << "set on its first frame and never again";
  EXPECT_EQ(kept->material().renderQueue, 3100);
  // Running once works by the component disabling itself after its first frame.
  EXPECT_FALSE(once->GetObject()->GetComponent<particals>()->Enabled());
  // Without a renderer there is nothing to set, and nothing breaks.
  engine->CreateObject("Bare")->AddComponent<particals>();
  Frame();
}

}  // namespace

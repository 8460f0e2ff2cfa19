// Ray casts from a camera through a screen point, and the effect components.
#include <cmath>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/effects.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "support/EngineFixture.h"

namespace {

class PhysicsTest : public mftest::EngineTest {
 protected:
  // The pixel sums in these tests rest on this 2:1 screen: with an orthographicSize of 5 it shows
  // 20 x 10 units, so 10 pixels are one unit.
  PhysicsTest() { eng::Screen::SetResolution(200, 100); }
  // Leaves the collider at its default size, one unit each way, so a box reaches 0.5 from its
  // position on each side.
  eng::Object* Box(const char* name, eng::Vec3 at) {
    eng::Object* o = engine->CreateObject(name);
    o->transform().localPosition = at;
    o->AddComponent<eng::BoxCollider>();
    return o;
  }
};

TEST_F(PhysicsTest, OrthographicRayHitsTheNearestActiveBox) {
  eng::Object* camObj = engine->CreateObject("Camera");
  camObj->transform().localPosition = {0, 0, -10};
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographicSize = 5;  // view 20 x 10 world units on a 200 x 100 screen
  eng::Object* far = Box("far", {0, 0, 5});
  eng::Object* near = Box("near", {0, 0, 0});
  Box("right", {5, 0, 0});

  eng::RaycastHit hit;
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 50, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject(), near);
  // Switching the object off takes its collider out of the cast, so the same ray now goes on to
  // the box behind.
  near->SetActive(false);
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 50, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject(), far);
  // x = 150 px is 5 units right of centre.
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({150, 50, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject()->Name(), "right");
  // Pixel 95 is 45 above the centre, which is 4.5 units up, while the boxes end at 0.5.
  EXPECT_FALSE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 95, 0}), hit));
}

TEST_F(PhysicsTest, RayCrossesTheViewportNotTheWholeScreen) {
  auto* cam = engine->CreateObject("Camera")->AddComponent<eng::Camera>();
  cam->transform().localPosition = {0, 0, -10};
  Box("middle", {0, 0, 0});
  eng::RaycastHit hit;
  EXPECT_FALSE(eng::Physics::Raycast(cam->ScreenPointToRay({50, 50, 0}), hit)) << "5 units left on the whole screen";
  // The left half of the screen: its middle is pixel 50.
  cam->Configure(nlohmann::json::parse(R"({"rect": [0, 0, 0.5, 1]})"));
  EXPECT_EQ(cam->rect, (eng::Rect{0, 0, 0.5f, 1}));
  // The rect is given in fractions of the screen: half of 200 by the whole of 100 pixels.
  EXPECT_EQ(cam->PixelRect(), (eng::Rect{0, 0, 100, 100}));
  // The viewport is now square and shows 10 x 10 units. Pixel 50 is its centre, so the ray runs at
  // x 0 into the box it missed before.
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({50, 50, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject()->Name(), "middle");
  EXPECT_FALSE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 50, 0}), hit)) << "the viewport's right edge";
  // A rect takes four numbers; with three, Configure throws instead of filling in the last.
  EXPECT_THROW(cam->Configure(nlohmann::json::parse(R"({"rect": [0, 0, 1]})")), std::runtime_error);
}

TEST_F(PhysicsTest, PerspectiveRayFollowsTheFieldOfView) {
  eng::Object* camObj = engine->CreateObject("Camera");
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographic = false;
  // At 45 degrees the ray climbs one unit for each unit of depth, so it passes y 10 at z 10, the
  // middle of the box. The centre ray stays at y 0, far below the box's lower face at 9.5.
  cam->fieldOfView = 90;  // top edge of the screen at 45 degrees
  Box("up", {0, 10, 10});
  eng::RaycastHit hit;
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 100, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject()->Name(), "up");
  EXPECT_FALSE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 50, 0}), hit));
}

TEST_F(PhysicsTest, PointAlongARayIsOriginPlusDistanceTimesDirection) {
  eng::Object* camObj = engine->CreateObject("Camera");
  camObj->transform().localPosition = {0, 1, -10};
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographic = false;
  cam->fieldOfView = 90;
  const eng::Ray ray = cam->ScreenPointToRay({1280, 720, 0});  // the top right corner
  // The point 14 units further in depth: parameter 14 / direction z.
  const eng::Vec3 p = ray.GetPoint(14 / ray.direction.z);
  // Dividing by direction.z makes the depth come out as 14 whatever the slant of the ray: 14 / z
  // times z.
  EXPECT_NEAR(p.z - ray.origin.z, 14, 1e-4);
  EXPECT_NEAR(p.y - ray.origin.y, (p.z - ray.origin.z) * ray.direction.y / ray.direction.z, 1e-4);
  EXPECT_GT(p.x, 0);
  const eng::Vec3 back = ray.GetPoint(-2);
  // The point lies exactly 2 away, so the direction must have length 1 and the parameter is a true
  // distance. A negative one goes behind the origin.
  EXPECT_NEAR((back - ray.origin).Magnitude(), 2, 1e-5);
  EXPECT_LT(back.z, ray.origin.z);
}

TEST_F(PhysicsTest, TurnedBoxIsHitWhereItReallyLies) {
  // A thin slab 1.21 deep turned 20 degrees about x: seen from above it is
  // shorter in z and tilted, so a ray near its unturned edge misses it.
  eng::Object* slab = Box("slab", {0, 0, 0});
  auto* box = slab->GetComponent<eng::BoxCollider>();
  // Half of each size counts from the centre: 0.915 in x, 0.075 in y and 0.605 in z. Being a
  // trigger does not hide the box from a ray cast.
  box->Configure(nlohmann::json::parse(R"({"size": [1.83, 0.15, 1.21], "isTrigger": true})"));
  EXPECT_TRUE(box->isTrigger);
  const eng::Vec3 down{0, -1, 0};
  eng::RaycastHit hit;
  ASSERT_TRUE(eng::Physics::Raycast({{0, 5, 0.6f}, down}, hit)) << "unturned, the edge is at z 0.605";
  EXPECT_NEAR(hit.point.y, 0.075f, 1e-4);

  slab->transform().localEulerAngles = {20, 0, 0};
  // The farthest corner is at 0.605 x cos 20 + 0.075 x sin 20 = 0.569 + 0.026, just short of the
  // ray at 0.6. A cast against the unturned box would still hit.
  EXPECT_FALSE(eng::Physics::Raycast({{0, 5, 0.6f}, down}, hit)) << "turned, its farthest corner is at z 0.594";
  ASSERT_TRUE(eng::Physics::Raycast({{0, 5, 0.5f}, down}, hit));
  // 0.5 x tan 20 = 0.18 off the middle plane, plus the half thickness across the tilt.
  EXPECT_NEAR(std::fabs(hit.point.y), 0.182f, 0.09f);
  // An unturned slab would be hit at 0.075. The absolute value lets the slab tilt either way: the
  // top face is then met at about 0.26 or at -0.10.
  EXPECT_GT(std::fabs(hit.point.y), 0.1f);
  EXPECT_TRUE(eng::Physics::Raycast({{0.9f, 5, 0}, down}, hit)) << "turning about x keeps the width";
  // The half width is 0.915, so 0.9 hits and 0.95 misses.
  EXPECT_FALSE(eng::Physics::Raycast({{0.95f, 5, 0}, down}, hit));
}

TEST_F(PhysicsTest, RayFromTheMainCameraFindsATurnedChildWithinReach) {
  eng::Object* camObj = engine->CreateObject("Main");
  camObj->SetTag("MainCamera");
  camObj->transform().localPosition = {0, 10, 0};
  camObj->transform().localEulerAngles = {90, 0, 0};  // looking straight down
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographic = false;
  // A second camera without the tag, so that Main() has to choose by tag and not just take the
  // only one there is.
  engine->CreateObject("Other")->AddComponent<eng::Camera>();
  ASSERT_EQ(eng::Camera::Main(), cam);

  eng::Object* marker = engine->CreateObject("2");
  marker->transform().localPosition = {0, 0, 0};
  eng::Object* body = engine->CreateObject("ColliderBody", marker);
  body->transform().localPosition = {0, 1.21f, 0};
  auto* box = body->AddComponent<eng::BoxCollider>();
  box->size = {1, 2.5f, 1};
  // Only x is scaled, so the height sum below can use the box's own 2.5.
  body->transform().localScale = {2, 1, 1};  // 2 units wide in world

  eng::RaycastHit hit;
  const eng::Ray centre = cam->ScreenPointToRay({100, 50, 0});
  ASSERT_TRUE(eng::Physics::Raycast(centre, hit, 100));
  EXPECT_EQ(hit.collider, box);
  EXPECT_EQ(hit.collider->GetObject()->Parent(), marker);
  // Top of the box at 1.21 + 1.25 = 2.46, the camera at 10, the ray starting on the near plane.
  EXPECT_NEAR(hit.distance, 10 - 2.46f - 0.3f, 1e-3);
  // The box is 7.24 along the ray, so a reach of 100 finds it and a reach of 7 stops short.
  EXPECT_FALSE(eng::Physics::Raycast(centre, hit, 7)) << "beyond the reach given";
  body->SetActive(false);
  EXPECT_FALSE(eng::Physics::Raycast(centre, hit, 100));
}

TEST_F(PhysicsTest, PointerHitReachesAHundredUnitsAndSkipsSwitchedOffBoxes) {
  EXPECT_EQ(eng::Physics::PointerHit(), nullptr) << "no camera, nothing to hit";
  eng::Object* camObj = engine->CreateObject("Main");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographicSize = 5;  // 20 x 10 units on 200 x 100 pixels; looks along +z from z 0
  // With the near plane at 0 the ray starts at z 0, so the distance to a box is simply the z of
  // its near face.
  cam->nearClipPlane = 0;
  // The two boxes stand on either side of the default reach of 100: their near faces are at 98.5
  // and 100.5.
  eng::Object* crate = Box("parachute_1", {5, 0, 99});
  eng::Object* beyond = Box("far", {-5, 0, 101});
  eng::Input::MoveMouse({150, 50});  // 5 units right of centre
  Frames(1);
  EXPECT_EQ(eng::Physics::PointerHit(), crate) << "its near face at 98.5";
  const eng::Ray r = cam->PointerRay();
  // Rays of an orthographic camera run parallel, so x is still 5 after 40 units.
  EXPECT_NEAR(r.GetPoint(40).x, 5, 1e-5);
  EXPECT_NEAR(r.GetPoint(40).z, 40, 1e-5);

  // This switches off the component alone and leaves its object active; the cast has to respect
  // both.
  crate->GetComponent<eng::BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(eng::Physics::PointerHit(), nullptr) << "a switched-off box takes no tap";
  crate->GetComponent<eng::BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(eng::Physics::PointerHit(), crate) << "and takes them again once switched on";

  eng::Input::MoveMouse({50, 50});
  Frames(1);
  EXPECT_EQ(eng::Physics::PointerHit(), nullptr) << "the near face at 100.5 is out of reach";
  EXPECT_EQ(eng::Physics::PointerHit(101), beyond);
}

TEST_F(PhysicsTest, EffectsPlayAndStop) {
  eng::Object* o = engine->CreateObject("fx");
  auto* ps = o->AddComponent<eng::ParticleSystem>();
  auto* anim = o->AddComponent<eng::Animation>();
  anim->Configure(nlohmann::json::parse(R"({"clip": "idle", "clips": ["run"]})"));
  EXPECT_TRUE(ps->IsPlaying());  // plays on awake
  // Cut short so that the five frames below outlast it.
  ps->duration = 0.1;
  Frames(5);
  EXPECT_FALSE(ps->IsPlaying());
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  // Playing on awake counts as the first play, the call above as the second.
  EXPECT_EQ(ps->PlayCount(), 2);
  EXPECT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("idle"));
  EXPECT_TRUE(anim->Play("run"));
  EXPECT_FALSE(anim->Play("fly"));
  // The refused "fly" has left the clip that was playing in place.
  EXPECT_EQ(anim->CurrentClip(), "run");
}

TEST_F(PhysicsTest, AnimatorKeepsItsParametersWhenStopped) {
  auto* a = engine->CreateObject("cam")->AddComponent<eng::Animator>();
  a->Configure(nlohmann::json::parse(R"({"bools": {"Open": true, "Bad": 3}, "playing": true})"));
  EXPECT_TRUE(a->GetBool("Open"));
  EXPECT_FALSE(a->GetBool("Bad")) << "a non-boolean field is ignored";
  EXPECT_FALSE(a->GetBool("Login")) << "never set";
  a->SetBool("Login", true);
  // Stopping touches only the playing state: a parameter set from code before it must still read
  // true afterwards.
  a->StopPlayback();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(a->GetBool("Login"));
  a->StartPlayback();
  EXPECT_TRUE(a->IsPlaying());
}

}  // namespace

// Ray casts from a camera through a screen point, and the effect components.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/effects.h"
#include "platform/physics.h"
#include "support/EngineFixture.h"

namespace {

class PhysicsTest : public mftest::EngineTest {
 protected:
  PhysicsTest() { eng::Screen::SetResolution(200, 100); }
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
  near->SetActive(false);
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 50, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject(), far);
  // x = 150 px is 5 units right of centre.
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({150, 50, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject()->Name(), "right");
  EXPECT_FALSE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 95, 0}), hit));
}

TEST_F(PhysicsTest, PerspectiveRayFollowsTheFieldOfView) {
  eng::Object* camObj = engine->CreateObject("Camera");
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographic = false;
  cam->fieldOfView = 90;  // top edge of the screen at 45 degrees
  Box("up", {0, 10, 10});
  eng::RaycastHit hit;
  ASSERT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 100, 0}), hit));
  EXPECT_EQ(hit.collider->GetObject()->Name(), "up");
  EXPECT_FALSE(eng::Physics::Raycast(cam->ScreenPointToRay({100, 50, 0}), hit));
}

TEST_F(PhysicsTest, EffectsPlayAndStop) {
  eng::Object* o = engine->CreateObject("fx");
  auto* ps = o->AddComponent<eng::ParticleSystem>();
  auto* anim = o->AddComponent<eng::Animation>();
  anim->Configure(nlohmann::json::parse(R"({"clip": "idle", "clips": ["run"]})"));
  EXPECT_TRUE(ps->IsPlaying());  // plays on awake
  ps->duration = 0.1;
  Frames(5);
  EXPECT_FALSE(ps->IsPlaying());
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->PlayCount(), 2);
  EXPECT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("idle"));
  EXPECT_TRUE(anim->Play("run"));
  EXPECT_FALSE(anim->Play("fly"));
  EXPECT_EQ(anim->CurrentClip(), "run");
}

TEST_F(PhysicsTest, AnimatorKeepsItsParametersWhenStopped) {
  auto* a = engine->CreateObject("cam")->AddComponent<eng::Animator>();
  a->Configure(nlohmann::json::parse(R"({"bools": {"Open": true, "Bad": 3}, "playing": true})"));
  EXPECT_TRUE(a->GetBool("Open"));
  EXPECT_FALSE(a->GetBool("Bad")) << "a non-boolean field is ignored";
  EXPECT_FALSE(a->GetBool("Login")) << "never set";
  a->SetBool("Login", true);
  a->StopPlayback();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(a->GetBool("Login"));
  a->StartPlayback();
  EXPECT_TRUE(a->IsPlaying());
}

}  // namespace

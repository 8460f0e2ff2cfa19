// Injected input lands at the start of the next frame, one transition per
// button, finger or key per frame.
#include <gmock/gmock.h>

#include "platform/input.h"
#include "support/EngineFixture.h"

namespace {

using InputTest = mftest::EngineTest;

TEST_F(InputTest, APressAndItsReleaseLandInTwoFrames) {
  eng::Input::MoveMouse({100, 50});
  eng::Input::PressMouse(0);
  // Press and release are both queued before any frame runs. The first frame takes the press, the
  // second the release, and the third shows neither edge.
  eng::Input::ReleaseMouse(0);
  EXPECT_FALSE(eng::Input::GetMouseButton(0));  // nothing before the frame
  Frames(1);
  EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
  EXPECT_TRUE(eng::Input::GetMouseButton(0));
  EXPECT_FALSE(eng::Input::GetMouseButtonUp(0));
  EXPECT_EQ(eng::Input::MousePosition(), (eng::Vec2{100, 50}));
  Frames(1);
  EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(eng::Input::GetMouseButton(0));
  Frames(1);
  EXPECT_FALSE(eng::Input::GetMouseButtonUp(0));
  EXPECT_FALSE(eng::Input::HasPendingEvents());
}

TEST_F(InputTest, MouseAxisIsTheFramesMovementTimesATenth) {
  // Gives the next move a known start: from (100, 100) to (130, 90) is (30, -10), and a tenth of
  // that is 3 and -1.
  eng::Input::MoveMouse({100, 100});
  Frames(1);
  eng::Input::MoveMouse({130, 90});
  Frames(1);
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Mouse X"), 3);
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Mouse Y"), -1);
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Horizontal"), 0);
  Frames(1);
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
  eng::Input::BeginTouch(1, {10, 10});
  eng::Input::MoveTouch(1, {15, 10});
  eng::Input::EndTouch(1, {20, 10});
  std::vector<eng::TouchPhase> phases;
  // Four frames are more than the touch needs. Only two of them report it, so the move queued
  // between begin and end gets no phase of its own.
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    if (eng::Input::TouchCount() == 1) phases.push_back(eng::Input::GetTouch(0).phase);
  }
  EXPECT_THAT(phases, ::testing::ElementsAre(eng::TouchPhase::Began, eng::TouchPhase::Ended));
  eng::Input::BeginTouch(2, {0, 0});
  Frames(1);
  eng::Input::MoveTouch(2, {4, 3});
  Frames(1);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Moved);
  // A move of (4, 3) has length 5.
  EXPECT_FLOAT_EQ(eng::Input::GetTouch(0).deltaPosition.Magnitude(), 5);
  // The finger is still down but has no new event, which turns Moved into Stationary.
  Frames(1);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Stationary);
}

TEST_F(InputTest, KeysAndTypedText) {
  eng::Input::PressKey("escape");
  eng::Input::TypeText("ab");
  Frames(1);
  EXPECT_TRUE(eng::Input::GetKeyDown("escape"));
  EXPECT_TRUE(eng::Input::GetKey("escape"));
  EXPECT_EQ(eng::Input::InputString(), "ab");
  // The key was never released, so it stays held, while the down edge and the typed text last one
  // frame only.
  Frames(1);
  EXPECT_FALSE(eng::Input::GetKeyDown("escape"));
  EXPECT_TRUE(eng::Input::GetKey("escape"));
  EXPECT_EQ(eng::Input::InputString(), "");
}

}  // namespace

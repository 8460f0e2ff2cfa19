// The map view's colour tweens, frame by frame: the blend, the start from
// black, the wait-and-hide variant, and a widget destroyed mid-tween.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_Main.h"

namespace {

using mftest::MapTest;

class MapTweenTest : public MapTest {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running, so the tests use map and
    // widget without null checks. The map has to open first, since the button is looked up through
    // it.
    ASSERT_NE(OpenMap(), nullptr);
    eng::Time::SetTimeScale(1);
    widget = map->GetResButton(3000005)->GetComponent<eng::ui::UISprite>();
    ASSERT_NE(widget, nullptr);
  }
  eng::ui::UIWidget* widget = nullptr;
};

constexpr eng::Color kRed{1, 0, 0, 1};

TEST_F(MapTweenTest, BlendsLinearlyInGameTimeAndEndsExactlyOnTheTarget) {
  map->spui->TweenColor(widget, eng::Color::White(), kRed, 1.0f);
  // The first step runs at once, with the last frame's time.
  EXPECT_NEAR(widget->color.g, 1 - 1 / 30.0f, 0.001f);
  // With the step made at once this is 16 steps of 1/30 s, which puts green near 0.467; the 0.04
  // tolerance leaves room for that extra frame.
  Frames(15, 1.0 / 30);
  EXPECT_NEAR(widget->color.g, 0.5f, 0.04f);
  EXPECT_EQ(widget->color.r, 1.0f);
  Frames(20, 1.0 / 30);
  EXPECT_EQ(widget->color, kRed);
}

TEST_F(MapTweenTest, APureBlackWidgetStartsFromDarkGreyHalfSeen) {
  widget->color = eng::Color::Black();
  // Over twenty seconds the first step covers only 1/600 of the way, so the colour read right
  // after the call is still the start colour to within 0.002.
  map->spui->TweenColor(widget, eng::Color::White(), 20.0f);
  EXPECT_NEAR(widget->color.r, 45 / 255.0f, 0.002f);
  EXPECT_NEAR(widget->color.a, 128 / 255.0f, 0.002f);
  widget->color = {0.2f, 0.2f, 0.2f, 1};
  map->spui->TweenColor(widget, eng::Color::White(), 20.0f);
  EXPECT_NEAR(widget->color.r, 0.2f, 0.002f) << "any other colour is its own start";
}

TEST_F(MapTweenTest, TheWhiteTweenWaitsHidesThenBlends) {
  eng::Object* hide = map->GetResButton(3000005)->Find("Warn");
  ASSERT_NE(hide, nullptr);
  hide->SetActive(true);
  widget->color = kRed;
  map->spui->TweenColorWhite(widget, eng::Color::White(), 2.0f, hide);
  // The 2 s wait is 60 frames: 57 (1.9 s) fall short of it, 62 (2.07 s) are past it.
  Frames(57, 1.0 / 30);
  EXPECT_TRUE(hide->ActiveSelf());
  EXPECT_EQ(widget->color, kRed);
  Frames(5, 1.0 / 30);
  EXPECT_FALSE(hide->ActiveSelf());
  Frames(65, 1.0 / 30);
  EXPECT_EQ(widget->color, eng::Color::White());
}

TEST_F(MapTweenTest, HidingTheMapStopsATweenWhereItIs) {
  map->spui->TweenColor(widget, eng::Color::White(), kRed, 1.0f);
  Frames(10, 1.0 / 30);
  const eng::Color at = widget->color;
  map->EnableMain(false);
  // Forty more frames would have carried the one-second blend to red, so an unchanged colour means
  // it stopped.
  Frames(40, 1.0 / 30);
  EXPECT_EQ(widget->color, at);
}

}  // namespace

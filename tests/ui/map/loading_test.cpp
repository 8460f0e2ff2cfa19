// The loading screen: its bar follows the loader by at most 0.008 per physics
// step, then the screen closes and runs its after-load actions.
#include <gmock/gmock.h>

#include "core/Main.h"
#include "platform/template.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Loading.h"

namespace {

using ::testing::ElementsAre;

class LoadingTest : public mftest::ScreenTest {
 protected:
  // The callback given to AddUI must run before AddUI returns: it fills the local that Open hands
  // back, and the tests use the pointer at once.
  UI_Loading* Open() {
    UI_Loading* got = nullptr;
    ui->AddUI<UI_Loading>([&](UI_Loading* l) {
      got = l;
      // The action looks the screen up only when it runs, so the recorded text tells whether the
      // close came before it. The 0 leaves the bar without a target until a test reports progress.
      l->SetLoad([this] { calls.push_back(ui->GetUI<UI_Loading>() ? "first, open" : "first, closed"); }, 0);
    });
    return got;
  }
  // One physics step per frame.
  void Steps(int n) { Frames(n, 0.02); }
  // Shared log of the after-load actions in the order they ran; it stays empty for as long as the
  // screen is still loading.
  std::vector<std::string> calls;
};

TEST_F(LoadingTest, ReportingOneAtOnceStillTakesAHundredAndTwentyFiveSteps) {
  UI_Loading* l = Open();
  ASSERT_NE(l, nullptr);
  l->SetLoad([this] { calls.push_back("second"); }, 1);
  // At 0.008 a step, 124 steps bring the bar to 0.992, one step short of full. The next four cover
  // the 125th step and the close, with a little room.
  Steps(124);
  EXPECT_NE(ui->GetUI<UI_Loading>(), nullptr);
  EXPECT_TRUE(calls.empty());
  Steps(4);
  EXPECT_EQ(ui->GetUI<UI_Loading>(), nullptr);
  EXPECT_THAT(calls, ElementsAre("first, closed", "second")) << "after the close, in the order added";
  // Ten more steps would reveal an action that ran twice.
  Steps(10);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(LoadingTest, AHalfReportLeavesTheBarAtAboutHalfAndTheScreenOpen) {
  UI_Loading* l = Open();
  l->SetValue(0.5f);
  // Reaching 0.5 takes about 63 steps, so 200 leave the bar at rest. The tolerance is just over
  // one step of 0.008.
  Steps(200);
  ASSERT_EQ(ui->GetUI<UI_Loading>(), l);
  EXPECT_NEAR(l->Bar->value(), 0.5f, 0.009f);
  // The marker covers 554 units from -236 while the bar goes from 0.17 to 1; at 0.5 that is 0.33 /
  // 0.83 * 554 - 236, about -15.7. The sum uses the bar's actual value, so the bar's own tolerance
  // doesn't add to the marker's.
  const float x = (l->Bar->value() - 0.17f) / 0.83f * 554 - 236;
  EXPECT_NEAR(l->Bus->transform().localPosition.x, x, 1e-3);
  EXPECT_EQ(l->Bus->transform().localPosition.y, 170);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LoadingTest, TheMarkerWaitsUntilTheBarPassesSeventeenPercent) {
  UI_Loading* l = Open();
  l->SetValue(0.16f);
  // The bar needs 20 steps to reach 0.16, so it has settled just below the 0.17 where the marker
  // sets off.
  Steps(40);
  EXPECT_NEAR(l->Bus->transform().localPosition.x, -236, 1e-3);
}

TEST_F(LoadingTest, TheLabelCyclesItsDotsEveryThreeTenths) {
  UI_Loading* l = Open();
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    Frames(9, 0.1 / 3);  // 0.3 s
    seen.push_back(l->label->text());
  }
  EXPECT_THAT(seen, ElementsAre("Loading.", "Loading..", "Loading...", "Loading", "Loading."));
}

TEST_F(LoadingTest, DisablingTheLogicStopsTheBarAndEmptiesIt) {
  UI_Loading* l = Open();
  l->SetValue(1);
  Steps(50);
  // After 50 steps the bar is near 0.4. It must read 0 with no frame in between, and the 200 steps
  // that follow would be enough to fill it and close the screen if it still moved.
  l->SetEnabled(false);
  EXPECT_EQ(l->Bar->value(), 0);
  Steps(200);
  EXPECT_NE(ui->GetUI<UI_Loading>(), nullptr);
  EXPECT_TRUE(calls.empty());
}

struct SizeCase {
  int64_t cur, all;
  const char* text;
};
class LoadingSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LoadingSizeTest, FormatsInTheUnitOfTheDownloadedSize) {
  EXPECT_EQ(UI_Loading::FormatSize(GetParam().cur, GetParam().all), GetParam().text);
}

// The downloaded size picks the unit for both numbers, and division drops the remainder: 2047
// bytes give 1KB, and a total of 20 MB reads 20480KB while only 500 KB have arrived.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadingSizeTest,
                         ::testing::Values(SizeCase{1023, 1023, "(1023Bytes/1023Bytes)"},
                                           SizeCase{2047, 2048, "(1KB/2KB)"},
                                           SizeCase{500 * 1024, 20 * 1048576, "(500KB/20480KB)"},
                                           SizeCase{1048576, 20 * 1048576, "(1M/20M)"},
                                           SizeCase{0, 0, "(0Bytes/0Bytes)"}));

}  // namespace

namespace {

class SimpleLoadingViewTest : public mftest::ScreenTest {};

TEST_F(SimpleLoadingViewTest, CreepsWhileTheTargetIsMoreThanATenthAheadAndHidesItsFrameOnRequest) {
  eng::Object* view = eng::Instantiate(
      *eng::Resources::ParseTemplate("t", R"({"name": "UI_Load", "layer": 5, "components": [{"type": "SPUI_Loading"}],
        "children": [{"name": "Anchor_Center", "children": [{"name": "FR_Loading"}]},
          {"name": "Anchor_Bottom", "children": [{"name": "ProgressBar", "components": [{"type": "UIProgressBar", "fields": {"value": 0}}]}]}]})"),
      Main::UIROOT.Get());
  auto* v = view->GetComponent<SPUI_Loading>();
  v->persent = 0.5f;
  Frames(100, 0.02);
  // After 60 steps of 0.0066 the bar is at 0.396, still 0.104 short of 0.5, so it moves once more
  // to 0.4026 and stops there for the remaining frames.
  EXPECT_NEAR(v->Bar->value(), 0.0066f * 61, 1e-4) << "stops once within 0.1 of the target";
  v->StartRoutine(v->HideMask(0.5f));
  // 24 frames are 0.48 s, just inside the 0.5 s delay; two more make 0.52 s and pass it.
  Frames(24, 0.02);
  EXPECT_TRUE(view->Find("Anchor_Center/FR_Loading")->ActiveSelf());
  Frames(2, 0.02);
  EXPECT_FALSE(view->Find("Anchor_Center/FR_Loading")->ActiveSelf());
}

}  // namespace

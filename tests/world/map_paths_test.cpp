// The tutorial's map paths on frames stepped one by one: a line that grows
// behind the vehicle marker at 100 units a second, footprints behind the
// walker at 20, each reporting its end once; and the shipped path templates.
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "core/Bezier.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "platform/ui/register.h"
#include "platform/ui/ui.h"
#include "support/EngineFixture.h"
#include "support/HolderFixture.h"
#include "core/ResourceManager.h"
#include "world/PathBase.h"

namespace {

using eng::Object;
using eng::Vec2;
using eng::Vec3;
using ::testing::FloatNear;

// Sample spacing is speed times this step: 100 * 0.02 = 2 units between the samples of a line, 20
// * 0.02 = 0.4 units for each step of a walk.
constexpr double kStep = 0.02;  // the engine's fixed step

// Builds a marker whose TWS child holds a wheel and a foot, and a path whose children are way
// points, then leaves each test to hand the marker to a path component's Init. Init already draws
// or walks the first step, so the way points must exist before it runs; after that, stepped frames
// move the marker and the handler adds to done.
class MapPathTest : public mftest::EngineTest {
 protected:
  MapPathTest() {
    eng::ui::RegisterWidgetComponents();
    engine->clock().timeScale = 1;
    marker = engine->CreateObject("PathPoint");
    Object* tws = engine->CreateObject("TWS", marker);
    // Starts off centre so the line test can see Init put it back to zero.
    tws->transform().localPosition = {5, 5, 0};
    wheel = engine->CreateObject("wheel", tws);
    foot = engine->CreateObject("foot", tws);
    // Hidden at first, so an active marker after Init shows that Init turned it on.
    marker->SetActive(false);
  }
  // A path object whose children are the way points.
  Object* Path(const std::vector<Vec2>& points) {
    Object* path = engine->CreateObject("Path");
    // The parent sits at x = 1000 to keep the two coordinate systems apart: line points are
    // checked from 0, the marker's world position from 1000.
    path->transform().localPosition = {1000, 0, 0};
    for (Vec2 p : points) engine->CreateObject("P", path)->transform().localPosition = {p.x, p.y, 0};
    return path;
  }
  void Steps(int n) { Frames(n, kStep); }

  Object* marker = nullptr;
  Object* wheel = nullptr;
  Object* foot = nullptr;
  // A count rather than a flag, so a second report would show as 2.
  int done = 0;
};

TEST_F(MapPathTest, SamplesOfALinePathLieTwoUnitsApartAlongTheWholeCurve) {
  std::vector<Vec2> points;
  // Twelve way points from 0 to 2000 give 2000 / 2 = 1000 samples. The start is a sample and the
  // end is not, so the last one lies at 999 * 2 = 1998. Rounding in the running float sum can add
  // or drop one, hence the margins.
  for (int i = 0; i < 12; ++i) points.push_back({i * 2000.0f / 11, 0});
  const auto samples = LineRendererPath::Bers(points, 100, static_cast<float>(kStep));
  ASSERT_NEAR(static_cast<double>(samples.size()), 1000, 1);
  EXPECT_EQ(samples.front(), (Vec2{0, 0}));
  EXPECT_THAT(samples.back().x, FloatNear(1998, 2.5f));
  for (size_t i = 1; i < samples.size(); ++i)
    ASSERT_THAT(samples[i].x - samples[i - 1].x, FloatNear(2, 0.02f)) << "sample " << i;
  // A single way point makes no curve, so there is nothing to sample.
  EXPECT_TRUE(LineRendererPath::Bers({{3, 3}}, 100, static_cast<float>(kStep)).empty());
}

TEST_F(MapPathTest, SamplesOfACurvedPathLieWhereTheCurveIsAtThatFractionOfItsLength) {
  const std::vector<Vec2> points{{0, 0}, {100, 80}, {220, -40}, {300, 60}};
  const Bezier curve(points);
  const auto samples = LineRendererPath::Bers(points, 100, static_cast<float>(kStep));
  // The whole part of s picks the curve segment and the fraction is how far along that segment's
  // length the sample lies. With a segment 100 units long, s grows by 2 / 100 = 0.02 a sample, so
  // s = 1.5 means halfway along the second segment.
  float s = 0;
  size_t i = 0;
  for (; static_cast<size_t>(s) < curve.finalList.size() && i < samples.size(); ++i) {
    const auto seg = static_cast<size_t>(s);
    const Vec2 expected = curve.finalList[seg].GetCurrentPoint(s - static_cast<float>(seg));
    // The arc-length search stops within 0.01 of the parameter.
    ASSERT_LT(Vec2::Distance(samples[i], expected), 1.5f) << "sample " << i;
    // Summed in float, with the length of the segment just sampled; another precision or another
    // segment's length would shift the later samples and perhaps their number.
    s += static_cast<float>(kStep * 100 / curve.finalList[seg].total_length);
  }
  EXPECT_EQ(i, samples.size()) << "as many samples as the running value takes";
  // A straight distance cannot exceed the arc it cuts across, so bends only shorten the 2 units.
  for (size_t k = 1; k < samples.size(); ++k)
    ASSERT_LT(Vec2::Distance(samples[k], samples[k - 1]), 2.05f) << "never more than a step apart, sample " << k;
}

TEST_F(MapPathTest, ALineGrowsOneSampleEachTwentiethOfASecondBehindTheVehicle) {
  Object* path = Path({{0, 0}, {50, 0}, {100, 0}});
  auto* line = path->AddComponent<eng::LineRenderer>();
  // Points are stored relative to the path, which is why they are compared without the 1000 that
  // the marker carries.
  line->useWorldSpace = false;
  auto* drawn = path->AddComponent<LineRendererPath>();
  drawn->Init([this] { ++done; }, marker);

  EXPECT_TRUE(marker->ActiveSelf());
  EXPECT_TRUE(wheel->ActiveSelf());
  EXPECT_FALSE(foot->ActiveSelf());
  EXPECT_EQ(marker->Child(0)->transform().localPosition, (Vec3{})) << "the marker's picture back at its origin";
  EXPECT_EQ(line->sortingOrder, -1);
  EXPECT_EQ(line->startWidth, 0.06f);
  EXPECT_EQ(line->endWidth, 0.06f);
  // The first sample is drawn at once, the second waits its 0.05 s.
  EXPECT_EQ(line->positionCount(), 2);
  // The marker stands on sample 0 while the line already reaches sample 1, and this lead of one
  // sample lasts until the end.
  EXPECT_EQ(marker->transform().Position(), (Vec3{1000, 0, 0}));
  // The texture scale is the drawn length over 5, here 2 / 5 = 0.4.
  EXPECT_THAT(line->material().mainTextureScale.x, FloatNear(2.0f / 5, 0.02f));

  // 100 units at 2 units a sample: 50 samples, 49 waits of 0.05 s.
  for (int k = 1; k <= 10; ++k) {
    // Four frames make 0.048 s, just short of the wait, and the fifth makes 0.060 s. The 0.010 s
    // left over is not carried on: if it were, the second wait would already end at its fourth
    // frame.
    Frames(4, 0.012);
    ASSERT_EQ(line->positionCount(), k + 1) << "0.048 s into wait " << k;
    Frames(1, 0.012);
    ASSERT_EQ(line->positionCount(), k + 2) << "after " << k << " waits";
    // With k = 10 the line has 12 points, the newest at 2 * 11 = 22, and the marker is at 1000 +
    // 20.
    EXPECT_THAT(line->GetPosition(k + 1).x, FloatNear(2.0f * (k + 1), 0.05f));
    EXPECT_THAT(line->material().mainTextureScale.x, FloatNear(2.0f * (k + 1) / 5, 0.02f))
        << "repeats every 5 units";
    EXPECT_THAT(marker->transform().Position().x, FloatNear(1000 + 2.0f * k, 0.05f));
  }
  EXPECT_EQ(done, 0);
  // Ten waits are over and about 39 remain. A frame of 0.05 s ends one wait, so 40 frames reach
  // the last sample.
  Frames(40, 0.05);
  EXPECT_EQ(done, 1);
  const auto samples = LineRendererPath::Bers({{0, 0}, {50, 0}, {100, 0}}, 100, static_cast<float>(kStep));
  EXPECT_NEAR(static_cast<double>(samples.size()), 50, 1);
  EXPECT_EQ(line->positionCount(), static_cast<int>(samples.size()));
  EXPECT_THAT(marker->transform().Position().x, FloatNear(1000 + samples.back().x, 0.01f)) << "at the last sample";
  Frames(20, 0.05);
  EXPECT_EQ(done, 1) << "reported once";
}

TEST_F(MapPathTest, ALineStandsStillWhileGameTimeDoes) {
  Object* path = Path({{0, 0}, {100, 0}});
  auto* line = path->AddComponent<eng::LineRenderer>();
  path->AddComponent<LineRendererPath>()->Init([this] { ++done; }, marker);
  engine->clock().timeScale = 0;
  // At normal speed these 1.5 s would have added 30 points.
  Frames(30, 0.05);
  EXPECT_EQ(line->positionCount(), 2);
  engine->clock().timeScale = 1;
  Frames(1, 0.05);
  EXPECT_EQ(line->positionCount(), 3);
}

TEST_F(MapPathTest, A60UnitWalkTakesThreeSecondsWithAPrintEachSecond) {
  // The first child is the print template and the first way point.
  Object* path = eng::Instantiate(*eng::Resources::ParseTemplate("Walk", R"({"name": "Walk", "position": [1000, 0, 0],
      "components": [{"type": "FootprintPath"}, {"type": "TweenAlpha", "fields": {"enabled": false}}],
      "children": [
        {"name": "Print", "active": false, "components": [{"type": "UISprite", "fields": {"depth": 7}}]},
        {"name": "P1", "position": [30, 0, 0]}, {"name": "P2", "position": [60, 0, 0]}]})"));
  ASSERT_NE(path, nullptr);
  Object* pfb = path->Child(0);
  auto* tween = path->GetComponent<eng::ui::TweenAlpha>();
  auto* walk = path->GetComponent<FootprintPath>();
  walk->Init([this] { ++done; }, marker);

  // The template is also way point 0, so the walk runs through 0, 30 and 60.
  EXPECT_EQ(walk->pfb, pfb);
  EXPECT_TRUE(tween->Enabled()) << "the path's own tweens start";
  EXPECT_FALSE(wheel->ActiveSelf());
  EXPECT_TRUE(foot->ActiveSelf());

  int steps = 1;  // the first step ran inside Init
  std::vector<int> printAt;
  // The limit of 400 steps is 8 s, well past the expected 150, so a walk that never ends fails the
  // checks below instead of hanging.
  while (done == 0 && steps < 400) {
    Steps(1);
    ++steps;
    // Records the step at which a new print appears: about step 50 for 1 s and step 100 for 2 s.
    if (walk->prints.size() > printAt.size()) printAt.push_back(steps);
  }
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(steps * kStep, 3.0, 0.05) << "60 units at 20 a second";
  ASSERT_GE(printAt.size(), 2u);
  EXPECT_NEAR(printAt[0] * kStep, 1.0, kStep + 1e-9);
  EXPECT_NEAR(printAt[1] * kStep, 2.0, kStep + 1e-9);
  // The third second falls together with the end of the walk, so a last print may or may not be
  // made.
  EXPECT_LE(printAt.size(), 3u);

  Object* first = walk->prints[0].Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), path) << "beside the template";
  // The template is inactive and has depth 7, so an active print at depth 0 shows that the walk
  // sets both itself.
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->transform().localScale, (Vec3{0.7f, 0.7f, 0.7f}));
  auto* printed = first->GetComponent<eng::ui::UISprite>();
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(printed->depth, 0);
  EXPECT_THAT(printed->color.a, FloatNear(132 / 255.0f, 1e-3f));
  EXPECT_THAT(first->transform().Position().x, FloatNear(1020, 0.5f)) << "20 units along";
  EXPECT_THAT(walk->prints[1]->transform().Position().x, FloatNear(1040, 0.5f));

  Steps(100);
  EXPECT_EQ(done, 1) << "reported once";
}

TEST_F(MapPathTest, AWalkWithoutAHandlerEndsQuietly) {
  // Four units at 20 a second take 0.2 s, or 10 steps; the 30 steps below run past the end, where
  // an empty handler must not be called.
  Object* path = Path({{0, 0}, {4, 0}});
  auto* walk = path->AddComponent<FootprintPath>();
  walk->Init(nullptr, marker);
  Steps(30);
  EXPECT_THAT(marker->transform().Position().x, FloatNear(1004, 0.5f));
}

struct ShippedPathCase {
  const char* name;
  bool line;
};

// Runs the same check on each shipped template, loaded through the resource manager instead of
// built by hand.
class ShippedMapPath : public mftest::HolderTest, public ::testing::WithParamInterface<ShippedPathCase> {};

TEST_P(ShippedMapPath, BuildsUnderThePathRootAndRunsToItsEndOnce) {
  const ShippedPathCase& c = GetParam();
  eng::ui::RegisterWidgetComponents();
  engine->clock().timeScale = 1;
  Object* root = engine->CreateObject("PathRoot");
  Object* marker = engine->CreateObject("PathPoint");
  // This marker has a foot but no wheel, so Init must cope with a missing child for the vehicle
  // line too.
  engine->CreateObject("foot", engine->CreateObject("TWS", marker));
  Object* path = resources->LoadResource(std::string("UI/UIPerfab/MapPath/") + c.name, {0, 0, -10}, true, root);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Parent(), root);
  auto* shown = path->GetComponent<PathBase>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(dynamic_cast<LineRendererPath*>(shown) != nullptr, c.line);
  int done = 0;
  shown->Init([&done] { ++done; }, marker);
  // Allows up to 60 s of game time, then the 50 frames after it give a second report a chance to
  // show.
  for (int i = 0; i < 3000 && done == 0; ++i) Frames(1, kStep);
  EXPECT_EQ(done, 1);
  Frames(50, kStep);
  EXPECT_EQ(done, 1);
}

// The template name becomes the test's name suffix, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Templates, ShippedMapPath,
                         ::testing::Values(ShippedPathCase{"Path_Drive", true}, ShippedPathCase{"Path_Walk", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

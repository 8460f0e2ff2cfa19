// The curve through way points: its segments and control points, the arc
// length, and sampling by arc length at constant speed.
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "core/Bezier.h"

namespace {

using eng::Vec2;

float Dist(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }

struct CountCase {
  const char* name;
  std::vector<Vec2> points;
  size_t segments;
};

class BezierCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(BezierCountTest, OneSegmentPerPairOfNeighboursEachJoiningThem) {
  const CountCase& c = GetParam();
  const Bezier curve(c.points);
  ASSERT_EQ(curve.finalList.size(), c.segments);
  EXPECT_EQ(curve.anchorPoint.size(), 2 * c.segments);
  for (size_t i = 0; i < c.segments; ++i) {
    EXPECT_EQ(curve.finalList[i].P0, c.points[i]);
    EXPECT_EQ(curve.finalList[i].P3, c.points[i + 1]);
    EXPECT_EQ(curve.finalList[i].P1, curve.anchorPoint[2 * i]);
    EXPECT_EQ(curve.finalList[i].P2, curve.anchorPoint[2 * i + 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BezierCountTest,
    ::testing::Values(CountCase{"none", {}, 0}, CountCase{"one", {{5, 5}}, 0},
                      CountCase{"two", {{0, 0}, {100, 0}}, 1},
                      CountCase{"five", {{0, 0}, {100, 50}, {200, -30}, {260, 0}, {400, 400}}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bezier, TwoPointsMakeTheStraightSegmentWithControlPointsAQuarterIn) {
  const Bezier curve({{-100, 20}, {300, 320}});  // a 3-4-5 chord of length 500
  const Bezier::CurvePoints& seg = curve.finalList.at(0);
  EXPECT_NEAR(seg.P1.x, 0, 1e-3);
  EXPECT_NEAR(seg.P1.y, 95, 1e-3);
  EXPECT_NEAR(seg.P2.x, 200, 1e-3);
  EXPECT_NEAR(seg.P2.y, 245, 1e-3);
  EXPECT_NEAR(seg.total_length, 500, 0.01);
  EXPECT_NEAR(seg.beze_length(0.5f), 250, 0.05);
  EXPECT_EQ(seg.beze_length(0.0009f), 0) << "below one of the thousand steps";
  for (float t : {0.1f, 0.37f, 0.8f}) {
    const Vec2 p = seg.GetCurrentPoint(t);
    // Newton stops once its step is below 0.01 of the parameter: within a unit here.
    EXPECT_NEAR(Dist(seg.P0, p), 500 * t, 1.0) << t;
    EXPECT_NEAR(Dist(seg.P0, p) + Dist(p, seg.P3), 500, 0.01) << t << " on the chord";
  }
}

TEST(Bezier, EqualStepsOfTheFractionAreEqualDistancesOnACurvedSegment) {
  const Bezier curve({{0, 0}, {100, 300}, {400, 0}});
  const Bezier::CurvePoints& seg = curve.finalList.at(0);
  // The middle by arc length is not the middle by parameter on this segment.
  const Vec2 half = seg.GetCurrentPoint(0.5f);
  const Vec2 halfParam{seg.beze_x(0.5f), seg.beze_y(0.5f)};
  EXPECT_GT(Dist(half, halfParam), 5.0f);
  EXPECT_NEAR(seg.beze_length(seg.beze_even(0.5f)), seg.total_length / 2, seg.total_length * 0.005);
  // Ten chords of one tenth each: all as long as each other.
  std::vector<float> chords;
  Vec2 last = seg.GetCurrentPoint(0);
  for (int i = 1; i <= 9; ++i) {
    const Vec2 p = seg.GetCurrentPoint(i / 10.0f);
    chords.push_back(Dist(last, p));
    last = p;
  }
  for (float c : chords) EXPECT_NEAR(c, chords.front(), chords.front() * 0.03) << "constant speed";
}

// The walk the map and the tutorial run: one fixed step of dt at v units a second.
std::vector<Vec2> Walk(const Bezier& curve, double dt, float v) {
  std::vector<Vec2> out;
  for (float s = 0; static_cast<size_t>(s) < curve.finalList.size();) {
    const auto& seg = curve.finalList[static_cast<size_t>(s)];
    out.push_back(seg.GetCurrentPoint(s - static_cast<float>(static_cast<size_t>(s))));
    s += static_cast<float>(dt * v / seg.total_length);
  }
  return out;
}

TEST(Bezier, WalkingTheWholeCurveTakesItsLengthOverTheSpeed) {
  const Bezier curve({{0, 0}, {300, 100}, {500, -200}});
  const float length = curve.finalList[0].total_length + curve.finalList[1].total_length;
  const std::vector<Vec2> samples = Walk(curve, 0.02, 50);
  EXPECT_NEAR(static_cast<double>(samples.size()) * 0.02 * 50, length, 2.0);
  // One unit a step; each sample may sit a fraction of a unit off (the 0.01
  // parameter tolerance), so speed is checked over ten steps.
  for (size_t i = 10; i < samples.size(); i += 10)
    EXPECT_NEAR(Dist(samples[i - 10], samples[i]), 10.0f, 0.8f) << "step " << i;
  EXPECT_TRUE(Walk(Bezier({{7, 7}}), 0.02, 50).empty()) << "one way point: nothing to walk";
}

TEST(Bezier, EqualWayPointsGiveASegmentOfNoLengthThatStillAnswers) {
  const Bezier curve({{10, 10}, {10, 10}});
  const Bezier::CurvePoints& seg = curve.finalList.at(0);
  EXPECT_NEAR(seg.total_length, 0, 1e-6);
  const Vec2 p = seg.GetCurrentPoint(0.5f);
  EXPECT_EQ(p, (Vec2{10, 10}));
}

}  // namespace

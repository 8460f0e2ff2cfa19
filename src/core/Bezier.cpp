/*
 * Builds a chain of cubic segments through the given points and samples each by arc length. The
 * constructor first derives two control points per segment, then builds the segments from them,
 * and each segment measures its total length once. GetCurrentPoint turns a length fraction into a
 * curve parameter through beze_even and evaluates x and y there.
 */
#include "core/Bezier.h"

#include <algorithm>
#include <cmath>

namespace {
// Newton on the arc length converges in a handful of steps on any segment the
// map draws; the cap and the speed floor only stop a degenerate one (equal
// way points, a cusp) from looping or dividing by zero.
constexpr int kMaxNewtonSteps = 64;
constexpr double kMinSpeed = 1e-6;
constexpr double kParamTolerance = 0.01;
}  // namespace

Bezier::CurvePoints::CurvePoints(eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3)
    : P0(p0), P1(p1), P2(p2), P3(p3) {
  // Has to follow the initialisers, as the length is computed from P0 to P3.
  total_length = beze_length(1);
}

float Bezier::CurvePoints::beze_x(float t) const {
  const double u = 1.0 - t;
  return static_cast<float>(u * u * u * P0.x + 3 * u * u * t * P1.x + 3 * u * t * t * P2.x + double{t} * t * t * P3.x);
}

float Bezier::CurvePoints::beze_y(float t) const {
  const double u = 1.0 - t;
  return static_cast<float>(u * u * u * P0.y + 3 * u * u * t * P1.y + 3 * u * t * t * P2.y + double{t} * t * t * P3.y);
}

float Bezier::CurvePoints::beze_speed_x(float t) const {
  const double u = 1.0 - t;
  return static_cast<float>(-3 * u * u * P0.x + (3 * u * u - 6 * u * t) * P1.x + (6 * u * t - 3.0 * t * t) * P2.x +
                            3.0 * t * t * P3.x);
}

float Bezier::CurvePoints::beze_speed_y(float t) const {
  const double u = 1.0 - t;
  return static_cast<float>(-3 * u * u * P0.y + (3 * u * u - 6 * u * t) * P1.y + (6 * u * t - 3.0 * t * t) * P2.y +
                            3.0 * t * t * P3.y);
}

float Bezier::CurvePoints::beze_speed(float t) const {
  const double x = beze_speed_x(t), y = beze_speed_y(t);
  return static_cast<float>(std::sqrt(x * x + y * y));
}

float Bezier::CurvePoints::beze_length(float t) const {
  const int n = static_cast<int>(t * 1000);
  // Below one interval the step h would divide by zero.
  if (n <= 0) return 0;
  const double h = double{t} / n;
  const int m = n / 2;
  double s4 = 0, s2 = 0;
  // Simpson weights: inner nodes with odd index count four times, those with even index twice. At
  // t = 1 there are 1000 steps of 0.001.
  for (int k = 0; k < m; ++k) s4 += beze_speed(static_cast<float>((2 * k + 1) * h));
  for (int k = 1; k < m; ++k) s2 += beze_speed(static_cast<float>(2 * k * h));
  return static_cast<float>(h * (beze_speed(0) + beze_speed(t) + 4 * s4 + 2 * s2) / 3);
}

float Bezier::CurvePoints::beze_even(float t) const {
  const double target = double{t} * total_length;
  // Newton starts from the fraction itself, which is already the answer when the speed is
  // constant.
  double u = t;
  for (int i = 0; i < kMaxNewtonSteps; ++i) {
    const double speed = beze_speed(static_cast<float>(u));
    if (speed < kMinSpeed) break;
    // The derivative of arc length is the speed, hence the division. Clamping keeps an overshoot
    // on the segment. Each pass integrates the length anew, so sampling is not cheap.
    const double next = std::clamp(u - (beze_length(static_cast<float>(u)) - target) / speed, 0.0, 1.0);
    const bool done = std::abs(u - next) < kParamTolerance;
    u = next;
    if (done) break;
  }
  return static_cast<float>(u);
}

eng::Vec2 Bezier::CurvePoints::GetCurrentPoint(float t) const {
  const float u = beze_even(t);
  return {beze_x(u), beze_y(u)};
}

Bezier::Bezier(std::vector<eng::Vec2> _points) : points(std::move(_points)) {
  // The order matters, since MergeList indexes anchorPoint. Both a and b already hold their
  // defaults when the body runs.
  CreatAnchorPoint();
  MergeList();
}

void Bezier::CreatAnchorPoint() {
  const size_t count = points.size();
  if (count < 2) return;
  anchorPoint.reserve(2 * (count - 1));
  for (size_t i = 0; i + 1 < count; ++i) {
    // Inner tangents follow the line between a point's two neighbours, so adjoining segments meet
    // without a corner; the end points use their own chord. For x values 0, 4, 12 the control
    // points are 1 and 1, then 7 and 10.
    const eng::Vec2 first = i == 0 ? points[0] + (points[1] - points[0]) * a
                                   : points[i] + (points[i + 1] - points[i - 1]) * a;
    const eng::Vec2 second = i + 2 == count ? points[i + 1] - (points[i + 1] - points[i]) * b
                                            : points[i + 1] - (points[i + 2] - points[i]) * b;
    anchorPoint.push_back(first);
    anchorPoint.push_back(second);
  }
}

void Bezier::MergeList() {
  if (points.size() < 2) return;
  finalList.reserve(points.size() - 1);
  for (size_t i = 0; i + 1 < points.size(); ++i)
    finalList.emplace_back(points[i], anchorPoint[2 * i], anchorPoint[2 * i + 1], points[i + 1]);
}

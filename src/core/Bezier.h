#pragma once
// A smooth curve through way points: one cubic segment between each pair of
// neighbours, sampled by arc length so that equal steps of the fraction give
// equal distances along a segment. Pure math; the map's tide walk and the
// tutorial's paths both sample it.
//
// Sampling a whole curve at v units per second of fixed steps:
//   for (float s = 0; s < segments; s += dt * v / finalList[int(s)].total_length)
//     p = finalList[int(s)].GetCurrentPoint(s - int(s));
#include <vector>

#include "platform/math.h"

class Bezier {
 public:
  class CurvePoints {
   public:
    static constexpr int STEP = 70;

    CurvePoints(eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3);

    // The point and the derivative at parameter t in [0, 1].
    float beze_x(float t) const;
    float beze_y(float t) const;
    float beze_speed_x(float t) const;
    float beze_speed_y(float t) const;
    float beze_speed(float t) const;
    // Arc length from parameter 0 to t (Simpson over int(t * 1000) intervals;
    // 0 below t = 0.001).
    float beze_length(float t) const;
    // The parameter at which the arc length is t * total_length.
    float beze_even(float t) const;
    // The point at fraction t of the arc length.
    eng::Vec2 GetCurrentPoint(float t) const;

    eng::Vec2 P0, P1, P2, P3;
    float total_length = 0;
  };

  explicit Bezier(std::vector<eng::Vec2> _points);

  std::vector<eng::Vec2> points;
  std::vector<eng::Vec2> anchorPoint;  // two control points per segment
  std::vector<CurvePoints> finalList;  // points.size() - 1 segments, none below two points
  float a = 0.25f;
  float b = 0.25f;

 private:
  void CreatAnchorPoint();
  void MergeList();
};

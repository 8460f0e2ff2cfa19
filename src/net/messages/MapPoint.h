#pragma once
// A position on the world map as messages carry it: f32 x, then f32 y.
#include "net/WireFields.h"

struct MapPoint {
  float x = 0;
  float y = 0;

  static constexpr auto Fields() { return wire::Layout(wire::f32(&MapPoint::x), wire::f32(&MapPoint::y)); }
};

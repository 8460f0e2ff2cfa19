/*
 * Plain value types with inline arithmetic, passed and returned by value. `Quat` builds rotations
 * from angles and applies them to `Vec3`, while `Bounds` grows around `Vec3` points. Nothing here
 * checks for zero divisors or normalises its input, so those duties lie with the caller.
 */
#pragma once
// Small vector and rotation types for transforms, and axis-aligned bounds.
#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Exact comparison of each component, with no tolerance for rounding.
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Spares the square root when only comparing lengths; compare with a squared limit, as (3, 4)
  // gives 25 here and 5 from `Magnitude`.
  float SqrMagnitude() const { return x * x + y * y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  // Component-wise product.
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  // `t` is not clamped: from 0 to 10, a `t` of 1.5 gives 15.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

// Axis-aligned bounds; empty until the first point.
struct Bounds {
  Vec3 min{}, max{};
  // While false, `min` and `max` are zeros that stand for no point, and `Center` and `Size` return
  // zero.
  bool valid = false;
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  void Encapsulate(Vec3 p) {
    if (!valid) {
      // The first point replaces both corners; merging it with the initial zeros would pull the
      // origin into the bounds.
      min = max = p;
      valid = true;
      return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
};

// A rectangle: its lower-left corner and its size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(Rect a, Rect b) = default;
};

// Unit quaternion. Euler angles are degrees applied Z, then X, then Y.
struct Quat {
  // The scalar part comes first in brace initialisation; the default is the identity rotation.
  float w = 1, x = 0, y = 0, z = 0;

  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(Vec3 degrees);
  friend Quat operator*(Quat a, Quat b);
  Vec3 Rotate(Vec3 v) const;
  // The conjugate, which equals the inverse only at unit length.
  Quat Inverse() const { return {w, -x, -y, -z}; }
};

// `axis` must have unit length, or the result is not a unit quaternion.
inline Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  // Degrees to radians and halved in one step: 90 becomes about 0.785, a quarter of pi.
  const float half = degrees * 3.14159265358979f / 360.0f;
  const float s = std::sin(half);
  return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

// Not commutative: in `a * b`, `b` rotates first.
inline Quat operator*(Quat a, Quat b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
          a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

inline Quat Quat::Euler(Vec3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

// Computes q * v * inverse(q) with `v` as a quaternion of zero scalar part. A 90 degree turn about
// Z takes (1, 0, 0) to (0, 1, 0), within rounding.
inline Vec3 Quat::Rotate(Vec3 v) const {
  const Quat p{0, v.x, v.y, v.z};
  const Quat r = (*this) * p * Inverse();
  return {r.x, r.y, r.z};
}

}  // namespace eng

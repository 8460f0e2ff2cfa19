#pragma once
// Animation curves: keys of (time, value) with a slope on each side, eased
// between neighbouring keys by cubic Hermite interpolation.
//
// Before the first key and after the last the curve holds the end values.
// A key with flat tangents (slope 0 on both sides) makes the curve come to
// rest at it, so two flat keys ease in and out between their values.
//
// Template data: an array of keys, each [time, value] or
// [time, value, inTangent, outTangent]. A two-number key takes the slopes
// towards its neighbours, so a curve written with them alone is the
// straight-line joining of its keys.
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope (value per unit of time) arriving at the key
  float outTangent = 0;  // slope leaving it
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Two keys with flat tangents: an ease from (t0, v0) to (t1, v1).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // Two keys joined by a straight line.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Reads template data (format above); throws std::runtime_error naming
  // what is wrong with it.
  static AnimationCurve FromJson(const nlohmann::json& keys);

  // The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  // Inserts a key in time order; a key at the time of an existing one replaces it.
  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  // Time of the last key (0 without keys).
  float Length() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace eng

/*
 * Builds curves from keys and evaluates them with cubic Hermite segments. The constructor,
 * FromJson and AddKey all keep the keys in time order, which the binary searches in Evaluate and
 * AddKey depend on.
 */
#include "platform/curve.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // A stable sort, so keys that share a time stay in the order given.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at the same time have no slope to divide out, so they get flat tangents.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j) {
  if (!j.is_array()) throw std::runtime_error("a curve must be an array of keys");
  struct Read {
    Keyframe key;
    bool slopesGiven;
  };
  std::vector<Read> read;
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& k = j[i];
    if (!k.is_array() || (k.size() != 2 && k.size() != 4) ||
        !std::all_of(k.begin(), k.end(), [](const nlohmann::json& n) { return n.is_number(); }))
      throw std::runtime_error("curve key " + std::to_string(i) +
                               " must be [time, value] or [time, value, inTangent, outTangent]");
    Read r{{k[0].get<float>(), k[1].get<float>()}, k.size() == 4};
    if (r.slopesGiven) {
      r.key.inTangent = k[2].get<float>();
      r.key.outTangent = k[3].get<float>();
    }
    read.push_back(r);
  }
  // Sorted first: the slopes of two-number keys point at their neighbours in time.
  std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) { return a.key.time < b.key.time; });
  auto slope = [&](size_t a, size_t b) {
    const float dt = read[b].key.time - read[a].key.time;
    // Neighbours at the same time would divide by zero; they count as flat.
    return dt > 0 ? (read[b].key.value - read[a].key.value) / dt : 0.0f;
  };
  AnimationCurve c;
  for (size_t i = 0; i < read.size(); ++i) {
    Keyframe key = read[i].key;
    if (!read[i].slopesGiven) {
      const bool hasLeft = i > 0, hasRight = i + 1 < read.size();
      // An end key uses its one neighbour for both sides, and a lone key stays flat. For [0,0],
      // [2,4], [3,4] the middle key arrives with slope 4 / 2 = 2 and leaves with slope 0.
      key.inTangent = hasLeft ? slope(i - 1, i) : (hasRight ? slope(i, i + 1) : 0.0f);
      key.outTangent = hasRight ? slope(i, i + 1) : key.inTangent;
    }
    c.keys_.push_back(key);
  }
  return c;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; the one before it starts the segment.
  const auto next =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // A time strictly between the end keys has a key on either side, so both of these can be read.
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Position within the segment, from 0 to 1. With flat tangents from 0 to 10, s = 0.25 weighs b
  // by 3 * 0.0625 - 2 * 0.015625 = 0.15625 and gives about 1.56.
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Hermite basis; the slopes are per unit of time, so they scale by the span.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * dt * b.inTangent;
}

void AnimationCurve::AddKey(Keyframe key) {
  auto at =
      std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  // The search stops at the first key not before the new time, so only that one needs the test for
  // equality.
  if (at != keys_.end() && at->time == key.time) {
    *at = key;
    return;
  }
  keys_.insert(at, key);
}

}  // namespace eng

#pragma once
// Reading widget fields from template data. Every key is optional; a key of
// the wrong shape throws, which the template loader logs with the node name.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/color.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"

namespace eng::ui::cfg {

inline const nlohmann::json* Find(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (const auto* v = Find(j, key)) out = v->get<T>();
}

inline void ReadVec2(const nlohmann::json& j, const char* key, Vec2& out) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_array() || v->size() != 2) throw std::runtime_error(std::string("'") + key + "' must be [x, y]");
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
  }
}

inline void ReadVec3(const nlohmann::json& j, const char* key, Vec3& out) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_array() || v->size() != 3) throw std::runtime_error(std::string("'") + key + "' must be [x, y, z]");
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
  }
}

// [x, y, z, w] as four floats.
inline void ReadVec4(const nlohmann::json& j, const char* key, float (&out)[4]) {
  if (const auto* v = Find(j, key)) {
    if (!v->is_array() || v->size() != 4) throw std::runtime_error(std::string("'") + key + "' must have 4 numbers");
    for (size_t i = 0; i < 4; ++i) out[i] = (*v)[i].get<float>();
  }
}

// A colour is "RRGGBB", "RRGGBBAA" (optionally after '#') or [r, g, b, a] in 0..1.
inline void ReadColor(const nlohmann::json& j, const char* key, Color& out) {
  const auto* v = Find(j, key);
  if (!v) return;
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    auto c = Color::FromHex(s);
    if (!c) throw std::runtime_error(std::string("'") + key + "' is not a hexadecimal colour");
    out = *c;
    return;
  }
  if (!v->is_array() || (v->size() != 3 && v->size() != 4))
    throw std::runtime_error(std::string("'") + key + "' must be a colour");
  out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
}

// An animation curve: an array of keys (curve.h).
inline void ReadCurve(const nlohmann::json& j, const char* key, AnimationCurve& out) {
  if (const auto* v = Find(j, key)) {
    try {
      out = AnimationCurve::FromJson(*v);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(std::string("'") + key + "': " + e.what());
    }
  }
}

// Enumerations are written by name.
template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
  const auto* v = Find(j, key);
  if (!v) return;
  const std::string s = v->get<std::string>();
  for (const auto& [name, value] : names)
    if (s == name) {
      out = value;
      return;
    }
  throw std::runtime_error(std::string("'") + key + "' has an unknown value '" + s + "'");
}

// "enabled": false keeps a component switched off from the start.
inline void ReadEnabled(const nlohmann::json& j, Component& c) {
  if (const auto* v = Find(j, "enabled")) c.SetEnabled(v->get<bool>());
}

}  // namespace eng::ui::cfg

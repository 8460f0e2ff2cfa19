#pragma once
// RGBA colour with float channels in 0..1, and its 8-bit hexadecimal forms.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hex.h"

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // From 8-bit channels (0..255).
  static Color FromBytes(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
  static Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Channel as 0..255, rounded.
  static int Byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
  int R8() const { return Byte(r); }
  int G8() const { return Byte(g); }
  int B8() const { return Byte(b); }
  int A8() const { return Byte(a); }

  // "RRGGBB" or "RRGGBBAA", upper-case digits.
  std::string ToHex(bool withAlpha) const {
    const uint8_t bytes[4] = {static_cast<uint8_t>(R8()), static_cast<uint8_t>(G8()), static_cast<uint8_t>(B8()),
                              static_cast<uint8_t>(A8())};
    return hex::Encode(std::span(bytes, withAlpha ? 4u : 3u), true);
  }
  // Parses six or eight hexadecimal digits (either case); none otherwise.
  static std::optional<Color> FromHex(std::string_view text) {
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); ++i) {
      const int d = hex::Digit(text[i]);
      if (d < 0) return std::nullopt;
      v[i / 2] = (i % 2 == 0) ? d * 16 : v[i / 2] + d;
    }
    return FromBytes(v[0], v[1], v[2], v[3]);
  }
  // Equal as 8-bit colours (what a screen can show).
  bool SameBytes(Color o) const { return R8() == o.R8() && G8() == o.G8() && B8() == o.B8() && A8() == o.A8(); }
  friend bool operator==(Color x, Color y) = default;
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
};

}  // namespace eng

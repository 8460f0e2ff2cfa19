/*
 * Turns text into numbers and back with rules that ignore the device's language. The integer entry
 * points share ParseInteger, which works on an unsigned magnitude; the float path goes through
 * TryParseDouble and narrows afterwards. Each Try function writes its output only on success, so a
 * caller's default survives a failure, while Int32 and Float turn that failure into an exception.
 * The arithmetic helpers stop at the type limits instead of wrapping, the 32-bit ones by way of
 * ClampToInt32.
 */
#include "core/NumberText.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/hex.h"

namespace numtext {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

template <class T>
bool ParseInteger(std::string_view text, T& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Parse the magnitude unsigned so that the most negative value fits.
  uint64_t magnitude = 0;
  // An unsigned from_chars takes no sign, so "+-1" fails here. Stopping before the end of the text
  // is a failure too, which refuses "12a" and "1.5".
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  using Limits = std::numeric_limits<T>;
  if (negative) {
    if (magnitude > static_cast<uint64_t>(Limits::max()) + 1) return false;
    // Negating in two steps keeps the lowest value in range: for "-2147483648" the magnitude is
    // 2147483648, and -(2147483647) - 1 gives the limit without ever holding +2147483648 in a
    // signed type of that width.
    out = magnitude == 0 ? T(0) : static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1);
  } else {
    if (magnitude > static_cast<uint64_t>(Limits::max())) return false;
    out = static_cast<T>(magnitude);
  }
  return true;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(sep);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    // After a trailing separator the text is empty but the loop runs once more, which yields the
    // final empty piece.
    text.remove_prefix(at + 1);
  }
}

bool TryParseInt32(std::string_view text, int32_t& out) { return ParseInteger<int32_t>(text, out); }
bool TryParseInt64(std::string_view text, int64_t& out) { return ParseInteger<int64_t>(text, out); }

bool TryParseUInt8(std::string_view text, uint8_t& out) {
  int32_t v = 0;
  // Parsed at a wider width first, so that "256" and "-1" are refused rather than wrapped into a
  // byte.
  if (!ParseInteger<int32_t>(text, v) || v < 0 || v > 255) return false;
  out = static_cast<uint8_t>(v);
  return true;
}

bool TryParseDouble(std::string_view text, double& out) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A second sign ("+-1") is not a number.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ptr != text.data() + text.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold reads as zero; too large is no number we can hold.
    const size_t e = text.find_first_of("eE");
    // Overflow and underflow share one error code, so the sign of the exponent tells them apart:
    // "1e-400" becomes 0, "1e400" fails.
    if (e == std::string_view::npos || e + 1 >= text.size() || text[e + 1] != '-') return false;
    v = 0;
  } else if (ec != std::errc()) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

bool TryParseFloat(std::string_view text, float& out) {
  double d = 0;
  if (!TryParseDouble(text, d)) return false;
  // An infinity written in the text passes through; only a finite value such as 1e39 is refused,
  // since it does not fit a float.
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

int32_t Int32(std::string_view text) {
  int32_t v = 0;
  if (!TryParseInt32(text, v)) throw std::invalid_argument("'" + std::string(text) + "' is not an integer");
  return v;
}

float Float(std::string_view text) {
  float v = 0;
  if (!TryParseFloat(text, v)) throw std::invalid_argument("'" + std::string(text) + "' is not a number");
  return v;
}

int32_t SaturateToInt32(double value) {
  // NaN compares false with both limits, so it must be caught before the cast, which is undefined
  // for values outside the range.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t SaturatingAdd(int32_t a, int64_t b) {
  // Both within +-2^63 / 2: the 64-bit sum itself cannot overflow for 32-bit a.
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int32_t>::max();
  if (b < 0 && a < std::numeric_limits<int64_t>::min() - b) return std::numeric_limits<int32_t>::min();
  // The guards above leave a 64-bit sum that fits, and the clamp brings it to 32 bits: 2147483647
  // + 1 stays 2147483647.
  return ClampToInt32(static_cast<int64_t>(a) + b);
}

int32_t AddNonNegative(int32_t a, int64_t b) { return std::max(0, SaturatingAdd(a, b)); }

int64_t SaturatingAdd64(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Only a sum of equal signs overflows.
  return a < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

int64_t SaturatingSub64(int64_t a, int64_t b) {
  int64_t d = 0;
  if (!__builtin_sub_overflow(a, b, &d)) return d;
  // Only a difference of opposite signs overflows; it goes the way of a.
  return a < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

std::string SizeText(int64_t size, int64_t unitOf) {
  // The unit follows unitOf, not size: a size of 512 with a unitOf of 2048 reads "0KB".
  if (unitOf < 1024) return std::to_string(size) + "Bytes";
  if (unitOf < 1048576) return std::to_string(size / 1024) + "KB";
  const float mb = static_cast<float>(size) / 1024.0f / 1024.0f;
  char buf[64];
  // Rounded before printing because "%.1f" alone may round an exact tie to even: 1.25 becomes 1.3
  // here, not 1.2.
  std::snprintf(buf, sizeof buf, "%.1f", std::round(static_cast<double>(mb) * 10.0) / 10.0);
  return std::string(buf) + "M";
}

bool ParseHex64(std::string_view text, uint64_t& out) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  if (b == e) return false;
  uint64_t v = 0;
  for (size_t i = b; i < e; ++i) {
    const int d = eng::hex::Digit(text[i]);
    if (d < 0) return false;    // also refuses an "0x" prefix
    // Tested before the shift, which would push the top four bits out. Leading zeros leave v at 0,
    // so they do not count towards the sixteen digits.
    if (v >> 60) return false;  // a seventeenth significant digit
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  out = v;
  return true;
}

}  // namespace numtext

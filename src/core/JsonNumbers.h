#pragma once
// Whole numbers from JSON written outside the client (a server's reply, a
// file named on the command line).
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

// `v` as a 32-bit integer in [lo, hi]: an integer, or a float without a
// fraction; nothing for anything else, a value that is not a number
// included. The range is checked on the value as it came, because casting a
// float out of range is undefined.
inline std::optional<int32_t> JsonInt32(const nlohmann::json& v, int32_t lo = std::numeric_limits<int32_t>::min(),
                                        int32_t hi = std::numeric_limits<int32_t>::max()) {
  if (v.is_number_integer()) {  // signed or unsigned
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return std::nullopt;
    const int64_t i = v.get<int64_t>();
    if (i >= lo && i <= hi) return static_cast<int32_t>(i);
    return std::nullopt;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && d >= lo && d <= hi) return static_cast<int32_t>(d);
  }
  return std::nullopt;
}

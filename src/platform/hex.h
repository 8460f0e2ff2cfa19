#pragma once
// Hexadecimal text: reading one digit, writing bytes two digits each.
#include <cstdint>
#include <span>
#include <string>

namespace eng::hex {

// 0..15 for a hexadecimal digit of either case; -1 for anything else.
constexpr int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits per byte, high nibble first; lower-case unless `upper`.
inline std::string Encode(std::span<const uint8_t> bytes, bool upper = false) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace eng::hex

/*
 * Names wire errors for logs and turns received bytes into well-formed UTF-8. AssignUtf8 copies
 * the leading ASCII run in one go, then checks the rest sequence by sequence with SequenceLength.
 */
#include "net/Wire.h"

#include <cstring>

const char* WireErrorText(WireError error) {
  switch (error) {
    case WireError::None:
      return "none";
    case WireError::Overflow:
      return "frame larger than its buffer";
    case WireError::TextTooLong:
      return "text too long for its field";
    case WireError::CountTooLarge:
      return "count too large for its field";
    case WireError::Truncated:
      return "read past the end of the frame";
    case WireError::BadCount:
      return "negative count";
  }
  return "unknown";
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is ill-formed.
size_t SequenceLength(std::span<const uint8_t> s, size_t i) {
  const uint8_t b = s[i];
  auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
    return i + k < s.size() && s[i + k] >= lo && s[i + k] <= hi;
  };
  if (b < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms. The narrowed second bytes
  // below do the same for E0 and F0, bar surrogates after ED and stop F4 at U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  if (b == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

}  // namespace

std::string DecodeUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  AssignUtf8(out, bytes);
  return out;
}

void AssignUtf8(std::string& out, std::span<const uint8_t> bytes) {
  size_t i = 0;
  // Most texts are plain ASCII: find where that ends eight bytes at a time
  // and copy it in one go.
  for (uint64_t word; i + 8 <= bytes.size(); i += 8) {
    std::memcpy(&word, bytes.data() + i, 8);
    // A set top bit in any of the eight bytes means non-ASCII; the byte loop then finds the exact
    // spot.
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < bytes.size() && bytes[i] < 0x80) ++i;
  out.assign(reinterpret_cast<const char*>(bytes.data()), i);
  while (i < bytes.size()) {
    const size_t n = SequenceLength(bytes, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Advances one byte only, so E2 82 41 gives two replacement characters and then "A".
      ++i;
    } else {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
      i += n;
    }
  }
}

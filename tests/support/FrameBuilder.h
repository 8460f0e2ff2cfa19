#pragma once
// Frames written by hand, byte by byte, the way a server would lay them out:
// i32 total length (little-endian, counting itself), u16 id, payload. Nothing
// here uses the client's message classes or wire code, so a mistake made on
// both sides cannot cancel out.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mftest {

using ByteVec = std::vector<uint8_t>;

class Bytes {
 public:
  Bytes() = default;
  Bytes(std::initializer_list<uint8_t> raw) : d_(raw) {}

  Bytes& u8(uint8_t v) { return Le(v, 1); }
  Bytes& i8(int8_t v) { return Le(static_cast<uint8_t>(v), 1); }
  Bytes& u16(uint16_t v) { return Le(v, 2); }
  Bytes& i16(int16_t v) { return Le(static_cast<uint16_t>(v), 2); }
  Bytes& u32(uint32_t v) { return Le(v, 4); }
  Bytes& i32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  Bytes& u64(uint64_t v) { return Le(v, 8); }
  Bytes& i64(int64_t v) { return Le(static_cast<uint64_t>(v), 8); }
  Bytes& f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return Le(u, 4);
  }
  Bytes& f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return Le(u, 8);
  }
  // `width` bytes: the text's bytes, then NULs (the text is cut at `width`).
  Bytes& text(size_t width, std::string_view s) {
    for (size_t i = 0; i < width; ++i) d_.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
  }
  Bytes& str16(std::string_view s) {
    u16(static_cast<uint16_t>(s.size()));
    return raw(s);
  }
  Bytes& raw(std::string_view s) {
    for (char c : s) d_.push_back(static_cast<uint8_t>(c));
    return *this;
  }
  Bytes& raw(std::span<const uint8_t> b) {
    d_.insert(d_.end(), b.begin(), b.end());
    return *this;
  }
  Bytes& raw(std::initializer_list<uint8_t> b) {
    // Byte by byte: GCC 12 at -O2 takes a range insert into an empty vector for an overflow.
    for (uint8_t c : b) d_.push_back(c);
    return *this;
  }
  Bytes& fill(size_t n, uint8_t v) {
    d_.insert(d_.end(), n, v);
    return *this;
  }

  const ByteVec& data() const { return d_; }
  size_t size() const { return d_.size(); }
  operator const ByteVec&() const { return d_; }  // NOLINT: reads like a byte array

 private:
  Bytes& Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) d_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  ByteVec d_;
};

// A frame with the given id and payload.
ByteVec Frame(uint16_t id, const ByteVec& payload = {});
// A frame whose length field says `length`, whatever follows.
ByteVec FrameWithLength(int32_t length, uint16_t id, const ByteVec& payload = {});
ByteVec Concat(std::initializer_list<ByteVec> parts);

inline uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
inline uint16_t ReadU16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace mftest

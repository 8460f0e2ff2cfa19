#pragma once
// Field words used by the player-state messages, in the same form as those of
// net/WireFields.h (a Write and a Read over the shared WireWriter / WireReader):
//   text_cut<N>       N-byte text padded with NULs; a longer text is cut at the
//                     last whole character that fits instead of failing
//   sign_digits<N>    N ASCII digits, one per day, held as their values in a
//                     byte array one longer than N (the last entry stays 0)
//   str16_pair_counts_first
//                     two u16 byte counts, then both UTF-8 texts; leading NUL
//                     characters of each text are dropped when read
#include <array>
#include <cstdint>
#include <string>

#include "net/MsgTools.h"
#include "net/Wire.h"

namespace wire {

// Bytes of the longest prefix of `s` of at most `n` bytes that ends on a
// character boundary (never splits a UTF-8 sequence).
inline size_t Utf8Prefix(const std::string& s, size_t n) {
  if (s.size() <= n) return s.size();
  size_t cut = n;
  while (cut > 0 && (static_cast<uint8_t>(s[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

template <class T, size_t N>
struct TextCut {
  std::string T::*member;
  void Write(const T& o, WireWriter& w) const {
    const std::string& v = o.*member;
    const size_t n = Utf8Prefix(v, N);
    w.PutBytes({reinterpret_cast<const uint8_t*>(v.data()), n});
    w.PutZeros(N - n);
  }
  void Read(T& o, WireReader& r) const {
    const auto bytes = r.Bytes(N);
    if (!r.Ok()) return;
    AssignUtf8(o.*member, UpToNul<N>(bytes));
  }
};

template <size_t N, class T>
constexpr TextCut<T, N> text_cut(std::string T::*m) {
  return {m};
}

// Each character of the N-byte text, as decoded from UTF-8, is stored as its
// code minus '0' in one byte. The writer puts back the character (value + '0')
// of each of the first N entries and fails when they take more than N bytes.
template <class T, size_t N>
struct SignDigits {
  std::array<uint8_t, N + 1> T::*member;

  void Write(const T& o, WireWriter& w) const {
    std::array<uint8_t, 2 * N> out{};
    size_t n = 0;
    for (size_t i = 0; i < N; ++i) {
      const auto c = static_cast<uint8_t>((o.*member)[i] + '0');
      if (c < 0x80) {
        out[n++] = c;
      } else {
        out[n++] = static_cast<uint8_t>(0xC0 | (c >> 6));
        out[n++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      }
    }
    if (n > N) return w.Fail(WireError::TextTooLong);
    w.PutBytes({out.data(), n});
    w.PutZeros(N - n);
  }

  void Read(T& o, WireReader& r) const {
    const auto bytes = r.Bytes(N);
    if (!r.Ok()) return;
    std::array<uint8_t, N + 1>& v = o.*member;
    v.fill(0);
    const std::string text = DecodeUtf8(bytes);
    size_t day = 0;
    for (size_t i = 0; i < text.size() && day < N; ++day) {
      const auto b = static_cast<uint8_t>(text[i]);
      const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + len > text.size()) break;
      uint32_t code = len == 1 ? b : static_cast<uint32_t>(b & (0x3F >> (len - 1)));
      for (size_t k = 1; k < len; ++k) code = (code << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
      v[day] = static_cast<uint8_t>(code - '0');
      i += len;
    }
  }
};

template <size_t N, class T, size_t M>
constexpr SignDigits<T, N> sign_digits(std::array<uint8_t, M> T::*m) {
  static_assert(M == N + 1, "the day array has one entry more than the days on the wire");
  return {m};
}

inline std::string WithoutLeadingNuls(std::string s) {
  const size_t first = s.find_first_not_of('\0');
  s.erase(0, first == std::string::npos ? s.size() : first);
  return s;
}

template <class T>
struct Str16PairCountsFirst {
  std::string T::*first;
  std::string T::*second;
  void Write(const T& o, WireWriter& w) const {
    const std::string& a = o.*first;
    const std::string& b = o.*second;
    if (a.size() > 0xFFFF || b.size() > 0xFFFF) return w.Fail(WireError::TextTooLong);
    w.Put<uint16_t>(static_cast<uint16_t>(a.size()));
    w.Put<uint16_t>(static_cast<uint16_t>(b.size()));
    w.PutBytes({reinterpret_cast<const uint8_t*>(a.data()), a.size()});
    w.PutBytes({reinterpret_cast<const uint8_t*>(b.data()), b.size()});
  }
  void Read(T& o, WireReader& r) const {
    const uint16_t na = r.Get<uint16_t>();
    const uint16_t nb = r.Get<uint16_t>();
    const auto a = r.Bytes(na);
    const auto b = r.Bytes(nb);
    if (!r.Ok()) return;
    o.*first = WithoutLeadingNuls(DecodeUtf8(a));
    o.*second = WithoutLeadingNuls(DecodeUtf8(b));
  }
};

template <class T>
constexpr Str16PairCountsFirst<T> str16_pair_counts_first(std::string T::*first, std::string T::*second) {
  return {first, second};
}

}  // namespace wire

#pragma once
// Little-endian, packed reading and writing of wire fields. Every message is
// serialised through these two classes; a failure (a field that does not fit,
// a text too long for its count, a read past the end) is sticky: later calls
// do nothing and the first error is kept.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

enum class WireError : uint8_t {
  None,
  Overflow,       // the frame does not fit the buffer it is written into
  TextTooLong,    // a text longer than its field or its count can say
  CountTooLarge,  // more records or bytes than the count field can say
  Truncated,      // a read past the end of the received bytes
  BadCount,       // a negative count
};

// Short English name of an error, for log lines.
const char* WireErrorText(WireError error);

namespace wire_detail {
template <class T>
inline T FromLittle(T v) {
  if constexpr (std::endian::native == std::endian::little || sizeof(T) == 1) {
    return v;
  } else {
    using U = std::make_unsigned_t<
        std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>, T>>;
    U u;
    std::memcpy(&u, &v, sizeof u);
    U r = 0;
    for (size_t i = 0; i < sizeof(U); ++i) r |= static_cast<U>(((u >> (8 * i)) & 0xFF) << (8 * (sizeof(U) - 1 - i)));
    T out;
    std::memcpy(&out, &r, sizeof out);
    return out;
  }
}
}  // namespace wire_detail

class WireWriter {
 public:
  // Writes into `buffer` from `pos`.
  explicit WireWriter(std::span<uint8_t> buffer, size_t pos = 0)
      : data_(buffer.data()), cap_(buffer.size()), pos_(pos) {}
  // Counts the bytes a write would take without writing them.
  static WireWriter Counting(size_t pos = 0) {
    WireWriter w({}, pos);
    w.counting_ = true;
    return w;
  }

  template <class T>
  void Put(T value) {
    static_assert(std::is_arithmetic_v<T>);
    if (uint8_t* p = Claim(sizeof(T))) {
      const T v = wire_detail::FromLittle(value);
      std::memcpy(p, &v, sizeof(T));
    }
  }
  void PutBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    if (uint8_t* p = Claim(bytes.size())) std::memcpy(p, bytes.data(), bytes.size());
  }
  void PutZeros(size_t n) {
    if (n == 0) return;
    if (uint8_t* p = Claim(n)) std::memset(p, 0, n);
  }
  // `bytes` then NULs up to `width` (TextTooLong when they do not fit): one
  // claim, and a fill whose size the caller usually knows at compile time.
  void PutPadded(std::span<const uint8_t> bytes, size_t width) {
    if (bytes.size() > width) return Fail(WireError::TextTooLong);
    if (width == 0) return;
    if (uint8_t* p = Claim(width)) {
      std::memset(p, 0, width);
      if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    }
  }
  // Numbers one after another, claimed together.
  template <class T>
  void PutNumbers(std::span<const T> values) {
    static_assert(std::is_arithmetic_v<T>);
    if (values.empty()) return;
    uint8_t* p = Claim(values.size_bytes());
    if (!p) return;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, values.data(), values.size_bytes());
    } else {
      for (const T value : values) {
        const T v = wire_detail::FromLittle(value);
        std::memcpy(p, &v, sizeof(T));
        p += sizeof(T);
      }
    }
  }
  // Overwrites an i32 at `at` (a frame's length, written last).
  void PatchI32(size_t at, int32_t value) {
    if (counting_ || error_ != WireError::None || at + 4 > cap_) return;
    const int32_t v = wire_detail::FromLittle(value);
    std::memcpy(data_ + at, &v, 4);
  }

  void Fail(WireError error) {
    if (error_ == WireError::None) error_ = error;
  }
  bool Ok() const { return error_ == WireError::None; }
  WireError Error() const { return error_; }
  size_t Pos() const { return pos_; }

 private:
  // Where the next n bytes go, or null when counting or failed.
  uint8_t* Claim(size_t n) {
    if (error_ != WireError::None) return nullptr;
    if (counting_) {
      pos_ += n;
      return nullptr;
    }
    if (n > cap_ || pos_ > cap_ - n) {
      error_ = WireError::Overflow;
      return nullptr;
    }
    uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  uint8_t* data_;
  size_t cap_;
  size_t pos_;
  bool counting_ = false;
  WireError error_ = WireError::None;
};

class WireReader {
 public:
  explicit WireReader(std::span<const uint8_t> data, size_t pos = 0) : data_(data), pos_(pos) {
    if (pos_ > data_.size()) Fail(WireError::Truncated);
  }

  // The next value; 0 once the reader has failed.
  template <class T>
  T Get() {
    static_assert(std::is_arithmetic_v<T>);
    T v{};
    if (const uint8_t* p = Take(sizeof(T))) {
      std::memcpy(&v, p, sizeof(T));
      v = wire_detail::FromLittle(v);
    }
    return v;
  }
  // The next n bytes, or an empty span once the reader has failed.
  std::span<const uint8_t> Bytes(size_t n) {
    const uint8_t* p = Take(n);
    return p ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
  }

  void Fail(WireError error) {
    if (error_ == WireError::None) error_ = error;
  }
  bool Ok() const { return error_ == WireError::None; }
  WireError Error() const { return error_; }
  size_t Pos() const { return pos_; }
  size_t Remaining() const { return Ok() ? data_.size() - pos_ : 0; }

 private:
  const uint8_t* Take(size_t n) {
    if (error_ != WireError::None) return nullptr;
    if (n > data_.size() - pos_) {
      error_ = WireError::Truncated;
      return nullptr;
    }
    const uint8_t* p = data_.data() + pos_;
    pos_ += n;
    return p;
  }

  std::span<const uint8_t> data_;
  size_t pos_;
  WireError error_ = WireError::None;
};

// Decodes UTF-8 bytes into a text, replacing every ill-formed sequence with
// U+FFFD. NUL bytes stay as U+0000 characters.
std::string DecodeUtf8(std::span<const uint8_t> bytes);
// As DecodeUtf8, into `out` in place of what it held: a received message's
// texts reuse their storage instead of building a temporary each.
void AssignUtf8(std::string& out, std::span<const uint8_t> bytes);

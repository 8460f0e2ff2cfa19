#pragma once
// The declaration form of wire messages and records. A message or record
// lists its fields once, in wire order, with their wire types:
//
//   struct CServerListInfo {
//     std::string m_sIPAddr;
//     uint16_t m_wPort = 0;
//     static constexpr auto Fields() {
//       return wire::Layout(wire::text_trimmed<16>(&CServerListInfo::m_sIPAddr),
//                           wire::u16(&CServerListInfo::m_wPort));
//     }
//   };
//
// and wire::WriteFields / wire::ReadFields serialise it through the shared
// WireWriter / WireReader. Field words:
//   u8 i8 u16 i16 u32 i32 u64 i64 f32 f64   numbers (the member may be any
//                                             integer, enum or bool type)
//   text<N>          N-byte text padded with NULs; reads up to the first NUL
//                    within the field
//   text_all<N>      reads all N bytes, NULs kept as U+0000
//   text_trimmed<N>  reads all N bytes, drops NULs, trims white space
//   str16 / str32    u16 / i32 byte count, then the UTF-8 bytes
//   list16 / list8   u16 / u8 count, then the records (optionally also
//                    storing the count in a member of its own); the member
//                    is a std::vector or, for lists usually tiny, a
//                    SmallList
//   array            exactly N numbers or records, no count (std::array)
//   record           one nested record
//   bytes16          u16 count member, then that many raw bytes
//   bytes16_or_none  as bytes16, but an empty array writes neither field
//
// A field word whose width never depends on the value says so with
// `kSize`; a layout made only of such words has a FixedSize, which lets the
// frame writer check the buffer once instead of at every field.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/MsgTools.h"
#include "net/SmallList.h"
#include "net/Wire.h"

namespace wire {

template <class... F>
constexpr auto Layout(F... fields) {
  return std::tuple<F...>(fields...);
}

// The width of a field, record or layout that depends on the values.
inline constexpr size_t kVariable = std::numeric_limits<size_t>::max();

template <class F>
constexpr size_t FieldSize() {
  if constexpr (requires { F::kSize; })
    return F::kSize;
  else
    return kVariable;
}

// Bytes every value of record R takes on the wire, or kVariable.
template <class R>
constexpr size_t FixedSize() {
  return []<class... F>(std::type_identity<std::tuple<F...>>) {
    size_t total = 0;
    for (const size_t n : {size_t{0}, FieldSize<F>()...}) {
      if (n == kVariable) return kVariable;
      total += n;
    }
    return total;
  }(std::type_identity<decltype(R::Fields())>{});
}

// Width of one list or array element: a number's, or its record's
// FixedSize (kVariable when that varies, or for a nested list).
template <class E>
constexpr size_t ElementSize() {
  if constexpr (std::is_arithmetic_v<E>)
    return sizeof(E);
  else if constexpr (requires { E::Fields(); })
    return FixedSize<E>();
  else
    return kVariable;
}

// Inlined, as the frame writer is (see WireMessage::Finish).
template <class R>
[[gnu::always_inline]] inline void WriteFields(const R& rec, WireWriter& w) {
  std::apply([&](const auto&... f) { (f.Write(rec, w), ...); }, R::Fields());
}

namespace detail {

// The first field at or after I whose width varies, or the field count: the
// fields from I up to it are a run of fixed width.
template <class Tuple, size_t I>
constexpr size_t FixedRunEnd() {
  if constexpr (I == std::tuple_size_v<Tuple>)
    return I;
  else if constexpr (FieldSize<std::tuple_element_t<I, Tuple>>() == kVariable)
    return I;
  else
    return FixedRunEnd<Tuple, I + 1>();
}

template <class Tuple, size_t I, size_t J>
constexpr size_t RunBytes() {
  return []<size_t... K>(std::index_sequence<K...>) {
    return (size_t{0} + ... + FieldSize<std::tuple_element_t<I + K, Tuple>>());
  }(std::make_index_sequence<J - I>{});
}

// How many fields were read whole; the plain read keeps no count.
struct NoFieldCount {
  void Whole(size_t) {}
  void WholeIfOk(const WireReader&) {}
};
struct FieldCount {
  size_t whole = 0;
  void Whole(size_t n) { whole += n; }
  void WholeIfOk(const WireReader& r) { whole += r.Ok() ? 1 : 0; }
};

template <size_t I, size_t J, class R, class Tuple, class Count>
[[gnu::always_inline]] inline void ReadEach(R& rec, WireReader& r, const Tuple& fields, Count& count) {
  if constexpr (I < J) {
    std::get<I>(fields).Read(rec, r);
    count.WholeIfOk(r);
    ReadEach<I + 1, J>(rec, r, fields, count);
  }
}

// Reads fields I onwards. A run of fixed-width fields that the bytes hold
// whole is read through a reader of exactly its bytes: its bounds are then
// constants and the per-field checks fold away, as the writer's do, and the
// record's own stores cannot alias that reader. A run the bytes cut short
// is read field by field, to find where.
template <size_t I, class R, class Tuple, class Count>
[[gnu::always_inline]] inline void ReadFrom(R& rec, WireReader& r, const Tuple& fields, Count& count) {
  if constexpr (I < std::tuple_size_v<Tuple>) {
    constexpr size_t kEnd = FixedRunEnd<Tuple, I>();
    constexpr size_t kBytes = kEnd > I ? RunBytes<Tuple, I, kEnd>() : 0;
    if constexpr (kEnd - I >= 2 && kBytes > 0) {
      if (r.Remaining() >= kBytes) {
        WireReader run(r.Bytes(kBytes));
        NoFieldCount none;
        ReadEach<I, kEnd>(rec, run, fields, none);
        count.Whole(kEnd - I);
      } else {
        ReadEach<I, kEnd>(rec, r, fields, count);
      }
      ReadFrom<kEnd>(rec, r, fields, count);
    } else {
      constexpr size_t kNext = kEnd > I ? kEnd : I + 1;
      ReadEach<I, kNext>(rec, r, fields, count);
      ReadFrom<kNext>(rec, r, fields, count);
    }
  }
}

}  // namespace detail

// Inlined: a record of a list is read in its list's loop, where a reader
// of exactly the record's bytes keeps its bounds constant.
template <class R>
[[gnu::always_inline]] inline void ReadFields(R& rec, WireReader& r) {
  const auto fields = R::Fields();
  detail::NoFieldCount none;
  detail::ReadFrom<0>(rec, r, fields, none);
}

// As ReadFields, and returns how many fields were read whole: after a
// failure, the index of the field that failed.
template <class R>
size_t ReadFieldsCounted(R& rec, WireReader& r) {
  const auto fields = R::Fields();
  detail::FieldCount count;
  detail::ReadFrom<0>(rec, r, fields, count);
  return count.whole;
}

// ---- Numbers ----

template <class T, class M, class W>
struct Num {
  static constexpr size_t kSize = sizeof(W);
  M T::*member;
  void Write(const T& o, WireWriter& w) const { w.Put<W>(static_cast<W>(o.*member)); }
  void Read(T& o, WireReader& r) const { o.*member = static_cast<M>(r.Get<W>()); }
};

#define MF_WIRE_NUMBER(word, type)          \
  template <class T, class M>               \
  constexpr Num<T, M, type> word(M T::*m) { \
    return {m};                             \
  }
MF_WIRE_NUMBER(u8, uint8_t)
MF_WIRE_NUMBER(i8, int8_t)
MF_WIRE_NUMBER(u16, uint16_t)
MF_WIRE_NUMBER(i16, int16_t)
MF_WIRE_NUMBER(u32, uint32_t)
MF_WIRE_NUMBER(i32, int32_t)
MF_WIRE_NUMBER(u64, uint64_t)
MF_WIRE_NUMBER(i64, int64_t)
MF_WIRE_NUMBER(f32, float)
MF_WIRE_NUMBER(f64, double)
#undef MF_WIRE_NUMBER

// ---- Fixed-width texts ----

enum class TextRead { UpToNul, AllBytes, Trimmed };

// Where the first NUL of an N-byte field is (N when none) and whether the
// field is plain ASCII text, then NULs only: the common shape of a padded
// text, recognised eight bytes at a time.
template <size_t N>
inline bool PlainThenNuls(const uint8_t* p, size_t& length) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  length = N;
  bool padding = false;
  for (size_t k = 0; k < N; k += 8) {
    uint64_t w = 0;
    std::memcpy(&w, p + k, std::min<size_t>(8, N - k));
    if constexpr (std::endian::native != std::endian::little) w = __builtin_bswap64(w);
    if (w & kHigh) return false;
    if (padding) {
      if (w) return false;
    } else if (const uint64_t nul = (w - kOnes) & ~w & kHigh) {
      // The lowest flagged byte is the first NUL; all above it must be NULs.
      const auto at = static_cast<size_t>(std::countr_zero(nul)) / 8;
      if (w >> (8 * at)) return false;
      length = std::min(N, k + at);
      padding = true;
    }
  }
  return true;
}

inline bool IsTrimmedSpace(uint8_t c) { return c == 0 || c == ' ' || (c >= '\t' && c <= '\r'); }

// Sets `out` to the text of the N-byte field with every NUL dropped and
// white space trimmed from both ends. A plain text padded with NULs and not
// starting or ending in white space (an address, a name) is copied as it is;
// only other texts take the general decode.
template <size_t N>
inline void AssignTrimmed(std::string& out, std::span<const uint8_t> bytes) {
  size_t n = 0;
  if (PlainThenNuls<N>(bytes.data(), n) && (n == 0 || (!IsTrimmedSpace(bytes[0]) && !IsTrimmedSpace(bytes[n - 1])))) {
    out.assign(reinterpret_cast<const char*>(bytes.data()), n);
    return;
  }
  size_t first = 0, last = bytes.size();
  while (first < last && IsTrimmedSpace(bytes[first])) ++first;
  while (last > first && IsTrimmedSpace(bytes[last - 1])) --last;
  AssignUtf8(out, bytes.subspan(first, last - first));
  if (out.find('\0') != std::string::npos) out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
}

// The bytes of an N-byte field up to its first NUL.
template <size_t N>
inline std::span<const uint8_t> UpToNul(std::span<const uint8_t> bytes) {
  const void* nul = std::memchr(bytes.data(), 0, N);
  return bytes.first(nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes.data()) : N);
}

// The member is a std::string (decoded and encoded as UTF-8) or a
// std::array<uint8_t, N> (the field's bytes as they are).
template <class T, class M, size_t N, TextRead Mode>
struct Text {
  static constexpr size_t kSize = N;
  M T::*member;
  void Write(const T& o, WireWriter& w) const {
    const M& v = o.*member;
    if constexpr (std::is_same_v<M, std::string>) {
      w.PutPadded({reinterpret_cast<const uint8_t*>(v.data()), v.size()}, N);
    } else {
      static_assert(std::is_same_v<M, std::array<uint8_t, N>>, "a text field is a string or a byte array of its width");
      w.PutBytes(v);
    }
  }
  void Read(T& o, WireReader& r) const {
    const auto bytes = r.Bytes(N);
    if (!r.Ok()) return;
    M& v = o.*member;
    if constexpr (std::is_same_v<M, std::string>) {
      if constexpr (Mode == TextRead::UpToNul) {
        // A plain text padded with NULs (a name, a title) is copied as it is.
        if (size_t n = 0; PlainThenNuls<N>(bytes.data(), n))
          v.assign(reinterpret_cast<const char*>(bytes.data()), n);
        else
          AssignUtf8(v, UpToNul<N>(bytes));
      } else if constexpr (Mode == TextRead::AllBytes) {
        AssignUtf8(v, bytes);
      } else {
        AssignTrimmed<N>(v, bytes);
      }
    } else {
      std::copy(bytes.begin(), bytes.end(), v.begin());
    }
  }
};

template <size_t N, class T, class M>
constexpr Text<T, M, N, TextRead::UpToNul> text(M T::*m) {
  return {m};
}
template <size_t N, class T, class M>
constexpr Text<T, M, N, TextRead::AllBytes> text_all(M T::*m) {
  return {m};
}
template <size_t N, class T, class M>
constexpr Text<T, M, N, TextRead::Trimmed> text_trimmed(M T::*m) {
  return {m};
}

// ---- Counted texts ----

template <class T, class C>
struct Str {
  std::string T::*member;
  void Write(const T& o, WireWriter& w) const {
    const std::string& v = o.*member;
    if (v.size() > static_cast<size_t>(std::numeric_limits<C>::max())) return w.Fail(WireError::TextTooLong);
    w.Put<C>(static_cast<C>(v.size()));
    w.PutBytes({reinterpret_cast<const uint8_t*>(v.data()), v.size()});
  }
  void Read(T& o, WireReader& r) const {
    const C n = r.Get<C>();
    if constexpr (std::is_signed_v<C>)
      if (n < 0) return r.Fail(WireError::BadCount);
    const auto bytes = r.Bytes(static_cast<size_t>(n));
    if (r.Ok()) AssignUtf8(o.*member, bytes);
  }
};

template <class T>
constexpr Str<T, uint16_t> str16(std::string T::*m) {
  return {m};
}
template <class T>
constexpr Str<T, int32_t> str32(std::string T::*m) {
  return {m};
}

// ---- One value of a record or number type (lists and arrays) ----

template <class E>
void WriteElement(const E& e, WireWriter& w) {
  if constexpr (std::is_arithmetic_v<E>)
    w.Put<E>(e);
  else
    WriteFields(e, w);
}

template <class E>
[[gnu::always_inline]] inline void ReadElement(E& e, WireReader& r) {
  if constexpr (std::is_arithmetic_v<E>)
    e = r.Get<E>();
  else
    ReadFields(e, r);
}

// ---- Lists ----

// A list member: a std::vector, or a SmallList where lists are usually tiny.
template <class L>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::vector<E, A>> : std::true_type {};
template <class E, size_t N>
struct IsList<SmallList<E, N>> : std::true_type {};

namespace detail {
// `n` elements of `v`, about to be overwritten whole. A vector zeroes them
// (it has no other way to grow); a small list does not.
template <class E>
E* SlotsToOverwrite(std::vector<E>& v, size_t n) {
  v.resize(n);
  return v.data();
}
template <class E, size_t N>
E* SlotsToOverwrite(SmallList<E, N>& v, size_t n) {
  return v.resize_for_overwrite(n);
}
}  // namespace detail

// Reads `n` elements into `v` in place of what it held, each by
// readOne(element, reader). Elements of one fixed width that the bytes hold
// all of are checked against them once, sized exactly, and each read
// through a reader of exactly its bytes (numbers on a little-endian host
// are copied as they are). Otherwise each is read where it stays as it
// arrives, one cut short is dropped again, and the count is never trusted
// for the allocation: the first reserve is at most `headStart` elements.
template <class L, class ReadOne>
[[gnu::always_inline]] inline void ReadElements(L& v, size_t n, WireReader& r, size_t headStart, ReadOne readOne) {
  using E = typename L::value_type;
  v.clear();
  constexpr size_t kWidth = ElementSize<E>();
  if constexpr (kWidth != kVariable && kWidth > 0) {
    if (n <= r.Remaining() / kWidth) {
      const uint8_t* p = r.Bytes(n * kWidth).data();
      if constexpr (std::is_arithmetic_v<E> && std::endian::native == std::endian::little) {
        if (n) std::memcpy(static_cast<void*>(detail::SlotsToOverwrite(v, n)), p, n * kWidth);
      } else if constexpr (requires { v.resize_for_overwrite(n); }) {
        // Each element is made whole here and then read: the reads store
        // every listed field, so the zeroing folds away.
        E* out = detail::SlotsToOverwrite(v, n);
        for (size_t i = 0; i < n; ++i, p += kWidth) {
          E& e = *::new (static_cast<void*>(out + i)) E{};
          WireReader one(std::span<const uint8_t>(p, kWidth));
          readOne(e, one);
        }
      } else {
        v.resize(n);
        for (E& e : v) {
          WireReader one(std::span<const uint8_t>(p, kWidth));
          readOne(e, one);
          p += kWidth;
        }
      }
      return;
    }
  }
  v.reserve(std::min(n, headStart));
  for (size_t i = 0; i < n && r.Ok(); ++i) {
    readOne(v.emplace_back(), r);
    if (!r.Ok()) v.pop_back();
  }
}

struct NoCount {};

// `L` is the list member's type (a std::vector<R> or a SmallList of R);
// `CountMember` is NoCount or a pointer to the member that also keeps the count.
template <class T, class C, class R, class CountMember, class L = std::vector<R>>
struct List {
  L T::*member;
  CountMember count;
  void Write(const T& o, WireWriter& w) const {
    const L& v = o.*member;
    if (v.size() > static_cast<size_t>(std::numeric_limits<C>::max())) return w.Fail(WireError::CountTooLarge);
    w.Put<C>(static_cast<C>(v.size()));
    for (const R& rec : v) WriteElement(rec, w);
  }
  // Inlined into the record's read: a list per record (a spawn's drops)
  // would otherwise pay a call per record.
  [[gnu::always_inline]] void Read(T& o, WireReader& r) const {
    const C n = r.Get<C>();
    if constexpr (!std::is_same_v<CountMember, NoCount>) o.*count = n;
    // A hostile count with large records would reserve megabytes before the
    // frame runs out: grow past a small head start only as records arrive.
    const size_t head = std::min<size_t>({static_cast<size_t>(n), r.Remaining(), size_t{64}});
    ReadElements(o.*member, n, r, head, [](R& e, WireReader& from) { ReadElement(e, from); });
  }
};

template <class T, class L>
  requires IsList<L>::value
constexpr List<T, uint16_t, typename L::value_type, NoCount, L> list16(L T::*m) {
  return {m, {}};
}
template <class T, class L>
  requires IsList<L>::value
constexpr List<T, uint8_t, typename L::value_type, NoCount, L> list8(L T::*m) {
  return {m, {}};
}
template <class T, class L, class M>
  requires IsList<L>::value
constexpr List<T, uint16_t, typename L::value_type, M T::*, L> list16(M T::*count, L T::*m) {
  return {m, count};
}
template <class T, class L, class M>
  requires IsList<L>::value
constexpr List<T, uint8_t, typename L::value_type, M T::*, L> list8(M T::*count, L T::*m) {
  return {m, count};
}

// ---- Fixed arrays ----

template <class T, class E, size_t N>
struct Array {
  static constexpr size_t kSize = ElementSize<E>() == kVariable ? kVariable : N * ElementSize<E>();
  std::array<E, N> T::*member;
  void Write(const T& o, WireWriter& w) const {
    if constexpr (std::is_arithmetic_v<E>)
      w.PutNumbers(std::span<const E>(o.*member));
    else
      for (const E& e : o.*member) WriteElement(e, w);
  }
  void Read(T& o, WireReader& r) const {
    for (E& e : o.*member) ReadElement(e, r);
  }
};

template <class T, class E, size_t N>
constexpr Array<T, E, N> array(std::array<E, N> T::*m) {
  return {m};
}

// ---- One nested record ----

template <class T, class R>
struct Record {
  static constexpr size_t kSize = FixedSize<R>();
  R T::*member;
  void Write(const T& o, WireWriter& w) const { WriteFields(o.*member, w); }
  void Read(T& o, WireReader& r) const { ReadFields(o.*member, r); }
};

template <class T, class R>
constexpr Record<T, R> record(R T::*m) {
  return {m};
}

// ---- Counted raw bytes ----

template <class T, class M, bool OmitEmpty>
struct Bytes16 {
  M T::*count;
  std::vector<uint8_t> T::*data;
  void Write(const T& o, WireWriter& w) const {
    const std::vector<uint8_t>& v = o.*data;
    if (OmitEmpty && v.empty()) return;
    if (v.size() > 0xFFFF) return w.Fail(WireError::CountTooLarge);
    w.Put<uint16_t>(static_cast<uint16_t>(v.size()));
    w.PutBytes(v);
  }
  void Read(T& o, WireReader& r) const {
    if (OmitEmpty && r.Remaining() == 0) {
      o.*count = 0;
      (o.*data).clear();
      return;
    }
    const uint16_t n = r.Get<uint16_t>();
    const auto bytes = r.Bytes(n);
    if (!r.Ok()) return;
    o.*count = static_cast<M>(n);
    (o.*data).assign(bytes.begin(), bytes.end());
  }
};

template <class T, class M>
constexpr Bytes16<T, M, false> bytes16(M T::*count, std::vector<uint8_t> T::*data) {
  return {count, data};
}
template <class T, class M>
constexpr Bytes16<T, M, true> bytes16_or_none(M T::*count, std::vector<uint8_t> T::*data) {
  return {count, data};
}

}  // namespace wire

#pragma once
// More field words for the declaration form of net/WireFields.h, for layouts
// where a count and its records are not next to each other, a field is
// present only when an earlier one says so, or a value is stored in a form
// of its own:
//   count_of<C>(&count, &list)  a C count written from the list's size (the
//                               count member keeps what a reader got)
//   records(&count, &list)      the records of a count given earlier; a
//                               record that is itself a vector travels as a
//                               list16
//   skip<N>()                   N bytes no member holds (zeros when written)
//   only_if(pred, field)        the field, when pred(record) holds at that
//                               point (earlier fields already read)
//   map16_i32(&map)             u16 count, then i32 key and i32 value pairs;
//                               a repeated key keeps the later value
//   custom<W>(&member, to, from) a W number made from the member by `to`,
//                               read back by `from`
//   str16n(&count, &text)       str16 whose count is also kept in a member
//   record_as<&R::Other>(&rec)  one nested record in another of its layouts
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "net/WireFields.h"

namespace wire {

template <class E>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

template <class E>
void WriteAny(const E& e, WireWriter& w) {
  if constexpr (IsVector<E>::value) {
    if (e.size() > 0xFFFF) return w.Fail(WireError::CountTooLarge);
    w.Put<uint16_t>(static_cast<uint16_t>(e.size()));
    for (const auto& x : e) WriteAny(x, w);
  } else {
    WriteElement(e, w);
  }
}

template <class E>
void ReadAny(E& e, WireReader& r) {
  if constexpr (IsVector<E>::value) {
    const uint16_t n = r.Get<uint16_t>();
    using Element = typename E::value_type;
    ReadElements(e, n, r, std::min<size_t>(n, r.Remaining()), [](Element& x, WireReader& from) { ReadAny(x, from); });
  } else {
    ReadElement(e, r);
  }
}

// ---- Counts apart from their records ----

template <class T, class C, class M, class R>
struct CountOf {
  static constexpr size_t kSize = sizeof(C);
  M T::*count;
  std::vector<R> T::*list;
  void Write(const T& o, WireWriter& w) const {
    const size_t n = (o.*list).size();
    if (n > static_cast<size_t>(std::numeric_limits<C>::max())) return w.Fail(WireError::CountTooLarge);
    w.Put<C>(static_cast<C>(n));
  }
  void Read(T& o, WireReader& r) const { o.*count = static_cast<M>(r.Get<C>()); }
};

template <class C, class T, class M, class R>
constexpr CountOf<T, C, M, R> count_of(M T::*count, std::vector<R> T::*list) {
  return {count, list};
}

template <class T, class M, class R>
struct Records {
  M T::*count;
  std::vector<R> T::*list;
  void Write(const T& o, WireWriter& w) const {
    for (const R& rec : o.*list) WriteAny(rec, w);
  }
  void Read(T& o, WireReader& r) const {
    const auto n = static_cast<size_t>(o.*count);
    ReadElements(o.*list, n, r, std::min(n, r.Remaining()), [](R& x, WireReader& from) { ReadAny(x, from); });
  }
};

template <class T, class M, class R>
constexpr Records<T, M, R> records(M T::*count, std::vector<R> T::*list) {
  static_assert(std::is_unsigned_v<M>, "a count member is unsigned");
  return {count, list};
}

// ---- Bytes no member holds ----

template <size_t N>
struct Skip {
  static constexpr size_t kSize = N;
  template <class T>
  void Write(const T&, WireWriter& w) const {
    w.PutZeros(N);
  }
  template <class T>
  void Read(T&, WireReader& r) const {
    r.Bytes(N);
  }
};

template <size_t N>
constexpr Skip<N> skip() {
  return {};
}

// ---- A field that an earlier one switches on ----

template <class T, class F>
struct OnlyIf {
  bool (*pred)(const T&);
  F field;
  void Write(const T& o, WireWriter& w) const {
    if (pred(o)) field.Write(o, w);
  }
  void Read(T& o, WireReader& r) const {
    if (r.Ok() && pred(o)) field.Read(o, r);
  }
};

template <class T, class F>
constexpr OnlyIf<T, F> only_if(bool (*pred)(const T&), F field) {
  return {pred, field};
}

// ---- Id-to-amount pairs ----

template <class T>
struct Map16 {
  std::map<int32_t, int32_t> T::*member;
  void Write(const T& o, WireWriter& w) const {
    const auto& m = o.*member;
    if (m.size() > 0xFFFF) return w.Fail(WireError::CountTooLarge);
    w.Put<uint16_t>(static_cast<uint16_t>(m.size()));
    for (const auto& [k, v] : m) {
      w.Put<int32_t>(k);
      w.Put<int32_t>(v);
    }
  }
  void Read(T& o, WireReader& r) const {
    const uint16_t n = r.Get<uint16_t>();
    std::map<int32_t, int32_t> m;
    for (uint16_t i = 0; i < n && r.Ok(); ++i) {
      const auto k = r.Get<int32_t>();
      const auto v = r.Get<int32_t>();
      if (r.Ok()) m[k] = v;
    }
    if (r.Ok()) o.*member = std::move(m);
  }
};

template <class T>
constexpr Map16<T> map16_i32(std::map<int32_t, int32_t> T::*m) {
  return {m};
}

// ---- A value stored in a wire form of its own ----

template <class T, class M, class W>
struct Custom {
  static constexpr size_t kSize = sizeof(W);
  M T::*member;
  W (*to)(M);
  M (*from)(W);
  void Write(const T& o, WireWriter& w) const { w.Put<W>(to(o.*member)); }
  void Read(T& o, WireReader& r) const {
    const W v = r.Get<W>();
    if (r.Ok()) o.*member = from(v);
  }
};

template <class W, class T, class M>
constexpr Custom<T, M, W> custom(M T::*m, W (*to)(M), M (*from)(W)) {
  return {m, to, from};
}

// ---- str16 keeping its count ----

template <class T, class M>
struct Str16Counted {
  M T::*count;
  std::string T::*text;
  void Write(const T& o, WireWriter& w) const {
    const std::string& v = o.*text;
    if (v.size() > 0xFFFF) return w.Fail(WireError::TextTooLong);
    w.Put<uint16_t>(static_cast<uint16_t>(v.size()));
    w.PutBytes({reinterpret_cast<const uint8_t*>(v.data()), v.size()});
  }
  void Read(T& o, WireReader& r) const {
    const uint16_t n = r.Get<uint16_t>();
    const auto bytes = r.Bytes(n);
    if (!r.Ok()) return;
    o.*count = static_cast<M>(n);
    AssignUtf8(o.*text, bytes);
  }
};

template <class T, class M>
constexpr Str16Counted<T, M> str16n(M T::*count, std::string T::*text) {
  return {count, text};
}

// ---- A nested record in a second layout ----

template <class T, class R, auto LayoutFn>
struct RecordAs {
  R T::*member;
  void Write(const T& o, WireWriter& w) const {
    std::apply([&](const auto&... f) { (f.Write(o.*member, w), ...); }, LayoutFn());
  }
  void Read(T& o, WireReader& r) const {
    std::apply([&](const auto&... f) { (f.Read(o.*member, r), ...); }, LayoutFn());
  }
};

template <auto LayoutFn, class T, class R>
constexpr RecordAs<T, R, LayoutFn> record_as(R T::*m) {
  return {m};
}

}  // namespace wire

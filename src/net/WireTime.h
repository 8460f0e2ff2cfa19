#pragma once
// Server times on the wire: signed 64-bit seconds since 1970-01-01 00:00:00
// UTC. No server keeps a time before 1970 or past the year 9999, so a value
// outside is read as the nearest bound, with a warning: no countdown then
// subtracts an extreme and no date conversion leaves its range.
//
//   wire::time64(&CMsgBattleResultRes::m_tmSafeStartTime)
//
// writes as i64 and reads as i64 bounded by BoundServerTime.
#include <cstddef>
#include <cstdint>

#include "net/Wire.h"

namespace wire {

inline constexpr int64_t kLatestServerTime = 253402300799;  // 9999-12-31 23:59:59 UTC

// The nearest bound of a value outside [0, kLatestServerTime], logged.
int64_t BoundOutOfRangeServerTime(int64_t raw);

// `raw` within [0, kLatestServerTime]; a value outside is logged once per call.
// Inline: a login burst reads one per record, nearly all of them in range.
inline int64_t BoundServerTime(int64_t raw) {
  if (raw >= 0 && raw <= kLatestServerTime) [[likely]]
    return raw;
  return BoundOutOfRangeServerTime(raw);
}

template <class T, class M>
struct ServerTime {
  static constexpr size_t kSize = sizeof(int64_t);
  M T::*member;
  void Write(const T& o, WireWriter& w) const { w.Put<int64_t>(static_cast<int64_t>(o.*member)); }
  void Read(T& o, WireReader& r) const { o.*member = static_cast<M>(BoundServerTime(r.Get<int64_t>())); }
};

template <class T, class M>
constexpr ServerTime<T, M> time64(M T::*m) {
  return {m};
}

}  // namespace wire

/*
 * Clamps a server time to the range 0 to kLatestServerTime, warning only when that changes it.
 */
#include "net/WireTime.h"

#include <algorithm>
#include <string>

#include "platform/log.h"

int64_t wire::BoundOutOfRangeServerTime(int64_t raw) {
  // A raw -5 becomes 0.
  const int64_t bounded = std::clamp<int64_t>(raw, 0, kLatestServerTime);
  if (bounded != raw)
    eng::Log::Warning("server time " + std::to_string(raw) + " is out of range; read as " + std::to_string(bounded));
  return bounded;
}

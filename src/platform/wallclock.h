#pragma once
// The device's wall clock and time zone (distinct from the engine's frame clock).
#include <cstdint>
#include <memory>

namespace eng::WallClock {

// Replaceable device clock (tests fix the date, hour and zone).
class Source {
 public:
  virtual ~Source() = default;
  // Whole seconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t UtcSeconds() = 0;
  // Offset of the device's time zone from UTC at the given instant, in seconds.
  virtual int32_t UtcOffsetAt(int64_t utcSeconds) = 0;
};

// A calendar date and time of day.
struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

int64_t UtcSeconds();
int32_t UtcOffsetAt(int64_t utcSeconds);
// Local wall-clock seconds since 1970-01-01 00:00:00 (UTC plus the zone offset).
int64_t LocalSeconds();
// Local hour of the day now, 0..23.
int LocalHour();
// The calendar date of a count of seconds since 1970-01-01 00:00:00 (no zone applied).
DateTime CivilFromSeconds(int64_t seconds);
// The UTC instant `utcSeconds` as a date and time in the device's zone.
DateTime ToLocal(int64_t utcSeconds);

// Replaces the device clock; null restores the system clock. Process-wide.
void SetSource(std::unique_ptr<Source> source);

}  // namespace eng::WallClock

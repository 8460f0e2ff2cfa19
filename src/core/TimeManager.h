#pragma once
// The server clock: the server time received at login plus the seconds the
// device clock has moved since. Also raises the once-a-day refresh.
#include <cstdint>
#include <functional>

#include "platform/object.h"
#include "platform/wallclock.h"

class TimeManager : public eng::Component {
 public:
  using FreshEvent = std::function<void()>;

  // Server time now, in seconds since 1970-01-01 UTC.
  void SetLoginTime(uint64_t serverBaseTime);
  uint64_t ServerLongTimeNow() const;
  // Seconds from server time `time` until now; 0 for a time in the future,
  // the 32-bit limit for a span beyond it. Any inputs, no overflow.
  int32_t PassTime(uint64_t time) const;
  // Seconds since the server time was received.
  int64_t SinceGameStart() const;
  // A server time as a date and time in the device's zone.
  static eng::WallClock::DateTime ServerTimeToLocalTime(uint64_t timestamp);

  // The daily handler; whoever assigns it replaces the previous one.
  FreshEvent FreshWhenDayChange;

  // Where this clock's daily refresh hour comes from; without one, the reader
  // the composition root wires for every clock (the tuning table's parameter).
  void SetFreshHourReader(std::function<int32_t()> reader) { freshHourReader_ = std::move(reader); }
  static void WireFreshHour(std::function<int32_t()> reader);
  bool DailyRefreshRunning() const { return IsRoutineRunning(dailyRoutine_); }

  int64_t m_serverStartTime = 0;
  uint64_t m_serverBaseTime = 0;

 private:
  // Device local wall clock in whole seconds since 0001-01-01 00:00:00.
  static int64_t NowSecond();
  int32_t FreshHour() const;
  eng::Routine DailyRefresh();

  std::function<int32_t()> freshHourReader_;
  eng::RoutineHandle dailyRoutine_;
};

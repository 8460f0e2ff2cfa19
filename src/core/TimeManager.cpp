#include "core/TimeManager.h"

#include <limits>

#include "core/NumberText.h"
#include "core/Registration.h"
#include "platform/log.h"

MF_COMPONENT(TimeManager);

namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochFromYearOne = 62135596800LL;

std::function<int32_t()>& WiredFreshHour() {
  static std::function<int32_t()> reader;
  return reader;
}

}  // namespace

int64_t TimeManager::NowSecond() { return eng::WallClock::LocalSeconds() + kEpochFromYearOne; }

void TimeManager::SetLoginTime(uint64_t serverBaseTime) {
  m_serverStartTime = NowSecond();
  m_serverBaseTime = serverBaseTime;
  // One daily routine per clock: every login moves the base, but a second
  // routine would raise the daily event once more per reconnection.
  if (!IsRoutineRunning(dailyRoutine_)) dailyRoutine_ = StartRoutine(DailyRefresh());
}

uint64_t TimeManager::ServerLongTimeNow() const {
  return m_serverBaseTime + static_cast<uint64_t>(numtext::SaturatingSub64(NowSecond(), m_serverStartTime));
}

int32_t TimeManager::PassTime(uint64_t time) const {
  // Server times come from the wire and the base from a login; read as
  // signed (a time before 1970 is in the past), each step saturates, so no
  // value they hold can overflow the 64-bit arithmetic.
  const int64_t now = numtext::SaturatingAdd64(static_cast<int64_t>(m_serverBaseTime),
                                               numtext::SaturatingSub64(NowSecond(), m_serverStartTime));
  const int64_t d = numtext::SaturatingSub64(now, static_cast<int64_t>(time));
  if (d < 0) return 0;
  // Saturate rather than wrap: a cut to 32 bits could turn a long span negative.
  return numtext::ClampToInt32(d);
}

int64_t TimeManager::SinceGameStart() const { return numtext::SaturatingSub64(NowSecond(), m_serverStartTime); }

eng::WallClock::DateTime TimeManager::ServerTimeToLocalTime(uint64_t timestamp) {
  return eng::WallClock::ToLocal(static_cast<int64_t>(timestamp));
}

void TimeManager::WireFreshHour(std::function<int32_t()> reader) { WiredFreshHour() = std::move(reader); }

int32_t TimeManager::FreshHour() const {
  if (freshHourReader_) return freshHourReader_();
  if (const auto& wired = WiredFreshHour()) return wired();
  static const bool said = (eng::Log::Warning("TimeManager: no daily refresh hour wired; midnight is used"), true);
  (void)said;
  return 0;
}

eng::Routine TimeManager::DailyRefresh() {
  const int32_t freshTime = FreshHour();
  // Starting inside the refresh hour raises nothing until the hour comes round again.
  bool changed = eng::WallClock::LocalHour() == freshTime;
  for (;;) {
    if (eng::WallClock::LocalHour() == freshTime) {
      if (!changed) {
        if (FreshWhenDayChange) FreshWhenDayChange();
        changed = true;
      }
    } else {
      changed = false;
    }
    co_await eng::WaitSeconds{60};
  }
}

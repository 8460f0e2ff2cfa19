#include "core/TimeManager.h"

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"

MF_COMPONENT(TimeManager);

namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochFromYearOne = 62135596800LL;
constexpr int32_t kFreshHourParameter = 88;

// The tuning table answers through DataTableManager once it offers its
// readers; a missing parameter reads 0, as the table itself would give.
template <class Tables = DataTableManager>
int32_t ReadTuningInt(int32_t id) {
  if constexpr (requires(Tables & t) { t.GetFuncParaInt(id); }) {
    if (Tables* tables = Globals::MDataTableManager.Get()) return tables->GetFuncParaInt(id);
  }
  return 0;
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

int32_t TimeManager::FreshHour() const {
  return freshHourReader_ ? freshHourReader_() : ReadTuningInt(kFreshHourParameter);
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

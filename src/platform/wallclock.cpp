/*
 * Answers wall-clock questions from one replaceable source, the system clock unless SetSource
 * installs another. Local time is the UTC count plus the zone offset at that instant, and the sum
 * is then split into date and time as if it were UTC.
 */
#include "platform/wallclock.h"

#include <time.h>

#include <chrono>

namespace eng::WallClock {
namespace {

class SystemSource final : public Source {
 public:
  int64_t UtcSeconds() override {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  }
  int32_t UtcOffsetAt(int64_t utcSeconds) override {
    const time_t t = static_cast<time_t>(utcSeconds);
    tm local{};
    // A failed conversion gives offset 0, so local time falls back to UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
  }
};

std::unique_ptr<Source>& Current() {
  static std::unique_ptr<Source> source = std::make_unique<SystemSource>();
  return source;
}

// Rounds down where plain division rounds toward zero. For -1 second the day is -1 and the rest
// 86399, which gives 1969-12-31 23:59:59 instead of a negative time of day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t UtcSeconds() { return Current()->UtcSeconds(); }
int32_t UtcOffsetAt(int64_t utcSeconds) { return Current()->UtcOffsetAt(utcSeconds); }

int64_t LocalSeconds() {
  // Read once, so the offset belongs to the same instant it is added to.
  const int64_t utc = UtcSeconds();
  return utc + UtcOffsetAt(utc);
}

int LocalHour() {
  const int64_t s = LocalSeconds();
  return static_cast<int>((s - FloorDiv(s, 86400) * 86400) / 3600);
}

DateTime CivilFromSeconds(int64_t seconds) {
  using namespace std::chrono;
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t rest = seconds - days * 86400;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  DateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest % 3600 / 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

DateTime ToLocal(int64_t utcSeconds) { return CivilFromSeconds(utcSeconds + UtcOffsetAt(utcSeconds)); }

void SetSource(std::unique_ptr<Source> source) {
  Current() = source ? std::move(source) : std::make_unique<SystemSource>();
}

}  // namespace eng::WallClock

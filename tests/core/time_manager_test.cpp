// The server clock and the daily refresh, on a fake device clock.
#include <gmock/gmock.h>

#include <limits>

#include "core/TimeManager.h"
#include "support/ClientFixture.h"

namespace {

class TimeManagerTest : public mftest::ClientTest {
 protected:
  TimeManagerTest() {
    clock->offset = 8 * 3600;
    clock->SetLocal(2024, 3, 9, 7, 30, 0);
    time = engine->CreateObject("GlobalScripts")->AddComponent<TimeManager>();
    time->SetFreshHourReader([] { return 7; });
    time->FreshWhenDayChange = [this] { ++refreshes; };
  }
  // Moves the device clock to a local time, then lets one scaled minute pass
  // so the daily routine looks at the hour once.
  void At(int day, int hour, int minute) {
    clock->SetLocal(2024, 3, day, hour, minute, 0);
    Frames(181, 1.0 / 3.0);
  }
  TimeManager* time = nullptr;
  int refreshes = 0;
};

struct PassCase {
  int64_t secondsBeforeNow;  // of the server time asked about
  int32_t expected;
};

class PassTimeTest : public TimeManagerTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassTimeTest, SecondsSinceAServerTime) {
  const uint64_t server = 1709940000;
  time->SetLoginTime(server);
  clock->utc += 20;  // the device clock moves on after the login
  const uint64_t now = server + 20;
  EXPECT_EQ(time->PassTime(static_cast<uint64_t>(static_cast<int64_t>(now) - GetParam().secondsBeforeNow)),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PassTimeTest,
                         ::testing::Values(PassCase{-10, 0},  // in the future
                                           PassCase{0, 0}, PassCase{75, 75}, PassCase{20, 20},
                                           PassCase{1709940020, 1709940020},  // since 1970
                                           // A span beyond 32 bits saturates instead of wrapping negative.
                                           PassCase{int64_t{1} << 33, std::numeric_limits<int32_t>::max()}));

// Server times as a hostile server may send them, at login and as a
// countdown's start: PassTime stays defined (the sanitizer build aborts on
// an overflow) and lands on the nearest sensible value.
struct ExtremeCase {
  uint64_t loginTime;  // the server time received at login
  uint64_t start;      // the countdown's start
  int32_t passed;      // PassTime(start)
  int32_t later;       // PassTime(start) 30 device seconds on
};

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr uint64_t kNow = 1709940000;

class ExtremeTimes : public TimeManagerTest, public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(ExtremeTimes, NeitherOverflowsNorWraps) {
  const ExtremeCase& c = GetParam();
  time->SetLoginTime(c.loginTime);
  EXPECT_EQ(time->PassTime(c.start), c.passed);
  clock->utc += 30;
  EXPECT_EQ(time->PassTime(c.start), c.later);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeTimes,
    ::testing::Values(ExtremeCase{kNow, kNow - 75, 75, 105},                                          // normal
                      ExtremeCase{kNow, 0, static_cast<int32_t>(kNow), static_cast<int32_t>(kNow) + 30},  // 0
                      // A start read as signed: INT64_MIN is the farthest past, INT64_MAX the farthest future.
                      ExtremeCase{kNow, static_cast<uint64_t>(kMin64), kMax32, kMax32},
                      ExtremeCase{kNow, static_cast<uint64_t>(kMax64), 0, 0},
                      ExtremeCase{kNow, static_cast<uint64_t>(int64_t{-1}), static_cast<int32_t>(kNow) + 1,
                                  static_cast<int32_t>(kNow) + 31},  // negative
                      ExtremeCase{kNow, kNow + 10, 0, 20},            // in the future
                      // The login's server time at the extremes.
                      ExtremeCase{static_cast<uint64_t>(kMin64), 0, 0, 0}, ExtremeCase{kMaxU64, 0, 0, 29},
                      ExtremeCase{static_cast<uint64_t>(kMax64), static_cast<uint64_t>(kMin64), kMax32, kMax32},
                      ExtremeCase{static_cast<uint64_t>(kMax64), static_cast<uint64_t>(kMax64), 0, 0},
                      ExtremeCase{0, kNow, 0, 0}, ExtremeCase{0, 0, 0, 30}));

TEST_F(TimeManagerTest, ServerTimeIsTheLoginTimePlusDeviceSeconds) {
  // Before a login the clock counts local seconds from year 1.
  EXPECT_EQ(static_cast<int64_t>(time->ServerLongTimeNow()), clock->utc + clock->offset + 62135596800LL);
  time->SetLoginTime(1709940000);
  EXPECT_EQ(time->ServerLongTimeNow(), 1709940000u);
  EXPECT_EQ(time->SinceGameStart(), 0);
  clock->utc += 125;
  EXPECT_EQ(time->ServerLongTimeNow(), 1709940125u);
  EXPECT_EQ(time->SinceGameStart(), 125);
  // A second login moves the base.
  time->SetLoginTime(1800000000);
  EXPECT_EQ(time->ServerLongTimeNow(), 1800000000u);
}

TEST_F(TimeManagerTest, ServerTimeShownInTheDeviceZone) {
  EXPECT_EQ(TimeManager::ServerTimeToLocalTime(0), (eng::WallClock::DateTime{1970, 1, 1, 8, 0, 0}));
  clock->offset = -5 * 3600;
  EXPECT_EQ(TimeManager::ServerTimeToLocalTime(1700000000), (eng::WallClock::DateTime{2023, 11, 14, 17, 13, 20}));
  EXPECT_EQ(TimeManager::ServerTimeToLocalTime(951782400), (eng::WallClock::DateTime{2000, 2, 28, 19, 0, 0}));
}

TEST_F(TimeManagerTest, DailyRefreshFiresOnceOnEnteringTheHourNotOnAStartInsideIt) {
  time->SetLoginTime(1709940000);  // at 07:30, inside the refresh hour
  At(9, 7, 31);
  At(9, 7, 59);
  EXPECT_EQ(refreshes, 0);
  At(9, 8, 0);
  At(10, 6, 59);
  EXPECT_EQ(refreshes, 0);
  At(10, 7, 0);
  EXPECT_EQ(refreshes, 1);
  At(10, 7, 1);
  At(10, 7, 45);
  EXPECT_EQ(refreshes, 1);
  At(10, 9, 0);
  At(11, 7, 2);
  EXPECT_EQ(refreshes, 2);
}

TEST_F(TimeManagerTest, ReloginsKeepOneDailyRoutine) {
  clock->SetLocal(2024, 3, 9, 6, 0, 0);
  time->SetLoginTime(1709940000);
  const size_t routines = engine->LiveRoutineCount();
  time->SetLoginTime(1709940100);  // silent reconnections log in again
  time->SetLoginTime(1709940200);
  EXPECT_EQ(engine->LiveRoutineCount(), routines);
  At(9, 7, 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(time->DailyRefreshRunning());
}

TEST_F(TimeManagerTest, WaitsStandStillAtTimeScaleZero) {
  clock->SetLocal(2024, 3, 9, 6, 59, 0);
  time->SetLoginTime(1709940000);
  eng::Time::SetTimeScale(0);  // a paused battle
  clock->SetLocal(2024, 3, 9, 7, 0, 30);
  Frames(600, 1.0 / 3.0);
  EXPECT_EQ(refreshes, 0);
  eng::Time::SetTimeScale(1);
  Frames(181, 1.0 / 3.0);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(TimeManagerTest, TheRoutineEndsWithItsHolder) {
  time->SetLoginTime(1709940000);
  engine->DestroyImmediate(time->GetObject());
  Frames(1);
  EXPECT_EQ(engine->LiveRoutineCount(), 0u);
  At(10, 7, 0);
  EXPECT_EQ(refreshes, 0);
}

}  // namespace

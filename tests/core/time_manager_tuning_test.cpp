// The daily refresh hour as the shipped game reads it: from the tuning table,
// with no reader put in its place.
#include <gtest/gtest.h>

#include <memory>

#include "core/TimeManager.h"
#include "support/ClientFixture.h"
#include "support/HolderFixture.h"

namespace {

class DailyRefreshHourTest : public mftest::HolderTest {
 protected:
  DailyRefreshHourTest() {
    auto fake = std::make_unique<mftest::FakeWallClock>();
    clock = fake.get();
    eng::WallClock::SetSource(std::move(fake));
    UseAssets();
    // The neighbours hold other hours, so reading the wrong parameter shows.
    WriteTable("ConfigConfig",
               "<Items><Item Id=\"87\" ParamValue=\"6\"/><Item Id=\"88\" ParamValue=\"9\"/>"
               "<Item Id=\"89\" ParamValue=\"7\"/></Items>");
    tables->InitDataTable();
    time = holder->AddComponent<TimeManager>();
    time->FreshWhenDayChange = [this] { ++refreshes; };
  }
  ~DailyRefreshHourTest() override {
    engine.reset();
    eng::WallClock::SetSource(nullptr);
  }
  // Moves the device clock, then lets the routine look once.
  void At(int hour, int minute) {
    clock->SetLocal(2024, 3, 9, hour, minute, 0);
    Frames(181, 1.0 / 3.0);
  }

  mftest::FakeWallClock* clock = nullptr;
  TimeManager* time = nullptr;
  int refreshes = 0;
};

TEST_F(DailyRefreshHourTest, TheHourIsTuningParameter88) {
  ASSERT_EQ(tables->GetFuncParaInt(88), 9);
  clock->SetLocal(2024, 3, 9, 5, 30, 0);
  time->SetLoginTime(1709940000);
  At(0, 0);
  At(6, 0);
  At(7, 0);
  At(8, 59);
  EXPECT_EQ(refreshes, 0) << "only the hour of parameter 88 raises the refresh";
  At(9, 0);
  EXPECT_EQ(refreshes, 1);
}

}  // namespace

// The dead-tide poll stepped frame by frame on a still device clock that
// the tests move by hand.
#include <gmock/gmock.h>

#include <string>

#include <memory>

#include "core/Globals.h"
#include "core/TimeManager.h"
#include "platform/engine.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"
#include "support/NetClientFixture.h"
#include "world/DeadTideManager.h"

namespace {

class DeadTidePoll : public mftest::NetClientTest {
 protected:
  // The wall clock takes ownership of the fake, and the fixture keeps a bare pointer to move the
  // time. Login time and device clock start from the same kNow.
  DeadTidePoll() {
    auto fake = std::make_unique<mftest::FakeWallClock>();
    clock = fake.get();
    clock->utc = kNow;
    eng::WallClock::SetSource(std::move(fake));
    poll = holder->AddComponent<DeadTideManager>();
    Globals::MTimeManager->SetLoginTime(kNow);
  }
  // Time scale and clock source are global and would carry over into later tests. Resetting the
  // source also gives up the fake, so `clock` must not be used after it.
  ~DeadTidePoll() override {
    eng::Time::SetTimeScale(1);
    eng::WallClock::SetSource(nullptr);
  }

  void SetTide(int64_t start, int64_t keep) {
    DeadTide& tide = PlayerData::Instance()->DeadTideData;
    tide.startTime = start;
    tide.keepTime = keep;
  }
  // Requests 41 held while the game connection is down.
  size_t Requests() const {
    size_t n = 0;
    for (const auto& m : gs->sendListTemp) n += m->m_wMsgId == 41;
    return n;
  }
  // One second of game time in frames of 1/10 s.
  void OneSecond() { Frames(10, 0.1); }

  static constexpr int64_t kNow = 1700000000;
  mftest::FakeWallClock* clock = nullptr;
  DeadTideManager* poll = nullptr;
};

// The limit is inclusive: with 600 to keep, 599 still waits and 600 asks. The request ends the
// poll, so another 600 seconds bring no second one.
TEST_F(DeadTidePoll, AsksOnceWhenTheKeepTimeHasPassed) {
  SetTide(kNow, 600);
  poll->StartCheckState();
  EXPECT_EQ(Requests(), 0u);
  clock->utc += 599;
  OneSecond();
  EXPECT_EQ(Requests(), 0u);
  EXPECT_TRUE(poll->IsChecking());
  clock->utc += 1;
  OneSecond();
  EXPECT_EQ(Requests(), 1u);
  EXPECT_FALSE(poll->IsChecking());
  clock->utc += 600;
  OneSecond();
  OneSecond();
  EXPECT_EQ(Requests(), 1u);
}

struct FirstTestCase {
  const char* name;
  int64_t startAgo;
  int64_t keep;
  size_t requests;  // at once, before any frame
  bool checking;
};

class FirstTest : public DeadTidePoll, public ::testing::WithParamInterface<FirstTestCase> {};

// What counts is start plus keep time against now: begun 599 ago with 600 to keep leaves 1 second
// and goes on, while 600 ago leaves none and asks. A keep time of zero or less ends the poll
// without asking.
TEST_P(FirstTest, ThePollTestsAtOnceAndEndsWithoutAKeepTime) {
  const FirstTestCase& c = GetParam();
  SetTide(kNow - c.startAgo, c.keep);
  poll->StartCheckState();
  EXPECT_EQ(Requests(), c.requests);
  EXPECT_EQ(poll->IsChecking(), c.checking);
  OneSecond();
  EXPECT_EQ(Requests(), c.requests) << "one request at most, none without a keep time";
}

INSTANTIATE_TEST_SUITE_P(Tides, FirstTest,
                         ::testing::Values(FirstTestCase{"NoKeepTime", 700, 0, 0, false},
                                           FirstTestCase{"NegativeKeepTime", 0, -5, 0, false},
                                           FirstTestCase{"AlreadyRunOut", 700, 600, 1, false},
                                           FirstTestCase{"EndsNow", 600, 600, 1, false},
                                           FirstTestCase{"StillRunning", 599, 600, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// At kNow + 700 the first tide would be over, but its replacement runs until kNow + 1000. Moving
// the start back by 400 puts the end at kNow + 600, already past.
TEST_F(DeadTidePoll, ReadsTheTideAfreshAtEveryTest) {
  SetTide(kNow, 600);
  poll->StartCheckState();
  clock->utc += 700;
  SetTide(kNow, 1000);
  OneSecond();
  EXPECT_EQ(Requests(), 0u);
  SetTide(kNow - 400, 1000);
  OneSecond();
  EXPECT_EQ(Requests(), 1u);
}

// The device clock is 50 seconds beyond the end, yet the wait between tests runs on scaled game
// time and doesn't advance at scale 0.
TEST_F(DeadTidePoll, StandsStillWhileTheGameIsPaused) {
  SetTide(kNow, 10);
  poll->StartCheckState();
  clock->utc += 60;
  eng::Time::SetTimeScale(0);
  for (int i = 0; i < 5; ++i) OneSecond();
  EXPECT_EQ(Requests(), 0u);
  eng::Time::SetTimeScale(1);
  OneSecond();
  EXPECT_EQ(Requests(), 1u);
}

// Were the first poll still alive beside the second, each would ask and the count would be two.
TEST_F(DeadTidePoll, ANewStartReplacesTheRunningPoll) {
  SetTide(kNow, 5);
  poll->StartCheckState();
  poll->StartCheckState();
  clock->utc += 5;
  OneSecond();
  OneSecond();
  EXPECT_EQ(Requests(), 1u);
}

TEST_F(DeadTidePoll, EndsWithTheHolder) {
  SetTide(kNow, 5);
  poll->StartCheckState();
  // Destroying the component alone stops its poll, though the tide runs out afterwards. `poll`
  // dangles from here on.
  eng::DestroyImmediate(poll);
  clock->utc += 5;
  OneSecond();
  EXPECT_EQ(Requests(), 0u);
}

}  // namespace

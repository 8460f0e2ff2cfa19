// The military-action phase clock, stepped frame by frame on the engine's
// real-time clock. Phase lengths come from the shipped tuning table
// (signing 3 days, started 2 days).
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/messages/ProgressMessages.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"
#include "support/HandlerFixture.h"
#include "world/ChatManager.h"
#include "world/MilitaryActionManager.h"

namespace {

// Compared directly with the time left after a phase change (259200 and 172800 seconds), so these
// must change together with the table.
constexpr int32_t kSigning = 3 * 86400;
constexpr int32_t kStarted = 2 * 86400;

// Drives the phase clock from two separate time sources. The fake wall clock only feeds the server
// time that stamps a phase change, while the count itself advances with the engine's steps. Info
// writes the shared player state and calls Init, Pass lets the count run, and the tests read the
// result back from the same state.
class MilitaryClock : public mftest::HandlerTest {
 protected:
  MilitaryClock() {
    auto w = std::make_unique<mftest::FakeWallClock>();
    // Taken before the move, because the clock source then belongs to the engine; the pointer is
    // good until the destructor replaces the source.
    wall = w.get();
    eng::WallClock::SetSource(std::move(w));
    // Comes after the fake source is in place, so server time starts at kLogin and follows
    // wall->utc from there.
    Globals::MTimeManager->SetLoginTime(kLogin);
    clock = holder->AddComponent<MilitaryActionManager>();
  }
  ~MilitaryClock() override { eng::WallClock::SetSource(nullptr); }

  // The state as the info handler leaves it, then the clock's Init.
  void Info(int32_t status, int32_t remain) {
    m.militaryActstatus = status;
    m.remainSecond = remain;
    m.stateChangeTime = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow());
    clock->Init();
  }
  // Real seconds pass in one frame, then one more short frame lets the
  // count see them.
  void Pass(double seconds) {
    engine->Step(seconds);
    engine->Step(0.001);
  }

  static constexpr uint64_t kLogin = 1700000000;
  mftest::FakeWallClock* wall = nullptr;
  MilitaryActionManager* clock = nullptr;
  MilitaryActionData& m = PlayerData::Instance()->MilActitonData;
};

TEST_F(MilitaryClock, ASigningPhaseWithNoTimeLeftStartsInTheSameFrame) {
  wall->utc += 40;
  // No frame is stepped here, so the change to the next phase happens inside Init.
  Info(MILITARY_ACTION_STATUS_SIGNING, 0);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_STARTED);
  EXPECT_EQ(m.remainSecond, kStarted);
  EXPECT_EQ(m.stateChangeTime, static_cast<int64_t>(kLogin + 40));
  EXPECT_TRUE(clock->Counting());
}

TEST_F(MilitaryClock, PhasesFollowEachOtherOnRealTime) {
  Info(MILITARY_ACTION_STATUS_WAITING, 10);
  // The count stands at 9.501 s of 10, and the next Pass takes it to about 10.1.
  Pass(9.5);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_WAITING);
  EXPECT_EQ(m.remainSecond, 10) << "the count never writes the time left while it runs";
  // Moves the stamp and not the count: the new phase is stamped 600 s after login although only
  // about 10 s were counted.
  wall->utc += 600;
  Pass(0.6);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_SIGNING);
  EXPECT_EQ(m.remainSecond, kSigning);
  EXPECT_EQ(m.stateChangeTime, static_cast<int64_t>(kLogin + 600));

  // The wall clock stays put for these three days, yet the phase ends.
  Pass(kSigning);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_STARTED);
  EXPECT_EQ(m.remainSecond, kStarted);
  EXPECT_FALSE(m.canGetAward);

  Pass(kStarted);
  EXPECT_TRUE(m.canGetAward) << "a finished action leaves its reward waiting";
  // After a started phase the cycle goes back to signing, not to waiting.
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_SIGNING);
  EXPECT_EQ(m.remainSecond, kSigning);
}

TEST_F(MilitaryClock, APausedGameDoesNotHoldTheCount) {
  eng::Time::SetTimeScale(0);
  Info(MILITARY_ACTION_STATUS_STARTED, 5);
  // Game time is frozen, so only a count on real time can end the phase here.
  Pass(5);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_SIGNING);
  eng::Time::SetTimeScale(1);
}

TEST_F(MilitaryClock, AnUnknownPhaseStartsNoCountAndStopsARunningOne) {
  // Zero time left moves a signing phase on at once, but an unknown phase stays as it is.
  Info(MILITARY_ACTION_STATUS_UNKNOWN, 0);
  EXPECT_FALSE(clock->Counting());
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_UNKNOWN);
  Info(MILITARY_ACTION_STATUS_SIGNING, 10);
  Info(MILITARY_ACTION_STATUS_UNKNOWN, 0);
  // Twice the 10 s of the signing count, which would have ended by now had it survived.
  Pass(20);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_UNKNOWN);
}

TEST_F(MilitaryClock, ALaterStateReplacesTheCountOfAnEarlierOne) {
  Info(MILITARY_ACTION_STATUS_SIGNING, 10);
  Pass(5);
  Info(MILITARY_ACTION_STATUS_WAITING, 100);
  // About 11 s since the signing count began, enough to end it, but only 6 of the 100 s of
  // waiting.
  Pass(6);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_WAITING) << "the older signing count must not end it";
  EXPECT_EQ(m.remainSecond, 100);
  Pass(95);
  EXPECT_EQ(m.militaryActstatus, MILITARY_ACTION_STATUS_SIGNING);
}

TEST_F(MilitaryClock, TheWaitingPhaseForgetsTheGroupChatEachTime) {
  ChatManager* chat = Globals::MChatManager;
  ASSERT_NE(chat, nullptr);
  const std::filesystem::path dir = data.Path() / "42" / "Chat";
  std::filesystem::create_directories(dir);
  chat->ChatPath = dir.string();
  chat->MAChatPath = (dir / "ma").string();
  chat->FriendListPath = (dir / "firends").string();
  // The second round goes from waiting to waiting, so the clearing must happen on each Init and
  // not just when the phase changes. File and memory are filled again because the first round
  // emptied them.
  for (int round = 0; round < 2; ++round) {
    data.Write("42/Chat/ma", "records");
    data.Write("42/Chat/firends", "friends");
    chat->CurrentMAChatData.HasNew = true;
    chat->CurrentMAChatData.Loaded = true;
    chat->CurrentMAChatData.Messages.push_back({7, "Ann", "hi", 1});
    // With 100 s left the phase cannot move on before the checks.
    Info(MILITARY_ACTION_STATUS_WAITING, 100);
    EXPECT_FALSE(std::filesystem::exists(dir / "ma")) << "round " << round;
    EXPECT_TRUE(std::filesystem::exists(dir / "firends")) << "only the group chat goes";
    EXPECT_FALSE(chat->CurrentMAChatData.HasNew);
    EXPECT_FALSE(chat->CurrentMAChatData.Loaded);
    EXPECT_TRUE(chat->CurrentMAChatData.Messages.empty());
  }
}

TEST_F(MilitaryClock, BeforeTheChatStoreIsBoundTheAccountsGroupChatIsFound) {
  // No chat path is set here, so the file has to be found from the account id: 42 gives 42/Chat/ma
  // under the data folder.
  PlayerData::Instance()->BasicData.ID = 42;
  data.Write("42/Chat/ma", "records");
  Info(MILITARY_ACTION_STATUS_WAITING, 100);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "42" / "Chat" / "ma"));

  // Other phases leave the records alone.
  data.Write("42/Chat/ma", "records");
  Info(MILITARY_ACTION_STATUS_SIGNING, 100);
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "42" / "Chat" / "ma"));
}

}  // namespace

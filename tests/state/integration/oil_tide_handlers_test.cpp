// The oil well of the login, and the dead-tide poll that follows the
// login's dead-tide state, over the scripted game server's real socket.
#include <gmock/gmock.h>

#include <atomic>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"
#include "world/DeadTideManager.h"

namespace {

using mftest::Bytes;
using mftest::Frame;

class OilTideHandlers : public mftest::LoginFlowTest {
 protected:
  // The manager must be in place before a test logs in, because the dead-tide state arrives during
  // the login. The request handler counts only id 41, the poll for that state.
  OilTideHandlers() {
    Globals::MDeadTideManager = holder->AddComponent<DeadTideManager>();
    game.OnRequest([this](mftest::ServerConnection&, const mftest::ClientFrame& f) {
      if (f.id == 41) ++stateRequests;
    });
  }

  // Atomic because the server's request handler raises it while the test body polls it.
  std::atomic<int> stateRequests{0};
};

TEST_F(OilTideHandlers, TheWellOfTheLoginIsRebuiltFromItsLayers) {
  Bytes info;
  info.u16(1).u8(1).u8(0).u8(0).u8(2);
  info.i32(400).i32(600).i32(0).i32(0).i32(0).i32(30);
  info.i64(1700000050).i32(0).f32(10.0f).f32(20.0f);
  // Four layers follow the count. The expected oil of 42 is 30 + 12, so 0x8005, with its top bit
  // set, adds nothing, and the four layers come back as two well parts, at 200 and 400.
  info.u16(4).u16(0).u16(30).u16(0x8005).u16(12);
  LogInWith({Frame(16434, info)});
  const WellData& well = PlayerData::Instance()->OilWellData;
  ASSERT_EQ(well.well.size(), 2u);
  EXPECT_EQ(well.well[0].depth, 200);
  EXPECT_EQ(well.well[1].depth, 400);
  EXPECT_EQ(well.OilGet, 42);
  EXPECT_EQ(well.TimeCost, 1200);
  EXPECT_EQ(well.StartDigTime, 1700000050);
  EXPECT_EQ(well.KeepDigTime, 1800);
}

TEST_F(OilTideHandlers, ASafeTideWhoseTimeHasRunOutIsAskedForAgain) {
  // Server time 600 s after the tide's base (1700000000), its keep time.
  LogInWith({Frame(16394, Bytes().i64(1700000600))});
  EXPECT_TRUE(Until([this] { return stateRequests.load() == 1; })) << "no state request";
  // Once the time is up the manager stops checking, which fits the single request expected above.
  EXPECT_FALSE(Globals::MDeadTideManager->IsChecking());
}

TEST_F(OilTideHandlers, ASafeTideStillRunningWaits) {
  // Only 10 of the 600 seconds have passed, so the countdown must still be running.
  LogInWith({Frame(16394, Bytes().i64(1700000010))});
  EXPECT_TRUE(Globals::MDeadTideManager->IsChecking());
  // Extra frames give a premature request the chance to show up before the count is checked.
  Frames(10, 0.1);
  EXPECT_EQ(stateRequests.load(), 0);
}

}  // namespace

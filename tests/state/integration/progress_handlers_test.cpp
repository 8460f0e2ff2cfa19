// Aircraft, military action and handbook pushed by the scripted game server
// over a real socket during the login.
#include <gmock/gmock.h>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "net/GSNetMgr.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"
#include "world/MilitaryActionManager.h"

namespace {

using mftest::Bytes;

class ProgressPushes : public mftest::LoginFlowTest {
 protected:
  ProgressPushes() {
    clock = holder->AddComponent<MilitaryActionManager>();
    Globals::MMilitaryActionManager = clock;
  }

  MilitaryActionManager* clock = nullptr;
};

TEST_F(ProgressPushes, TheLoginPushesFillAircraftActionAndHandbook) {
  // 16499: the helicopter at level 4 with 500 fuel.
  const mftest::ByteVec planes = mftest::Frame(16499, Bytes().u16(1).i32(1).u16(4).i32(500));
  // 16504: signed up, signing phase, an hour left.
  const mftest::ByteVec action = mftest::Frame(16504, Bytes().u8(1).u8(2).i32(3600).u8(0));
  // 16496: two zombie kinds, new entries.
  const mftest::ByteVec handbook =
      mftest::Frame(16496, Bytes().u16(2).u8(1).raw({0x11, 0x27, 0, 0}).raw({0xFE, 0xFF, 0, 0}));
  LogInWith({planes, action, handbook});

  PlayerData& p = *PlayerData::Instance();
  ASSERT_EQ(p.AirportData.Planes.size(), 1u);
  EXPECT_EQ(p.AirportData.Planes.at(1).Level, 4);
  EXPECT_EQ(p.AirportData.Planes.at(1).MaxOIl, 500);
  EXPECT_TRUE(p.MilActitonData.isApply);
  EXPECT_EQ(p.MilActitonData.militaryActstatus, 2);
  EXPECT_EQ(p.MilActitonData.remainSecond, 3600);
  EXPECT_TRUE(clock->Counting());
  EXPECT_TRUE(p.ZombieAltData.HasNewZombie);
  EXPECT_THAT(p.ZombieAltData.ZombiesIdData, ::testing::ElementsAre(10001, -2));
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

}  // namespace

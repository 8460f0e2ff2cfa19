// Formations, the points and the tutorial progress pushed during a real
// loopback login: the tutorial step comes out of the server's step, the
// device's step and the state of the first gathering point together.
#include <gmock/gmock.h>

#include "config/DataTableManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"

namespace {

using ::testing::ElementsAre;

class MapFlow : public mftest::LoginFlowTest {
 protected:
  MapFlow() {
  }

};

TEST_F(MapFlow, AGatheringFirstPointMovesTheTutorialPastItsLesson) {
  mftest::Bytes formation;
  formation.u16(1).i32(1001).i32(0).i32(1003).i32(0).i32(0).i32(0).u8(0).u8(0);
  // Point 3000017 gathering since 5000: status 5, gather start at record
  // offset 102.
  mftest::Bytes list;
  list.u16(1).i32(3000017).u8(2).u8(5).u8(0).f32(0).i32(0).i64(0).i32(0).i32(0).i32(0).i64(0).i32(0).u16(1);
  list.i64(0).i32(0).i32(0).u8(0).i64(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
  list.i64(5000).i32(600).i32(80).i32(0).i32(0).i64(0).i32(0);
  mftest::Bytes guide;
  guide.u16(0).u16(1100).text(64, "01");
  LogInWith({mftest::Frame(16390, formation), mftest::Frame(16393, list), mftest::Frame(16464, guide),
             mftest::Frame(16414, mftest::Bytes().f32(12.0f).i32(70))});

  PlayerData& player = *PlayerData::Instance();
  EXPECT_THAT(player.Teams[0], ElementsAre(1001, 0, 1003, 0, 0));
  EXPECT_TRUE(player.ResourcePointDic.at(3000017).isGathering());
  EXPECT_EQ(player.Guidance.CurrentTrunkStep, 101300);
  EXPECT_FALSE(player.Guidance.BranchRecord.at(0));
  EXPECT_TRUE(player.Guidance.BranchRecord.at(1));
  EXPECT_FLOAT_EQ(player.BasicData.HungryVal(), 12.0f);
  EXPECT_EQ(player.BasicData.Food(), 70);
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

}  // namespace

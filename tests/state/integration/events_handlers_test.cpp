// Random events, radio messages and achievements pushed by the scripted game
// server over a real socket during the login: the id table, the decoding of
// the encrypted connection's frames and the handlers all take part.
#include <gmock/gmock.h>

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "net/GSNetMgr.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"
#include "world/RadioManager.h"

namespace {

using mftest::Bytes;

class EventPushes : public mftest::LoginFlowTest {
 protected:
  EventPushes() {
    radio = Globals::MRadioManager.Get();
    radio->Init();
  }

  RadioManager* radio = nullptr;
};

TEST_F(EventPushes, TheLoginPushesFillEventsRadioAndAchievements) {
  // 16453: two events, the second outside the map area.
  const mftest::ByteVec events = mftest::Frame(
      16453, Bytes().u16(2).i32(2).u8(1).f32(10).f32(20).i32(3).u8(1).f32(-3000).f32(300));
  // 16474: a read kind-1 message with a title, then a new kind-2 one without.
  const mftest::ByteVec radioMsgs = mftest::Frame(16474, Bytes()
                                                             .u16(2)
                                                             .i32(70).u16(1).u8(0).i64(1700000000).u16(1).i32(3000005)
                                                             .str16("Help!").text(64, "Call")
                                                             .i32(71).u16(2).u8(1).i64(1700000500).u16(0).str16(""));
  // 16480: one achievement taken.
  const mftest::ByteVec achievements = mftest::Frame(16480, Bytes().u16(1).i32(1001).i32(10).u8(1));
  // 16475: kind 2 muted.
  const mftest::ByteVec muted = mftest::Frame(16475, Bytes().u16(1).u16(1).u16(2));
  LogInWith({events, radioMsgs, achievements, muted});

  PlayerData& p = *PlayerData::Instance();
  ASSERT_EQ(p.RandomEventData.RdmEvts.size(), 2u);
  EXPECT_EQ(p.RandomEventData.RdmEvts.at(2).BattleField, 3000005);
  EXPECT_FLOAT_EQ(p.RandomEventData.RdmEvts.at(3).eventLocation.x, -2356);
  EXPECT_FLOAT_EQ(p.RandomEventData.RdmEvts.at(3).eventLocation.y, 207);

  ASSERT_EQ(radio->AllRadioMsg.size(), 2u);
  EXPECT_EQ(radio->AllRadioMsg.at(70).Tilte, "Call");
  EXPECT_EQ(radio->AllRadioMsg.at(70).Des, "Help!");
  EXPECT_THAT(radio->AllRadioMsg.at(70).Params, ::testing::ElementsAre(3000005));
  EXPECT_FALSE(radio->AllRadioMsg.at(71).HasRead);
  EXPECT_FALSE(radio->HasNew()) << "the only unread message is of the muted kind";

  EXPECT_TRUE(p.Achievement.AchivementInID.at(1001)->HasGet);
  EXPECT_EQ(p.Achievement.Morale, 10);
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

}  // namespace

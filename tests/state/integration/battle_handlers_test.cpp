// The support planes and the wave plan of a battle, and the endless mode,
// pushed by the scripted game server over a real socket during the login.
#include <gmock/gmock.h>

#include <any>
#include <memory>

#include "state/AirplaneData.h"
#include "state/NormalStageData.h"
#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"

namespace {

using mftest::Bytes;
using mftest::Frame;

// Keeps the arguments of every battle start raised during a login, so a test can check both how
// many there were and what they carried.
class BattleHandlers : public mftest::LoginFlowTest {
 protected:
  BattleHandlers() {
    // The receiver is a shared instance that outlives a test. Clearing the planes here and again
    // in the destructor keeps those of one test from joining the wave plan of another.
    NetReceiver::Instance()->airplane = nullptr;
    sub = EventManager::Subscribe(EventNames::Battle::Start);
    sub->Handler([this](const EventArgs& args) { starts.push_back(args); });
  }
  ~BattleHandlers() override { NetReceiver::Instance()->airplane = nullptr; }

  std::shared_ptr<ISubscriber> sub;
  std::vector<EventArgs> starts;
};

TEST_F(BattleHandlers, PlanesAndWavePlanArriveAsOneBattleStart) {
  // 16438: one transporter with one crate of item 4 three times.
  Bytes crates;
  // The last two values are the item and how often it is dropped.
  crates.u8(1).u8(0).u8(0).u8(1).u8(0).u8(1).u16(4).u8(3);
  // 16437: two waves of two and one zombies, one hero-1008 list.
  Bytes plan;
  plan.u16(2).u16(1);
  plan.u16(1).u16(1000).u16(2);
  plan.u16(0).u16(250).i32(501).f32(9.0f).u8(1).u8(1).i32(4).i32(5);
  plan.u16(1).u16(250).i32(502).f32(4.0f).u8(2).u8(0);
  plan.u16(2).u16(500).u16(1);
  plan.u16(0).u16(0).i32(503).f32(0.0f).u8(3).u8(0);
  plan.u16(1).i32(3).i32(20);
  // The planes are sent before the plan. The two pushes together must raise one event carrying
  // both.
  LogInWith({Frame(16438, crates), Frame(16437, plan)});
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(starts[0].size(), 2u);
  auto stage = std::any_cast<std::shared_ptr<NormalStageData>>(starts[0][0]);
  auto planes = std::any_cast<std::shared_ptr<AirplaneData>>(starts[0][1]);
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(planes, nullptr);
  EXPECT_EQ(stage->MonsterNum, 3);
  // Zombie 502 was sent second but comes first in its wave: the one sent with 4.0 precedes the one
  // sent with 9.0. Do not index by the order of sending.
  EXPECT_EQ(stage->allMonster.monsterWaves[0].monsters[0].monterID, 502);
  EXPECT_EQ(stage->allMonster.monsterWaves[1].monsters[0].monterNum, 2);
  // Index 1 is therefore 501, the one sent with a drop.
  EXPECT_EQ(stage->allMonster.monsterWaves[0].monsters[1].DropItem.size(), 1u);
  EXPECT_EQ(stage->Hero1008Skill, 1);
  // The times in the plan add up to 1000 + 250 + 250 + 500 + 0 = 2000, which is expected here as
  // 2.0.
  EXPECT_FLOAT_EQ(stage->allTime(), 2.0f);
  ASSERT_EQ(planes->PlaneList.size(), 1u);
  // A crate does not keep a count; the item id is repeated once per piece.
  EXPECT_EQ(planes->PlaneList[0].parachuteList[0].dropID, (std::vector<int32_t>{4, 4, 4}));
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

TEST_F(BattleHandlers, TheEndlessRecordOfTheLoginIsStored) {
  Bytes record;
  record.u16(1).i32(12).i32(8).i32(40).i32(33).i32(2);
  // These are the bytes of a float, lowest first: 0x3FC00000 is 1.5, the value expected in
  // paraInc.
  record.raw({0x00, 0x00, 0xC0, 0x3F});
  record.i64(1700000300).i32(900).i32(3);
  LogInWith({Frame(16436, record)});
  const UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  EXPECT_FLOAT_EQ(u.paraInc, 1.5f);
  EXPECT_EQ(u.bestKilling, 40);
  EXPECT_EQ(u.AllSafeTime, 900);
}

}  // namespace

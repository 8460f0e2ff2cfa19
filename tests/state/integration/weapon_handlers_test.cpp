// Weapon strengthening replies, pushed by the scripted game server over a
// real socket during the login, so the id table, the decoding and the
// handler all take part.
#include <gmock/gmock.h>

#include <any>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "net/GSNetMgr.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"

namespace {

// 16397: result, mercenary, weapon (32-bit each), weapon level (16-bit).
mftest::ByteVec StrengthenReply(int32_t result, int32_t mercenary, int32_t weapon, uint16_t level) {
  // Three 32-bit fields and a 16-bit level follow the message id. The chained writes fix the wire
  // order, so swapping two of them would still build a frame but with the wrong meaning.
  return mftest::Frame(16397, mftest::Bytes().i32(result).i32(mercenary).i32(weapon).u16(level));
}

// The mercenary and the subscription must exist before LogInWith runs, because the scripted reply
// arrives during the login itself. Afterwards a test compares the stored weapon level with the
// events gathered in calls.
class WeaponHandlers : public mftest::LoginFlowTest {
 protected:
  WeaponHandlers() {
    MercenaryData m;
    m.ID = 1001;
    m.weapon = std::make_shared<WeaponData>(101, 1);  // Attack 12, plus 3 per level
    PlayerData::Instance()->MercenaryDic.insert_or_assign(1001, m);
    sub = EventManager::Subscribe(EventNames::Mercenary::StrengthenWeapon);
    sub->Handler([this](const EventArgs& args) { calls.push_back(args); });
  }
  int32_t Level() const { return PlayerData::Instance()->MercenaryDic.at(1001).weapon->Level; }

  std::shared_ptr<ISubscriber> sub;
  std::vector<EventArgs> calls;
};

TEST_F(WeaponHandlers, SuccessSetsTheLevelAndReportsTheAttackGain) {
  LogInWith(StrengthenReply(0, 1001, 101, 2));
  EXPECT_EQ(Level(), 2);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2u);
  EXPECT_TRUE(std::any_cast<bool>(calls[0][0]));
  // Going from level 1 to level 2 is one step of 3 attack, so the event carries the gain 3 and not
  // the new attack of 15.
  EXPECT_EQ(std::any_cast<int32_t>(calls[0][1]), 3);
}

TEST_F(WeaponHandlers, ALostStrengtheningReportsFalseAndIsNotLogged) {
  // The reply names level 4 although the attempt was lost, so a handler that copied the level
  // before looking at the result would fail the next check.
  LogInWith(StrengthenReply(0x0205, 1001, 101, 4));
  EXPECT_EQ(Level(), 1);
  ASSERT_EQ(calls.size(), 1u);
  // A lost attempt sends the bool alone. A listener has to test it before reading a gain at index
  // 1.
  ASSERT_EQ(calls[0].size(), 1u);
  EXPECT_FALSE(std::any_cast<bool>(calls[0][0]));
  EXPECT_FALSE(log->Contains("0205"));
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

TEST_F(WeaponHandlers, AnotherErrorIsLoggedAndChangesNothing) {
  // Announced ahead of the login, since the error is logged while LogInWith is running.
  ExpectError("0202");
  LogInWith(StrengthenReply(0x0202, 1001, 101, 4));
  EXPECT_EQ(Level(), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log->Contains("0202"));
}

}  // namespace

// Weapon replies handed to the game-server dispatch as bytes.
#include <gmock/gmock.h>

#include <any>

#include "core/EventNames.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"

namespace {

// Gives each test one mercenary, 1001, whose weapon 101 starts at level 1, so a reply naming
// another id has no target.
class WeaponReplies : public mftest::HandlerTest {
 protected:
  WeaponReplies() {
    MercenaryData m;
    m.ID = 1001;
    m.weapon = std::make_shared<WeaponData>(101, 1);
    PlayerData::Instance()->MercenaryDic.insert_or_assign(1001, m);
    Record(EventNames::Mercenary::StrengthenWeapon);
  }
};

TEST_F(WeaponReplies, AReplyForAMercenaryNotHeldIsLoggedAndNotified) {
  // The second number is the mercenary id: 2002 is not in the dictionary, so level 3 must land
  // nowhere and the weapon of 1001 stays at 1.
  Push(16397, mftest::Bytes().i32(0).i32(2002).i32(101).u16(3));
  EXPECT_EQ(PlayerData::Instance()->MercenaryDic.at(1001).weapon->Level, 1);
  EXPECT_TRUE(Events(EventNames::Mercenary::StrengthenWeapon).empty());
  EXPECT_TRUE(log->Contains("OnStrengthenWeapon: no mercenary 2002"));
}

TEST_F(WeaponReplies, ALevelAboveTheMaximumIsCapped) {
  // 60000 still fits the u16 field, so the reader passes it on whole and the cap is what gets
  // tested. A capped level still raises the event once.
  Push(16397, mftest::Bytes().i32(0).i32(1001).i32(101).u16(60000));
  EXPECT_EQ(PlayerData::Instance()->MercenaryDic.at(1001).weapon->Level, WeaponData::kMaxLevel);
  ASSERT_EQ(Events(EventNames::Mercenary::StrengthenWeapon).size(), 1u);
}

}  // namespace

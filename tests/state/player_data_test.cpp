// The player model singleton, its basic values and the game constants.
#include <gmock/gmock.h>

#include <functional>

#include "state/PlayerData.h"

namespace {

// Checks the shared player model from three sides: dropping it gives an empty successor, the
// resource setters turn negative input into zero, and the constants it carries have exact values.
// Tests on this fixture work on one process-wide instance, so the destructor drops it and nothing
// a test writes reaches the next one. The clamp tests use a local PlayerBasicData and need no such
// cleanup.
class PlayerDataTest : public ::testing::Test {
 protected:
  ~PlayerDataTest() override { PlayerData::RestData(); }
};

TEST_F(PlayerDataTest, RestDataDropsTheModelAndTheNextInstanceIsEmpty) {
  PlayerData* first = PlayerData::Instance();
  EXPECT_EQ(PlayerData::Instance(), first);
  first->BasicData.ID = 42;
  first->BasicData.Money(900);
  // The model is fetched again after this call because the first pointer belongs to the dropped
  // one. The two addresses are not compared, since an allocator may hand out the same one twice.
  PlayerData::RestData();
  PlayerData* second = PlayerData::Instance();
  EXPECT_EQ(second->BasicData.ID, 0u);
  EXPECT_EQ(second->BasicData.Money(), 0);
}

struct ClampCase {
  const char* field;
  // The setter takes 32 bits and the getter returns 64, so that 64-bit Money fits the same case
  // type as the narrower fields.
  std::function<void(PlayerBasicData&, int32_t)> set;
  std::function<int64_t(const PlayerBasicData&)> get;
};

class ClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampTest, NegativeValuesBecomeZero) {
  PlayerBasicData d;
  GetParam().set(d, 250);
  EXPECT_EQ(GetParam().get(d), 250);
  // The 250 stored before makes the clamp visible: a setter that merely ignored -1 would still
  // return 250.
  GetParam().set(d, -1);
  EXPECT_EQ(GetParam().get(d), 0);
  GetParam().set(d, 0);
  EXPECT_EQ(GetParam().get(d), 0);
}

// CLAMP(Oil) becomes {"Oil", d.Oil(v), d.Oil()}: one token gives the test name, the setter and the
// getter.
#define CLAMP(F)                                                                                                  \
  ClampCase {                                                                                                     \
#F, [](PlayerBasicData & d, int32_t v) { d.F(v); }, [](const PlayerBasicData& d) -> int64_t { return d.F(); } \
  }
INSTANTIATE_TEST_SUITE_P(Resources, ClampTest,
                         ::testing::Values(CLAMP(Money), CLAMP(Oil), CLAMP(Food), CLAMP(Bullets), CLAMP(PlaneOil),
                                           CLAMP(People)),
                         [](const auto& info) { return std::string(info.param.field); });
#undef CLAMP

TEST(PlayerBasicDataTest, MoneyIsSixtyFourBit) {
  PlayerBasicData d;
  // The low 32 bits of 5 << 40 are all zero, so a value cut to 32 bits would read back as 0.
  d.Money(int64_t{5} << 40);
  EXPECT_EQ(d.Money(), int64_t{5} << 40);
  d.Money(INT64_MIN);
  EXPECT_EQ(d.Money(), 0);
}

TEST_F(PlayerDataTest, TheModelCarriesTheGameConstants) {
  const DataDefine& c = PlayerData::Instance()->DataReadOnly;
  EXPECT_EQ(c.BuildingMaterial, 101);
  EXPECT_EQ(c.FirstAidKit, 1101);
  EXPECT_EQ(c.TransMed, 406);
  EXPECT_EQ(c.MaxBodyLevel, 10);
  EXPECT_EQ(c.MaxBuilingLevel, 10);
  EXPECT_EQ(c.MaxWeaponLv, 5);
  EXPECT_EQ(c.MaxHeadShotLevel, 10);
  EXPECT_EQ(c.MaxMapPiece, 12);
  EXPECT_EQ(c.Body2Med, (std::map<int32_t, int32_t>{{1, 401}, {2, 402}, {3, 403}, {4, 404}, {5, 405}}));
  EXPECT_EQ(c.Body2Med.count(0) + c.Body2Med.count(6), 0u) << "no medicine outside levels 1 to 5";
  EXPECT_EQ(c.Location2Item, (std::map<uint8_t, int32_t>{{2, 302}, {3, 301}}));
  EXPECT_EQ(c.BigDrop, 10);
  EXPECT_EQ(c.BullionID, 1000);
  EXPECT_EQ(c.PlanRemouldMaterial, 1401);
  EXPECT_EQ(c.PlanRemouldCount, 1);
  EXPECT_EQ(c.ResourceBoxID, 1501);
  EXPECT_EQ(c.GiftBoxID, 1309);
  EXPECT_EQ(c.ResourceBoxClientLimit, 99);
}

}  // namespace

// Compact list texts: weighted picks, drop lists, amounts and spawn strings.
#include <gmock/gmock.h>

#include "core/RandomHelper.h"
#include "support/HolderFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class RandomHelperTest : public mftest::HolderTest {};

std::vector<std::pair<int, int>> Entries(const OrderedMap<int32_t, int32_t>& m) {
  std::vector<std::pair<int, int>> out;
  for (const auto& [k, v] : m) out.emplace_back(k, v);
  return out;
}

TEST_F(RandomHelperTest, DropListsFromTheirCases) {
  struct Case {
    const char* text;
    std::deque<uint32_t> draws;
    std::vector<std::pair<int, int>> drops;
  };
  const Case cases[] = {
      // Chance 10000 always gives; three draws of the only entry.
      {"101,2,1_10000_3", {9999, 0, 0, 0}, {{101, 6}}},
      // Weight 5 of 10 each: r = 4 picks "nothing", r = 5 picks item 101.
      {"0,1,5;101,2,5_10000_1", {0, 4}, {}},
      {"0,1,5;101,2,5_10000_1", {0, 5}, {{101, 2}}},
      // Chance 0 never gives and draws no entry.
      {"101,2,1_0_3", {0}, {}},
      // The chance roll must be below the chance.
      {"101,2,1_5000_1", {5000}, {}},
      {"101,2,1_5000_1", {4999, 0}, {{101, 2}}},
      // Two groups naming the same id add up, in the order first drawn.
      {"7,1,1_10000_1|101,4,1;7,3,1_10000_2", {0, 0, 0, 0, 1}, {{7, 4}, {101, 4}}},
  };
  for (const auto& c : cases) {
    ScriptRandom(c.draws);
    EXPECT_EQ(Entries(RandomHelper::GetDropList(c.text)), c.drops) << c.text;
  }
  auto* r = ScriptRandom({0});
  RandomHelper::GetDropList("101,2,1_0_3");
  EXPECT_EQ(r->draws, 1);  // the chance roll only
}

TEST_F(RandomHelperTest, WeightedPicksWalkTheRunningSum) {
  ScriptRandom({0, 1, 3, 6});
  EXPECT_EQ(RandomHelper::GetWightItem("10,1;20,0;30,3"), 10);  // r 0
  EXPECT_EQ(RandomHelper::GetWightItem("10,1;20,0;30,3"), 30);  // r 1: weight 0 is never chosen
  EXPECT_EQ(RandomHelper::GetRandomItem("2001:3_2002:4").id, 2002);  // r 3
  EXPECT_EQ(RandomHelper::GetRandomItem("2001:3_2002:4").id, 2002);  // r 6
  EXPECT_EQ(RandomHelper::GetRandomItem("2001:3_2002:4").configName, "");
}

TEST_F(RandomHelperTest, AmountsAreDiceRollsPlusAConstant) {
  ScriptRandom({0, 5});  // dice 1..6: 1 and 6
  EXPECT_EQ(RandomHelper::FormatDropAmount("2,7,1"), 8);
  ScriptRandom({});
  EXPECT_EQ(RandomHelper::FormatDropAmount("3,1,4"), 7);  // m <= 1: every die is 1
}

TEST_F(RandomHelperTest, SpawnStrings) {
  ScriptRandom({0, 0, 60});
  const auto group = RandomHelper::GetMonsterGroup("5_(2001:1)_7|12_(2001:50_2002:50)_34");
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(group[0].time, 5);
  EXPECT_EQ(group[0].monterID, 2001);
  EXPECT_EQ(group[0].path, 7);
  EXPECT_FLOAT_EQ(group[0].x, 0);
  EXPECT_EQ(group[1].time, 12);
  EXPECT_EQ(group[1].monterID, 2001);
  EXPECT_EQ(group[1].path, 3);  // one digit only
  EXPECT_TRUE(RandomHelper::GetMonsterGroup("").empty());

  const auto init = RandomHelper::GetInitMonsterGroup("(1.5:3)_(2001:100)|(-2:1)_(7:1)");
  ASSERT_EQ(init.size(), 2u);
  EXPECT_FLOAT_EQ(init[0].x, 1.5f);
  EXPECT_EQ(init[0].path, 3);
  EXPECT_EQ(init[0].monterID, 2001);
  EXPECT_EQ(init[0].time, 0);
  EXPECT_FLOAT_EQ(init[1].x, -2.0f);
  EXPECT_TRUE(RandomHelper::GetInitMonsterGroup("").empty());
}

TEST_F(RandomHelperTest, BadInputFailsTheCall) {
  for (const char* text : {"101,2_10000_1", "101,2,0_10000_1", "x,1,1_10000_1", "101,2,1_10000", "101,2,1_ab_1"})
    EXPECT_THROW(RandomHelper::GetDropList(text), std::invalid_argument) << text;
  EXPECT_THROW(RandomHelper::GetWightItem("1,0;2,0"), std::invalid_argument);
  EXPECT_THROW(RandomHelper::GetWightItem("1,1;"), std::invalid_argument);
  EXPECT_THROW(RandomHelper::FormatDropAmount("2,7"), std::invalid_argument);
  for (const char* text : {"5_(2001:1)_", "5(2001:1)7", "5_2001:1_7", "x_(2001:1)_7", "5_(2001:1)_7|"})
    EXPECT_THROW(RandomHelper::GetMonsterGroup(text), std::invalid_argument) << text;
}

TEST_F(RandomHelperTest, PlainDrawsAndTheSeed) {
  ScriptRandom({7});
  EXPECT_EQ(RandomHelper::Random(10, 20), 17);
  EXPECT_EQ(RandomHelper::Random(5, 5), 5);
  Frames(3);
  EXPECT_EQ(RandomHelper::GetRandomSeed(), 3);
}

}  // namespace

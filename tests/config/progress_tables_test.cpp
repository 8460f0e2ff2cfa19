// Achievements and their groups and thresholds, sign-in prizes, rankings and
// military-action rewards.
#include <gmock/gmock.h>

#include "config/AchievementConfig.h"
#include "config/AchievementConfigConfig.h"
#include "config/AchievementGroupConfig.h"
#include "config/MilitaryRewardConfig.h"
#include "config/RankingConfig.h"
#include "config/SignUpConfig.h"
#include "core/RandomHelper.h"
#include "support/TableFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Pair;

// Checks how six progress tables turn XML rows into fields, and what their lookups then answer.
// `Shipped` gives a table as the pack holds it, while `Load` parses inline XML, so a test can set
// up rows the pack doesn't have. `LoadError` takes XML that must be refused and returns the
// message, which has to name the row or column at fault; `Registered` then shows what the failed
// load left in the table. Log counts build up over a test, so they are read before any further
// load.
class ProgressTablesTest : public mftest::TableTest {};

TEST_F(ProgressTablesTest, ShippedAchievementsReadEveryColumn) {
  const auto* achievements = Shipped<AchievementConfig>();
  const auto* cleaner = achievements->GetConfigElementByID(1002);
  ASSERT_TRUE(cleaner);
  EXPECT_EQ(cleaner->Desc, "Kill 50 zombies.");
  EXPECT_EQ(cleaner->Name, "Cleaner");
  EXPECT_EQ(cleaner->Type, 1);
  EXPECT_EQ(cleaner->Level, 2);
  EXPECT_EQ(cleaner->RequireType, 1);
  EXPECT_EQ(cleaner->RequirePara, "50");
  EXPECT_EQ(cleaner->Front, 1001);
  EXPECT_EQ(cleaner->Morale, 10);
  // The condition stays text because its form varies: achievement 1002 holds the single number
  // "50", this one two numbers with a comma between.
  EXPECT_EQ(achievements->GetConfigElementByID(2001)->RequirePara, "3,3000005");
  // The shipped row with an empty condition.
  EXPECT_EQ(achievements->GetConfigElementByID(2002)->RequirePara, "");
  // Row 2002 accounts for the one line, so a second shipped achievement with an empty condition
  // would break this count.
  EXPECT_EQ(log->Count("_achievementObj.RequirePara=null"), 1);
}

TEST_F(ProgressTablesTest, MissingOrEmptyConditionIsLoggedOncePerRowAndLoads) {
  // Holds the columns the three rows share, so they differ in `RequirePara` alone: absent, empty
  // and "4". The first two log a line each, which makes the count of 2 below.
  const std::string rest = " Type=\"1\" Level=\"1\" RequireType=\"2\" Front=\"0\" Morale=\"1\"/>";
  const auto* achievements = Load<AchievementConfig>("<Items><A ID=\"1\"" + rest + "<A ID=\"2\" RequirePara=\"\"" +
                                                     rest + "<A ID=\"3\" RequirePara=\"4\"" + rest + "</Items>");
  EXPECT_EQ(achievements->_dictAchievementObject.size(), 3u);
  EXPECT_EQ(achievements->GetConfigElementByID(1)->RequirePara, "");
  EXPECT_EQ(achievements->GetConfigElementByID(1)->Name, "");
  EXPECT_EQ(log->Count("_achievementObj.RequirePara=null"), 2);

  // 256 is one more than an unsigned byte can hold. The load has to refuse it and name the column,
  // not store a wrapped 0.
  EXPECT_THAT(LoadError<AchievementConfig>("<Items><A ID=\"1\" Type=\"256\" Level=\"1\" RequireType=\"2\" Front=\"0\" "
                                           "Morale=\"1\"/></Items>"),
              HasSubstr("\"Type\""));
  // `Morale` has no default, unlike `Name` and `RequirePara`, which may be left out and then read
  // as empty text.
  EXPECT_THAT(LoadError<AchievementConfig>("<Items><A ID=\"1\" Type=\"1\" Level=\"1\" RequireType=\"2\" Front=\"0\"/></Items>"),
              HasSubstr("\"Morale\" is missing"));
}

// One group row as attribute text, with the outcome expected of it. The values are strings so that
// malformed numbers can be written into the XML unchanged.
struct BonusCase {
  const char* maxLevel;
  const char* bonus;  // null: no attribute
  std::vector<int32_t> levels;  // empty: the load fails
};

// Joins the table helpers of the base fixture with `GetParam()`, so the one test body below runs
// once per `BonusCase`.
class BonusMoraleTest : public ProgressTablesTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusMoraleTest, OneIntegerPerLevelAtMost) {
  const BonusCase& c = GetParam();
  std::string xml = std::string("<Items><G ID=\"4\" Icon=\"i\" MaxLevel=\"") + c.maxLevel + "\"";
  if (c.bonus) xml += std::string(" BonusMorale=\"") + c.bonus + "\"";
  xml += "/></Items>";
  // A refused row must not be stored either, so the registered table stays empty. The test returns
  // here because there is no group left to look up.
  if (c.levels.empty()) {
    EXPECT_THAT(LoadError<AchievementGroupConfig>(xml), HasSubstr("AchievementGroupConfig row 1"));
    EXPECT_TRUE(Registered<AchievementGroupConfig>()->_dictAchievementGroupObject.empty());
    return;
  }
  const auto* group = Load<AchievementGroupConfig>(xml)->GetConfigElementByID(4);
  ASSERT_TRUE(group);
  EXPECT_THAT(group->BonusMorale, ElementsAreArray(c.levels));
  // The list is as long as `MaxLevel` even when the attribute names fewer numbers, so code can
  // index it by level. With "5,10" and 3 levels the last entry is filled with 0.
  EXPECT_EQ(group->BonusMorale.size(), static_cast<size_t>(group->MaxLevel));
}

// Too few numbers are padded and spaces around a number are accepted, but a number too many, an
// empty item, a trailing comma or a word fails the row. Level counts of 0 and -1 fail as well. The
// last case would pass by the padding rule alone, so it shows that a huge `MaxLevel` is refused
// before a list of that length is made.
INSTANTIATE_TEST_SUITE_P(
    Texts, BonusMoraleTest,
    ::testing::Values(BonusCase{"3", "5,10", {5, 10, 0}}, BonusCase{"3", "5,10,15", {5, 10, 15}},
                      BonusCase{"1", " -2 ", {-2}}, BonusCase{"3", "5,10,15,20", {}}, BonusCase{"3", "5,,10", {}},
                      BonusCase{"3", "", {}}, BonusCase{"3", nullptr, {}}, BonusCase{"3", "5,ten", {}},
                      BonusCase{"3", "5,10,", {}}, BonusCase{"0", "", {}}, BonusCase{"-1", "5", {}},
                      BonusCase{"2000000000", "5", {}}));

TEST_F(ProgressTablesTest, ShippedGroupsCarryNameIconAndLevels) {
  const auto* groups = Shipped<AchievementGroupConfig>();
  const auto* hunter = groups->GetConfigElementByID(1);
  ASSERT_TRUE(hunter);
  EXPECT_EQ(hunter->Name, "Zombie hunter");
  EXPECT_EQ(*hunter->Icon, "ach_kills");
  EXPECT_EQ(hunter->MaxLevel, 3);
  EXPECT_THAT(hunter->BonusMorale, ElementsAre(5, 10, 20));
  EXPECT_THAT(groups->GetConfigElementByID(2)->BonusMorale, ElementsAre(5, 10, 0));
}

TEST_F(ProgressTablesTest, CriticalBonusOfTheLastThresholdReached) {
  const auto* thresholds = Load<AchievementConfigConfig>(
      "<Items><C ID=\"1\" Critical=\"1\" Morale=\"0\"/><C ID=\"2\" Critical=\"1.2\" Morale=\"100\"/>"
      "<C ID=\"3\" Critical=\"1.5\" Morale=\"300\"/></Items>");
  // A threshold counts as reached at exactly its `Morale`: 100 to 299 give row 2's 1.2, 99 still
  // has row 1's 1.0 and 300 moves on to 1.5. A morale of -1 is below even the first threshold, 0,
  // so the caller's second argument comes back.
  for (int morale : {100, 150, 299}) EXPECT_FLOAT_EQ(thresholds->GetCriticalByMorale(morale), 1.2f) << morale;
  EXPECT_FLOAT_EQ(thresholds->GetCriticalByMorale(99), 1.0f);
  EXPECT_FLOAT_EQ(thresholds->GetCriticalByMorale(300), 1.5f);
  EXPECT_FLOAT_EQ(thresholds->GetCriticalByMorale(-1, 0.75f), 0.75f);

  const auto* shipped = Shipped<AchievementConfigConfig>();
  EXPECT_FLOAT_EQ(shipped->GetCriticalByMorale(450), 1.25f);
  EXPECT_EQ(shipped->GetConfigElementByID(4)->Morale, 600);
}

TEST_F(ProgressTablesTest, SignInPrizesInFileOrder) {
  const auto* prizes = Shipped<SignUpConfig>();
  std::vector<int32_t> ids;
  for (const auto& [id, row] : prizes->_dictSignUpObject) ids.push_back(id);
  // The match is by position, so a missing row and a changed order both fail. The ids jump from 7
  // to 100, so the number of rows says nothing about the last id.
  EXPECT_THAT(ids, ElementsAre(1, 2, 3, 4, 5, 6, 7, 100));
  const auto* gift = prizes->GetConfigElementByID(100);
  EXPECT_EQ(*gift->RealPrize, "gift box");
  EXPECT_EQ(*gift->Icon, "giftbox");
  EXPECT_EQ(gift->Name, "Monthly gift");
  EXPECT_EQ(gift->Num, 1);
  // A prize without "RealPrize" loads normally.
  EXPECT_FALSE(prizes->GetConfigElementByID(4)->RealPrize.has_value());
  EXPECT_EQ(prizes->GetConfigElementByID(4)->Num, 2);
}

TEST_F(ProgressTablesTest, RankingKindsWithAndWithoutTexts) {
  const auto* kills = Shipped<RankingConfig>()->GetConfigElementByID(2);
  ASSERT_TRUE(kills);
  EXPECT_EQ(kills->Name, "Kills");
  EXPECT_EQ(kills->Desc, "Zombies killed this week.");
  // The table keeps the placeholder as written; putting the number in is left to whoever shows the
  // text.
  EXPECT_EQ(kills->Unit, "{0} kills");
  EXPECT_EQ(kills->Rank, 2);

  // Texts that are absent read as empty strings, while a row without `Rank` fails the load.
  const auto* bare = Load<RankingConfig>("<Items><R ID=\"9\" Rank=\"1\"/></Items>")->GetConfigElementByID(9);
  EXPECT_EQ(bare->Name, "");
  EXPECT_EQ(bare->Desc, "");
  EXPECT_EQ(bare->Unit, "");
  EXPECT_THAT(LoadError<RankingConfig>("<Items><R ID=\"9\"/></Items>"), HasSubstr("\"Rank\" is missing"));
}

TEST_F(ProgressTablesTest, MilitaryRewardIsFoundByItsIdAttributeAndExpandsAsADropList) {
  const auto* rewards = Shipped<MilitaryRewardConfig>();
  const auto* first = rewards->GetElementByID(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Id, 1);
  EXPECT_EQ(first->MaxRank, 1);
  EXPECT_EQ(first->Desc, "Reward for first place");
  // `Reward` is optional, so it must hold a value before it is dereferenced; a row without it
  // loads too, as id 12 below shows. The drops are copied into plain pairs so that the matchers
  // can compare item and amount in order.
  const auto drops = RandomHelper::GetDropList(*first->Reward);
  const std::vector<std::pair<int32_t, int32_t>> items(drops.begin(), drops.end());
  EXPECT_THAT(items, ElementsAre(Pair(1, 5000), Pair(2, 50)));
  EXPECT_EQ(rewards->GetElementByID(5)->MaxRank, 50);

  const auto* loaded = Load<MilitaryRewardConfig>("<Items><M ID=\"12\" MaxRank=\"20\"/></Items>");
  EXPECT_EQ(loaded->GetElementByID(12)->Id, 12);
  EXPECT_FALSE(loaded->GetElementByID(12)->Reward.has_value());
  // Attribute names are case-sensitive: "Id" doesn't stand in for "ID", although the field itself
  // is spelled `Id`.
  EXPECT_THAT(LoadError<MilitaryRewardConfig>("<Items><M Id=\"12\" MaxRank=\"20\"/></Items>"), HasSubstr("\"ID\" is missing"));
}

// A lookup that finds nothing returns null without throwing, so callers have to test the pointer.
// Sign-in id 8 lies in the gap between 7 and 100.
TEST_F(ProgressTablesTest, LookupOfAnAbsentIdGivesNullInEveryTable) {
  EXPECT_EQ(Shipped<AchievementConfig>()->GetConfigElementByID(1), nullptr);
  EXPECT_EQ(Shipped<AchievementGroupConfig>()->GetConfigElementByID(3), nullptr);
  EXPECT_EQ(Shipped<AchievementConfigConfig>()->GetConfigElementByID(0), nullptr);
  EXPECT_EQ(Shipped<SignUpConfig>()->GetConfigElementByID(8), nullptr);
  EXPECT_EQ(Shipped<RankingConfig>()->GetConfigElementByID(4), nullptr);
  EXPECT_EQ(Shipped<MilitaryRewardConfig>()->GetElementByID(6), nullptr);
}

}  // namespace

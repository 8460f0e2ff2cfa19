// The achievement tree built from the shipped sample tables.
#include <gmock/gmock.h>

#include "state/AchivementData.h"
#include "support/HolderFixture.h"

namespace {

class AchievementTest : public mftest::HolderTest {
 protected:
  AchievementTest() {
    // The tables must be loaded first, because InitData builds the tree from them.
    tables->InitDataTable();
    data.InitData();
  }
  // The reference is to the record shared by the tree and the indexes, so a test that changes it
  // changes what FreshData reads. An unknown id throws from at().
  Achivement& A(int32_t id) { return *data.AchivementInID.at(id); }
  AchivementData data;
};

TEST_F(AchievementTest, InitDataBuildsGroupsLevelsAndIndexesOnce) {
  ASSERT_EQ(data.AchivementGroups.size(), 2u);
  const AchivementGroup& kills = data.AchivementGroups.at(1);
  EXPECT_EQ(kills.Type, 1);
  EXPECT_EQ(kills.Level, 0);
  EXPECT_EQ(kills.Icon, "ach_kills");
  ASSERT_EQ(kills.AchivementLevelGroups.size(), 3u);
  EXPECT_EQ(kills.AchivementLevelGroups.at(1).ExtraMorale, 5);
  EXPECT_EQ(kills.AchivementLevelGroups.at(3).ExtraMorale, 20);
  EXPECT_FALSE(kills.isLimit);
  EXPECT_EQ(A(1001).Denominator, 10);
  EXPECT_EQ(A(2001).Denominator, 3) << "the first field of the requirement";
  EXPECT_EQ(A(2002).Denominator, 1) << "an empty requirement";
  EXPECT_EQ(A(1001).Name, "First blood");
  // This index is keyed by type, not by group key. The three records under type 1 and two under
  // type 4 make up the five counted by id below.
  EXPECT_EQ(data.AchivementInType.at(1).size(), 3u);
  EXPECT_EQ(data.AchivementInType.at(4).size(), 2u);
  EXPECT_EQ(data.AchivementInType.at(1)[0].get(), &A(1001)) << "the indexes share the tree's records";

  // A second call must leave the tree alone. Appending again would put two entries in level 1,
  // which holds just one achievement.
  data.InitData();
  EXPECT_EQ(data.AchivementInID.size(), 5u);
  EXPECT_EQ(data.AchivementGroups.at(1).AchivementLevelGroups.at(1).Achivements.size(), 1u);
}

TEST_F(AchievementTest, FreshDataTotalsCompletionAndLevel) {
  data.FreshData();
  EXPECT_EQ(data.Morale, 0);
  EXPECT_FALSE(data.AchivementGroups.at(1).AchivementLevelGroups.at(1).Compelete);
  EXPECT_TRUE(A(1001).isOpen);
  EXPECT_FALSE(A(1002).isOpen);

  // 1001 is the only achievement in level 1, so taking it completes that level and brings in its
  // bonus as well.
  A(1001).HasGet = true;
  data.FreshData();
  EXPECT_EQ(data.Morale, 10) << "5 for the achievement, 5 for completing its level";
  EXPECT_EQ(data.CompelteNum, 1);
  const AchivementGroup& kills = data.AchivementGroups.at(1);
  EXPECT_EQ(kills.GroupMorale, 10);
  EXPECT_EQ(kills.AllCount, 3);
  EXPECT_EQ(kills.CompeleteCount, 1);
  EXPECT_EQ(kills.Level, 1);
  EXPECT_TRUE(A(1002).isOpen) << "its prerequisite is taken";
  EXPECT_FALSE(A(1003).isOpen);

  data.FreshData();
  EXPECT_EQ(data.Morale, 10) << "the level bonus counts once per pass";

  // Undoing the take shows which results are sticky: the group level and the open flags keep their
  // values through a later pass.
  A(1001).HasGet = false;
  data.FreshData();
  EXPECT_EQ(data.AchivementGroups.at(1).Level, 1) << "the group level is never lowered";
  EXPECT_TRUE(A(1002).isOpen) << "openness is never cleared";
}

TEST_F(AchievementTest, NewMarksNeedExactProgressAndAnOpenAchievement) {
  // The goal is met exactly, so only the closed state of 1003 holds the mark back.
  A(1003).Numerator = 200;  // goal reached, prerequisite not taken
  data.FreshData();
  EXPECT_FALSE(data.AchivementGroups.at(1).hasNew);

  A(1001).HasGet = true;
  A(1002).Numerator = 60;  // beyond the goal of 50
  data.FreshData();
  EXPECT_FALSE(data.AchivementGroups.at(1).hasNew) << "only equality counts";

  A(1002).Numerator = 50;
  data.FreshData();
  EXPECT_TRUE(data.AchivementGroups.at(1).hasNew);
  EXPECT_TRUE(data.AchivementGroups.at(1).AchivementLevelGroups.at(2).hasNew);
  EXPECT_FALSE(data.AchivementGroups.at(1).AchivementLevelGroups.at(1).hasNew);
  EXPECT_FALSE(data.AchivementGroups.at(2).hasNew);

  A(1002).HasGet = true;
  // One pass both opens 1003 and marks its level as new, so FreshData must settle openness before
  // it looks for new marks.
  data.FreshData();
  EXPECT_FALSE(data.AchivementGroups.at(1).AchivementLevelGroups.at(2).hasNew) << "a taken achievement is not new";
  EXPECT_TRUE(data.AchivementGroups.at(1).AchivementLevelGroups.at(3).hasNew)
      << "taking 1002 opens 1003, whose goal was already reached";
}

TEST_F(AchievementTest, CriticalFollowsTheHighestThresholdReached) {
  // Thresholds 0, 100, 300, 600 with multipliers 1, 1.1, 1.25, 1.5.
  const std::pair<int32_t, float> cases[] = {{0, 1.0f}, {95, 1.1f}, {445, 1.25f}, {595, 1.5f}, {-10, 1.5f}};
  A(1001).HasGet = true;  // adds the level bonus of 5
  for (const auto& [morale, critical] : cases) {
    // With the bonus of 5 the totals are 5, 100, 450, 600 and -5, so 95 lands exactly on the 100
    // threshold and gets 1.1. The last total reaches no threshold and keeps the 1.5 of the pass
    // before, so the order of the cases matters.
    A(1001).Morale = morale;
    data.FreshData();
    EXPECT_FLOAT_EQ(data.AchivementCritical, critical) << data.Morale;
  }
}

}  // namespace

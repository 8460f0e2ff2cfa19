// Derived answers of a resource point, from the shipped sample tables.
#include <gmock/gmock.h>

#include <cmath>

#include "core/Globals.h"
#include "core/TimeManager.h"
#include "state/PlayerData.h"
#include "config/ConfigConfig.h"
#include "state/ResourcePoint.h"
#include "support/HolderFixture.h"
#include "support/TableOverride.h"

namespace {

// Checks the answers a resource point works out for itself: production per level, the size band of
// its stock, its difficulty against the player, and the food stored over time. A point is given
// just its id, type and level, so the fixture publishes the tables and the clock through Globals
// for it to find. Server time is pinned to kNow and the player model is dropped before and after
// each test, because difficulty depends on the player's strength. Tests of odd tuning lay their
// own rows over the shipped ones before asking the point.
class ResourcePointTest : public mftest::HolderTest {
 protected:
  ResourcePointTest() {
    eng::Application::SetAssetsPath(MF_ASSETS_DIR);
    tables->InitDataTable();
    Globals::MDataTableManager = tables;
    clock = holder->AddComponent<TimeManager>();
    Globals::MTimeManager = clock;
    clock->SetLoginTime(kNow);
    PlayerData::RestData();
  }
  ~ResourcePointTest() override { PlayerData::RestData(); }

  static ResourcePoint Point(int32_t id, uint8_t type, int32_t level) {
    ResourcePoint p;
    p.SetResourcePoint(id, type, level);
    return p;
  }

  // Lays `rows` over the shipped tuning table.
  void Tuning(const std::string& rows) { mftest::OverrideTuning(tables, "<Items>" + rows + "</Items>"); }
  static std::string Param(int id, const std::string& value) {
    return "<Item Id=\"" + std::to_string(id) + "\" ParamValue=\"" + value + "\"/>";
  }

  static constexpr uint64_t kNow = 1'700'000'000;
  TimeManager* clock = nullptr;
};

TEST_F(ResourcePointTest, ANewPointNeedsOneBuildingMaterialAndRunsNothing) {
  ResourcePoint p;
  EXPECT_EQ(p.LevelUpNeedItem, 101);
  EXPECT_EQ(p.LevelUpNeedItemCount, 1);
  EXPECT_TRUE(p.gatheringMercenary.empty());
  EXPECT_FALSE(p.isGathering() || p.IsTraining() || p.IsRecovering() || p.IsBuilding());
  // A start time counts as running only when it is above zero: the initial value and -5 do not, 1
  // does.
  p.startGatherTime = -5;
  p.startTrainTime = 1;
  EXPECT_FALSE(p.isGathering());
  EXPECT_TRUE(p.IsTraining());
}

TEST_F(ResourcePointTest, AMainPointProducesFromItsAreaAndLevelRows) {
  // Point 3000001 lies in area 1; area 1 level 3 gives food 30, exp 15,
  // hit points 9, and level 4 gives 40, 20, 12.
  ResourcePoint p = Point(3000001, 1, 3);
  EXPECT_EQ(p.id, 3000001);
  EXPECT_EQ(p.areaBelong(), 1);
  EXPECT_EQ(p.FoodProduce(), 30);
  EXPECT_EQ(p.EXPProduce(), 15);
  EXPECT_EQ(p.HPProduce(), 9);
  EXPECT_EQ(p.FoodProduceNext(), 40);
  EXPECT_EQ(p.EXPProduceNext(), 20);
  EXPECT_EQ(p.HPProduceNext(), 12);

  // Production comes from rows the point holds on to, so a new level shows only after LevelUP has
  // looked them up again.
  p.level = 4;
  p.LevelUP();
  EXPECT_EQ(p.FoodProduce(), 40);
  EXPECT_EQ(p.FoodProduceNext(), 50);
}

TEST_F(ResourcePointTest, AtTheTopLevelTheNextRowStaysAsItWas) {
  ResourcePoint p = Point(3000001, 1, 5);
  // The next-level value is taken at level 5 and compared after the jump to the top, where no
  // further row exists to replace it.
  const int32_t next = p.FoodProduceNext();
  p.level = ResourcePoint::MaxLevel;
  p.LevelUP();
  EXPECT_EQ(p.FoodProduce(), 100);
  EXPECT_EQ(p.FoodProduceNext(), next);
}

TEST_F(ResourcePointTest, AMainLevelWithoutItsProductionRowIsADataErrorAndKeepsTheLastRows) {
  ExpectError("no production row for area 1 level 12 (point 3000001)", 1);
  ResourcePoint p = Point(3000001, 1, 3);
  // Area 1 has no row for level 12, so the rows of level 3 stay in use and production remains 30
  // now and 40 next.
  p.level = 12;
  p.LevelUP();
  EXPECT_EQ(p.FoodProduce(), 30);
  EXPECT_EQ(p.FoodProduceNext(), 40);
}

class NonMainPoint : public ResourcePointTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(NonMainPoint, ProducesNothingAtAnyLevel) {
  // The same id and level give 30 food as type 1, so the zeros here come from the type alone.
  ResourcePoint p = Point(3000001, GetParam(), 3);
  EXPECT_EQ(p.FoodProduce() + p.HPProduce() + p.EXPProduce(), 0);
  EXPECT_EQ(p.FoodProduceNext() + p.HPProduceNext() + p.EXPProduceNext(), 0);
  p.LevelUP();
  EXPECT_EQ(p.FoodProduce(), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, NonMainPoint, ::testing::Values(uint8_t{2}, uint8_t{3}));

TEST_F(ResourcePointTest, APointWithoutAMapAreaRowIsLoggedAndBelongsNowhere) {
  ExpectError("no production rows for main point 3000099", 1);
  // Without a map-area row there is no area to look up, so the production rows are missing as well
  // and both problems are logged.
  ResourcePoint p = Point(3000099, 1, 2);
  EXPECT_EQ(p.maparea, nullptr);
  EXPECT_EQ(p.areaBelong(), 0);
  EXPECT_EQ(p.FoodProduce(), 0);
  EXPECT_TRUE(log->Contains("no map-area row for point 3000099"));
}

TEST_F(ResourcePointTest, TheResourceIdSetsThePreferenceOnlyWhenItHasARow) {
  ResourcePoint p;
  // Resource 4 is set first so that the preference holds a known value, which resource 77, having
  // no row, must leave alone.
  p.resourceID(4);
  EXPECT_EQ(p.nResPrefer, 9901);
  p.resourceID(77);
  EXPECT_EQ(p.nResPrefer, 9901);
}

struct BandCase {
  int32_t gatherVal;
  uint8_t band;
};

class AmountBand : public ResourcePointTest, public ::testing::WithParamInterface<BandCase> {};

// Shipped tuning: unit 100 (parameter 2202), thresholds "10,30,60" (2204).
TEST_P(AmountBand, IsThePositionOfTheFirstThresholdAboveTheUnits) {
  ResourcePoint p;
  p.gatherVal = GetParam().gatherVal;
  EXPECT_EQ(p.GetTotalAmountVal(), GetParam().band);
}

// Units are the gathered value divided by 100 in whole numbers: 999 gives 9, which is under 10 and
// so band 1, while 1000 gives 10, which is not, and moves on to band 2. From 60 units on, no
// threshold is larger and the band is 4. Negative stock lands in band 1.
INSTANTIATE_TEST_SUITE_P(Thresholds, AmountBand,
                         ::testing::Values(BandCase{999, 1}, BandCase{1000, 2}, BandCase{2999, 2}, BandCase{3000, 3},
                                           BandCase{5999, 3}, BandCase{6000, 4}, BandCase{7500, 4},
                                           BandCase{-100, 1}));

struct ThresholdCase {
  const char* unit;        // tuning parameter 2202
  const char* thresholds;  // tuning parameter 2204
  int32_t gatherVal;
  uint8_t band;
};

class AmountThresholds : public ResourcePointTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(AmountThresholds, WalkTheListForTheFirstEntryAboveTheQuotient) {
  const ThresholdCase& c = GetParam();
  Tuning(Param(2202, c.unit) + Param(2204, c.thresholds));
  ResourcePoint p;
  p.gatherVal = c.gatherVal;
  EXPECT_EQ(p.GetTotalAmountVal(), c.band);
}

// The answer does not simply rise with the stock: with five thresholds, 150 stops at the fifth
// entry, 200, and gives 5, but 250 passes them all and gives 4.
INSTANTIATE_TEST_SUITE_P(
    Lists, AmountThresholds,
    ::testing::Values(ThresholdCase{"1", "10,30,60", 10, 2},  // 10 is not above 10
                      ThresholdCase{"1", "10,30,60", 75, 4}, ThresholdCase{"1", "10,30,60", -1, 1},
                      ThresholdCase{"7", "10,30,60", -69, 1},  // -9.86 truncates toward zero
                      ThresholdCase{"7", "10,30,60", 76, 2},   // 10.86 truncates to 10
                      // More entries than four bands: a later position is returned as it is,
                      // and past the last entry the answer is still 4.
                      ThresholdCase{"1", "10,30,60,100,200", 150, 5},
                      ThresholdCase{"1", "10,30,60,100,200", 250, 4}, ThresholdCase{"1", "10", 9, 1},
                      ThresholdCase{"1", "10", 20, 4}));

TEST_F(ResourcePointTest, BadAmountTuningIsLoggedNamingTheParameter) {
  ExpectError("tuning parameter 2202 is 0", 1);
  ExpectError("entry 2 of tuning parameter 2204 \"10,x,60\" is not an integer", 1);
  ExpectError("tuning parameter 2204 holds no thresholds", 1);
  ExpectError("tuning parameter 2204 has no value", 1);
  ResourcePoint p;
  p.id = 3000001;
  p.gatherVal = 40;
  // A unit of 0 cannot be divided by, so the point logs it and answers 4, the same as when no
  // threshold is larger.
  Tuning(Param(2202, "0") + Param(2204, "10,30,60"));
  EXPECT_EQ(p.GetTotalAmountVal(), 4);
  // The bad entry keeps its place: 60 is still the third.
  Tuning(Param(2202, "1") + Param(2204, "10,x,60"));
  // With 40 units the 10 is passed, the unreadable entry is skipped, and 60 is the first one
  // above.
  EXPECT_EQ(p.GetTotalAmountVal(), 3);
  // The row exists but has no ParamValue. That logs both the missing value and the empty list, and
  // the answer is again 4.
  Tuning(Param(2202, "1") + "<Item Id=\"2204\"/>");
  EXPECT_EQ(p.GetTotalAmountVal(), 4);
}

struct DifficultyCase {
  float pointStrength;
  int32_t stage;
  uint8_t difficulty;
};

class Difficulty : public ResourcePointTest, public ::testing::WithParamInterface<DifficultyCase> {};

// The player's side: no mercenaries and helicopter level 1, so a strength
// of 0.1. Tuning 58 = 0.2, 55 = 0.8, 56 = 1.5: ratios below 1.0 are easy,
// below 1.7 medium. Stage 2 divides the ratio by 1.15.
TEST_P(Difficulty, ComparesThePointsStrengthWithThePlayers) {
  PlayerData::Instance()->AirportData.Planes[1] = {1, 1, 150};
  ResourcePoint p;
  p.FCfacor = GetParam().pointStrength;
  p.CurrentStage = GetParam().stage;
  EXPECT_EQ(p.Diffculty(), GetParam().difficulty);
}

// Strength 0.11 against 0.1 is a ratio of 1.1, which would be medium, but stage 2 brings it down
// to about 0.96 and so to easy. Stage 999 has no row and leaves the ratio as it is, so 0.099 and
// 0.101 are graded as in stage 1.
INSTANTIATE_TEST_SUITE_P(Ratios, Difficulty,
                         ::testing::Values(DifficultyCase{0.099f, 1, 1}, DifficultyCase{0.101f, 1, 2},
                                           DifficultyCase{0.169f, 1, 2}, DifficultyCase{0.171f, 1, 3},
                                           DifficultyCase{0.11f, 2, 1}, DifficultyCase{0.099f, 999, 1},
                                           DifficultyCase{0.101f, 999, 2}));

struct BoundCase {
  float pointStrength;  // over the player's 0.1
  uint8_t difficulty;
};

class DifficultyBound : public ResourcePointTest, public ::testing::WithParamInterface<BoundCase> {};

// Tuning 58 = 0.5, 55 = 0.5 and 56 = 1.5 put the bounds at ratios 1 and 2,
// which the division reaches exactly: a ratio on a bound is the harder grade.
TEST_P(DifficultyBound, ARatioOnABoundIsTheHarderGrade) {
  Tuning(Param(58, "0.5") + Param(55, "0.5") + Param(56, "1.5"));
  PlayerData::Instance()->AirportData.Planes[1] = {1, 1, 150};
  // The cases sit one float step either side of a bound, so they mean something only if the
  // player's strength is exactly the float 0.1. An assertion stops the test here if it is not.
  ASSERT_EQ(PlayerData::Instance()->FCfactor(), 0.1f);
  ResourcePoint p;
  p.FCfacor = GetParam().pointStrength;
  p.CurrentStage = 999;  // no stage row: fix 1
  EXPECT_EQ(p.Diffculty(), GetParam().difficulty);
}

// The float just below 0.1 gives a ratio under 1 and is easy, while 0.1 itself reaches 1 and is
// medium. The same holds around 0.2 and the ratio 2.
INSTANTIATE_TEST_SUITE_P(Bounds, DifficultyBound,
                         ::testing::Values(BoundCase{std::nextafter(0.1f, 0.0f), 1}, BoundCase{0.1f, 2},
                                           BoundCase{std::nextafter(0.2f, 0.0f), 2}, BoundCase{0.2f, 3}));

TEST_F(ResourcePointTest, WithoutStrengthOnThePlayersSideThePointIsHardest) {
  PlayerData::Instance()->AirportData.Planes[1] = {1, 0, 100};  // MonsterPara 0
  ResourcePoint p;
  p.FCfacor = 0.5f;
  // Dividing 0.5 by a strength of 0 gives infinity, and 0 by 0 gives NaN. Neither compares as
  // below a bound, so both end up in the hardest grade.
  EXPECT_EQ(p.Diffculty(), 3);
  p.FCfacor = 0.0f;  // 0 / 0
  EXPECT_EQ(p.Diffculty(), 3);
}

TEST_F(ResourcePointTest, StoredFoodGrowsWithTheHoursSinceItsStart) {
  ResourcePoint p = Point(3000001, 1, 3);  // 30 food an hour
  p.FoodBefore = 10;
  // 7200 seconds are two hours, so 60 food joins the 10 already there. Half an hour adds 15, which
  // shows that part hours count. A start one hour ahead would take away 30, but it adds nothing
  // instead.
  p.FoodStartTime = static_cast<int64_t>(kNow) - 7200;
  EXPECT_EQ(p.CurrentFood(), 70);
  p.FoodStartTime = static_cast<int64_t>(kNow) - 1800;
  EXPECT_EQ(p.CurrentFood(), 25);
  p.FoodStartTime = static_cast<int64_t>(kNow) + 3600;  // in the future
  EXPECT_EQ(p.CurrentFood(), 10);
  // No upper bound, but a store beyond the int range is held at its top.
  p.FoodBefore = 2'147'483'000;
  // A thousand hours add 30000, which would bring the sum to 2147513000, past the largest int.
  p.FoodStartTime = static_cast<int64_t>(kNow) - 3600 * 1000;
  EXPECT_EQ(p.CurrentFood(), 2'147'483'647);
}

TEST_F(ResourcePointTest, APointThatStoresNoFoodAccruesNothing) {
  ResourcePoint p = Point(3000001, 1, 3);
  p.FoodBefore = 10;
  // Zero and negative starts mean that nothing is being stored. Taken as a real time, 0 would
  // count every hour since 1970 and add about 14 million food.
  p.FoodStartTime = 0;
  EXPECT_EQ(p.CurrentFood(), 10);
  p.FoodStartTime = -1;
  EXPECT_EQ(p.CurrentFood(), 10);
}

}  // namespace

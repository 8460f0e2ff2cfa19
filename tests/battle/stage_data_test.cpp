// Battlefield geometry of the stage and the spawn counts that call the
// support planes in, over the shipped sample tables.
#include <gmock/gmock.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "state/AirplaneData.h"
#include "state/NormalStageData.h"
#include "config/PlaneConfig.h"
#include "net/messages/BattleMessages.h"
#include "platform/engine.h"
#include "state/PlayerData.h"
#include "support/HolderFixture.h"

namespace {

// PlayerData is one shared instance, so it is reset before and after each test; otherwise a branch
// record set by one test would decide the marks of the next.
class StageData : public mftest::HolderTest {
 protected:
  StageData() {
    tables->InitDataTable();
    PlayerData::RestData();
  }
  ~StageData() override { PlayerData::RestData(); }

  static AirplaneData WithPlanes(size_t n) {
    AirplaneData d;
    d.PlaneList.resize(n);
    return d;
  }
  // SetPlaneRank marks spawn counts when this record is true, so a test that expects marks has to
  // set it before the call.
  static void PlaneBranchDone(bool done) { PlayerData::Instance()->Guidance.BranchRecord[11] = done; }
};

// An empty braced point is the zero vector, which both lookups give for a number they do not know.
struct PointCase {
  int32_t index;
  eng::Vec3 lane;     // LinePos(index)
  eng::Vec3 station;  // McyPos(index)
};

class Geometry : public ::testing::TestWithParam<PointCase> {};

void ExpectPoint(eng::Vec3 got, eng::Vec3 want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST_P(Geometry, LanesAndStationsByNumber) {
  const PointCase& c = GetParam();
  ExpectPoint(NormalStageData::LinePos(c.index), c.lane);
  ExpectPoint(NormalStageData::McyPos(c.index), c.station);
}

// The two ranges differ: lanes run from 1 to 7, stations from 0 to 4. So 0 has a station but no
// lane, 5 to 7 have a lane but no station, and -1 and 8 lie just outside both.
INSTANTIATE_TEST_SUITE_P(
    Stage, Geometry,
    ::testing::Values(PointCase{-1, {}, {}}, PointCase{0, {}, {-3.175489f, -1.455964f, 3.830112f}},
                      PointCase{1, {18.48365f, -2.147742f, 5.581408f}, {-3.85909f, -2.073498f, 5.394242f}},
                      PointCase{2, {18.48365f, -1.98683f, 5.175233f}, {-5.765881f, -1.761264f, 4.629816f}},
                      PointCase{3, {18.48365f, -1.870089f, 4.883602f}, {-8.024383f, -2.073498f, 5.394242f}},
                      PointCase{4, {18.48365f, -1.665496f, 4.361754f}, {-7.669413f, -1.455964f, 3.830113f}},
                      PointCase{5, {18.48365f, -1.558816f, 4.093541f}, {}},
                      PointCase{6, {18.48365f, -1.371823f, 3.622f}, {}},
                      PointCase{7, {18.48365f, -1.288095f, 3.412661f}, {}}, PointCase{8, {}, {}}));

// The lines are the x of stations 0, 2 and 3 in the table above, so moving one of those stations
// means moving its line too.
TEST(StageLines, TheDefenceLinesAreTheStationsX) {
  EXPECT_FLOAT_EQ(NormalStageData::FLine, -3.175489f);
  EXPECT_FLOAT_EQ(NormalStageData::MLine, -5.765881f);
  EXPECT_FLOAT_EQ(NormalStageData::BLine, -8.024383f);
}

TEST(StageLines, TheFirstWaveSpawnsAtTheServersXOnTheLane) {
  const NormalStageData stage;
  // With the flag set, x is the argument and the lane gives y and z; without it the argument is
  // ignored. Lane 0 has no point and gives zero.
  ExpectPoint(stage.GetPos(4, 11.0f, true), {11.0f, -1.665496f, 4.361754f});
  ExpectPoint(stage.GetPos(4, 11.0f, false), NormalStageData::ZombieLine4);
  ExpectPoint(stage.GetPos(0, 11.0f, false), {});
}

// ---- Positions from the server ----

TEST_F(StageData, OpeningWaveXOffTheFieldIsClampedAndSaidOnce) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float start = NormalStageData::ZombieLine1.x;
  const float front = NormalStageData::FLine;
  struct Case {
    float sent, kept;
    const char* why;
  };
  // The kept range runs from FLine, -3.175489, to the lanes' start, 18.48365, both included: 25
  // becomes 18.48365 and -5 becomes -3.175489. NaN compares false with both bounds, so it needs
  // its own way to the start.
  const std::vector<Case> cases = {
      {12.5f, 12.5f, "on the field"},         {nan, start, "not a number: the lanes' start"},
      {inf, start, "+inf"},                   {-inf, front, "-inf"},
      {3e38f, start, "3e38 never arrives"},   {-3e38f, front, "-3e38 is past every line"},
      {front, front, "the front line itself"}, {-5.0f, front, "among the heroes"},
      {start, start, "the start itself"},     {25.0f, start, "beyond the start"},
  };
  CMsgBattleMonsterInfo msg;
  BattleGroupMonsterInfo opening;
  opening.wGroup = 1;
  for (size_t i = 0; i < cases.size(); ++i) {
    BattleMonsterInfo m;
    // The number carries the case index, because the wave comes back sorted by x and a place in
    // the list no longer tells which case it was.
    m.wNo = static_cast<uint16_t>(i);
    m.nMonsterId = 101;
    m.fXPos = cases[i].sent;
    // Lanes cycle from 1 to 7, which puts case 1, the NaN, on lane 2, as the log line below names
    // it.
    m.byLine = static_cast<uint8_t>(1 + i % 7);
    opening.listMonster.push_back(m);
  }
  BattleGroupMonsterInfo later;  // later waves start at the lane's start whatever x says
  later.wGroup = 2;
  BattleMonsterInfo m;
  m.nMonsterId = 101;
  m.fXPos = nan;
  m.byLine = 3;
  later.listMonster.push_back(m);
  msg.m_listBattleGroupMonsterInfo = {opening, later};

  const NormalStageData stage(msg);
  ASSERT_EQ(stage.allMonster.monsterWaves.size(), 2u);
  const auto& first = stage.allMonster.monsterWaves[0].monsters;
  ASSERT_EQ(first.size(), cases.size());
  for (const NormalStageData::MonsterItem& item : first) {
    const Case& c = cases[static_cast<size_t>(item.monterNum)];
    EXPECT_EQ(item.postion.x, c.kept) << c.why;
    EXPECT_EQ(item.postion.y, NormalStageData::LinePos(item.path).y) << c.why;
  }
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end(),
                             [](const auto& a, const auto& b) { return a.postion.x < b.postion.x; }));
  ExpectPoint(stage.allMonster.monsterWaves[1].monsters[0].postion, NormalStageData::ZombieLine3);
  // Seven of the ten cases are clamped, the others being 12.5 and the two bounds. One line names
  // the first of the seven and gives the total.
  EXPECT_EQ(log->Count("stands off the field"), 1) << "once per stage";
  EXPECT_TRUE(log->Contains("zombie 1 of wave 1 at x nan on lane 2 stands off the field; 7 zombie positions "
                            "clamped to the field"));

  log->Clear();
  opening.listMonster.resize(1);  // x 12.5
  msg.m_listBattleGroupMonsterInfo = {opening, later};
  const NormalStageData onlyLater(msg);
  EXPECT_FALSE(log->Contains("off the field")) << "a later wave's x is never used";
}

// ---- Plane marks ----

TEST_F(StageData, EnoughPlanesMarkEverySpawnCount) {
  PlaneBranchDone(true);
  AirplaneData four = WithPlanes(4);
  // With at least as many planes as spawns nothing is drawn at random: the counts come in order
  // and the fourth plane gets none.
  four.SetPlaneRank(3);
  EXPECT_EQ(four.zombieMarks, (std::vector<int32_t>{1, 2, 3}));
  AirplaneData none = WithPlanes(0);
  none.SetPlaneRank(3);
  EXPECT_TRUE(none.zombieMarks.empty());
}

TEST_F(StageData, FewerPlanesDrawDistinctCountsWithinTheSpawns) {
  PlaneBranchDone(true);
  // The marks are random here, so several seeds check the rule, three different counts from 1 to
  // 10, and not particular values.
  for (uint32_t seed : {1u, 2u, 77u, 4242u}) {
    eng::Random::InitState(seed);
    AirplaneData three = WithPlanes(3);
    three.SetPlaneRank(10);
    ASSERT_EQ(three.zombieMarks.size(), 3u) << seed;
    const std::set<int32_t> distinct(three.zombieMarks.begin(), three.zombieMarks.end());
    EXPECT_EQ(distinct.size(), 3u) << seed;
    // A set is ordered, so its first and last elements are the smallest and largest mark.
    EXPECT_GE(*distinct.begin(), 1);
    EXPECT_LE(*distinct.rbegin(), 10);
  }
  // One plane short of the spawns still ends.
  AirplaneData nine = WithPlanes(9);
  nine.SetPlaneRank(10);
  EXPECT_EQ(nine.zombieMarks.size(), 9u);
}

TEST_F(StageData, BeforeThePlaneLessonNoCountIsMarked) {
  // A missing record and a record holding false must both read as not done. Four planes for three
  // spawns would otherwise mark 1, 2 and 3.
  for (bool recorded : {false, true}) {
    PlayerData::RestData();
    if (recorded) PlaneBranchDone(false);
    AirplaneData four = WithPlanes(4);
    four.SetPlaneRank(3);
    EXPECT_TRUE(four.zombieMarks.empty()) << recorded;
  }
}

TEST_F(StageData, ASecondChoiceReplacesTheFirst) {
  PlaneBranchDone(true);
  AirplaneData two = WithPlanes(2);
  two.SetPlaneRank(2);
  two.SetPlaneRank(2);
  // Two planes for two spawns already count as enough. Marks added to the old ones would read 1,
  // 2, 1, 2.
  EXPECT_EQ(two.zombieMarks, (std::vector<int32_t>{1, 2}));
}

// ---- Signal bombs ----

TEST_F(StageData, TheSignalBombCountComesFromPlaneSetting8) {
  CMsgServerPlaneInfo msg;
  EXPECT_EQ(AirplaneData(msg).SingleBombCount, 3);
  auto* planes = tables->GetConfig<PlaneConfig>();
  ASSERT_NE(planes, nullptr);
  // A word, a number above 255, an empty text and a negative number each give 0; accepted counts
  // end at 255.
  for (const char* text : {"x", "300", "", "-1"}) {
    // This edits the loaded table itself, and the next AirplaneData built from the message reads
    // the new text.
    planes->_dictPlaneObject[8].Config = text;
    EXPECT_EQ(AirplaneData(msg).SingleBombCount, 0) << text;
  }
  EXPECT_TRUE(log->Contains("is not a signal bomb count"));
  planes->_dictPlaneObject[8].Config = "255";
  EXPECT_EQ(AirplaneData(msg).SingleBombCount, 255);
}

}  // namespace

namespace {

TEST(StageResult, WavesAreReportedWithTheirSizesOverThePlansStateBytes) {
  NormalStageData plan;
  plan.allMonster.monsterWaves.resize(3);
  plan.allMonster.monsterWaves[0].id = 4;
  plan.allMonster.monsterWaves[0].monsters.resize(3);
  plan.allMonster.monsterWaves[1].id = 5;
  // The middle wave stays empty on purpose: it must still be reported, with its own id and a count
  // of 0.
  plan.allMonster.monsterWaves[2].id = 6;
  plan.allMonster.monsterWaves[2].monsters.resize(2);
  plan.monsterState = {1, 1, 0, 1, 0};
  const BattleStageResult r = plan.Result();
  ASSERT_EQ(r.waves.size(), 3u);
  EXPECT_EQ(r.waves[0].id, 4);
  EXPECT_EQ(r.waves[0].monsterCount, 3u);
  EXPECT_EQ(r.waves[1].monsterCount, 0u);
  EXPECT_EQ(r.waves[2].id, 6);
  EXPECT_EQ(r.waves[2].monsterCount, 2u);
  // The result points into the plan's bytes, so the plan has to outlive it, and resizing
  // monsterState would leave the view dangling.
  EXPECT_EQ(r.monsterState.data(), plan.monsterState.data()) << "a view, not a copy";
  EXPECT_EQ(r.monsterState.size(), 5u);
  plan.monsterState[4] = 1;  // kills booked after the view was taken show through it
  EXPECT_EQ(r.monsterState[4], 1);
}

}  // namespace

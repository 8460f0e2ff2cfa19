// Formation, tutorial-progress, map-piece, people and hunger messages handed
// to the game-server dispatch as bytes written by hand from their layouts.
#include <gmock/gmock.h>

#include <any>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"

namespace {

using ::testing::ElementsAre;

// 16464: two unread bytes, the main step, then the 64-byte branch text.
mftest::ByteVec GuideInfo(uint16_t step, std::string_view branches = "") {
  // The first two bytes hold a filler with no zero byte, so a handler that read the step from the
  // wrong offset would get an obviously wrong number.
  return mftest::Bytes().u16(0xBEEF).u16(step).text(64, branches);
}

// Tests set up the player's state directly, push one or more messages and read the state back.
// Player() looks up the instance on each call, so no reference is kept from one test to the next.
class MapHandlers : public mftest::HandlerTest {
 protected:
  // The step is kept in the stored preferences and not in the player data, so it would outlive a
  // test. It is cleared both before and after, to shield these tests and whichever run later.
  MapHandlers() { GameDefine::GuidanceStep(0); }
  ~MapHandlers() override { GameDefine::GuidanceStep(0); }

  static PlayerData& Player() { return *PlayerData::Instance(); }
  static void AddMercenary(int32_t id) {
    MercenaryData m;
    m.ID = id;
    Player().MercenaryDic.insert_or_assign(id, m);
  }
};

TEST_F(MapHandlers, TheFormationsBecomeTheSavedTeams) {
  mftest::Bytes b;
  // The count is followed by 26-byte rows: five mercenary slots, one more 32-bit value and two
  // single bytes. The teams take just the five slots, so the 77 and the last two bytes do not
  // appear in them.
  b.u16(3);
  b.i32(1001).i32(1002).i32(0).i32(0).i32(0).i32(77).u8(1).u8(2);
  // Gaps are kept: 1005 stays in the fifth slot and does not move up to the first.
  b.i32(0).i32(0).i32(0).i32(0).i32(1005).i32(0).u8(0).u8(0);
  b.i32(1003).i32(1004).i32(1005).i32(1006).i32(1007).i32(0).u8(0).u8(0);
  // A leftover in a slot the message sends as 0. It must be overwritten, because a push replaces
  // the whole row.
  Player().Teams[1][1] = 42;
  Push(16390, b);
  EXPECT_THAT(Player().Teams[0], ElementsAre(1001, 1002, 0, 0, 0));
  EXPECT_THAT(Player().Teams[1], ElementsAre(0, 0, 0, 0, 1005));
  EXPECT_THAT(Player().Teams[2], ElementsAre(1003, 1004, 1005, 1006, 1007));
}

TEST_F(MapHandlers, AMercenaryNamedTwiceInAFormationKeepsOnlyItsFirstSlot) {
  mftest::Bytes b;
  b.u16(2);
  // Slot 2 repeats slot 0 and slot 4 repeats slot 1, so both later slots become 0. The mercenaries
  // keep their first places, and the next row starts its own check.
  b.i32(1001).i32(1002).i32(1001).i32(0).i32(1002).i32(77).u8(0).u8(0);
  b.i32(1001).i32(1002).i32(0).i32(0).i32(0).i32(77).u8(0).u8(0);  // other rows may name it again
  Push(16390, b);
  EXPECT_THAT(Player().Teams[0], ElementsAre(1001, 1002, 0, 0, 0));
  EXPECT_THAT(Player().Teams[1], ElementsAre(1001, 1002, 0, 0, 0));
  EXPECT_TRUE(log->Contains("formation 0 names mercenary 1001 in slots 0 and 2; slot 2 is left empty"));
  EXPECT_TRUE(log->Contains("formation 0 names mercenary 1002 in slots 1 and 4; slot 4 is left empty"));
}

// ---- Tutorial progress ----

enum class FirstPoint { Missing, Idle, Gathering, UsedUp, AttackedWithStock };

// The server's step and the device's step are both inputs. The third mercenary and the state of
// the first gathering point then decide whether the merged step is moved.
struct GuideCase {
  uint16_t server;
  int32_t local;
  bool thirdMercenary;
  FirstPoint point;
  int32_t trunk;
};

class GuideStep : public MapHandlers, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideStep, MergesTheServersAndTheDevicesStepByTheLoginRules) {
  const GuideCase& c = GetParam();
  GameDefine::GuidanceStep(c.local);
  if (c.thirdMercenary) AddMercenary(1003);
  // The index operator below would create the point, so the Missing case has to stay out of this
  // block.
  if (c.point != FirstPoint::Missing) {
    ResourcePoint& p = Player().ResourcePointDic[3000017];
    // Gathering means a non-zero start time. UsedUp and AttackedWithStock are both attacked once
    // and differ in gatherVal, 0 against 10, which is what separates their results at step 1250.
    p.startGatherTime = c.point == FirstPoint::Gathering ? 5000 : 0;
    p.attackedOnce = c.point == FirstPoint::UsedUp || c.point == FirstPoint::AttackedWithStock;
    p.gatherVal = c.point == FirstPoint::AttackedWithStock ? 10 : 0;
  }
  Push(16464, GuideInfo(c.server));
  EXPECT_EQ(Player().Guidance.CurrentTrunkStep, c.trunk);
}

// The larger of the two steps wins and 100000 is added: 300 and 450 give 100450 either way round,
// while 0 with an idle point stays 0. Steps 700, 800 and 900 fall back to 600 without the third
// mercenary, but 901 does not. A gathering point lifts 0 and 1250 to 1300 and leaves 1400 alone.
INSTANTIATE_TEST_SUITE_P(
    Steps, GuideStep,
    ::testing::Values(GuideCase{300, 450, false, FirstPoint::Idle, 100450},
                      GuideCase{450, 300, false, FirstPoint::Idle, 100450},
                      GuideCase{0, 0, false, FirstPoint::Idle, 0},
                      GuideCase{0, 0, false, FirstPoint::Gathering, 101300},
                      GuideCase{800, 0, false, FirstPoint::Idle, 100600},
                      GuideCase{800, 0, true, FirstPoint::Idle, 100800},
                      GuideCase{700, 0, false, FirstPoint::Idle, 100600},
                      GuideCase{900, 0, false, FirstPoint::Idle, 100600},
                      GuideCase{901, 0, false, FirstPoint::Idle, 100901},
                      GuideCase{1212, 0, false, FirstPoint::Idle, 101300},
                      GuideCase{1250, 0, false, FirstPoint::Gathering, 101300},
                      GuideCase{1250, 0, false, FirstPoint::UsedUp, 101300},
                      GuideCase{1250, 0, false, FirstPoint::AttackedWithStock, 101250},
                      GuideCase{1299, 0, false, FirstPoint::Idle, 101299},
                      GuideCase{1400, 0, false, FirstPoint::Gathering, 101400},
                      GuideCase{2100, 0, false, FirstPoint::Idle, 102000},
                      GuideCase{1250, 0, false, FirstPoint::Missing, 101250}));

TEST_F(MapHandlers, WithoutTheFirstGatheringPointTheRuleIsSkippedAndLogged) {
  Push(16464, GuideInfo(500));
  // The step is still stored, as 500 plus 100000. Just the rule that depends on the point is left
  // out.
  EXPECT_EQ(Player().Guidance.CurrentTrunkStep, 100500);
  EXPECT_TRUE(log->Contains("OnGuideInfo: no resource point 3000017"));
}

TEST_F(MapHandlers, TheBranchTextMarksEachBranchByItsPosition) {
  // The index operator creates an idle point, so the handler finds one and this test stays clear
  // of the missing-point path.
  Player().ResourcePointDic[3000017];
  Push(16464, GuideInfo(100, "1011"));
  const auto& record = Player().Guidance.BranchRecord;
  // Position n of the text is branch n: in "1011" the digits at 0, 2 and 3 mark those branches
  // done, and the 0 at position 1 does not.
  EXPECT_TRUE(record.at(0));
  EXPECT_FALSE(record.at(1));
  EXPECT_TRUE(record.at(2));
  EXPECT_TRUE(record.at(3));
  // The whole 64-byte field counts; the padding marks nothing done.
  ASSERT_EQ(record.size(), 64u);
  EXPECT_FALSE(record.at(63));
}

// ---- Map pieces ----

class MapPieces : public MapHandlers {
 protected:
  MapPieces() {
    // Two of each map item are held, so using one leaves an entry to read, and a use of the wrong
    // item shows up in the other count.
    for (int32_t id : {301, 302}) {
      Player().ItemDic.insert_or_assign(id, ItemData(id, 1, 0, 255, ""));
      Player().ItemDic.at(id).Count = 2;
    }
    Record(EventNames::Guidance::OpenMap);
  }
};

TEST_F(MapPieces, TheTwelfthPieceOfTheTownOpensItsMap) {
  // Area 3 takes its piece from item 301, so that drops from 2 to 1 while 302 keeps both. Piece
  // number 12 completes the map and raises the event.
  Push(16441, mftest::Bytes().u16(3).u16(12));
  EXPECT_EQ(Player().GetItemNum(301), 1);
  EXPECT_EQ(Player().GetItemNum(302), 2);
  EXPECT_EQ(Player().MapLocation.at(3), 12);
  const auto& opened = Events(EventNames::Guidance::OpenMap);
  ASSERT_EQ(opened.size(), 1u);
  // The area is sent as a uint8_t, and an any_cast to int32_t would throw.
  EXPECT_EQ(std::any_cast<uint8_t>(opened[0].at(0)), 3);
}

TEST_F(MapPieces, TheEleventhPieceOpensNothingAndTheAreaIsTheLowByte) {
  // 0x0102 has the low byte 2, so area 2 and its item 302 are meant. The item is used and piece 11
  // is stored, but the map is not complete.
  Push(16441, mftest::Bytes().u16(0x0102).u16(11));  // area 2
  EXPECT_EQ(Player().GetItemNum(302), 1);
  EXPECT_EQ(Player().MapLocation.at(2), 11);
  EXPECT_TRUE(Events(EventNames::Guidance::OpenMap).empty());
}

TEST_F(MapPieces, AnAreaWithoutAMapItemIsLoggedAndChangesNothing) {
  Push(16441, mftest::Bytes().u16(5).u16(12));
  EXPECT_FALSE(Player().MapLocation.contains(5));
  // Two of each item were held, so a sum of 4 means that neither was used.
  EXPECT_EQ(Player().GetItemNum(301) + Player().GetItemNum(302), 4);
  EXPECT_TRUE(Events(EventNames::Guidance::OpenMap).empty());
  EXPECT_TRUE(log->Contains("OnActiveMap: no map item for area 5"));
}

// ---- The refuge's people and hunger ----

TEST_F(MapHandlers, DrivingPeopleAwayStoresWhoIsLeftAndClosesThePicker) {
  Record(EventNames::Amount::Close);
  Push(16415, mftest::Bytes().i32(17));
  EXPECT_EQ(Player().BasicData.People(), 17);
  // A negative count is stored as 0, and the picker is closed for this push too, hence two events
  // in all.
  Push(16415, mftest::Bytes().i32(-5));
  EXPECT_EQ(Player().BasicData.People(), 0);
  const auto& closed = Events(EventNames::Amount::Close);
  ASSERT_EQ(closed.size(), 2u);
  // The people picker closes with the value 1, where a sale of items closes with 2.
  EXPECT_EQ(std::any_cast<int32_t>(closed[1].at(0)), 1);
}

TEST_F(MapHandlers, HungerAndFoodAreStoredAndTheMapRefreshed) {
  // One list is shared by the three subscriptions, because the order across different event names
  // is what is tested. Separate records per name would lose it.
  std::vector<std::string> order;
  std::vector<std::shared_ptr<ISubscriber>> subs;
  for (const char* name : {EventNames::People::FreshUI, EventNames::Other::GameOver, EventNames::Other::MainRes}) {
    auto sub = EventManager::Subscribe(name);
    // The name is captured by value, since the loop variable changes with each pass. The list is
    // captured by reference, so it must outlive the subscriptions.
    sub->Handler([&order, name](const EventArgs& args) {
      EXPECT_TRUE(args.empty());
      order.emplace_back(name);
    });
    subs.push_back(sub);
  }
  Push(16414, mftest::Bytes().f32(42.5f).i32(300));
  EXPECT_FLOAT_EQ(Player().BasicData.HungryVal(), 42.5f);
  EXPECT_EQ(Player().BasicData.Food(), 300);
  // Both values are below zero and are stored as 0. The three events follow again in the same
  // order.
  Push(16414, mftest::Bytes().f32(-0.5f).i32(-3));
  EXPECT_FLOAT_EQ(Player().BasicData.HungryVal(), 0.0f);
  EXPECT_EQ(Player().BasicData.Food(), 0);
  EXPECT_THAT(order, ElementsAre(EventNames::People::FreshUI, EventNames::Other::GameOver, EventNames::Other::MainRes,
                                 EventNames::People::FreshUI, EventNames::Other::GameOver, EventNames::Other::MainRes));
  // The handlers refer to the local list, so they are removed before it goes out of scope. An
  // event raised later would otherwise write to a destroyed vector.
  for (auto& s : subs) s->Unsubscribe();
}

}  // namespace

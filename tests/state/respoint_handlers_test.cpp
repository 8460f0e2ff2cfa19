// Resource-point, training and gathering messages handed to the game-server
// dispatch as bytes written by hand from their layouts.
#include <gmock/gmock.h>

#include <any>
#include <array>
#include <limits>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/OrderedMap.h"
#include "core/TimeManager.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using St = EMercenaryStates;

// One 138-byte point record of 16393, field by field in wire order.
struct PointRec {
  int32_t id = 0;
  uint8_t type = 2;
  uint8_t status = 5;
  uint8_t attackedOnce = 0;
  float fc = 0;
  int32_t stage = 0;
  int64_t safeStart = 0;
  int32_t safeTime = 0;
  int32_t activePice = 0;
  int32_t people = 0;
  int64_t upgradeStart = 0;
  int32_t upgradeTime = 0;
  uint16_t level = 1;
  int64_t trainStart = 0;
  int32_t trainTime = 0;
  int32_t trainId = 0;
  uint8_t speedUp = 0;
  int64_t recoverStart = 0;
  int32_t recoverTime = 0;
  int32_t recoverId = 0;
  std::array<int32_t, 5> mers{};
  int64_t gatherStart = 0;
  int32_t gatherTime = 0;
  int32_t stageGatherVal = 0;
  int32_t resourceId = 0;
  int32_t bestBattle = 0;
  int64_t foodStart = 0;
  int32_t food = 0;

  // The write order here is what defines the record, so a field that moves or changes width must
  // change in this method too. The bytes add up as 27 for the first line, 22 for the second, 33
  // for the third, 20 for the five mercenary slots and 36 for the last, which makes 138.
  void Put(mftest::Bytes& b) const {
    b.i32(id).u8(type).u8(status).u8(attackedOnce).f32(fc).i32(stage).i64(safeStart).i32(safeTime);
    b.i32(activePice).i32(people).i64(upgradeStart).i32(upgradeTime).u16(level);
    b.i64(trainStart).i32(trainTime).i32(trainId).u8(speedUp).i64(recoverStart).i32(recoverTime).i32(recoverId);
    for (int32_t m : mers) b.i32(m);
    b.i64(gatherStart).i32(gatherTime).i32(stageGatherVal).i32(resourceId).i32(bestBattle).i64(foodStart).i32(food);
  }
};

// Builds a whole 16393 payload: a u16 record count, then the records back to back. Two records
// give 2 + 276 = 278 bytes. The size check is a non-fatal EXPECT, so a wrong layout is reported
// here and the bytes are still returned to the caller.
mftest::ByteVec PointList(std::initializer_list<PointRec> recs) {
  mftest::Bytes b;
  b.u16(static_cast<uint16_t>(recs.size()));
  for (const auto& r : recs) r.Put(b);
  mftest::ByteVec v = b;
  EXPECT_EQ(v.size(), 2 + 138 * recs.size());
  return v;
}

// 16439: point, status, strength, pieces, safe start, safe time, gather
// value, preference.
mftest::ByteVec StatusPush(int32_t id, uint8_t status, int64_t safeStart = 0, int32_t gatherVal = 0) {
  // Strength 1.5, four pieces, 3600 seconds of safe time and preference 3 are fixed, and
  // AStatusPushWritesThePointsFields asserts these same numbers. Change them in both places.
  return mftest::Bytes().i32(id).u8(status).f32(1.5f).u8(4).i64(safeStart).i32(3600).i32(gatherVal).i32(3);
}

// Gives each test four ACTIVE mercenaries, a clock set to kNow and a log of the events raised.
// Tests put their own points in place, either with AddPoint or by pushing a list. Mercenary 2002
// and point 3000009 are never added, so tests use them as the ids the player does not have.
class ResPointHandlers : public mftest::HandlerTest {
 protected:
  ResPointHandlers() {
    clock = holder->AddComponent<TimeManager>();
    Globals::MTimeManager = clock;
    clock->SetLoginTime(kNow);
    for (int32_t id : {1001, 1004, 1005, 1007}) AddMercenary(id);
    const std::vector<const char*> names = {
        EventNames::ResPoint::MapState,        EventNames::ResPoint::RecoverMercenary,
        EventNames::ResPoint::LevelUp,         EventNames::ResPoint::TrainMercenary,
        EventNames::ResPoint::StartGather,     EventNames::ResPoint::CompeleteGather,
        EventNames::ResPoint::FreshFood,       EventNames::Guidance::StartGather,
        EventNames::Mercenary::FreshState};
    for (const char* name : names) {
      // Each event is captured twice. Record keeps the arguments, which tests read back through
      // Events(name), while the subscriber below appends only the name, so that order shows the
      // sequence across different events.
      Record(name);
      auto sub = EventManager::Subscribe(name);
      // The name is copied into a std::string, so the ElementsAre checks on order compare text and
      // not pointers.
      sub->Handler([this, name](const EventArgs&) { order.emplace_back(name); });
      subs.push_back(sub);
    }
  }

  // Each mercenary starts as ACTIVE, so a later GATHER, TRAIN or RECOVER must come from a handler
  // or from the test itself. An id that is already present is replaced.
  static void AddMercenary(int32_t id) {
    MercenaryData m;
    m.ID = id;
    m.MercenaryStates = St::ACTIVE;
    PlayerData::Instance()->MercenaryDic.insert_or_assign(id, m);
  }
  static MercenaryData& Mer(int32_t id) { return PlayerData::Instance()->MercenaryDic.at(id); }
  // Uses at(), which throws for an absent id, so looking up a point in an assertion cannot create
  // it by accident.
  static ResourcePoint& Point(int32_t id) { return PlayerData::Instance()->ResourcePointDic.at(id); }
  // Creates the point if needed and sets its status to 5 after SetResourcePoint, so tests that
  // need another status assign it afterwards. The reference is to the stored entry, and several
  // tests hold it across a Push, so it stays usable only while that entry is not erased.
  static ResourcePoint& AddPoint(int32_t id, uint8_t type, int32_t level = 1) {
    ResourcePoint& p = PlayerData::Instance()->ResourcePointDic[id];
    p.SetResourcePoint(id, type, level);
    p.resPoinStatus = 5;
    return p;
  }
  static PlayerBasicData& Basic() { return PlayerData::Instance()->BasicData; }

  // Login time given to the clock, in seconds. The gathering tests derive their start times from
  // it, so elapsed time can be predicted.
  static constexpr uint64_t kNow = 1'700'000'000;
  TimeManager* clock = nullptr;
  std::vector<std::string> order;
  std::vector<std::shared_ptr<ISubscriber>> subs;
};

// ---- The point list at login ----

TEST_F(ResPointHandlers, TheListFillsAGatheringPointAndMarksItsMercenaries) {
  PointRec prison;
  prison.id = 3000003;  // a prison area
  prison.type = 2;
  prison.status = 3;
  prison.attackedOnce = 1;
  prison.fc = 2.5f;
  prison.stage = 7;
  prison.safeStart = 1000;
  prison.safeTime = 600;
  prison.activePice = 9;
  prison.people = 12;
  // Only positive ids count as mercenaries. The 0 and -1 slots are skipped and the order of the
  // rest is kept, so the point ends up with 1001 and 1005.
  prison.mers = {1001, 0, 1005, -1, 0};
  prison.gatherStart = 5000;
  prison.gatherTime = 1800;
  prison.stageGatherVal = 444;
  prison.resourceId = 2;
  prison.bestBattle = 321;
  prison.trainId = 1004;  // not read for a gathering point
  Push(16393, PointList({prison}));

  const ResourcePoint& p = Point(3000003);
  EXPECT_EQ(p.id, 3000003);
  EXPECT_EQ(p.resPoinType, 2);
  // The list goes through the same status conversion as the pushes: wire status 3 is stored as 4.
  EXPECT_EQ(p.resPoinStatus, 4);
  EXPECT_TRUE(p.attackedOnce);
  EXPECT_FLOAT_EQ(p.FCfacor, 2.5f);
  EXPECT_EQ(p.CurrentStage, 7);
  EXPECT_EQ(p.startSafeTime, 1000);
  EXPECT_EQ(p.safeTime, 600);
  EXPECT_EQ(p.peopleCount, 12);
  EXPECT_THAT(p.gatheringMercenary, ElementsAre(1001, 1005));
  EXPECT_EQ(p.startGatherTime, 5000);
  EXPECT_EQ(p.allGatherTime, 1800);
  EXPECT_EQ(p.gatherVal, 444);
  // The list does not store resourceId as it comes: 2 becomes preference 4. The status push
  // differs, as its preference 3 is stored as 3.
  EXPECT_EQ(p.nResPrefer, 4);
  EXPECT_EQ(p.PersonalRecord, 321);
  EXPECT_EQ(p.trainingMercenary, 0);
  EXPECT_EQ(Mer(1001).MercenaryStates, St::GATHER);
  EXPECT_EQ(Mer(1005).MercenaryStates, St::GATHER);
  EXPECT_EQ(Mer(1004).MercenaryStates, St::ACTIVE);
  // The activePice of 9 ends up in MapLocation under key 2. The main-point test sends the same 9
  // with type 1 and expects no entry under key 1.
  EXPECT_EQ(PlayerData::Instance()->MapLocation.at(2), 9);
  // ElementsAre wants the exact sequence, so this also shows that the gathering-finished, food,
  // guidance and mercenary refresh events stay silent for a list.
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::MapState, EventNames::ResPoint::RecoverMercenary,
                                 EventNames::ResPoint::LevelUp, EventNames::ResPoint::TrainMercenary,
                                 EventNames::ResPoint::StartGather));
}

// The counterpart for type 1: training, recovery, upgrade and food fields are taken over, while
// the mercenary slots are ignored and 1001 stays ACTIVE. The gather value is read for both kinds
// of point.
TEST_F(ResPointHandlers, TheListFillsTheMainPointsWorkAndFood) {
  PointRec refuge;
  refuge.id = 3000001;  // farm area 1
  refuge.type = 1;
  refuge.status = 1;
  refuge.level = 3;
  refuge.attackedOnce = 2;  // only 1 counts
  refuge.activePice = 9;
  refuge.upgradeStart = 100;
  refuge.upgradeTime = 200;
  refuge.trainStart = 300;
  refuge.trainTime = 400;
  refuge.trainId = 1004;
  refuge.speedUp = 1;
  refuge.recoverStart = 500;
  refuge.recoverTime = 600;
  refuge.recoverId = 1007;
  refuge.foodStart = 700;
  refuge.food = 80;
  refuge.mers = {1001, 0, 0, 0, 0};  // not read for a main point
  refuge.stageGatherVal = 55;
  Push(16393, PointList({refuge}));

  const ResourcePoint& p = Point(3000001);
  EXPECT_EQ(p.resPoinStatus, 0);
  EXPECT_FALSE(p.attackedOnce);
  EXPECT_EQ(p.level, 3);
  // Production follows the level that the list brought in. Level 3 yields 30 here, and the
  // level-up test sees 40 at level 4 with 50 announced for the next.
  EXPECT_EQ(p.FoodProduce(), 30);
  EXPECT_EQ(p.startLevelTime, 100);
  EXPECT_EQ(p.allLevelUpTime(), 200);
  EXPECT_EQ(p.startTrainTime, 300);
  EXPECT_EQ(p.allTrainTime, 400);
  EXPECT_EQ(p.trainingMercenary, 1004);
  EXPECT_TRUE(p.isSpeedUp);
  EXPECT_EQ(p.startRecoverTime, 500);
  EXPECT_EQ(p.allRecoverTime, 600);
  EXPECT_EQ(p.recoveringMercenary, 1007);
  EXPECT_EQ(p.FoodStartTime, 700);
  EXPECT_EQ(p.FoodBefore, 80);
  EXPECT_EQ(p.gatherVal, 55);
  EXPECT_THAT(p.gatheringMercenary, IsEmpty());
  EXPECT_EQ(Mer(1001).MercenaryStates, St::ACTIVE);
  EXPECT_FALSE(PlayerData::Instance()->MapLocation.contains(1));
}

// The district's type depends on another record of the same list. While 3000017 arrives with
// status 1, stored as White 0, the district's own type 3 is overridden with 1. With status 5 the
// type from the record stands. The district is listed first, so its own record is not enough to
// settle its type.
TEST_F(ResPointHandlers, AnUntouchedFirstGatheringPointMakesTheEndlessDistrictTheRefuge) {
  PointRec district;
  district.id = 3000016;
  district.type = 3;
  PointRec first;
  first.id = 3000017;
  first.status = 1;  // White
  Push(16393, PointList({district, first}));
  EXPECT_EQ(Point(3000016).resPoinType, 1);

  first.status = 5;
  Push(16393, PointList({district, first}));
  EXPECT_EQ(Point(3000016).resPoinType, 3);
}

// A second list must replace the gathering mercenaries and not append to them: 1001 and 1005 give
// way to 1004 alone, and the dictionary still holds one point.
TEST_F(ResPointHandlers, AListAgainUpdatesThePointsInPlace) {
  PointRec point;
  point.id = 3000002;
  point.mers = {1001, 1005, 0, 0, 0};
  Push(16393, PointList({point}));
  point.mers = {1004, 0, 0, 0, 0};
  Push(16393, PointList({point}));
  EXPECT_EQ(PlayerData::Instance()->ResourcePointDic.size(), 1u);
  EXPECT_THAT(Point(3000002).gatheringMercenary, ElementsAre(1004));
}

// The unknown id comes first on purpose of the check: 1001 behind it must still be marked, so a
// missing mercenary may not end the loop. The point keeps the id 2002 as the server sent it.
TEST_F(ResPointHandlers, AListedMercenaryWeDoNotHaveIsLoggedAndStillListed) {
  PointRec point;
  point.id = 3000002;
  point.mers = {2002, 1001, 0, 0, 0};
  Push(16393, PointList({point}));
  EXPECT_THAT(Point(3000002).gatheringMercenary, ElementsAre(2002, 1001));
  EXPECT_EQ(Mer(1001).MercenaryStates, St::GATHER);
  EXPECT_TRUE(log->Contains("OnResourcePointInfo: no mercenary 2002"));
}

// ---- Status pushes ----

struct StatusCase {
  // The status byte as sent, paired with the value the point must hold. Both 0 and 1 become 0,
  // both 3 and 4 become 4, and 2 and 5 keep their value. A number outside that range, such as 9,
  // passes through unchanged.
  uint8_t server;
  int32_t stored;
};

class StatusMapping : public ResPointHandlers, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusMapping, StoresTheClientsColour) {
  AddPoint(3000002, 2);
  Push(16439, StatusPush(3000002, GetParam().server));
  EXPECT_EQ(Point(3000002).resPoinStatus, GetParam().stored);
  // Calls the converter directly as well, so a handler that stops using it, or a converter that
  // drifts from the handler, shows up here.
  EXPECT_EQ(NetReceiver::ConvertRespointStatus(GetParam().server), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Server, StatusMapping,
                         ::testing::Values(StatusCase{0, 0}, StatusCase{1, 0}, StatusCase{2, 2}, StatusCase{3, 4},
                                           StatusCase{4, 4}, StatusCase{5, 5}, StatusCase{9, 9}));

TEST_F(ResPointHandlers, AStatusPushWritesThePointsFields) {
  AddPoint(3000002, 2);
  Push(16439, StatusPush(3000002, 5, 1234, 77));
  const ResourcePoint& p = Point(3000002);
  EXPECT_EQ(p.activedPice, 4);
  EXPECT_FLOAT_EQ(p.FCfacor, 1.5f);
  EXPECT_EQ(p.safeTime, 3600);
  EXPECT_EQ(p.startSafeTime, 1234);
  EXPECT_EQ(p.nResPrefer, 3);
  EXPECT_EQ(p.gatherVal, 77);
  // Set because the safe start of 1234 is not zero and the status is not White. The next test
  // covers each condition on its own.
  EXPECT_TRUE(p.attackedOnce);
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::MapState));
}

TEST_F(ResPointHandlers, ASafeStartOfZeroOrAWhitePointLeavesAttackedOnceAlone) {
  AddPoint(3000002, 2);
  Push(16439, StatusPush(3000002, 5, 0));
  EXPECT_FALSE(Point(3000002).attackedOnce);
  // A safe start of 99 is not enough by itself, because status 1 is stored as White.
  Push(16439, StatusPush(3000002, 1, 99));
  EXPECT_FALSE(Point(3000002).attackedOnce);
  Point(3000002).attackedOnce = true;
  Push(16439, StatusPush(3000002, 5, 0));
  EXPECT_TRUE(Point(3000002).attackedOnce);  // never cleared here
}

// The switch depends on the status stored before the push. 3000017 holds 0 when status 5 arrives,
// so district 3000016 goes from type 1 to 3. The handler must therefore look at the old status
// before overwriting it.
TEST_F(ResPointHandlers, FirstTouchOfTheFirstGatheringPointMakesTheDistrictEndless) {
  AddPoint(3000016, 1).resPoinType = 1;
  AddPoint(3000017, 2).resPoinStatus = 0;
  Push(16439, StatusPush(3000017, 5));
  EXPECT_EQ(Point(3000016).resPoinType, 3);

  // Type 1 is put back by hand to show that the switch happens only on leaving White: 3000017 now
  // holds 5, so a push with status 2 leaves the district alone.
  Point(3000016).resPoinType = 1;
  Push(16439, StatusPush(3000017, 2));  // 3000017 is no longer White
  EXPECT_EQ(Point(3000016).resPoinType, 1);
}

// Status 2 frees the trainee, the recovering mercenary and the gatherers, whatever state they are
// in; 1001 is gathering but is marked TRAIN here. Only the mercenaries change. The point keeps its
// ids, and the unknown 2002 among the gatherers does not stop the others from being released.
TEST_F(ResPointHandlers, ZombiesTakingThePointSendItsWorkersBack) {
  ResourcePoint& refuge = AddPoint(3000001, 1);
  refuge.trainingMercenary = 1004;
  refuge.recoveringMercenary = 1007;
  refuge.gatheringMercenary = {1001, 2002};
  for (int32_t id : {1001, 1004, 1007}) Mer(id).MercenaryStates = St::TRAIN;
  Push(16439, StatusPush(3000001, 2));
  for (int32_t id : {1001, 1004, 1007}) EXPECT_EQ(Mer(id).MercenaryStates, St::ACTIVE) << id;
  EXPECT_EQ(refuge.trainingMercenary, 1004);
  EXPECT_EQ(refuge.recoveringMercenary, 1007);
  EXPECT_THAT(refuge.gatheringMercenary, ElementsAre(1001, 2002));
}

// Status 5 is the case that leaves workers in place. Green, sent as 3 and stored as 4, releases
// them just as status 2 does.
TEST_F(ResPointHandlers, AColourfulPushChangesNoMercenary) {
  ResourcePoint& refuge = AddPoint(3000001, 1);
  refuge.trainingMercenary = 1004;
  Mer(1004).MercenaryStates = St::TRAIN;
  Push(16439, StatusPush(3000001, 5));
  EXPECT_EQ(Mer(1004).MercenaryStates, St::TRAIN);
  Push(16439, StatusPush(3000001, 3));  // Green
  EXPECT_EQ(Mer(1004).MercenaryStates, St::ACTIVE);
}

// The point must be looked up without inserting it, so no entry for 3000009 may appear, and no map
// event may be raised for it.
TEST_F(ResPointHandlers, AStatusPushForAPointWeDoNotHaveIsLoggedAndDropped) {
  Push(16439, StatusPush(3000009, 2));
  EXPECT_FALSE(PlayerData::Instance()->ResourcePointDic.contains(3000009));
  EXPECT_THAT(order, IsEmpty());
  EXPECT_TRUE(log->Contains("OnResPointStatus: no resource point 3000009"));
}

// ---- Level-up ----

TEST_F(ResPointHandlers, ALevelUpUsesOneBuildingMaterialAndStartsTheClock) {
  AddPoint(3000001, 1);
  PlayerData::Instance()->ItemDic.insert_or_assign(101, ItemData(101, 1, 0, 255, ""));
  // Count is assigned explicitly so that the expected 3 - 1 = 2 does not depend on what the
  // constructor arguments leave in it.
  PlayerData::Instance()->ItemDic.at(101).Count = 3;
  Push(16406, mftest::Bytes().i32(0).i32(3000001).i64(4444).i32(1200));
  EXPECT_EQ(PlayerData::Instance()->GetItemNum(101), 2);
  EXPECT_EQ(Point(3000001).startLevelTime, 4444);
  EXPECT_EQ(Point(3000001).allLevelUpTime(), 1200);
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::LevelUp));
}

// Two separate ways to be refused: a non-zero result code, and a successful reply for an unknown
// point. The material may be taken only after both checks pass, so the count stays at 3. The code
// is logged as four hex digits, so 0x20A appears as 020A.
TEST_F(ResPointHandlers, AFailedOrMisdirectedLevelUpConsumesNothing) {
  ExpectError("020A");
  AddPoint(3000001, 1);
  PlayerData::Instance()->ItemDic.insert_or_assign(101, ItemData(101, 1, 0, 255, ""));
  PlayerData::Instance()->ItemDic.at(101).Count = 3;
  Push(16406, mftest::Bytes().i32(0x20A).i32(3000001).i64(4444).i32(1200));
  Push(16406, mftest::Bytes().i32(0).i32(3000009).i64(4444).i32(1200));
  EXPECT_EQ(PlayerData::Instance()->GetItemNum(101), 3);
  EXPECT_EQ(Point(3000001).startLevelTime, 0);
  EXPECT_THAT(order, IsEmpty());
  EXPECT_TRUE(log->Contains("020A"));
  EXPECT_TRUE(log->Contains("OnResPointLvUp: no resource point 3000009"));
}

TEST_F(ResPointHandlers, FinishingALevelUpSetsTheLevelPaysOilAndRebindsProduction) {
  ResourcePoint& refuge = AddPoint(3000001, 1, 3);
  refuge.startLevelTime = 10;
  refuge.allLevelUpTime(1800);
  Basic().Oil(50);
  // The last two values are the new level and the new oil total. Oil goes from 50 to 20 because
  // the total is stored, not subtracted, which would leave 30.
  Push(16407, mftest::Bytes().i32(0).i32(3000001).i64(0).i32(4).i32(20));
  EXPECT_EQ(refuge.level, 4);
  EXPECT_EQ(refuge.startLevelTime, 0);
  EXPECT_EQ(refuge.allLevelUpTime(), 0);
  EXPECT_EQ(refuge.FoodProduce(), 40);
  EXPECT_EQ(refuge.FoodProduceNext(), 50);
  EXPECT_EQ(Basic().Oil(), 20);
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::LevelUp));

  // A negative total is stored as 0. Added as a change to the 20 in stock, -7 would give 13.
  Push(16407, mftest::Bytes().i32(0).i32(3000001).i64(0).i32(5).i32(-7));
  EXPECT_EQ(Basic().Oil(), 0);
}

// ---- Training ----

TEST_F(ResPointHandlers, TrainingStartsOnThePointAndTakesFoodAndBullets) {
  AddPoint(3000001, 1);
  // After the duration come the speed-up flag as a u16, then the food and bullet totals. The flag
  // value 2 counts as true, while the next test sends 0 for false. The negative bullet total ends
  // as 0.
  Push(16408, mftest::Bytes().i32(0).i32(3000001).i32(1004).i64(900).i32(3600).u16(2).i32(120).i32(-4));
  const ResourcePoint& p = Point(3000001);
  EXPECT_EQ(p.startTrainTime, 900);
  EXPECT_EQ(p.allTrainTime, 3600);
  EXPECT_EQ(p.trainingMercenary, 1004);
  EXPECT_TRUE(p.isSpeedUp);
  EXPECT_EQ(Mer(1004).MercenaryStates, St::TRAIN);
  EXPECT_EQ(Basic().Food(), 120);
  EXPECT_EQ(Basic().Bullets(), 0);
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::TrainMercenary));
}

// The server has already started this training, so the point takes over the id and the event is
// still raised. Only the change of mercenary state is skipped, with a log line.
TEST_F(ResPointHandlers, TrainingAMercenaryWeDoNotHaveStillStartsThePoint) {
  AddPoint(3000001, 1);
  Push(16408, mftest::Bytes().i32(0).i32(3000001).i32(2002).i64(900).i32(3600).u16(0).i32(1).i32(1));
  EXPECT_EQ(Point(3000001).trainingMercenary, 2002);
  EXPECT_FALSE(Point(3000001).isSpeedUp);
  EXPECT_TRUE(log->Contains("OnTrainMercenary: no mercenary 2002"));
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::TrainMercenary));
}

// The trainee must be read from the point before the point is cleared. The reply names 1005, yet
// the 300 experience and the return to ACTIVE go to 1004, the id stored when training began. The
// oil value 10 is again a new total, replacing 30.
TEST_F(ResPointHandlers, FinishingTrainingRewardsThePointsTraineeNotTheRepliesMercenary) {
  ResourcePoint& refuge = AddPoint(3000001, 1);
  refuge.trainingMercenary = 1004;
  refuge.startTrainTime = 900;
  refuge.allTrainTime = 3600;
  refuge.isSpeedUp = true;
  Mer(1004).MercenaryStates = St::TRAIN;
  Basic().Oil(30);
  Push(16409, mftest::Bytes().i32(0).i32(3000001).i32(1005).i64(0).i32(0).i32(300).i32(10));
  EXPECT_EQ(Mer(1004).MercenaryStates, St::ACTIVE);
  EXPECT_EQ(Mer(1004).Exp(), 300);
  EXPECT_EQ(Mer(1005).Exp(), 0);
  EXPECT_EQ(refuge.trainingMercenary, 0);
  EXPECT_EQ(refuge.startTrainTime, 0);
  EXPECT_EQ(refuge.allTrainTime, 0);
  EXPECT_FALSE(refuge.isSpeedUp);
  EXPECT_EQ(Basic().Oil(), 10);
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::TrainMercenary, EventNames::Mercenary::FreshState));
}

TEST_F(ResPointHandlers, TrainingExperienceAboveTheTableIsCappedAtItsMaximum) {
  AddPoint(3000001, 1).trainingMercenary = 1004;
  // Experience beyond the table is still granted up to the limit: 50000 is stored as 1000 and not
  // refused.
  Push(16409, mftest::Bytes().i32(0).i32(3000001).i32(1004).i64(0).i32(0).i32(50000).i32(0));
  EXPECT_EQ(Mer(1004).Exp(), 1000);  // the level table's largest experience
}

// ---- Recovery ----

TEST_F(ResPointHandlers, RecoveryStartsAndFinishesOnTheMainPoint) {
  ResourcePoint& refuge = AddPoint(3000001, 1);
  Push(16410, mftest::Bytes().i32(0).i32(3000001).i32(1007).i64(800).i32(1200));
  EXPECT_EQ(refuge.startRecoverTime, 800);
  EXPECT_EQ(refuge.allRecoverTime, 1200);
  EXPECT_EQ(refuge.recoveringMercenary, 1007);
  EXPECT_EQ(Mer(1007).MercenaryStates, St::RECOVER);

  Basic().Oil(40);
  // The 25 is the hit points after recovery and the 35 is the oil total, which replaces 40.
  Push(16411, mftest::Bytes().i32(0).i32(3000001).i32(1007).i64(0).i32(25).i32(35));
  EXPECT_EQ(refuge.startRecoverTime, 0);
  EXPECT_EQ(Mer(1007).MercenaryStates, St::ACTIVE);
  // Hit points are limited by the mercenary's own ceiling, so the expected value is computed from
  // it and holds for a ceiling below 25 too.
  EXPECT_EQ(Mer(1007).HP(), std::min(25, Mer(1007).HPCeiling()));
  EXPECT_EQ(Basic().Oil(), 35);
  // The first event belongs to the start and the second to the finish, as order is not cleared
  // between the two pushes.
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::RecoverMercenary, EventNames::ResPoint::RecoverMercenary,
                                 EventNames::Mercenary::FreshState));
}

// The rest of the reply is well formed and names a known point and mercenary, so the result code 7
// alone has to stop the handler.
TEST_F(ResPointHandlers, AFailedRecoveryReplyChangesNothing) {
  ExpectError("0007");
  ResourcePoint& refuge = AddPoint(3000001, 1);
  Push(16410, mftest::Bytes().i32(7).i32(3000001).i32(1007).i64(800).i32(1200));
  EXPECT_EQ(refuge.startRecoverTime, 0);
  EXPECT_EQ(Mer(1007).MercenaryStates, St::ACTIVE);
  EXPECT_THAT(order, IsEmpty());
  EXPECT_TRUE(log->Contains("0007"));
}

// ---- Gathering ----

mftest::ByteVec GatherReply(int32_t result, int32_t point, std::array<int32_t, 5> mers, int32_t people) {
  // Start 6000 and duration 1800 are fixed and are asserted by the gathering test. All five
  // mercenary slots are written, with 0 for an unused one.
  mftest::Bytes b;
  b.i32(result).i32(point);
  for (int32_t m : mers) b.i32(m);
  return b.i32(people).i64(6000).i32(1800);
}

// The reply's mercenaries replace the old list, so 1004 disappears from it. Empty slots are
// skipped, and the trip count rises by one for each mercenary sent, while 1004 stays at 0.
TEST_F(ResPointHandlers, GatheringListsTheSentMercenariesAndCountsTheirTrips) {
  ResourcePoint& point = AddPoint(3000002, 2);
  point.gatheringMercenary = {1004};
  Push(16412, GatherReply(0, 3000002, {1001, 0, 1005, 0, 0}, 6));
  EXPECT_THAT(point.gatheringMercenary, ElementsAre(1001, 1005));
  EXPECT_EQ(point.startGatherTime, 6000);
  EXPECT_EQ(point.allGatherTime, 1800);
  EXPECT_EQ(point.peopleCount, 6);
  for (int32_t id : {1001, 1005}) {
    EXPECT_EQ(Mer(id).MercenaryStates, St::GATHER);
    EXPECT_EQ(Mer(id).StatisitcsData->exporCount, 1);
  }
  EXPECT_EQ(Mer(1004).StatisitcsData->exporCount, 0);
  EXPECT_THAT(order, ElementsAre(EventNames::ResPoint::StartGather, EventNames::Guidance::StartGather));
}

// The point has to be found before any mercenary is touched, otherwise 1001 would be marked as
// gathering at a point that does not exist and its trip would be counted.
TEST_F(ResPointHandlers, AGatheringReplyForAPointWeDoNotHaveChangesNoMercenary) {
  Push(16412, GatherReply(0, 3000009, {1001, 0, 0, 0, 0}, 6));
  EXPECT_EQ(Mer(1001).MercenaryStates, St::ACTIVE);
  EXPECT_EQ(Mer(1001).StatisitcsData->exporCount, 0);
  EXPECT_THAT(order, IsEmpty());
  EXPECT_TRUE(log->Contains("OnStartGather: no resource point 3000009"));
}

// One 32-byte hero record of 16413.
void Hero(mftest::Bytes& b, int32_t mer, uint16_t bullion, std::array<uint32_t, 5> collections, int32_t money) {
  // The record is 4 + 2 + 2 + 20 + 4 = 32 bytes. The second u16 is written as 5 each time and no
  // test varies it.
  b.i32(mer).u16(bullion).u16(5);
  for (uint32_t c : collections) b.u32(c);
  b.i32(money);
}

TEST_F(ResPointHandlers, FinishingAGatheringBringsBackFindsMoneyAndItems) {
  ResourcePoint& point = AddPoint(3000002, 2);
  point.gatheringMercenary = {1001, 1005};
  point.startGatherTime = 6000;
  point.peopleCount = 6;
  for (int32_t id : {1001, 1005}) Mer(id).MercenaryStates = St::GATHER;
  // Two pieces already held show that bullion, kept under key 1000, is added and not overwritten:
  // 2 + 4 = 6.
  Mer(1005).Collections[1000] = 2;
  Basic().Oil(100);
  Basic().Food(10);

  mftest::Bytes b;
  b.i32(0).i32(3000002);
  Hero(b, 1001, 3, {6001, 0, 0, 0, 0}, 250);
  // The id 0 marks the slot as empty even though its other fields are filled, so the 9 bullion,
  // find 6002 and 999 money must reach nobody.
  Hero(b, 0, 9, {6002, 0, 0, 0, 0}, 999);  // empty slot
  Hero(b, 1005, 4, {0, 6003, 6004, 0, 0}, 0);
  Hero(b, 2002, 1, {0, 0, 0, 0, 0}, 5);  // not ours
  Hero(b, 0, 0, {0, 0, 0, 0, 0}, 0);
  const int64_t started = static_cast<int64_t>(kNow) - 90;
  // People, start, duration, oil total and gather value follow the heroes. Oil 60 replaces 100,
  // whereas the item list below is added: food becomes 10 + 15 = 25.
  b.i32(6).i64(started).i32(1800).i32(60).i32(321);
  b.u16(2).i32(3).i32(15).i32(4).i32(7);  // food 15, bullets 7
  // The fixed part is 8 + 5 * 32 + 24 + 2 = 194 bytes, and two items of 8 bytes add 16. ASSERT
  // ends the test before a wrongly built message is pushed.
  ASSERT_EQ(mftest::ByteVec(b).size(), 194u + 16u);  // the count at frame offset 194
  Push(16413, b);

  EXPECT_EQ(point.startGatherTime, 0);
  EXPECT_THAT(point.gatheringMercenary, IsEmpty());
  EXPECT_EQ(point.peopleCount, 0);
  EXPECT_EQ(point.gatherVal, 321);
  EXPECT_EQ(Basic().Oil(), 60);
  EXPECT_EQ(Basic().Food(), 25);
  EXPECT_EQ(Basic().Bullets(), 7);

  const MercenaryData& first = Mer(1001);
  EXPECT_EQ(first.MercenaryStates, St::ACTIVE);
  EXPECT_EQ(first.Money(), 250);
  EXPECT_EQ(first.Collections.at(6001), 1u);
  EXPECT_EQ(first.Collections.at(1000), 3u);
  // Counts what this trip brought back: 3 bullion and one find make 4. For 1005 below it is 4 + 2
  // = 6, without the two pieces held before.
  EXPECT_EQ(first.StatisitcsData->collectionCount, 4);
  const MercenaryData& second = Mer(1005);
  EXPECT_EQ(second.Collections.at(1000), 6u);
  EXPECT_EQ(second.Collections.at(6003), 1u);
  EXPECT_EQ(second.StatisitcsData->collectionCount, 6);
  EXPECT_FALSE(second.Collections.contains(6002));
  EXPECT_TRUE(log->Contains("OnCompeleteGather: no mercenary 2002"));

  const auto& done = Events(EventNames::ResPoint::CompeleteGather);
  ASSERT_EQ(done.size(), 1u);
  ASSERT_EQ(done[0].size(), 2u);
  // any_cast needs the exact type, so a handler that passes another map type makes this throw. The
  // map holds the items gained, by item id, not the player's new totals.
  const auto gained = std::any_cast<OrderedMap<int32_t, int32_t>>(done[0][0]);
  ASSERT_NE(gained.Find(3), nullptr);
  EXPECT_EQ(*gained.Find(3), 15);
  EXPECT_EQ(*gained.Find(4), 7);
  // The second argument is the time since the gathering started, not its planned 1800 seconds. The
  // start lies 90 seconds before kNow, and the upper bound of 95 leaves room for the clock running
  // during the test.
  const int32_t seconds = std::any_cast<int32_t>(done[0][1]);
  EXPECT_GE(seconds, 90);
  EXPECT_LE(seconds, 95);
}

TEST_F(ResPointHandlers, ABullionlessFindAddsNoBullionEntry) {
  AddPoint(3000002, 2).gatheringMercenary = {1001};
  mftest::Bytes b;
  b.i32(0).i32(3000002);
  Hero(b, 1001, 0, {0, 0, 0, 0, 0}, 0);
  // The message has five hero slots whatever the number of mercenaries, so the other four are
  // written as empty to keep the later fields at their offsets.
  for (int i = 0; i < 4; ++i) Hero(b, 0, 0, {0, 0, 0, 0, 0}, 0);
  b.i32(0).i64(static_cast<int64_t>(kNow)).i32(0).i32(0).i32(0).u16(0);
  Push(16413, b);
  EXPECT_FALSE(Mer(1001).Collections.contains(1000));
  EXPECT_EQ(Mer(1001).StatisitcsData->collectionCount, 0);
}

// ---- Food at the main point ----

TEST_F(ResPointHandlers, CollectedFoodIsAddedAndAnnounced) {
  ResourcePoint& refuge = AddPoint(3000001, 1);
  Basic().Food(10);
  // Point, amount collected, new production start and food left at the point. The amount is added
  // to the player's stock, 10 + 25 = 35, and the event carries the 25, not the total.
  Push(16539, mftest::Bytes().i32(3000001).i32(25).i64(7777).i32(4));
  EXPECT_EQ(refuge.FoodBefore, 4);
  EXPECT_EQ(refuge.FoodStartTime, 7777);
  EXPECT_EQ(Basic().Food(), 35);
  const auto& fresh = Events(EventNames::ResPoint::FreshFood);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(fresh[0].at(0)), 25);
}

// A zero amount still moves the production start, but it must not raise the event, which would
// announce a collection of nothing.
TEST_F(ResPointHandlers, AFoodPushWithNothingCollectedOnlyMovesThePointsClock) {
  ResourcePoint& refuge = AddPoint(3000001, 1);
  Basic().Food(10);
  Push(16539, mftest::Bytes().i32(3000001).i32(0).i64(7777).i32(4));
  EXPECT_EQ(refuge.FoodStartTime, 7777);
  EXPECT_EQ(Basic().Food(), 10);
  EXPECT_THAT(order, IsEmpty());
}

// The stock is 5 below the int32_t maximum, so a plain addition of 100 would overflow, which is
// undefined for signed integers; the sum stops at the maximum instead. The player is credited even
// though the point is unknown.
TEST_F(ResPointHandlers, FoodNeverOverflowsAndAnUnknownPointIsLogged) {
  Basic().Food(std::numeric_limits<int32_t>::max() - 5);
  Push(16539, mftest::Bytes().i32(3000009).i32(100).i64(1).i32(1));
  EXPECT_EQ(Basic().Food(), std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(log->Contains("OnFreshResourcePointFood: no resource point 3000009"));
}

}  // namespace

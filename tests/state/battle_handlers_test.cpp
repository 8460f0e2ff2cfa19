// Battle, endless-mode and battle-rank replies and the wave plan, handed to
// the game-server dispatch as bytes laid out by hand.
#include <gmock/gmock.h>

#include <any>
#include <bit>
#include <limits>
#include <memory>

#include "state/AirplaneData.h"
#include "battle/BattleManager.h"
#include "state/NormalStageData.h"
#include "config/Language.h"
#include "core/EventNames.h"
#include "net/messages/BattleMessages.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"

namespace {

using mftest::Bytes;

// 16437 monster: wNo, wTime (ms), nMonsterId, fXPos, byLine, byItemCount,
// then the drops (nItemType, nItemNum).
struct Zombie {
  // Number within the wave, counting from 0 in every plan below. The stage adds the zombies kept
  // from earlier waves to it, so 1 in a second wave after three zombies becomes 4.
  uint16_t no;
  // Milliseconds on the wire. The stage stores it as seconds in timef, so 200 reads back as 0.2.
  uint16_t time;
  int32_t id;
  float x;
  // Lanes 1 to 7 have their own line in the stage; other values are accepted and fall back to the
  // origin's line.
  uint8_t line;
  // The empty default lets most tests leave the drops out of the braces.
  std::vector<std::pair<int32_t, int32_t>> drops = {};
};
// One group of the plan. Both preTime and each zombie's time count towards the stage's total time.
struct Wave {
  uint16_t group;
  uint16_t preTime;
  std::vector<Zombie> zombies;
};

void PutDrops(Bytes& b, const std::vector<std::pair<int32_t, int32_t>>& drops) {
  for (auto [item, count] : drops) b.i32(item).i32(count);
}

// Group count, drop-list count, the groups, then each hero-1008 list as a
// u16 count and its drops.
mftest::ByteVec MonsterInfo(const std::vector<Wave>& waves,
                            const std::vector<std::vector<std::pair<int32_t, int32_t>>>& hero1008 = {}) {
  Bytes b;
  // Both counts come ahead of any group, so the reader knows how many hero-1008 lists follow the
  // last wave.
  b.u16(static_cast<uint16_t>(waves.size())).u16(static_cast<uint16_t>(hero1008.size()));
  for (const Wave& w : waves) {
    b.u16(w.group).u16(w.preTime).u16(static_cast<uint16_t>(w.zombies.size()));
    for (const Zombie& z : w.zombies) {
      // The drop count is a single byte while PutDrops writes the whole list, so a test has to
      // stay within 255 drops per zombie for the count and the data to agree.
      b.u16(z.no).u16(z.time).i32(z.id).f32(z.x).u8(z.line).u8(static_cast<uint8_t>(z.drops.size()));
      PutDrops(b, z.drops);
    }
  }
  // An empty list still writes its zero count, which is how a test sends a list that exists but
  // holds nothing.
  for (const auto& list : hero1008) {
    b.u16(static_cast<uint16_t>(list.size()));
    PutDrops(b, list);
  }
  return b;
}

// Shared ground for the battle tests. It records the events they look at, resets the singletons
// that carry state from one message to the next, and unpacks the two arguments of "Battle.Start":
// the stage first, then the planes.
class BattleReplies : public mftest::HandlerTest {
 protected:
  BattleReplies() {
    Record(EventNames::Battle::Start);
    Record(EventNames::Battle::Account);
    Record(EventNames::Guidance::FirstWin);
    Record(EventNames::Unlimited::RefreshInfo);
    // Results write to a resource point only in this kind of fight; the random-event test switches
    // it, so each test begins from the known value.
    BattleManager::Instance()->FightType = EFightType::RESOURCE_POINT;
    // Planes wait here until a wave plan picks them up. A leftover from another test would travel
    // with this test's first plan.
    NetReceiver::Instance()->airplane = nullptr;
  }
  // The singletons outlive the fixture, so the same two values are put back for whatever test runs
  // next in the process.
  ~BattleReplies() override {
    NetReceiver::Instance()->airplane = nullptr;
    BattleManager::Instance()->FightType = EFightType::RESOURCE_POINT;
  }

  // The stage and planes of the only "Battle.Start" so far.
  std::shared_ptr<NormalStageData> Stage() {
    const auto& starts = Events(EventNames::Battle::Start);
    // An EXPECT with an explicit return is used because the ASSERT macros return void and cannot
    // stand in a function that returns a value. Callers check for null before they use the stage.
    EXPECT_EQ(starts.size(), 1u);
    if (starts.size() != 1 || starts[0].size() != 2) return nullptr;
    // The cast names the exact type stored in the event. A different type, even a pointer to
    // const, would throw std::bad_any_cast.
    return std::any_cast<std::shared_ptr<NormalStageData>>(starts[0][0]);
  }
  // Null means either that there was not exactly one start or that the start carried no planes. A
  // test that expects no planes can tell the two apart by checking the start count or Stage() as
  // well.
  std::shared_ptr<AirplaneData> Planes() {
    const auto& starts = Events(EventNames::Battle::Start);
    if (starts.size() != 1 || starts[0].size() != 2) return nullptr;
    return std::any_cast<std::shared_ptr<AirplaneData>>(starts[0][1]);
  }
  // Zombie numbers in the order the stage holds them, which shows both the sorting and the
  // renumbering in one comparison.
  static std::vector<int32_t> Numbers(const NormalStageData::MonsterWave& w) {
    std::vector<int32_t> out;
    for (const auto& m : w.monsters) out.push_back(m.monterNum);
    return out;
  }
};

// ---- Wave plan ----

TEST_F(BattleReplies, NumbersContinueAcrossWavesAndOnlyTheFirstWaveIsSortedByX) {
  // The first wave's x values are out of order on purpose, and the second wave sends number 1
  // before number 0 with the larger x last, so sorting or renumbering the wrong wave would show.
  Push(16437, MonsterInfo({{7, 1500, {{0, 100, 501, 12.5f, 2}, {1, 200, 502, 3.25f, 5}, {2, 300, 503, 8.0f, 9}}},
                           {8, 2000, {{1, 400, 504, 1.0f, 3}, {0, 500, 505, 30.0f, 7}}}}));
  auto stage = Stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->MonsterNum, 5);
  // One state per zombie over all waves, 3 + 2 = 5, each starting at 1. The zombie's number is its
  // index in this list, which is why numbers must continue across waves.
  EXPECT_EQ(stage->monsterState, (std::vector<uint8_t>{1, 1, 1, 1, 1}));
  ASSERT_EQ(stage->allMonster.monsterWaves.size(), 2u);
  const auto& first = stage->allMonster.monsterWaves[0];
  const auto& second = stage->allMonster.monsterWaves[1];
  EXPECT_EQ(first.id, 7);
  EXPECT_FLOAT_EQ(first.preTime, 1.5f);
  // Sorted by x: 3.25 (no 1), 8.0 (no 2), 12.5 (no 0).
  EXPECT_EQ(Numbers(first), (std::vector<int32_t>{1, 2, 0}));
  // Number 1 was sent second, with id 502 and 200 ms; its other fields must move with it when the
  // wave is sorted.
  EXPECT_EQ(first.monsters[0].monterID, 502);
  EXPECT_FLOAT_EQ(first.monsters[0].timef, 0.2f);
  // The first wave keeps the server's x on its lane's line.
  EXPECT_FLOAT_EQ(first.monsters[0].postion.x, 3.25f);
  EXPECT_FLOAT_EQ(first.monsters[0].postion.y, NormalStageData::ZombieLine5.y);
  EXPECT_FLOAT_EQ(first.monsters[0].postion.z, NormalStageData::ZombieLine5.z);
  EXPECT_EQ(first.monsters[0].path, 5);
  // A lane outside 1..7 puts the server's x on the origin's line.
  EXPECT_EQ(first.monsters[1].path, 9);
  EXPECT_FLOAT_EQ(first.monsters[1].postion.x, 8.0f);
  EXPECT_FLOAT_EQ(first.monsters[1].postion.y, 0.0f);
  // Later waves keep the message order and start at the lane start point.
  EXPECT_EQ(Numbers(second), (std::vector<int32_t>{4, 3}));
  // The zombie was sent with x 1.0, but a later wave ignores that and takes the x of lane 3's
  // start point.
  EXPECT_FLOAT_EQ(second.monsters[0].postion.x, NormalStageData::ZombieLine3.x);
  EXPECT_FLOAT_EQ(second.monsters[0].postion.y, NormalStageData::ZombieLine3.y);
  EXPECT_FLOAT_EQ(second.monsters[1].postion.z, NormalStageData::ZombieLine7.z);
  // 1500 + 100 + 200 + 300 + 2000 + 400 + 500 ms.
  EXPECT_EQ(stage->_time, 5000);
  EXPECT_FLOAT_EQ(stage->allTime(), 5.0f);
}

// Uses the largest value a u16 wait can hold. The two waits sum to 2 * 65535 = 131070, which no
// longer fits in 16 bits, so the total has to be kept in a wider type.
TEST_F(BattleReplies, TheLongestWaitsAddUpAndAnEmptyPlanTakesNoTime) {
  Push(16437, MonsterInfo({{1, 65535, {{0, 65535, 501, 1.0f, 1}}}}));
  Push(16437, MonsterInfo({}));
  // Two plans were pushed, so Stage() would reject the count; both stages are taken from the
  // recorded events in the order they were sent.
  const auto& starts = Events(EventNames::Battle::Start);
  ASSERT_EQ(starts.size(), 2u);
  auto full = std::any_cast<std::shared_ptr<NormalStageData>>(starts[0][0]);
  auto empty = std::any_cast<std::shared_ptr<NormalStageData>>(starts[1][0]);
  EXPECT_FLOAT_EQ(full->allMonster.monsterWaves[0].preTime, 65.535f);
  EXPECT_FLOAT_EQ(full->allMonster.monsterWaves[0].monsters[0].timef, 65.535f);
  EXPECT_EQ(full->_time, 131070);
  EXPECT_EQ(empty->MonsterNum, 0);
  // A plan with no waves is still a battle: it raises its own start with a valid, empty stage.
  EXPECT_TRUE(empty->allMonster.monsterWaves.empty());
  EXPECT_FLOAT_EQ(empty->allTime(), 0.0f);
}

TEST_F(BattleReplies, DropsTakeTheItemRowAndAnUnknownItemIsLoggedAndLeftOut) {
  ExpectError("did not found item 999999");
  ExpectError("did not found item 999998");
  // The unknown id sits between two known ones, so the check of the second kept drop proves that
  // reading goes on after a miss and leaves no gap in the list.
  Push(16437,
       MonsterInfo({{1, 0, {{0, 0, 501, 1.0f, 1, {{4, 7}, {999999, 1}, {1201, 2}}}}}}, {{{3, 50}, {999998, 1}}, {}}));
  auto stage = Stage();
  ASSERT_NE(stage, nullptr);
  const auto& drops = stage->allMonster.monsterWaves[0].monsters[0].DropItem;
  ASSERT_EQ(drops.size(), 2u);
  // The id and the count come from the message, while icon and functionType come from the item's
  // row in the table.
  EXPECT_EQ(drops[0].id, 4);
  EXPECT_EQ(drops[0].count, 7);
  EXPECT_EQ(drops[0].icon, "bullet");
  EXPECT_EQ(drops[1].id, 1201);
  EXPECT_EQ(drops[1].functionType, 13);
  EXPECT_EQ(drops[1].icon, "foodpack");
  EXPECT_TRUE(log->Contains("did not found item 999999"));
  EXPECT_TRUE(log->Contains("did not found item 999998"));
  // Both hero-1008 lists stay, the first without its unknown entry.
  EXPECT_EQ(stage->Hero1008Skill, 2);
  ASSERT_EQ(stage->Hero1008SkillDrop.size(), 2u);
  ASSERT_EQ(stage->Hero1008SkillDrop[0].size(), 1u);
  EXPECT_EQ(stage->Hero1008SkillDrop[0][0].id, 3);
  EXPECT_EQ(stage->Hero1008SkillDrop[0][0].count, 50);
  EXPECT_TRUE(stage->Hero1008SkillDrop[1].empty());
}

// A number outside its wave would index past the wave's share of the state
// list (or past the list): the zombie is logged and left out, and the
// numbering of later waves follows the zombies actually kept.
struct OutOfRangeCase {
  const char* name;
  std::vector<uint16_t> numbers;  // of wave 1
  // Ids of the zombies expected to stay, where the zombie at position i of the numbers has id 600
  // + i.
  std::vector<int32_t> keptIds;
};

// Takes the event recording and resets from BattleReplies and adds the parameter, so Stage() works
// here too.
class ZombieNumbers : public BattleReplies, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(ZombieNumbers, AreCheckedAgainstTheWave) {
  const OutOfRangeCase& c = GetParam();
  Wave first{1, 0, {}};
  // Each zombie's x equals its position in the message. Sorting the first wave by x therefore
  // keeps the message order, and the ids can be compared in sequence.
  for (size_t i = 0; i < c.numbers.size(); ++i)
    first.zombies.push_back({c.numbers[i], 0, static_cast<int32_t>(600 + i), static_cast<float>(i), 1});
  // The second wave holds one zombie with number 0. Its final number shows how many zombies of the
  // first wave were counted.
  Push(16437, MonsterInfo({first, {2, 0, {{0, 0, 700, 0.0f, 2}}}}));
  auto stage = Stage();
  ASSERT_NE(stage, nullptr);
  const auto& kept = stage->allMonster.monsterWaves[0].monsters;
  std::vector<int32_t> ids;
  for (const auto& m : kept) {
    ids.push_back(m.monterID);
    // The bound is the number of zombies kept, not the number sent. With 0, 2, 7 the 7 goes first,
    // which leaves two; 2 is then outside as well, and only 0 stays.
    EXPECT_LT(m.monterNum, static_cast<int32_t>(kept.size()));
  }
  EXPECT_EQ(ids, c.keptIds);
  const auto n = static_cast<int32_t>(c.keptIds.size());
  // The extra one is the second wave's zombie. The state list has to shrink with the zombies left
  // out, or the indexes of later waves would be off.
  EXPECT_EQ(stage->MonsterNum, n + 1);
  EXPECT_EQ(stage->monsterState.size(), static_cast<size_t>(n + 1));
  // Number 0 plus the n zombies kept before it. When none fits, n is 0, yet the first wave stays
  // in the list as an empty one, so this is still index 1.
  EXPECT_EQ(stage->allMonster.monsterWaves[1].monsters[0].monterNum, n);
  // The warning appears exactly when something was left out; a wave whose numbers all fit logs
  // nothing.
  EXPECT_EQ(log->Contains("outside the wave"), c.keptIds.size() != c.numbers.size());
}

INSTANTIATE_TEST_SUITE_P(Stage, ZombieNumbers,
                         ::testing::Values(OutOfRangeCase{"AllInside", {0, 1, 2}, {600, 601, 602}},
                                           OutOfRangeCase{"OneBeyond", {0, 7, 1}, {600, 602}},
                                           // 2 fits three zombies but not the two left once 7 goes.
                                           OutOfRangeCase{"BeyondOnceAnotherIsLeftOut", {0, 2, 7}, {600}},
                                           OutOfRangeCase{"NoneFits", {5, 6}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleReplies, HeroDropListsNeverCountMoreThanTheListsHeld) {
  // The message is filled in memory rather than decoded, which lets the announced count of 3
  // disagree with the single list it holds.
  CMsgBattleMonsterInfo msg;
  msg.wDropCount = 3;
  msg.Hero1008Drops = {{{4, 1}}};
  NormalStageData stage(msg);
  // The count follows the lists held, so code that loops up to Hero1008Skill cannot index past
  // Hero1008SkillDrop.
  EXPECT_EQ(stage.Hero1008Skill, 1);
  EXPECT_TRUE(log->Contains("3 hero-1008 drop lists announced, 1 sent"));
}

// ---- Support planes ----

// 16438: plane count (u8); per plane type, signal-bomb flag, reward count
// (u8 each); per reward status and item count (u8); per item wItemType (u16)
// and byItemCount (u8).
TEST_F(BattleReplies, PlanesWaitForTheWavePlanAndTravelWithIt) {
  Bytes crates;
  crates.u8(2);
  crates.u8(0).u8(1).u8(2);                         // transporter, two crates
  crates.u8(9).u8(2).u16(4).u8(3).u16(1201).u8(1);  // crate 1: 4 x3, 1201 x1
  crates.u8(0).u8(0);                               // crate 2: empty
  crates.u8(1).u8(0).u8(0);                         // bomber, no crates
  Push(16438, crates);
  // The plane message alone starts nothing; it is only kept until the wave plan arrives.
  EXPECT_TRUE(Events(EventNames::Battle::Start).empty());
  Push(16437, MonsterInfo({{1, 0, {{0, 0, 501, 1.0f, 1}}}}));
  auto planes = Planes();
  ASSERT_NE(planes, nullptr);
  EXPECT_EQ(planes->SingleBombCount, 3);  // setting 8 of the plane table
  ASSERT_EQ(planes->PlaneList.size(), 2u);
  EXPECT_EQ(planes->PlaneList[0].planeType, EPlaneType::Transporter);
  ASSERT_EQ(planes->PlaneList[0].parachuteList.size(), 2u);
  // Each item is repeated as often as its count, in message order: 4 three times, then 1201 once.
  EXPECT_EQ(planes->PlaneList[0].parachuteList[0].dropID, (std::vector<int32_t>{4, 4, 4, 1201}));
  // The crate was sent with status 9, and that does not mark it as clicked.
  EXPECT_FALSE(planes->PlaneList[0].parachuteList[0].clicked);
  EXPECT_TRUE(planes->PlaneList[0].parachuteList[1].dropID.empty());
  EXPECT_EQ(planes->PlaneList[1].planeType, EPlaneType::Bomber);
  EXPECT_TRUE(planes->PlaneList[1].parachuteList.empty());
}

TEST_F(BattleReplies, AWavePlanWithoutPlanesCarriesNone) {
  Push(16437, MonsterInfo({}));
  // Checked first because Planes() also returns null when no battle started.
  ASSERT_EQ(Events(EventNames::Battle::Start).size(), 1u);
  EXPECT_NE(Stage(), nullptr);
  EXPECT_EQ(Planes(), nullptr);
}

TEST_F(BattleReplies, ANewerPlaneMessageReplacesTheOlder) {
  Push(16438, Bytes().u8(1).u8(0).u8(0).u8(0));
  // The second message holds two planes of type 2. Appending to the older message's single
  // transporter would give three planes, with the transporter in front.
  Push(16438, Bytes().u8(2).u8(2).u8(0).u8(0).u8(2).u8(0).u8(0));
  Push(16437, MonsterInfo({}));
  ASSERT_NE(Planes(), nullptr);
  ASSERT_EQ(Planes()->PlaneList.size(), 2u);
  EXPECT_EQ(Planes()->PlaneList[0].planeType, EPlaneType::Fighter);
}

// ---- Battle result ----

// 16416: result, point id (i32), status (u8), safe start (i64), safe time,
// gather value (i32).
mftest::ByteVec BattleResult(int32_t result, int32_t point, uint8_t status) {
  // Only the fields the tests vary are parameters; the safe start, safe time and gather value are
  // fixed, and WriteThePointAndNotify expects exactly these numbers.
  return Bytes().i32(result).i32(point).u8(status).i64(1700001234).i32(3600).i32(77);
}

struct ResultCase {
  const char* name;
  // Set on PlayerData before the reply is pushed. The message has no such field, so the handler
  // combines its own record of the win with the server's status.
  bool won;
  uint8_t serverStatus;
  // Differs from the server's status in two of the cases: a win with 3 is stored as 4, and a loss
  // with 1 as 0.
  int32_t storedStatus;
  bool attackedAfter;  // the point starts not attacked
};

class BattleResults : public BattleReplies, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(BattleResults, WriteThePointAndNotify) {
  const ResultCase& c = GetParam();
  PlayerData* p = PlayerData::Instance();
  // Indexing creates the point. The handler writes only to points already held, so it must exist
  // before the reply.
  p->ResourcePointDic[3000005].resPoinStatus = 2;
  p->BattleWin = c.won;
  Push(16416, BattleResult(0, 3000005, c.serverStatus));
  const ResourcePoint& point = p->ResourcePointDic.at(3000005);
  EXPECT_EQ(point.resPoinStatus, c.storedStatus);
  EXPECT_EQ(point.attackedOnce, c.attackedAfter);
  EXPECT_EQ(point.startSafeTime, 1700001234);
  EXPECT_EQ(point.safeTime, 3600);
  EXPECT_EQ(point.gatherVal, 77);
  EXPECT_EQ(Events(EventNames::Battle::Account).size(), 1u);
  // An ASSERT, because the next check indexes the first event and would read past the end of an
  // empty list.
  ASSERT_EQ(Events(EventNames::Guidance::FirstWin).size(), c.won ? 1u : 0u);
  if (c.won) {
    // The event carries the id of the point from the message.
    EXPECT_EQ(std::any_cast<int32_t>(Events(EventNames::Guidance::FirstWin)[0][0]), 3000005);
  }
}

INSTANTIATE_TEST_SUITE_P(Battle, BattleResults,
                         ::testing::Values(ResultCase{"WonWithStatus3Stores4", true, 3, 4, true},
                                           ResultCase{"LostWithStatus1Stores0", false, 1, 0, false},
                                           ResultCase{"OtherStatusesAsSent", false, 5, 5, false},
                                           ResultCase{"WonWithStatus2", true, 2, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A win sets the mark and a loss must not clear it. The mark starts as true here, whereas the
// parameterised cases start from false.
TEST_F(BattleReplies, ALossLeavesAnEarlierAttackMarkAsItWas) {
  PlayerData* p = PlayerData::Instance();
  p->ResourcePointDic[3000005].attackedOnce = true;
  p->BattleWin = false;
  Push(16416, BattleResult(0, 3000005, 1));
  EXPECT_TRUE(p->ResourcePointDic.at(3000005).attackedOnce);
}

TEST_F(BattleReplies, ARandomEventFightLeavesThePointsAndStillNotifies) {
  PlayerData* p = PlayerData::Instance();
  p->ResourcePointDic[3000005].resPoinStatus = 2;
  p->BattleWin = true;
  // With a won fight and status 3, a resource-point fight would store 4 and set the mark. This
  // type skips both writes, although the point named in the message is held.
  BattleManager::Instance()->FightType = EFightType::RANDOM_EVENT;
  Push(16416, BattleResult(0, 3000005, 3));
  EXPECT_EQ(p->ResourcePointDic.at(3000005).resPoinStatus, 2);
  EXPECT_FALSE(p->ResourcePointDic.at(3000005).attackedOnce);
  EXPECT_EQ(Events(EventNames::Battle::Account).size(), 1u);
  ASSERT_EQ(Events(EventNames::Guidance::FirstWin).size(), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(Events(EventNames::Guidance::FirstWin)[0][0]), 3000005);
}

TEST_F(BattleReplies, AResultForAPointNotHeldIsLoggedAndStillNotified) {
  ExpectError("CMsgBattleResultRes msg.m_nRespointID = 3000099");
  PlayerData::Instance()->BattleWin = false;
  Push(16416, BattleResult(0, 3000099, 3));
  EXPECT_TRUE(log->Contains("CMsgBattleResultRes msg.m_nRespointID = 3000099"));
  // The lookup must not insert: indexing the map with an unknown id would quietly add an empty
  // point.
  EXPECT_FALSE(PlayerData::Instance()->ResourcePointDic.contains(3000099));
  EXPECT_EQ(Events(EventNames::Battle::Account).size(), 1u);
}

// The setup would change the point if the result were 0: it is held, the fight is won and the
// status is 3. Every unchanged value below is therefore due to the error code.
TEST_F(BattleReplies, AFailedResultClearsThePlanesNotifiesNothingAndAsksForARestart) {
  ExpectError("0301");
  PlayerData* p = PlayerData::Instance();
  p->ResourcePointDic[3000005].resPoinStatus = 2;
  p->BattleWin = true;
  Push(16438, Bytes().u8(1).u8(0).u8(0).u8(0));
  // Proves that planes were waiting, so the null after the result means they were cleared.
  ASSERT_NE(NetReceiver::Instance()->airplane, nullptr);
  Push(16416, BattleResult(0x0301, 3000005, 3));
  EXPECT_EQ(NetReceiver::Instance()->airplane, nullptr);
  // The code is logged as four hexadecimal digits, so 0x0301 appears as 0301.
  EXPECT_TRUE(log->Contains("0301"));
  EXPECT_EQ(p->ResourcePointDic.at(3000005).resPoinStatus, 2);
  EXPECT_TRUE(Events(EventNames::Battle::Account).empty());
  EXPECT_TRUE(Events(EventNames::Guidance::FirstWin).empty());
  ASSERT_NE(Box(), nullptr);
  // Message and button are compared through the language table, so the test does not depend on the
  // wording.
  EXPECT_EQ(BoxMessage(), Language::Instance.GetWord(1004006));
  EXPECT_EQ(BoxButtonLabel(), Language::Instance.GetWord(1000001));
}

TEST_F(BattleReplies, ASuccessfulResultAlsoDropsThePlanes) {
  PlayerData::Instance()->ResourcePointDic[3000099];  // a point held, as after a real battle
  Push(16438, Bytes().u8(1).u8(0).u8(0).u8(0));
  Push(16416, BattleResult(0, 3000099, 3));
  EXPECT_EQ(NetReceiver::Instance()->airplane, nullptr);
  // A later plan shows the effect that matters: planes from a finished battle do not join the next
  // one.
  Push(16437, MonsterInfo({}));
  EXPECT_EQ(Planes(), nullptr);
}

TEST_F(BattleReplies, AFailedBattleStartIsLoggedAndToldToTheScreenThatAsked) {
  ExpectError("0110", 1);
  // The fixture does not record this event, so tests that look at it have to register it before
  // they push.
  Record("Battle.StartFailed");
  Push(16426, Bytes().i32(0x0110));
  EXPECT_TRUE(log->Contains("0110"));
  ASSERT_EQ(Events("Battle.StartFailed").size(), 1u);
  // The screen receives the server's code unchanged, as an int32_t.
  EXPECT_EQ(std::any_cast<int32_t>(Events("Battle.StartFailed")[0].at(0)), 0x0110);
  // Zero means accepted. Both counts below stay at one, so this second reply added neither a log
  // line nor an event.
  Push(16426, Bytes().i32(0));
  EXPECT_EQ(log->Count("0110"), 1);
  EXPECT_EQ(Events("Battle.StartFailed").size(), 1u) << "an accepted start is only acknowledged";
}

// A plan is held to what its battle result can carry: request 24 with a group
// per wave and a byte per zombie, beside five mercenaries at their largest,
// within the 8,192-byte send buffer (6,682 bytes for the waves).
struct PlanCase {
  const char* name;
  int emptyWaves;
  int zombies;  // in one more wave, when above 0
  bool starts;
};

class PlanBound : public BattleReplies, public ::testing::WithParamInterface<PlanCase> {
 protected:
  static mftest::ByteVec Plan(const PlanCase& c) {
    // The waves are value-initialised, so each has no zombies and a wait of 0; only the group ids
    // are filled in afterwards.
    std::vector<Wave> waves(static_cast<size_t>(c.emptyWaves));
    for (size_t i = 0; i < waves.size(); ++i) waves[i].group = static_cast<uint16_t>(i + 1);
    if (c.zombies > 0) {
      Wave full{9, 0, {}};
      // The numbers run from 0 without gaps. Otherwise the stage would leave zombies out, and the
      // plan would cost less than the case says.
      for (int n = 0; n < c.zombies; ++n) full.zombies.push_back({static_cast<uint16_t>(n), 0, 102, 1.0f, 4});
      waves.push_back(std::move(full));
    }
    return MonsterInfo(waves);
  }
  // The result the stage's fight reports, with five heroes of 255 new moods each.
  static int32_t ResultFrame(const NormalStageData& stage) {
    CMsgBattleResultReq req;
    const BattleStageResult r = stage.Result();
    // Start of the current wave's share in the flat state list. It moves on by each wave's
    // monsterCount, which works because zombies are numbered wave after wave.
    size_t at = 0;
    for (const auto& w : r.waves) {
      BattleMonsterResultInfo g;
      g.wGroupId = w.id;
      g.szMonsterStatus.assign(r.monsterState.begin() + static_cast<std::ptrdiff_t>(at),
                               r.monsterState.begin() + static_cast<std::ptrdiff_t>(at + w.monsterCount));
      at += w.monsterCount;
      req.m_listMonsterInfo.push_back(std::move(g));
    }
    FightedMercenary hero;
    hero.m_addedEmotion.assign(255, 7);
    req.m_listMercenary.assign(5, hero);
    return req.Measure().length;
  }
};

TEST_P(PlanBound, APlanPastWhatItsResultCarriesStartsNoBattle) {
  const PlanCase& c = GetParam();
  Record("Battle.StartFailed");
  // Four bytes per wave and one per zombie. One wave of 6678 zombies takes 4 + 6678 = 6682 and
  // just fits; one more zombie makes 6683 and is refused.
  const int64_t bytes = int64_t{4} * (c.emptyWaves + (c.zombies > 0 ? 1 : 0)) + c.zombies;
  const std::string line = "CMsgBattleMonsterInfo: a plan of " +
                           std::to_string(c.emptyWaves + (c.zombies > 0 ? 1 : 0)) + " waves takes " +
                           std::to_string(bytes) + " bytes of the battle result, past the 6682 it can carry; "
                           "no battle starts";
  // Expected only for a refused plan, so an accepted one has no error line to account for.
  if (!c.starts) ExpectError(line, 1);
  Push(16437, Plan(c));
  if (c.starts) {
    ASSERT_NE(Stage(), nullptr);
    EXPECT_EQ(Stage()->MonsterNum, c.zombies);
    // Ties the limit on the plan to the frame that is really built: a plan that was let through
    // must give a result within the buffer even with the largest heroes.
    EXPECT_LE(ResultFrame(*Stage()), 8192) << "the fight's result fits the send buffer";
    EXPECT_TRUE(Events("Battle.StartFailed").empty());
  } else {
    EXPECT_TRUE(log->Contains(line));
    EXPECT_TRUE(Events(EventNames::Battle::Start).empty());
    ASSERT_EQ(Events("Battle.StartFailed").size(), 1u) << "the screen that asked hears of it";
    // The refusal is made on this side, so there is no server code to pass on; -1 takes its place
    // in the same event a refused start uses.
    EXPECT_EQ(std::any_cast<int32_t>(Events("Battle.StartFailed")[0].at(0)), -1);
  }
}

// The cases sit on both sides of the limit. One empty and one full wave take 2 * 4 + 6674 = 6682,
// and 1670 empty waves take 6680, the most that fit. Ten thousand empty waves show that waves
// count even without zombies.
INSTANTIATE_TEST_SUITE_P(Battle, PlanBound,
                         ::testing::Values(PlanCase{"OneWaveFillingTheRoom", 0, 6678, true},
                                           PlanCase{"OneZombiePastTheRoom", 0, 6679, false},
                                           PlanCase{"EmptyWavesAndAFullOne", 1, 6674, true},
                                           PlanCase{"EmptyWavesWithinTheRoom", 1670, 0, true},
                                           PlanCase{"TenThousandEmptyWaves", 10000, 0, false},
                                           PlanCase{"AnEmptyPlan", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleReplies, ASafeStartAtTheLowestSixtyFourBitValueIsStoredAsNoTime) {
  PlayerData* p = PlayerData::Instance();
  // Starts from a non-zero time, so the 0 below proves that the handler overwrote the old value.
  p->ResourcePointDic[3000005].startSafeTime = 1700000000;
  p->BattleWin = true;
  Push(16416, Bytes().i32(0).i32(3000005).u8(3).i64(std::numeric_limits<int64_t>::min()).i32(3600).i32(0));
  EXPECT_EQ(p->ResourcePointDic.at(3000005).startSafeTime, 0);
  // Only the start time is replaced; the rest of the message is applied as usual and the account
  // event still goes out.
  EXPECT_EQ(p->ResourcePointDic.at(3000005).safeTime, 3600);
  EXPECT_TRUE(log->Contains("server time -9223372036854775808 is out of range; read as 0"));
  EXPECT_EQ(Events(EventNames::Battle::Account).size(), 1u);
}

// ---- Endless mode ----

TEST_F(BattleReplies, TheEndlessRecordReadsItsParameterBitsAsAFloat) {
  // 16436: count (u16), then current, recent, best, previous player's kills,
  // stage (i32), fParam (4 raw bytes), safe start (i64), safe time, wins.
  UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  // Both differ from what the message carries, 6 wins and stage 5, so the checks at the end prove
  // that neither is copied.
  u.winCount = 9;
  u.currentStage = 4;
  Bytes record;
  record.u16(1);
  record.i32(11).i32(22).i32(33).i32(44).i32(5);
  // The four bytes are the little-endian form of 0x3FC00000, the bit pattern of 1.5f. Converting
  // that integer by value would give a huge number.
  record.raw({0x00, 0x00, 0xC0, 0x3F});
  record.i64(1700000555).i32(1800).i32(6);
  Push(16436, record);
  EXPECT_FLOAT_EQ(u.paraInc, 1.5f);
  EXPECT_EQ(u.currentKilling, 11);
  EXPECT_EQ(u.recentKilling, 22);
  EXPECT_EQ(u.bestKilling, 33);
  EXPECT_EQ(u.pretKilling, 44);
  EXPECT_EQ(u.StartSafeTime, 1700000555);
  EXPECT_EQ(u.AllSafeTime, 1800);
  EXPECT_EQ(u.winCount, 9);
  EXPECT_EQ(u.currentStage, 4);
  EXPECT_EQ(Events(EventNames::Unlimited::RefreshInfo).size(), 1u);
}

// Small distinct numbers in each field make a swapped or skipped one visible: the previous
// player's kills are the fourth value, so pretKilling must be 4.
TEST_F(BattleReplies, TheEndlessRefreshTakesAPlainFloat) {
  // 16442: the same fields without the count, fParam an f32.
  Push(16442, Bytes().i32(1).i32(2).i32(3).i32(4).i32(5).f32(2.25f).i64(1700000999).i32(60).i32(7));
  const UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  EXPECT_FLOAT_EQ(u.paraInc, 2.25f);
  EXPECT_EQ(u.currentKilling, 1);
  EXPECT_EQ(u.pretKilling, 4);
  EXPECT_EQ(u.StartSafeTime, 1700000999);
  EXPECT_EQ(u.AllSafeTime, 60);
  EXPECT_EQ(Events(EventNames::Unlimited::RefreshInfo).size(), 1u);
}

// ---- Battle ranks ----

TEST_F(BattleReplies, RankMessagesReachTheScreensAsTheyCame) {
  Record(EventNames::ResPointRankInfo::FreshMy);
  Record(EventNames::ResPointRankInfo::FreshTop);
  Record(EventNames::ResPointRankInfo::Account);
  // Names are fixed 64-byte fields on the wire. They reach the screen without their padding, so a
  // plain "Ada" compares equal.
  Push(16530, Bytes().i32(900).i32(4).i32(1500).text(64, "Ada"));
  Push(16531, Bytes().u16(2).u64(77).text(64, "Ada").i32(1500).i32(1).u64(78).text(64, "Bo").i32(1200).i32(2));
  Push(16532, Bytes().i32(3));
  ASSERT_EQ(Events(EventNames::ResPointRankInfo::FreshMy).size(), 1u);
  auto my =
      std::any_cast<std::shared_ptr<const CMsgBattleRankMyRes>>(Events(EventNames::ResPointRankInfo::FreshMy)[0][0]);
  EXPECT_EQ(my->nMyBestScore, 900);
  EXPECT_EQ(my->nMyBestRank, 4);
  EXPECT_EQ(my->nBestName, "Ada");
  ASSERT_EQ(Events(EventNames::ResPointRankInfo::FreshTop).size(), 1u);
  auto top =
      std::any_cast<std::shared_ptr<const CMsgBattleRankTopRes>>(Events(EventNames::ResPointRankInfo::FreshTop)[0][0]);
  ASSERT_EQ(top->rankInfoList.size(), 2u);
  // Looks at the second entry, which is read correctly only if the first one was consumed to its
  // exact length.
  EXPECT_EQ(top->rankInfoList[1].roleName, "Bo");
  EXPECT_EQ(top->rankInfoList[1].rankPoint, 1200);
  ASSERT_EQ(Events(EventNames::ResPointRankInfo::Account).size(), 1u);
  // This message is passed on as its bare number rather than as a message object.
  EXPECT_EQ(std::any_cast<int32_t>(Events(EventNames::ResPointRankInfo::Account)[0][0]), 3);
}

}  // namespace

// Mercenary and weapon messages handed to the game-server dispatch as bytes,
// laid out by hand from the message layouts.
#include <gmock/gmock.h>

#include <any>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "platform/services/analytics.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// The fields of one mercenary record that the tests vary.
struct Merc {
  int32_t id = 1001;
  int32_t exp = 150;
  int32_t bodyLv = 2;
  int32_t hp = 25;
  int64_t headShotStart = 1700000000;
  int32_t masterExp = 35;
  int32_t headShotLv = 3;
  int32_t weaponId = 102;
  int32_t weaponLv = 4;
  int64_t deathTime = 1700000500;
  int32_t emotionId = 7;
  int64_t emotionStart = 1700000900;
  int32_t keepOn = 600;
  uint32_t status = 8;
  // Too large for 32 bits (the unsigned limit is 4294967295), so a reader that took just four
  // bytes here would give a different amount.
  int64_t money = 123456789012;
  // Expected in Collections under key 1000, with this number as its count. With 0 no such entry
  // may appear.
  uint32_t bullion = 7;
  // Five fixed slots, in which a 0 is an unused one and may stand between used ones. Each used
  // slot becomes one Collections entry with count 1, so these defaults give 5001 and 5002.
  std::array<uint32_t, 5> collections{5001, 0, 5002, 0, 0};
  std::array<int32_t, 9> stats{11, 12, 13, 14, 15, 16, 17, 18, 19};
  std::string usedWeapons = "3001,3002";
  std::string emotions = "21,22";
};

// One record: 143 bytes of fixed fields (offsets in the comments), then the
// two texts.
void AppendMerc(mftest::Bytes& b, const Merc& m) {
  b.i32(m.id).i32(m.exp).i32(m.bodyLv).i32(m.hp);      // 0, 4, 8, 12
  b.i64(m.headShotStart);                              // 16
  b.i32(m.masterExp).i32(m.headShotLv);                // 24, 28
  b.i32(m.weaponId).i32(m.weaponLv);                   // 32, 36
  b.i64(m.deathTime).i32(m.emotionId);                 // 40, 48
  b.i64(m.emotionStart).i32(m.keepOn);                 // 52, 60
  // The clue byte has no field in Merc but must still be written; without it everything from money
  // on would shift by one byte.
  b.u32(m.status).u8(9);                               // 64, clue byte 68
  b.i64(m.money).u32(m.bullion);                       // 69, 77
  // This stays 2 whatever the slots hold, and all five slots follow regardless. A record with just
  // 5003 in its fourth slot still carries 2 and is expected to give one entry.
  b.u16(2);                                            // 81, collection count (not read)
  for (uint32_t c : m.collections) b.u32(c);           // 83..102
  for (int32_t s : m.stats) b.i32(s);                  // 103..138
  // Both lengths come before both texts, so the start of the second text depends on the first
  // length. The defaults are 9 and 5 bytes long, which makes the record 143 + 14 = 157 bytes.
  b.u16(static_cast<uint16_t>(m.usedWeapons.size()));  // 139
  b.u16(static_cast<uint16_t>(m.emotions.size()));     // 141
  b.raw(m.usedWeapons).raw(m.emotions);
}

// A roster is a 16-bit count and then the records without padding. As the texts vary in length, a
// wrong length in one record misplaces the next. Message 16423 carries one record and no count, so
// its tests call AppendMerc directly.
mftest::Bytes Roster(std::initializer_list<Merc> list) {
  mftest::Bytes b;
  b.u16(static_cast<uint16_t>(list.size()));
  for (const Merc& m : list) AppendMerc(b, m);
  return b;
}

// Differs from a plain Merc in its weapon, 101 instead of 102, still at level 4. The
// strengthening, reform and mastery tests rely on 101 being the weapon held.
Merc WithId(int32_t id) {
  Merc m;
  m.id = id;
  m.weaponId = 101;
  return m;
}

// Every mercenary notification, in the order it was raised, with its args.
class MercenaryHandlers : public mftest::HandlerTest {
 protected:
  // Subscribes before a test pushes its first message. An event missing from this list never
  // reaches journal, so an empty journal says nothing about it.
  MercenaryHandlers() {
    for (const char* e :
         std::initializer_list<const char*>{EventNames::Mercenary::FreshAll, EventNames::Mercenary::StartHeadShot, EventNames::Mercenary::FreshState,
          EventNames::Other::GameOver, EventNames::Mercenary::AddMercenary, EventNames::Mercenary::DeleteMercenary,
          EventNames::Mercenary::ActiveMercenaryClue, EventNames::Mercenary::RescueMercenary,
          EventNames::Mercenary::StrengthenWeapon, EventNames::Mercenary::WeaponRefrom,
          EventNames::Mercenary::WeaponMaster, EventNames::Mercenary::UpgradBodyLv,
          EventNames::Mercenary::HeadShotCompelete}) {
      auto sub = EventManager::Subscribe(e);
      std::string name = e;
      sub->Handler([this, name](const EventArgs& args) {
        // journal keeps the order across different events, while argsOf groups the argument lists
        // by event. Index 0 there is the first time the event was raised since the last Hold.
        journal.push_back(name);
        argsOf[name].push_back(args);
      });
      subs.push_back(std::move(sub));
    }
  }
  // Brings mercenaries in through the roster handler instead of filling the map, then forgets the
  // notifications this raised, so a test sees just those of its own pushes. A second Hold acts as
  // a roster too and would remove the mercenaries it leaves out.
  void Hold(std::initializer_list<Merc> list) {
    Push(16392, Roster(list));
    journal.clear();
    argsOf.clear();
  }
  void HoldItem(int32_t id, int32_t count) {
    ItemData item(id, 1, 0, 255, "");
    item.Count = count;
    p.ItemDic.insert_or_assign(id, item);
  }
  // at() throws for an id that is not held, where [] would not report the missing entry.
  MercenaryData& M(int32_t id) { return p.MercenaryDic.at(id); }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> out;
    for (const auto& [id, m] : p.MercenaryDic) out.push_back(id);
    return out;
  }

  PlayerData& p = *PlayerData::Instance();
  std::vector<std::shared_ptr<ISubscriber>> subs;
  std::vector<std::string> journal;
  std::map<std::string, std::vector<EventArgs>> argsOf;
};

// ---- Records ----

TEST_F(MercenaryHandlers, ARosterRecordIsStoredFieldByField) {
  Push(16392, Roster({Merc{}}));
  ASSERT_THAT(Ids(), ElementsAre(1001));
  MercenaryData& m = M(1001);
  EXPECT_EQ(m.ID, 1001);
  ASSERT_TRUE(m.weapon);
  EXPECT_EQ(m.weapon->ID, 102);
  EXPECT_EQ(m.weapon->Level, 4);
  EXPECT_EQ(m.Exp(), 150);
  EXPECT_EQ(m.BodyLv, 2);
  EXPECT_EQ(m.HP(), 25);
  EXPECT_EQ(m.WeaponMasterExp(), 35);
  EXPECT_EQ(m.HeadShotLv, 3);
  EXPECT_EQ(m.StartHeadShotTrain, 1700000000);
  EXPECT_EQ(m.DeadTime, 1700000500);
  EXPECT_EQ(m.CurrentEmotion, 7);
  EXPECT_EQ(m.CurrentEmotionStartTime, 1700000900);
  EXPECT_EQ(m.CurrentEmotionContinueTime, 600);
  EXPECT_THAT(m.ActivedEmontion, ElementsAre(21, 22));
  EXPECT_THAT(m.UsedWeapon, ElementsAre(3001, 3002));
  EXPECT_EQ(m.MercenaryStates, EMercenaryStates::GATHER);
  EXPECT_EQ(m.Money(), 123456789012);
  // The counters arrive without names, so position alone decides the member: the first, 11, is
  // killNum and the last, 19, is guessWinCount. The values do not repeat, so swapped members fail
  // here.
  const auto& s = *m.StatisitcsData;
  EXPECT_EQ(s.killNum, 11);
  EXPECT_EQ(s.maxCIR, 12);
  EXPECT_EQ(s.headShotCount, 13);
  EXPECT_EQ(s.skillCount, 14);
  EXPECT_EQ(s.deadCount, 15);
  EXPECT_EQ(s.battleCount, 16);
  EXPECT_EQ(s.exporCount, 17);
  EXPECT_EQ(s.collectionCount, 18);
  EXPECT_EQ(s.guessWinCount, 19);
  EXPECT_THAT(m.Collections, ElementsAre(Pair(1000, 7u), Pair(5001, 1u), Pair(5002, 1u)));
}

struct IdListCase {
  const char* name;
  std::string text;
  std::vector<int32_t> ids;
};

class UsedWeaponTexts : public MercenaryHandlers, public ::testing::WithParamInterface<IdListCase> {};

TEST_P(UsedWeaponTexts, BecomeIdLists) {
  Merc m = WithId(1001);
  m.usedWeapons = GetParam().text;
  m.emotions = GetParam().text;
  Push(16392, Roster({m}));
  EXPECT_EQ(M(1001).UsedWeapon, GetParam().ids);
  EXPECT_EQ(M(1001).ActivedEmontion, GetParam().ids);
}

// The NUL cases use the length constructor because a plain literal would end at its first NUL. Two
// NULs before 3001 make a six-byte text that must still give 3001, and a part that is not a number
// is dropped without losing the ids around it.
INSTANTIATE_TEST_SUITE_P(Texts, UsedWeaponTexts,
                         ::testing::Values(IdListCase{"Empty", "", {}},
                                           IdListCase{"OnlyNuls", std::string(3, '\0'), {}},
                                           IdListCase{"Two", "3001,3002", {3001, 3002}},
                                           IdListCase{"LeadingNuls", std::string(2, '\0') + "3001", {3001}},
                                           IdListCase{"BadPartLeftOut", "3001,x,3002", {3001, 3002}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MercenaryHandlers, ABadIdPartIsLogged) {
  Merc m = WithId(1001);
  m.usedWeapons = "3001,,3002";
  Push(16392, Roster({m}));
  EXPECT_THAT(M(1001).UsedWeapon, ElementsAre(3001, 3002));
  EXPECT_TRUE(log->Contains("AddMercenary: mercenary 1001 used-weapon part '' is not a number"));
}

TEST_F(MercenaryHandlers, CollectionsAreReplacedAndBullionOnlyCountsWhenHeld) {
  Hold({Merc{}});
  Merc again;
  again.collections = {0, 0, 0, 5003, 0};
  again.bullion = 0;
  // The mercenary is already held, with entries 1000, 5001 and 5002. The single-record message
  // must replace them and leave just 5003; merging would show four entries.
  mftest::Bytes one;
  AppendMerc(one, again);
  Push(16423, one);
  EXPECT_THAT(M(1001).Collections, ElementsAre(Pair(5003, 1u)));
}

// ---- Roster, single additions and removals ----

TEST_F(MercenaryHandlers, ARosterRemovesTheMercenariesItLeavesOut) {
  Hold({WithId(1001), WithId(1002), WithId(1003)});
  p.MercenaryClues[1002] = 2;
  // 1020 is not held, so its clues must survive the roster. 1002 is held and then left out, which
  // sets its count to 0 but keeps the key. Zeroing each id absent from the roster would fail here.
  p.MercenaryClues[1020] = 1;
  Push(16392, Roster({WithId(1001), WithId(1003)}));
  EXPECT_THAT(Ids(), ElementsAre(1001, 1003));
  EXPECT_THAT(p.MercenaryClues, ElementsAre(Pair(1002, 0), Pair(1020, 1)));
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::FreshAll, EventNames::Mercenary::StartHeadShot,
                                   EventNames::Mercenary::FreshState, EventNames::Other::GameOver));
  // One IsEmpty inside ElementsAre demands that each raised event came exactly once and without
  // arguments. Hold emptied argsOf, so the loop covers just the second roster.
  for (const auto& [name, calls] : argsOf) EXPECT_THAT(calls, ElementsAre(IsEmpty())) << name;

  Push(16392, Roster({WithId(1001), WithId(1003)}));
  EXPECT_THAT(Ids(), ElementsAre(1001, 1003)) << "a roster of everyone removes no one";
}

TEST_F(MercenaryHandlers, ARosterUpdatesAHeldMercenaryInPlace) {
  Hold({WithId(1001)});
  // This value is not part of the record, so the push cannot restore it. It survives only if the
  // handler writes into the mercenary already held.
  M(1001).PresenteResPoint = 3000002;
  Merc changed = WithId(1001);
  changed.hp = 12;
  Push(16392, Roster({changed}));
  EXPECT_EQ(M(1001).HP(), 12);
  EXPECT_EQ(M(1001).PresenteResPoint, 3000002) << "the same record is updated, not a new one";
}

TEST_F(MercenaryHandlers, OneMercenaryIsAddedAndAnnouncedById) {
  Hold({WithId(1001)});
  mftest::Bytes b;
  AppendMerc(b, WithId(1020));
  Push(16423, b);
  EXPECT_THAT(Ids(), ElementsAre(1001, 1020));
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::AddMercenary));
  const auto& args = argsOf[EventNames::Mercenary::AddMercenary][0];
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(args[0]), 1020);
}

TEST_F(MercenaryHandlers, ADeletionRemovesTheMercenaryAndZeroesItsClues) {
  Hold({WithId(1001), WithId(1002)});
  p.MercenaryClues[1002] = 3;
  Push(16421, mftest::Bytes().i32(1002));
  EXPECT_THAT(Ids(), ElementsAre(1001));
  EXPECT_EQ(p.MercenaryClues.at(1002), 0);
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::DeleteMercenary, EventNames::Other::GameOver));

  // An unknown id is logged and changes nothing. The clue map is checked too, since zeroing
  // through [] would create an entry for 4242.
  Push(16421, mftest::Bytes().i32(4242));
  EXPECT_TRUE(log->Contains("OnDeleteMercenary: no mercenary 4242"));
  EXPECT_FALSE(p.MercenaryClues.contains(4242));
  EXPECT_THAT(Ids(), ElementsAre(1001));
}

// ---- Clues and states ----

TEST_F(MercenaryHandlers, ClueAndStatePushesAreStoredWithoutNotifying) {
  Hold({WithId(1001)});
  Push(16425, mftest::Bytes().i32(2001).i32(3));
  // A negative count in this push is stored as 0. The reply 16403 differs: there -1 leaves the old
  // count alone.
  Push(16425, mftest::Bytes().i32(2002).i32(-1));
  EXPECT_THAT(p.MercenaryClues, ElementsAre(Pair(2001, 3), Pair(2002, 0)));
  // id, hit points, clue, death time, state: only the state is taken.
  Push(16440, mftest::Bytes().i32(1001).i32(1).u8(1).i64(99).u32(16));
  // State 16 becomes DYING. The message also carried 1 hit point and death time 99, yet the
  // roster's 25 and 1700000500 must remain.
  EXPECT_EQ(M(1001).MercenaryStates, EMercenaryStates::DYING);
  EXPECT_EQ(M(1001).HP(), 25);
  EXPECT_EQ(M(1001).DeadTime, 1700000500);
  Push(16440, mftest::Bytes().i32(4242).i32(1).u8(1).i64(99).u32(16));
  EXPECT_TRUE(log->Contains("OnMercenaryStatus: no mercenary 4242"));
  EXPECT_THAT(journal, IsEmpty());
}

struct ClueReply {
  const char* name;
  int32_t count;
  bool kept;       // the entry is in MercenaryClues afterwards
  int32_t stored;  // its value then
  bool notified;
};

class ClueReplies : public MercenaryHandlers, public ::testing::WithParamInterface<ClueReply> {};

TEST_P(ClueReplies, StoreRemoveOrIgnoreTheCount) {
  const ClueReply& c = GetParam();
  // Starting at 1 keeps the outcomes apart: 2 overwrites it, 0 erases the entry and -1 leaves the
  // 1. An erased entry and one holding 0 are different results, hence the separate kept and
  // stored.
  p.MercenaryClues[2001] = 1;
  Push(16403, mftest::Bytes().i32(0).i32(2001).i32(c.count));
  ASSERT_EQ(p.MercenaryClues.contains(2001), c.kept);
  if (c.kept) {
    EXPECT_EQ(p.MercenaryClues.at(2001), c.stored);
  }
  if (c.notified) {
    ASSERT_THAT(journal, ElementsAre(EventNames::Mercenary::ActiveMercenaryClue));
    EXPECT_EQ(std::any_cast<int32_t>(argsOf[EventNames::Mercenary::ActiveMercenaryClue][0].at(0)), c.count);
  } else {
    EXPECT_THAT(journal, IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, ClueReplies,
                         ::testing::Values(ClueReply{"Positive", 2, true, 2, true},
                                           ClueReply{"ZeroRemoves", 0, false, 0, false},
                                           ClueReply{"NegativeLeavesIt", -1, true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Mercenary screen replies ----

TEST_F(MercenaryHandlers, RescueSetsHitPointsAndActivates) {
  Merc dying = WithId(1001);
  // Dying with 0 hit points makes both effects visible. The reply carries hit points but no state,
  // so the handler itself must choose ACTIVE.
  dying.status = 16;
  dying.hp = 0;
  Hold({dying});
  Push(16405, mftest::Bytes().i32(0).i32(1001).i32(18));
  EXPECT_EQ(M(1001).HP(), 18);
  EXPECT_EQ(M(1001).MercenaryStates, EMercenaryStates::ACTIVE);
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::RescueMercenary));
}

// Failures are reported in two ways. 517 raises the event with false and logs no error; 514, which
// is 0x0202, is logged as 0202 and raises nothing.
struct StrengthenCase {
  const char* name;
  int32_t result;
  std::vector<std::string> events;
  bool logged;
};

class StrengthenReplies : public MercenaryHandlers, public ::testing::WithParamInterface<StrengthenCase> {};

TEST_P(StrengthenReplies, FailuresChangeNothing) {
  if (GetParam().logged) ExpectError("0202");
  Hold({WithId(1001)});
  const int32_t level = M(1001).weapon->Level;
  Push(16397, mftest::Bytes().i32(GetParam().result).i32(1001).i32(101).u16(5));
  EXPECT_EQ(M(1001).weapon->Level, level);
  EXPECT_EQ(journal, GetParam().events);
  if (!GetParam().events.empty()) {
    EXPECT_FALSE(std::any_cast<bool>(argsOf[EventNames::Mercenary::StrengthenWeapon][0].at(0)));
  }
  EXPECT_EQ(log->Contains("0202"), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, StrengthenReplies,
    ::testing::Values(StrengthenCase{"Lost517", 517, {EventNames::Mercenary::StrengthenWeapon}, false},
                      StrengthenCase{"Error514", 514, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MercenaryHandlers, StrengtheningReportsTheAttackGained) {
  Hold({WithId(1001)});  // weapon 101 at level 4: attack 12 + 3 per level
  Push(16397, mftest::Bytes().i32(0).i32(1001).i32(101).u16(5));
  EXPECT_EQ(M(1001).weapon->Level, 5);
  const auto& args = argsOf[EventNames::Mercenary::StrengthenWeapon].at(0);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_TRUE(std::any_cast<bool>(args[0]));
  // The attack is 12 + 3 x 4 = 24 before and 12 + 3 x 5 = 27 after, so the gain is 3. The handler
  // must take the old attack before it stores the new level.
  EXPECT_EQ(std::any_cast<int32_t>(args[1]), 3);
}

TEST_F(MercenaryHandlers, ReformKeepsTheOldWeaponAndStartsTheNewOneAtLevelZero) {
  Hold({WithId(1001)});  // weapon 101, used 3001, 3002
  Push(16398, mftest::Bytes().i32(0).i32(1001).i32(103));
  MercenaryData& m = M(1001);
  EXPECT_THAT(m.UsedWeapon, ElementsAre(3001, 3002, 101));
  // The weapon id is held in WeaponID and in the weapon object, and both must change together.
  EXPECT_EQ(m.WeaponID, 103);
  ASSERT_TRUE(m.weapon);
  EXPECT_EQ(m.weapon->ID, 103);
  EXPECT_EQ(m.weapon->Level, 0);
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::WeaponRefrom));
}

TEST_F(MercenaryHandlers, WeaponMasteryReportsTheLevelBeforeTheNewExperience) {
  Merc m = WithId(1001);
  m.masterExp = 5;  // level 0 for a pistol; 10 and 30 open levels 1 and 2
  Hold({m});
  HoldItem(101, 9);
  // Bag count and experience are new totals, not differences: 9 becomes 4 and 5 becomes 35. The
  // event carries 0, the level from before, so the handler must read the level before it stores
  // the experience that lifts it to 2.
  Push(16399, mftest::Bytes().i32(0).i32(1001).i32(101).i32(4).i32(35));
  EXPECT_EQ(M(1001).WeaponMasterExp(), 35);
  EXPECT_EQ(M(1001).WeaponMasterLv, 2);
  EXPECT_EQ(p.ItemDic.at(101).Count, 4);
  ASSERT_THAT(journal, ElementsAre(EventNames::Mercenary::WeaponMaster));
  EXPECT_EQ(std::any_cast<int32_t>(argsOf[EventNames::Mercenary::WeaponMaster][0].at(0)), 0);
}

TEST_F(MercenaryHandlers, BodyLevelSetsBothItemCountsTheLevelAndHitPoints) {
  Merc m = WithId(1001);
  m.bodyLv = 1;
  m.hp = 10;
  Hold({m});
  HoldItem(401, 1);
  HoldItem(1101, 5);
  // result, mercenary, drug, drug left, item, item left, body level, hit points
  Push(16400, mftest::Bytes().i32(0).i32(1001).i32(401).i32(0).i32(1101).i32(3).i32(2).i32(28));
  // A remaining count of 0 removes the item instead of leaving an entry with 0.
  EXPECT_FALSE(p.ItemDic.contains(401));
  EXPECT_EQ(p.ItemDic.at(1101).Count, 3);
  EXPECT_EQ(M(1001).BodyLv, 2);
  // The body level must be stored before the hit points, or 28 would be measured against the
  // ceiling of level 1.
  EXPECT_EQ(M(1001).HP(), 28) << "above the old ceiling, within the new one";
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::UpgradBodyLv));
}

TEST_F(MercenaryHandlers, HeadShotTrainingStartsAndFinishesWithOil) {
  Merc m = WithId(1001);
  m.headShotStart = 0;
  Hold({m});
  HoldItem(1101, 2);
  // result, mercenary, start time, training time, item, item left
  Push(16401, mftest::Bytes().i32(0).i32(1001).i64(1700001000).i32(3600).i32(1101).i32(1));
  EXPECT_EQ(M(1001).StartHeadShotTrain, 1700001000);
  EXPECT_EQ(p.ItemDic.at(1101).Count, 1);

  // The price comes from two totals, 500 held minus 200 left, so the old total must be read before
  // the new one is stored.
  p.BasicData.Oil(500);
  Push(16402, mftest::Bytes().i32(0).i32(1001).i32(4).i32(200));
  EXPECT_EQ(p.BasicData.Oil(), 200);
  EXPECT_EQ(M(1001).StartHeadShotTrain, 0);
  EXPECT_EQ(M(1001).HeadShotLv, 4);
  auto& analytics = static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  ASSERT_EQ(analytics.spendings.size(), 1u);
  EXPECT_EQ(analytics.spendings[0].item, "FinishHeadShotTrain");
  EXPECT_DOUBLE_EQ(analytics.spendings[0].price, 300.0);

  Push(16402, mftest::Bytes().i32(0).i32(1001).i32(5).i32(-5));
  EXPECT_EQ(p.BasicData.Oil(), 0) << "a negative oil total is stored as 0";
  EXPECT_EQ(analytics.spendings.size(), 2u);
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::StartHeadShot, EventNames::Mercenary::HeadShotCompelete,
                                   EventNames::Mercenary::HeadShotCompelete));
}

// ---- Replies that name a mercenary not held, and failed replies ----

mftest::ByteVec Reply(uint16_t id, int32_t result) {
  // Apart from 16403, which names clue 2001, the replies name mercenary 4242. The same bodies
  // serve both suites below: with result 0 the absent mercenary stops them, with an error the
  // result code does.
  switch (id) {
    case 16405:
      return mftest::Bytes().i32(result).i32(4242).i32(18);
    case 16397:
      return mftest::Bytes().i32(result).i32(4242).i32(101).u16(3);
    case 16398:
      return mftest::Bytes().i32(result).i32(4242).i32(103);
    case 16399:
      return mftest::Bytes().i32(result).i32(4242).i32(1101).i32(3).i32(35);
    case 16400:
      return mftest::Bytes().i32(result).i32(4242).i32(401).i32(1).i32(1101).i32(3).i32(2).i32(28);
    case 16401:
      return mftest::Bytes().i32(result).i32(4242).i64(1700001000).i32(3600).i32(1101).i32(3);
    case 16402:
      return mftest::Bytes().i32(result).i32(4242).i32(4).i32(200);
    case 16403:
      return mftest::Bytes().i32(result).i32(2001).i32(5);
  }
  return {};
}

struct ReplyCase {
  // Serves as prefix of the expected log line and as the name of the test instance, so it must
  // match the logged text and be valid in a test name.
  const char* handler;
  uint16_t id;
  bool setsItem;  // carries a bag count that is applied on its own
};

// MercenaryNotHeld takes the whole table, while FailedMercenaryReplies picks entries by index. A
// new entry joins the first suite by itself but must be added to the second by hand.
const ReplyCase kMercenaryReplies[] = {
    {"OnRescueMercenary", 16405, false},   {"OnStrengthenWeapon", 16397, false}, {"OnRefromWeapon", 16398, false},
    {"OnWeaponMaster", 16399, true},       {"OnBodyLvMaster", 16400, true},      {"OnStartHeadShot", 16401, true},
    {"OnHeadShotCompelete", 16402, false},
};

class MercenaryNotHeld : public MercenaryHandlers, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(MercenaryNotHeld, IsLoggedSkippedAndNotAnnounced) {
  Hold({WithId(1001)});
  HoldItem(1101, 9);
  Push(GetParam().id, Reply(GetParam().id, 0));
  EXPECT_TRUE(log->Contains(std::string(GetParam().handler) + ": no mercenary 4242"));
  EXPECT_THAT(Ids(), ElementsAre(1001));
  EXPECT_THAT(journal, IsEmpty());
  // 16399, 16400 and 16401 carry item 1101 with 3 left. The bag belongs to the player, so that
  // count is applied even when the mercenary lookup fails.
  EXPECT_EQ(p.ItemDic.at(1101).Count, GetParam().setsItem ? 3 : 9) << "the server's bag count still counts";
}

INSTANTIATE_TEST_SUITE_P(Replies, MercenaryNotHeld, ::testing::ValuesIn(kMercenaryReplies),
                         [](const auto& info) { return std::string(info.param.handler); });

class FailedMercenaryReplies : public MercenaryHandlers, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(FailedMercenaryReplies, AreLoggedAndChangeNothing) {
  ExpectError("0202");
  Hold({WithId(1001)});
  p.MercenaryDic.insert_or_assign(4242, M(1001));  // the mercenary the replies name
  HoldItem(1101, 9);
  p.BasicData.Oil(500);
  p.MercenaryClues[2001] = 1;
  // With 4242 held, the result code alone must stop the handler before its first write. The bodies
  // differ from the state above, for example 3 against 9 items, 200 against 500 oil and 5 against
  // 1 clue, so a partly applied reply shows.
  Push(GetParam().id, Reply(GetParam().id, 0x0202));
  EXPECT_TRUE(log->Contains("0202"));
  EXPECT_EQ(p.ItemDic.at(1101).Count, 9);
  EXPECT_EQ(p.BasicData.Oil(), 500);
  EXPECT_EQ(p.MercenaryClues.at(2001), 1);
  const MercenaryData& held = M(4242);
  EXPECT_EQ(held.HP(), 25);
  EXPECT_EQ(held.weapon->ID, 101);
  EXPECT_EQ(held.weapon->Level, 4);
  EXPECT_EQ(held.WeaponMasterExp(), 35);
  EXPECT_EQ(held.BodyLv, 2);
  EXPECT_EQ(held.StartHeadShotTrain, 1700000000);
  EXPECT_EQ(held.HeadShotLv, 3);
  EXPECT_THAT(journal, IsEmpty());
}

// The clue reply is added here alone because it names no mercenary, so the not-held case does not
// apply to it.
INSTANTIATE_TEST_SUITE_P(Replies, FailedMercenaryReplies,
                         ::testing::Values(kMercenaryReplies[0], kMercenaryReplies[1], kMercenaryReplies[2],
                                           kMercenaryReplies[3], kMercenaryReplies[4], kMercenaryReplies[5],
                                           kMercenaryReplies[6], ReplyCase{"RecActiveMercenaryClue", 16403, false}),
                         [](const auto& info) { return std::string(info.param.handler); });

}  // namespace

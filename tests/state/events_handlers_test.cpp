// Random-event, collection, radio and achievement pushes and replies handed
// to the game-server dispatch as bytes written from the message layouts.
#include <gmock/gmock.h>

#include <any>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/OrderedMap.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "ui/framework/UIManager.h"
#include "world/RadioManager.h"

namespace {

using mftest::Bytes;

// Stands for a screen of a later layer: only being registered matters.
class StandInScreen : public UI_Logic {
 public:
  void InitializeUI() override {}
};

// The tests hand packets to the dispatch through Push and then read what came of them in the
// player data, the radio manager, the log and the recorded events. Recording has to start before
// the push whose events are to be counted.
class EventHandlers : public mftest::HandlerTest {
 protected:
  // The radio manager is published in Globals and initialised before any packet is pushed, because
  // the radio tests look up kinds 1, 2 and 3 in RadioMsgTypeState without any setup of their own.
  EventHandlers() {
    radio = holder->AddComponent<RadioManager>();
    Globals::MRadioManager = radio;
    radio->Init();
  }
  // Registers an open screen under `name` in the screen manager.
  void OpenScreen(const std::string& name) {
    // A registered screen stays open for the rest of the test, since nothing here removes it. A
    // test that needs the closed case has to push before calling this.
    eng::Object* obj = eng::CreateObject(name);
    ui->existingUI[name] = obj->AddComponent<StandInScreen>();
  }
  // Bound once to the shared instance that the handlers fill, so a test can set starting values
  // and read results through the same object.
  PlayerData& p = *PlayerData::Instance();
  RadioManager* radio = nullptr;
};

// ---- Random events on the map ----

// 16453: u16 count, then {i32 id, u8 fresh type, f32 x, f32 y}.
Bytes EventEntry(Bytes b, int32_t id, uint8_t fresh, float x, float y) { return b.i32(id).u8(fresh).f32(x).f32(y); }

// The position sent, then the position expected after clamping. The cases below fill these by
// place, so the order of the fields matters.
struct ClampCase {
  float x, y, wantX, wantY;
};

// The fixture already derives from a test class, so only the parameter interface is added here.
class EventLocation : public EventHandlers, public ::testing::WithParamInterface<ClampCase> {};

// Checks the clamp twice, once through the whole packet path and once by calling it directly. If
// only the first half fails, the fault lies in the decoding or storing and not in the limits.
TEST_P(EventLocation, IsClampedToTheMapArea) {
  const ClampCase c = GetParam();
  Push(16453, EventEntry(Bytes().u16(1), 1, 1, c.x, c.y));
  ASSERT_TRUE(p.RandomEventData.RdmEvts.contains(1));
  EXPECT_FLOAT_EQ(p.RandomEventData.RdmEvts.at(1).eventLocation.x, c.wantX);
  EXPECT_FLOAT_EQ(p.RandomEventData.RdmEvts.at(1).eventLocation.y, c.wantY);
  const eng::Vec2 direct = NetReceiver::CheckLocation(c.x, c.y);
  EXPECT_FLOAT_EQ(direct.x, c.wantX);
  EXPECT_FLOAT_EQ(direct.y, c.wantY);
}

// The cases fit x within -2356 to 450 and y within -805 to 207, with each axis limited on its own:
// (100, -900) keeps its x and only y moves to -805. (451, -806) is one unit outside on both axes,
// and (-2356, 207) lies exactly on a corner and must stay as it is.
INSTANTIATE_TEST_SUITE_P(Bounds, EventLocation,
                         ::testing::Values(ClampCase{-3000, 300, -2356, 207}, ClampCase{100, -900, 100, -805},
                                           ClampCase{0, 0, 0, 0}, ClampCase{451, -806, 450, -805},
                                           ClampCase{-2356, 207, -2356, 207}));

// A packet entry carries only id, fresh type and position, so the show and battle flags checked
// here must be looked up by id. All four positions lie inside the map area and arrive unclamped.
TEST_F(EventHandlers, EventsTakeShowAndBattleFlagsFromTheirRows) {
  Record(EventNames::RandomEvent::MapFresh);
  Bytes b = Bytes().u16(4);
  b = EventEntry(b, 1, 1, 10, 20);
  b = EventEntry(b, 2, 1, 30, 40);
  b = EventEntry(b, 3, 1, 50, 60);
  b = EventEntry(b, 4, 1, 70, 80);
  Push(16453, b);
  const auto& evts = p.RandomEventData.RdmEvts;
  ASSERT_EQ(evts.size(), 4u);
  // Row 1: type 1, no battle field. Row 2: type 2, battle at 3000005.
  // Row 3: type 6, field "0" (no battle). Row 4: type 3, battle at 3000003.
  EXPECT_FALSE(evts.at(1).AutoShow);
  EXPECT_FALSE(evts.at(1).isBattleEvent);
  // Among these rows the types 2 and 6 show by themselves, while 1 and 3 do not. Row 4 has a
  // battle and still does not show, so the two flags are independent.
  EXPECT_TRUE(evts.at(2).AutoShow);
  EXPECT_TRUE(evts.at(2).isBattleEvent);
  EXPECT_EQ(evts.at(2).BattleField, 3000005);
  EXPECT_TRUE(evts.at(3).AutoShow);
  EXPECT_FALSE(evts.at(3).isBattleEvent);
  // A field of "0" is stored as the number 0 and counts as no battle, the same outcome as row 1,
  // which has no field.
  EXPECT_EQ(evts.at(3).BattleField, 0);
  EXPECT_FALSE(evts.at(4).AutoShow);
  EXPECT_EQ(evts.at(4).BattleField, 3000003);
  EXPECT_EQ(evts.at(4).ID, 4);
  EXPECT_FLOAT_EQ(evts.at(4).eventLocation.x, 70);
  // The notification is sent once per packet, not once per entry.
  EXPECT_EQ(Events(EventNames::RandomEvent::MapFresh).size(), 1u);
}

TEST_F(EventHandlers, FreshTypeOneReplacesAndAnyOtherRemoves) {
  Record(EventNames::RandomEvent::MapFresh);
  Push(16453, EventEntry(Bytes().u16(1), 2, 1, 10, 10));
  // The same id again with fresh type 1 overwrites the held event, so the size stays 1 and x goes
  // from 10 to 99.
  Push(16453, EventEntry(Bytes().u16(1), 2, 1, 99, 98));
  ASSERT_EQ(p.RandomEventData.RdmEvts.size(), 1u);
  EXPECT_FLOAT_EQ(p.RandomEventData.RdmEvts.at(2).eventLocation.x, 99);

  // Fresh type 0 for an id that is not held changes nothing, but notifies.
  Push(16453, EventEntry(Bytes().u16(1), 1, 0, 0, 0));
  EXPECT_EQ(p.RandomEventData.RdmEvts.size(), 1u);
  // Type 3 stands for any value other than 1: the held id 2 is removed, and the position in the
  // entry plays no part.
  Push(16453, EventEntry(Bytes().u16(1), 2, 3, 0, 0));
  EXPECT_TRUE(p.RandomEventData.RdmEvts.empty());
  // Four packets give four notifications, including the one that changed nothing.
  EXPECT_EQ(Events(EventNames::RandomEvent::MapFresh).size(), 4u);
}

TEST_F(EventHandlers, AnEventWithoutARowIsLoggedAndTheOthersApplied) {
  Record(EventNames::RandomEvent::MapFresh);
  Bytes b = Bytes().u16(2);
  // The unknown id comes first on purpose. Its 13 bytes (4 + 1 + 4 + 4) must still be consumed, or
  // the entry for id 1 would be read from the wrong offset.
  b = EventEntry(b, 99, 1, 0, 0);
  b = EventEntry(b, 1, 1, 0, 0);
  Push(16453, b);
  EXPECT_FALSE(p.RandomEventData.RdmEvts.contains(99));
  EXPECT_TRUE(p.RandomEventData.RdmEvts.contains(1));
  EXPECT_TRUE(log->Contains("OnFreshRandomEvent: event 99 is not in EventsInfoConfig"));
  EXPECT_EQ(Events(EventNames::RandomEvent::MapFresh).size(), 1u);
}

// ---- Dialogue steps ----

TEST_F(EventHandlers, ADialogueStepGoesToTheMapUnlessTheDialogueIsOpen) {
  Record(EventNames::RandomEvent::Open);
  Record(EventNames::RandomEvent::Fresh);
  // 16454: u16 node, u16 count, that many u16 option ids.
  const Bytes step = Bytes().u16(5).u16(3).u16(11).u16(12).u16(65535);
  Push(16454, step);
  // No screen is registered yet, so the step is sent as Open.
  ASSERT_EQ(Events(EventNames::RandomEvent::Open).size(), 1u);
  const EventArgs& args = Events(EventNames::RandomEvent::Open)[0];
  ASSERT_EQ(args.size(), 2u);
  // any_cast needs the exact stored type. A handler that passed the node as int would make this
  // throw, even with the right value.
  EXPECT_EQ(std::any_cast<uint16_t>(args[0]), 5);
  // 65535 is the largest u16 and shows that option ids are not narrowed or read as signed.
  EXPECT_THAT(std::any_cast<std::vector<uint16_t>>(args[1]), ::testing::ElementsAre(11, 12, 65535));

  OpenScreen("UI_Event");
  // A step with node 0 and no options is still passed on, with an empty list.
  Push(16454, Bytes().u16(0).u16(0));
  // Open stays at one, so the second step went to the open dialogue alone and not to both
  // receivers.
  EXPECT_EQ(Events(EventNames::RandomEvent::Open).size(), 1u);
  ASSERT_EQ(Events(EventNames::RandomEvent::Fresh).size(), 1u);
  EXPECT_EQ(std::any_cast<uint16_t>(Events(EventNames::RandomEvent::Fresh)[0][0]), 0);
  EXPECT_TRUE(std::any_cast<std::vector<uint16_t>>(Events(EventNames::RandomEvent::Fresh)[0][1]).empty());
}

// ---- Event drops ----

// 16455: u16 count, then {i32 item, i32 count} pairs.
Bytes Drops(std::initializer_list<std::pair<int32_t, int32_t>> items) {
  // The count comes from the list itself and cannot disagree with the pairs written. Repeated ids
  // and negative counts are written as given, which the tests below rely on.
  Bytes b = Bytes().u16(static_cast<uint16_t>(items.size()));
  for (const auto& [id, n] : items) b.i32(id).i32(n);
  return b;
}

// Returns a copy of the map. When Find is called directly on the result, its pointer is valid only
// until the end of that expression.
OrderedMap<int32_t, int32_t> DropArg(const EventArgs& args) {
  EXPECT_EQ(args.size(), 1u);
  // The size check above does not stop the test, so at() is used: with no arguments it throws
  // instead of reading past the end.
  return std::any_cast<OrderedMap<int32_t, int32_t>>(args.at(0));
}

// Ids 2 and 5 have counters in the basic data, yet a drop of them is stored as bag items. The
// counters start above zero so that a wrong addition or reset would show.
TEST_F(EventHandlers, OilAndPlaneOilFromAnEventGoToTheBag) {
  p.BasicData.Oil(10);
  p.BasicData.PlaneOil(4);
  Push(16455, Drops({{2, 50}, {5, 7}}));
  EXPECT_EQ(p.BasicData.Oil(), 10);
  EXPECT_EQ(p.BasicData.PlaneOil(), 4);
  ASSERT_TRUE(p.ItemDic.contains(2));
  EXPECT_EQ(p.ItemDic.at(2).Count, 50);
  EXPECT_EQ(p.ItemDic.at(2).LogicID, 2);
  EXPECT_EQ(p.ItemDic.at(5).Count, 7);
  // A second drop of a held item adds to its count: 50 + 5 = 55.
  Push(16455, Drops({{2, 5}}));
  EXPECT_EQ(p.ItemDic.at(2).Count, 55);
}

TEST_F(EventHandlers, CountersAddAndClampAtZero) {
  p.BasicData.Money(300);
  p.BasicData.Food(20);
  p.BasicData.Bullets(5);
  p.BasicData.People(2);
  // Money goes 300 - 500 = -200 and bullets 5 - 9 = -4, and both end at 0. Food goes 20 + 7 = 27
  // and people 2 + 3 = 5. None of these ids may leave an entry in the bag.
  Push(16455, Drops({{1, -500}, {3, 7}, {4, -9}, {9901, 3}}));
  EXPECT_EQ(p.BasicData.Money(), 0);
  EXPECT_EQ(p.BasicData.Food(), 27);
  EXPECT_EQ(p.BasicData.Bullets(), 0);
  EXPECT_EQ(p.BasicData.People(), 5);
  EXPECT_TRUE(p.ItemDic.empty());
}

TEST_F(EventHandlers, PacksBecomeTheirResourceAndTheConvertedMapIsNotified) {
  Record(EventNames::RandomEvent::OpenDrop);
  p.BasicData.Food(1);
  // Pack 1201 holds 50 food each; a repeated id keeps the later count.
  Push(16455, Drops({{1201, 9}, {1201, 2}, {3, 4}, {401, 1}}));
  // The count 9 is replaced by 2, so the packs give 2 x 50 = 100 food. With the 4 sent directly
  // and the 1 already held, that makes 105.
  EXPECT_EQ(p.BasicData.Food(), 105);
  ASSERT_EQ(Events(EventNames::RandomEvent::OpenDrop).size(), 1u);
  const auto drops = DropArg(Events(EventNames::RandomEvent::OpenDrop)[0]);
  // The pack id is gone from the map: what listeners get is the converted result, not the list as
  // it was sent.
  ASSERT_EQ(drops.size(), 2u);
  // The food from the packs and the direct food share one entry, 100 + 4. The 1 held before is not
  // part of it.
  EXPECT_EQ(*drops.Find(3), 104);
  EXPECT_EQ(*drops.Find(401), 1);
  EXPECT_EQ(p.ItemDic.at(401).Count, 1);
}

TEST_F(EventHandlers, AnItemWithoutARowIsLoggedAndTheRestApplied) {
  Record(EventNames::RandomEvent::OpenDrop);
  // The unknown item precedes a known one, so the food only arrives if the handler goes on after
  // skipping.
  Push(16455, Drops({{777777, 1}, {3, 4}}));
  EXPECT_FALSE(p.ItemDic.contains(777777));
  EXPECT_EQ(p.BasicData.Food(), 4);
  EXPECT_TRUE(log->Contains("OnHandRandomEventItem: item 777777 is not in ItemConfig; skipped"));
  EXPECT_EQ(Events(EventNames::RandomEvent::OpenDrop).size(), 1u);
}

// The same drop is pushed three times while screens are added and none is closed. With nothing
// open it goes to OpenDrop, with UI_Drama open to Guidance::Drop, and with both open to FreshDrop,
// so UI_Event takes precedence. One event on each channel shows that no push reached two of them.
TEST_F(EventHandlers, DropsGoToTheDialogueThenTheStoryViewThenTheMap) {
  Record(EventNames::RandomEvent::OpenDrop);
  Record(EventNames::Guidance::Drop);
  Record(EventNames::RandomEvent::FreshDrop);
  Push(16455, Drops({{3, 1}}));
  OpenScreen("UI_Drama");
  Push(16455, Drops({{3, 1}}));
  OpenScreen("UI_Event");
  Push(16455, Drops({{3, 1}}));
  EXPECT_EQ(Events(EventNames::RandomEvent::OpenDrop).size(), 1u);
  EXPECT_EQ(Events(EventNames::Guidance::Drop).size(), 1u);
  EXPECT_EQ(Events(EventNames::RandomEvent::FreshDrop).size(), 1u);
  EXPECT_EQ(*DropArg(Events(EventNames::Guidance::Drop)[0]).Find(3), 1);
}

// ---- Collections ----

TEST_F(EventHandlers, CollectionCountsAreSetAndUnlistedOnesKept) {
  Record(EventNames::Mercenary::FreshCollection);
  // 16469: u16 count, then {i32 id, i32 count}.
  Push(16469, Bytes().u16(2).i32(7).i32(3).i32(8).i32(1));
  // This packet lists only id 7. Its count is set to 5, not added to the 3 held, and id 8 keeps
  // its 1.
  Push(16469, Bytes().u16(1).i32(7).i32(5));
  EXPECT_EQ(p.Collections.at(7), 5u);
  EXPECT_EQ(p.Collections.at(8), 1u);
  // The counts alone raise no event; the reply below does.
  EXPECT_TRUE(Events(EventNames::Mercenary::FreshCollection).empty());

  // 16470: u8 isOk, passed on; the counts come with the next push.
  Push(16470, Bytes().u8(1));
  // A refusal is notified too, with false, so listeners must look at the argument.
  Push(16470, Bytes().u8(0));
  ASSERT_EQ(Events(EventNames::Mercenary::FreshCollection).size(), 2u);
  EXPECT_TRUE(std::any_cast<bool>(Events(EventNames::Mercenary::FreshCollection)[0].at(0)));
  EXPECT_FALSE(std::any_cast<bool>(Events(EventNames::Mercenary::FreshCollection)[1].at(0)));
  EXPECT_EQ(p.Collections.size(), 2u);
}

// ---- Radio ----

// One TableRadio: i32 id, u16 kind, u8 new, i64 time, u16 n, n x i32, str16
// body, and a 64-byte title only after a non-empty body.
Bytes& Radio(Bytes& b, int32_t id, uint16_t type, uint8_t isNew, int64_t time, std::vector<int32_t> params,
             const std::string& des, const std::string& title) {
  // Appends to the caller's buffer, so several messages can follow one another in a packet. The
  // caller writes the leading message count first.
  b.i32(id).u16(type).u8(isNew).i64(time).u16(static_cast<uint16_t>(params.size()));
  for (int32_t v : params) b.i32(v);
  b.str16(des);
  // With an empty body the title argument is ignored and no bytes are written for it. The reader
  // has to follow the same rule, or every later message would start 64 bytes off.
  if (!des.empty()) b.text(64, title);
  return b;
}

TEST_F(EventHandlers, RadioMessagesAreStoredWithTheirSharedKind) {
  Record(EventNames::Radio::NewMsg);
  Bytes b = Bytes().u16(2);
  Radio(b, 7, 2, 1, 1700000000, {10, 20}, "hello", "Offer");
  Radio(b, 8, 1, 0, 1700000100, {}, "", "");
  Push(16474, b);
  ASSERT_EQ(radio->AllRadioMsg.size(), 2u);
  const RadioMessage& offer = radio->AllRadioMsg.at(7);
  EXPECT_EQ(offer.ID, 7);
  // Compares pointers, not values: a message refers to the one record of its kind, so a change to
  // that record, such as muting, reaches the messages already stored.
  EXPECT_EQ(offer.Type.get(), radio->RadioMsgTypeState.at(2).get());
  EXPECT_EQ(offer.BirthTime, 1700000000);
  // The new flag is stored inverted: 1 gives HasRead false, and the 0 of message 8 gives true.
  EXPECT_FALSE(offer.HasRead);
  EXPECT_EQ(offer.Tilte, "Offer");
  EXPECT_EQ(offer.Des, "hello");
  EXPECT_THAT(offer.Params, ::testing::ElementsAre(10, 20));
  const RadioMessage& call = radio->AllRadioMsg.at(8);
  EXPECT_TRUE(call.HasRead);
  EXPECT_EQ(call.Des, "");
  EXPECT_EQ(call.Tilte, "");
  EXPECT_EQ(Events(EventNames::Radio::NewMsg).size(), 1u);
  EXPECT_TRUE(radio->HasNew());
}

// The second message with id 7 replaces the first as a whole, kind included, so one entry remains
// of the three sent.
TEST_F(EventHandlers, RadioKeepsTheLaterOfOneIdAndNeverKindSix) {
  Bytes b = Bytes().u16(3);
  Radio(b, 7, 2, 1, 1, {}, "first", "A");
  Radio(b, 7, 3, 0, 2, {}, "second", "B");
  Radio(b, 9, 6, 1, 3, {}, "six", "C");  // kind 6 has a record, and is still dropped
  Push(16474, b);
  ASSERT_EQ(radio->AllRadioMsg.size(), 1u);
  EXPECT_EQ(radio->AllRadioMsg.at(7).Des, "second");
  EXPECT_EQ(radio->AllRadioMsg.at(7).Type->Type, 3);
  EXPECT_FALSE(radio->AllRadioMsg.contains(9));
}

TEST_F(EventHandlers, RadioOfAKindWithoutARecordIsLoggedAndSkipped) {
  // The logged text starts with the kind number, here 5, and not with the message id.
  ExpectError("5radio message error");
  Record(EventNames::Radio::NewMsg);
  Bytes b = Bytes().u16(3);
  Radio(b, 1, 5, 1, 1, {}, "", "");
  // 258 is 256 + 2, so the message is filed under kind 2 and is not treated as unknown.
  Radio(b, 2, 258, 1, 1, {}, "", "");  // its low byte names kind 2
  // A full message after the odd ones shows that skipping kind 5 left the read position right.
  Radio(b, 3, 1, 1, 1, {4}, "x", "t");
  Push(16474, b);
  EXPECT_TRUE(log->Contains("5radio message error"));
  EXPECT_FALSE(radio->AllRadioMsg.contains(1));
  ASSERT_TRUE(radio->AllRadioMsg.contains(2));
  EXPECT_EQ(radio->AllRadioMsg.at(2).Type->Type, 2);
  EXPECT_TRUE(radio->AllRadioMsg.contains(3));
  EXPECT_EQ(Events(EventNames::Radio::NewMsg).size(), 1u);
}

TEST_F(EventHandlers, MutedKindsAreMarkedAndHideTheirUnreadMessages) {
  Bytes b = Bytes().u16(1);
  Radio(b, 7, 2, 1, 1, {}, "", "");
  Push(16474, b);
  // There must be something unread before the muting, or the false expected from HasNew further
  // down would prove nothing.
  ASSERT_TRUE(radio->HasNew());
  // 16475: a u16 kept as it is, then the list's own u16 count and the kinds.
  Push(16475, Bytes().u16(9).u16(3).u16(2).u16(77).u16(3));
  // Kind 77 sits between 2 and 3 in the list, so the mark on 3 shows that an unknown kind does not
  // end the loop.
  EXPECT_TRUE(radio->RadioMsgTypeState.at(2)->HasIngnore);
  EXPECT_TRUE(radio->RadioMsgTypeState.at(3)->HasIngnore);
  EXPECT_FALSE(radio->RadioMsgTypeState.at(1)->HasIngnore);
  EXPECT_TRUE(log->Contains("OnRadioStateInfo: radio kind 77 has no record"));
  // Message 7 is still stored and was never read; it stops counting only because its kind is
  // muted.
  EXPECT_FALSE(radio->HasNew());
  // The basic info's Init is what clears the marks.
  radio->Init();
  EXPECT_FALSE(radio->RadioMsgTypeState.at(2)->HasIngnore);
}

// ---- Achievements ----

// One TableAchievement: i32 id, i32 progress, u8 reward taken (1).
Bytes& Ach(Bytes& b, int32_t id, int32_t progress, uint8_t taken) { return b.i32(id).i32(progress).u8(taken); }

// Entry 1001 is taken, 1002 is at its goal but not taken, and 9999 is unknown. The unknown entry
// is logged and does not prevent the totals or the notification.
TEST_F(EventHandlers, TheFullListSetsProgressAndTakenFlags) {
  Record(EventNames::AchievenMent::NewMsg);
  Bytes b = Bytes().u16(3);
  Ach(b, 1001, 10, 1);
  Ach(b, 1002, 50, 2);
  Ach(b, 9999, 1, 0);
  Push(16480, b);
  const AchivementData& a = p.Achievement;
  ASSERT_TRUE(a.hasInit);
  EXPECT_EQ(a.AchivementInID.at(1001)->Numerator, 10);
  EXPECT_TRUE(a.AchivementInID.at(1001)->HasGet);
  EXPECT_EQ(a.AchivementInID.at(1002)->Numerator, 50);
  EXPECT_FALSE(a.AchivementInID.at(1002)->HasGet) << "only 1 means taken";
  // The index counts from zero, so the third entry is reported as 2.
  EXPECT_TRUE(log->Contains("9999index=2key=9999"));
  EXPECT_EQ(a.Morale, 10) << "the totals were recomputed";
  // 1002 counts as new here because 1001 is taken. The next test sends the same progress of 50
  // without that, and nothing is new.
  EXPECT_TRUE(a.AchivementGroups.at(1).AchivementLevelGroups.at(2).hasNew);
  EXPECT_EQ(Events(EventNames::AchievenMent::NewMsg).size(), 1u);
}

TEST_F(EventHandlers, OneAchievementUpdatesOrIsLoggedWithoutANotification) {
  ExpectError("CMsgAchievementFresh4242");
  Record(EventNames::AchievenMent::NewMsg);
  // Ach takes its buffer by non-const reference, which cannot bind to a temporary, so a named one
  // is needed.
  Bytes one;
  Push(16481, Ach(one, 1002, 50, 0));
  // Its goal is reached but its prerequisite is not taken: nothing is new.
  EXPECT_EQ(p.Achievement.AchivementInID.at(1002)->Numerator, 50);
  EXPECT_FALSE(p.Achievement.AchivementGroups.at(1).hasNew);
  EXPECT_EQ(Events(EventNames::AchievenMent::NewMsg).size(), 1u);

  Bytes unknown;
  Push(16481, Ach(unknown, 4242, 1, 1));
  EXPECT_TRUE(log->Contains("CMsgAchievementFresh4242"));
  // The count is still one: an unknown id is logged and ends the handling before any notification.
  EXPECT_EQ(Events(EventNames::AchievenMent::NewMsg).size(), 1u);
}

TEST_F(EventHandlers, ATakenRewardFillsTheProgressAndNotifiesItsId) {
  Record(EventNames::AchievenMent::Fresh);
  Bytes list = Bytes().u16(1);
  // Starts at progress 3 and not taken, so that the reply has both values to change.
  Push(16480, Ach(list, 1001, 3, 0));
  // 16482: i32 achievement id.
  Push(16482, Bytes().i32(1001));
  const Achivement& a = *p.Achievement.AchivementInID.at(1001);
  // The reply carries only the id, so the progress is raised from 3 to the goal of 10 without
  // being sent.
  EXPECT_EQ(a.Numerator, 10);
  EXPECT_TRUE(a.HasGet);
  EXPECT_EQ(p.Achievement.CompelteNum, 1);
  ASSERT_EQ(Events(EventNames::AchievenMent::Fresh).size(), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(Events(EventNames::AchievenMent::Fresh)[0][0]), 1001);

  // An unknown id is logged and raises no second event.
  Push(16482, Bytes().i32(5555));
  EXPECT_TRUE(log->Contains("OnAchievementGetRewardRes: achievement 5555"));
  EXPECT_EQ(Events(EventNames::AchievenMent::Fresh).size(), 1u);
}

}  // namespace

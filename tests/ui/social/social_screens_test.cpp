// The social, progress and system screens as the map opens them: each shows
// its title and closes back to the map; the trade screen shows the rate of
// the good its button names, the sign-in calendar marks the days from the
// record, and the event dialogue walks the script's nodes and lists drops.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "world/GuidanceManager.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "net/messages/EventGuideMessages.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/social/UI_Event.h"
#include "ui/social/UI_Sign.h"
#include "ui/social/UI_Trade.h"

namespace {

using mftest::MapTest;
using namespace eng::ui;

// ---- Screens the map opens with no call ----

struct PlainCase {
  // Serves as the name to look the screen up by, as the root of its paths and as the name of the
  // test case.
  const char* screen;
  // A pointer to member, because the table is built before any map exists; the test applies it to
  // the open map's view.
  eng::Object* SPUI_Main::*button;
  const char* close;  // below the screen's root
  const char* title;  // path of the title label below the screen's root
  const char* titleText;
};

// Runs one body for every screen in the table below. A new plain screen needs a row there and no
// code here.
class PlainScreenTest : public MapTest, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainScreenTest, OpensFromItsButtonWithItsTitleAndClosesBackToTheMap) {
  const PlainCase& c = GetParam();
  // The test console's button shows for a game master only.
  PlayerData::Instance()->BasicData.GMLEVEL = 1;
  // The notice button shows while there are notices.
  GameDefine::UseSystemNotice = true;
  // One empty notice is enough, as only the presence of a notice counts. Both this and the level
  // above are set before the map opens, so that the buttons are there when it is built.
  PlayerData::Instance()->AllSystemNotice.emplace_back();
  ASSERT_NE(OpenMap(), nullptr);
  eng::Object* button = map->spui->*c.button;
  ASSERT_NE(button, nullptr);
  // Buttons on the map itself come into view first.
  if (button->Layer() == 8) {
    // Layer 8 holds what lies on the map itself. Such a button can be outside the view, where a
    // tap would miss it, so the camera is moved onto it; the others keep their place on the
    // screen.
    const eng::Vec3 at = button->transform().localPosition;
    map->SetCameraPos(at.x, at.y, 0, false);
    Frames(1);
  }
  ASSERT_TRUE(driver.Tap(button));
  Frames(1);
  ASSERT_NE(ui->GetUI(c.screen), nullptr) << c.screen << " opened";
  EXPECT_EQ(Text(std::string(c.screen) + "/" + c.title), c.titleText);
  // The map is hidden by hand first. Without this the last check would pass even if closing the
  // screen did nothing for the map.
  map->Hide(true);
  GameSeconds(0.35);  // the achievements offer their close button 0.3 s after opening
  ASSERT_TRUE(driver.Tap(std::string("UI_Root/") + c.screen + "/" + c.close)) << c.close;
  Frames(1);
  EXPECT_EQ(ui->GetUI(c.screen), nullptr) << "closed";
  EXPECT_TRUE(map->GetObject()->ActiveSelf()) << "the map shows again";
}

// The last argument names each case after its screen, so a failure shows which one broke. Test
// names allow only letters, digits and underscores and must be unique, which the screen names
// meet.
INSTANTIATE_TEST_SUITE_P(
    Screens, PlainScreenTest,
    ::testing::Values(
        PlainCase{"UI_Achievement", &SPUI_Main::BT_Achievement, "Anchor_Center/BT_Close", "Anchor_Center/LB_Title",
                  "Achievements"},
        PlainCase{"UI_Collection", &SPUI_Main::BT_Colloction, "FR/BT_Close", "FR/LB_Title", "Collection"},
        PlainCase{"UI_GMTool", &SPUI_Main::BT_GM, "Anchor_Center/BT_Close", "Anchor_Center/LB_Title", "Test console"},
        PlainCase{"UI_MilitaryAction", &SPUI_Main::BT_JiDi, "Anchor_Center/FR_ApplyInfo/BT_Close1",
                  "Anchor_Center/LB_Title", "Military action"},
        PlainCase{"UI_Notice", &SPUI_Main::BT_Notice, "Anchor_Center/BT_Close", "Anchor_Center/LB_Title", "Notices"},
        PlainCase{"UI_Radio", &SPUI_Main::BT_Radio, "Anchor/BT_Close", "Anchor/LB_Title", "Radio"},
        PlainCase{"UI_Rank", &SPUI_Main::BT_Rangking, "Anchor/FR_All/BT_Close", "Anchor/LB_Title", "Rankings"},
        PlainCase{"UI_Setting", &SPUI_Main::BT_Setting, "Anchor_Center/BT_Close", "Anchor_Center/LB_Title",
                  "Settings"}),
    [](const auto& info) { return std::string(info.param.screen); });

// ---- Trade ----

struct TradeCase {
  // Only names the test case; the button and the trade type decide what is opened.
  const char* name;
  eng::Object* SPUI_Main::*button;
  // Type 1 is money, 3 food and 4 bullets. Type 2 is the oil that is paid with, which is why no
  // row has it.
  int tradeType;
  const char* icon;
  const char* perOil;  // the shipped base rates on day 0
};

// Separate from the plain screens because a trade has to open on the right good, with that good's
// icon and rate.
class TradeOpenTest : public MapTest, public ::testing::WithParamInterface<TradeCase> {};

TEST_P(TradeOpenTest, EachPlusButtonOpensTheTradeOfItsGood) {
  const TradeCase& c = GetParam();
  ASSERT_NE(OpenMap(), nullptr);
  // An age of 0 puts the role on day 0, where the day factor is 1 and the label shows the plain
  // base rate. It has to be set before the tap, since the screen works out the rate as it opens.
  PlayerData::Instance()->BasicData.StartGameDate = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow());
  ASSERT_TRUE(driver.Tap(map->spui->*c.button));
  Frames(1);
  auto* trade = ui->GetUI<UI_Trade>();
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->TradeType, c.tradeType);
  EXPECT_EQ(trade->flag, 0) << "the map leaves the close flag unset";
  EXPECT_EQ(Text("UI_Trade/Anchor_Center/LB_Up"), c.perOil);
  EXPECT_EQ(trade->spui->SP_Icon->spriteName(), c.icon);
  // The amount starts at zero, so nothing is chosen for the player in advance.
  EXPECT_EQ(trade->spui->Input->value(), "0");
  EXPECT_EQ(Text("UI_Trade/Anchor_Center/LB_Title"), "Trade");
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Trade/Anchor_Center/BT_Close"));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Trade>(), nullptr);
  // The very map object from before, not a new one built after the trade closed.
  EXPECT_EQ(ui->GetUI<UI_Main>(), map);
}

INSTANTIATE_TEST_SUITE_P(Goods, TradeOpenTest,
                         ::testing::Values(TradeCase{"money", &SPUI_Main::BT_MoneyAdd, 1, "money", "10"},
                                           TradeCase{"food", &SPUI_Main::BT_FoodAdd, 3, "food", "2"},
                                           TradeCase{"bullets", &SPUI_Main::BT_BulletsAdd, 4, "bullet", "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, TheMoneyRateFollowsTheDayAndRoundsUp) {
  ASSERT_NE(OpenMap(), nullptr);
  // Base 10; the shipped day factors are 1 from day 0, 1.2 from day 3, 1.5 from day 7.
  EXPECT_FLOAT_EQ(*UI_Trade::Rate(1, 2), 10.0f);
  // Day 5 lies between the steps at 3 and 7, so the factor of the last step reached applies: 10 *
  // 1.2 = 12. Day 9 is past the final step and keeps 1.5, which gives 15.
  EXPECT_FLOAT_EQ(*UI_Trade::Rate(1, 5), 12.0f);
  EXPECT_FLOAT_EQ(*UI_Trade::Rate(1, 9), 15.0f);
  EXPECT_FLOAT_EQ(*UI_Trade::Rate(5, 0), 1.5f) << "plane oil, no day factor";
  // The result can be empty, and a caller has to test it before reading the rate. Empty means the
  // good is not for sale, which is different from a rate of 0.
  EXPECT_FALSE(UI_Trade::Rate(2, 0)) << "oil buys no oil";
  // Plane oil is used because its rate is not a whole number: Rate still returns 1.5, and the
  // rounding up happens only in what the screen shows.
  ui->AddUI<UI_Trade>([](UI_Trade* t) { t->FreshUI(5); });
  EXPECT_EQ(ui->GetUI<UI_Trade>()->partites, 2) << "1.5 a unit of oil shows as 2";
}

TEST_F(MapTest, TheOpenTradeScreenTakesTheNewDaysMoneyRateWithinTwoSeconds) {
  ASSERT_NE(OpenMap(), nullptr);
  TimeManager* time = Globals::MTimeManager.Get();
  ASSERT_NE(time, nullptr);
  const uint64_t now = time->ServerLongTimeNow();
  // Two seconds before day 3 begins.
  PlayerData::Instance()->BasicData.StartGameDate = static_cast<int64_t>(now - 3 * 86400 + 1);
  // Opened while day 2 still runs, so the screen starts from factor 1 and has to notice the change
  // by itself.
  ui->AddUI<UI_Trade>([](UI_Trade* t) { t->FreshUI(1); });
  EXPECT_EQ(Text("UI_Trade/Anchor_Center/LB_Up"), "10");
  // Moves the clock behind the server time past the start of day 3. FreshUI is not called again:
  // the open screen must look at the day on its own.
  clock->utc += 3;
  // Just over two seconds, the longest the screen may take to pick up the new rate: 10 * 1.2 = 12.
  GameSeconds(2.1);
  EXPECT_EQ(Text("UI_Trade/Anchor_Center/LB_Up"), "12");
}

// ---- Sign-in ----

TEST(SignCalendar, DaysRunInTwentyFourHourStepsInACycleOfSeven) {
  // These are plain functions of the age in seconds, so no map or screen is needed. The last
  // second of a day, 86399, still belongs to that day.
  EXPECT_EQ(UI_Sign::DayOf(0), 1);
  EXPECT_EQ(UI_Sign::RestOf(0), 86400);
  EXPECT_EQ(UI_Sign::DayOf(86399), 1);
  // The rest runs from 86400 down to 1 and is never 0: when it would reach 0 the next day has
  // begun, with a full 86400.
  EXPECT_EQ(UI_Sign::RestOf(86399), 1);
  EXPECT_EQ(UI_Sign::DayOf(3 * 86400), 4);
  EXPECT_EQ(UI_Sign::DayOf(7 * 86400), 1);
}

TEST(SignCalendar, TheMakeUpPriceRisesWithTheMakeUpsDoneAndHoldsAtTheLast) {
  // The number of make-ups is an index held at the last entry, so 5 with three prices still gives
  // 200, and a single price serves every count. An entry that is no number and an empty list both
  // give 0.
  struct {
    const char* prices;
    int done, price;
  } cases[] = {{"50,100,200", 0, 50}, {"50,100,200", 1, 100}, {"50,100,200", 2, 200}, {"50,100,200", 5, 200},
               {"80", 0, 80},         {"80", 3, 80},          {"50,x,200", 1, 0},     {"", 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(UI_Sign::MissPrice(c.prices, c.done), c.price) << c.prices << " after " << c.done;
}

// Works with whole days, where the calendar can be read without care for the exact second; the
// edges of a day are covered by the plain functions above.
class SignTest : public MapTest {
 protected:
  // The role made `days` days and a minute ago.
  void StartedDaysAgo(int days) {
    // The extra minute keeps the age clear of the change of day, so a second passing while the
    // test runs cannot alter the result. For 3 days the age is 259260, which is day 4.
    const uint64_t now = Globals::MTimeManager->ServerLongTimeNow();
    PlayerData::Instance()->BasicData.StartGameDate = static_cast<int64_t>(now - days * 86400 - 60);
  }
  eng::Object* Cell(const std::string& id) const { return UI("UI_Sign/Anchor_Center/FR_Sign/T/Grid/" + id); }
  // Returns the mark's sprite, or an empty string while the mark is hidden, so one comparison
  // covers both.
  std::string Mark(const std::string& id) const {
    eng::Object* sign = Cell(id)->Find("Sign");
    return sign->ActiveSelf() ? sign->GetComponent<UISprite>()->spriteName() : "";
  }
  float IconAlpha(const std::string& id) const { return Cell(id)->Find("Icon")->GetComponent<UISprite>()->Alpha(); }
};

TEST_F(SignTest, TheDiaryButtonOpensTheCalendarMarkedFromTheRecord) {
  ASSERT_NE(OpenMap(), nullptr);
  Globals::MGuidanceManager->CurrentStep(100610);  // the tutorial shows the diary from here on
  // Called after the step is set, so that the map brings out its diary button for the tap below.
  map->ShowDiary();
  Frames(1);
  // Age and record are set after the map opened but before the tap, which is when the calendar
  // reads them.
  StartedDaysAgo(3);
  PlayerData::Instance()->SignUp.Signed = {1, 0, 1, 0, 0, 0, 0, 0};
  ASSERT_TRUE(driver.Tap(map->spui->BT_Diary));
  Frames(1);
  auto* sign = ui->GetUI<UI_Sign>();
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(PlayerData::Instance()->SignUp.currentDay, 4);
  EXPECT_TRUE(UI("UI_Sign/Anchor_Center/FR_Sign")->ActiveSelf());
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/LB_Title"), "Daily sign-in");
  EXPECT_EQ(Mark("1"), "qd-dui");
  EXPECT_EQ(Mark("2"), "qd-kebuqian");
  EXPECT_FLOAT_EQ(IconAlpha("2"), 0.5f);
  EXPECT_EQ(Mark("3"), "qd-dui");
  EXPECT_EQ(Mark("4"), "") << "today, not signed: it pulses";
  // The tween on the icon is what makes today pulse; a day that is signed or missed has a mark in
  // its place.
  EXPECT_NE(Cell("4")->Find("Icon")->GetComponent<TweenScale>(), nullptr);
  for (const char* later : {"5", "6", "7", "100"}) EXPECT_EQ(Mark(later), "") << later;
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/Grid/4/LB"), "Day 4");
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/Grid/100/LB"), "Bonus");
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/Grid/1/LB_Count"), "100");
  // Today is selected: the sign button offers signing in; no make-up price.
  EXPECT_EQ(sign->spui->GetSelectedDay(), 4);
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/BT_Use/Label"), "Sign in");
  EXPECT_FALSE(UI("UI_Sign/Anchor_Center/FR_Sign/T/TA_Oil")->ActiveSelf());
  // The price is filled in even while its box is hidden, so it is ready once a missed day is
  // selected. No entry of the record is 2, hence the first price.
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/TA_Oil/LB_Num"), "50");
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Sign/Anchor_Center/FR_Sign/T/BT_Close"));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Sign>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Main>(), map);
}

TEST_F(SignTest, EveryDayDoneWithOneMakeUpEarnsTheBonusAndRaisesThePrice) {
  ASSERT_NE(OpenMap(), nullptr);
  // Six days and a minute make today day 7, so no day of the cycle lies ahead and the bonus can be
  // complete.
  StartedDaysAgo(6);
  // Day 3 was made up and still counts as done for the bonus. The same 2 also moves the price from
  // the first entry to the second, 100.
  PlayerData::Instance()->SignUp.Signed = {1, 1, 2, 1, 1, 1, 1, 1};
  ui->AddUI<ISignView>([](ISignView* v) { v->ShowSign(); });
  ASSERT_NE(ui->GetUI<UI_Sign>(), nullptr);
  EXPECT_EQ(Mark("100"), "qd-dui");
  // Full opacity tells an earned bonus from a missed day, whose icon is faded to half.
  EXPECT_FLOAT_EQ(IconAlpha("100"), 1.0f);
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/TA_Oil/LB_Num"), "100");
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/BT_Use/Label"), "Signed") << "today is signed already";
  EXPECT_FALSE(UI("UI_Sign/Anchor_Center/FR_Sign/T/BT_Use")->GetComponent<eng::ui::BoxCollider>()->Enabled());
}

TEST_F(SignTest, TheCountdownShowsTheTimeLeftInTheDay) {
  ASSERT_NE(OpenMap(), nullptr);
  StartedDaysAgo(0);  // a minute into day 1
  ui->AddUI<ISignView>([](ISignView* v) { v->ShowSign(); });
  // 86400 - 60 = 86340 seconds are left, exactly 23:59:00. It can be read at once, without waiting
  // for a first tick.
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/LB_Tm/LB_Time"), "23:59:00");
  GameSeconds(1.05);
  EXPECT_EQ(Text("UI_Sign/Anchor_Center/FR_Sign/T/LB_Tm/LB_Time"), "23:58:59");
}

// ---- Random events ----

class EventTest : public MapTest {
 protected:
  // The window comes up with an event but no node; the tests then play the server and send it the
  // nodes.
  UI_Event* OpenEvent(int32_t id) {
    ui->AddUI<IEventView>([id](IEventView* v) { v->SetCurrentEventId(id); });
    return ui->GetUI<UI_Event>();
  }
  // The event requests queued for the game server (no connection: all held).
  std::vector<std::pair<int32_t, int>> Sent() const {
    // Each pair is the event's id and the option. Option 0 means going on without a choice, as
    // after a description or a list of drops.
    std::vector<std::pair<int32_t, int>> out;
    for (const auto& m : Globals::MNetManager->sendListTemp)
      if (auto* e = dynamic_cast<const CMsgHandleRandomEvent*>(m.get())) out.emplace_back(e->eventId, e->optionIndex);
    return out;
  }
  eng::Object* Options() const { return UI("UI_Event/Anchor_Center/Options"); }
};

TEST_F(EventTest, ADescriptionShowsItsTextAndATapGoesOn) {
  ASSERT_NE(OpenMap(), nullptr);
  UI_Event* ev = OpenEvent(1);
  ASSERT_NE(ev, nullptr);
  // Sent through the event manager and not by calling Fresh, so this also proves that the open
  // window is subscribed.
  EventManager::Notify(EventNames::RandomEvent::Fresh, uint16_t{1}, std::vector<uint16_t>{});
  EXPECT_EQ(Text("UI_Event/Anchor_Center/Desc/L"), "A truck lies on its side across the road. Something moves inside.");
  EXPECT_TRUE(UI("UI_Event/Anchor_Center/Desc/Ar")->ActiveSelf());
  // Description and options exclude each other: only one of the two is active for a node.
  EXPECT_FALSE(Options()->ActiveSelf());
  EXPECT_EQ(Text("UI_Event/Anchor_Center/LB_Title"), "Random event");
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Event/Anchor_Center/Desc"));
  EXPECT_THAT(Sent(), ::testing::ElementsAre(std::pair<int32_t, int>{1, 0}));
}

TEST_F(EventTest, AChoiceStacksTheOfferedOptionsAndATapSendsTheOption) {
  ASSERT_NE(OpenMap(), nullptr);
  UI_Event* ev = OpenEvent(1);
  // The options are handed over with 2 before 1, to show that they are stacked in the order given
  // and not sorted by id.
  ev->Fresh(2, {2, 1});
  ASSERT_TRUE(Options()->ActiveSelf());
  std::vector<std::string> names;
  // A button's name is its option id, and the tap handler reads the option from there. Renaming a
  // button therefore changes what it sends.
  for (eng::Object* b : ev->spui->buttons) names.push_back(b->Name() + " " + LabelOf(b->Find("L")));
  EXPECT_THAT(names, ::testing::ElementsAre("2 Leave it and move on", "1 Force the door open")) << "the server's order";
  EXPECT_GT(ev->spui->buttons[0]->transform().localPosition.y, ev->spui->buttons[1]->transform().localPosition.y)
      << "the first option on top";
  // The background follows the length of the text: "Leave it and move on" has 20 characters, the
  // first is not counted, and 19 falls in the range of the third sprite.
  EXPECT_EQ(ev->spui->buttons[0]->GetComponent<UISprite>()->spriteName(), "shijian_hua3");
  ASSERT_TRUE(driver.Tap(ev->spui->buttons[1]));
  EXPECT_THAT(Sent(), ::testing::ElementsAre(std::pair<int32_t, int>{1, 1}));
  // A new node replaces the buttons.
  ev->Fresh(4, {});
  EXPECT_TRUE(ev->spui->buttons.empty());
  // The buttons are copies of a template that lives under the same parent. Clearing must spare it,
  // or the next choice would have nothing to copy.
  EXPECT_EQ(Options()->ChildCount(), 1u) << "only the hidden template stays";
}

TEST_F(EventTest, WhatTheScriptLacksKeepsTheScreenAsItIs) {
  ASSERT_NE(OpenMap(), nullptr);
  UI_Event* ev = OpenEvent(1);
  ev->Fresh(1, {});
  ev->Fresh(9, {});     // no such node
  // One unknown option rejects the whole node, although option 1 exists: no button is made and the
  // description stays.
  ev->Fresh(2, {1, 7}); // option 7 is not on the node
  EXPECT_TRUE(ev->spui->buttons.empty());
  EXPECT_TRUE(UI("UI_Event/Anchor_Center/Desc")->ActiveSelf()) << "the description stays";
  EXPECT_FALSE(Options()->ActiveSelf());
  // A button whose name is no option id sends nothing and says so.
  ev->Fresh(2, {1});
  ASSERT_EQ(ev->spui->buttons.size(), 1u);
  // Breaks the name on purpose, so that it can no longer be read as a number.
  ev->spui->buttons[0]->SetName("x1");
  // Has to be announced before the tap that causes it.
  ExpectError("option button \"x1\"");
  ASSERT_TRUE(driver.Tap(ev->spui->buttons[0]));
  EXPECT_THAT(Sent(), ::testing::IsEmpty());
  // The old window is taken down and a frame passed, so that event 99 starts in a new one with
  // nothing left from event 1.
  ui->DeleteUI<UI_Event>();
  Frames(1);
  UI_Event* unknown = OpenEvent(99);  // no such event
  unknown->Fresh(1, {});
  EXPECT_EQ(Text("UI_Event/Anchor_Center/Desc/L"), "");
  EXPECT_EQ(unknown->eventNode, nullptr);
}

TEST(EventOptionWeight, TheFirstCharacterIsNotCountedAndWideOnesCountTwice) {
  // The rows sit on both sides of each limit: up to 9 the first sprite, 10 to 17 the second, 18 to
  // 43 the third, from 44 the fourth. "Abcdefghij" has 10 characters and weighs 9; six wide ones
  // weigh 5 * 2 = 10.
  struct {
    const char* text;
    int weight;
    const char* sprite;
  } cases[] = {
      {"A", 0, "shijian_hua1"},
      {"Abcdefghij", 9, "shijian_hua1"},
      {"Abcdefghijk", 10, "shijian_hua2"},
      {"\xe5\xbc\x80\xe9\x97\xa8\xe8\xb5\xb0\xe5\x90\xa7\xe5\xa5\xbd\xe7\x9a\x84", 10, "shijian_hua2"},  // six wide
      {"Abcdefghijklmnopqr", 17, "shijian_hua2"},
      {"Abcdefghijklmnopqrs", 18, "shijian_hua3"},
      {"Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqr", 43, "shijian_hua3"},
      {"Abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs", 44, "shijian_hua4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SPUI_Event::TextWeight(c.text), c.weight) << c.text;
    EXPECT_STREQ(SPUI_Event::OptionSprite(c.text), c.sprite) << c.text;
  }
}

TEST_F(EventTest, NodeZeroRemovesTheMarkerForgetsTheEventAndShowsTheMap) {
  // The events are stored before the map opens, because it draws its markers from this list as it
  // is built.
  auto& events = PlayerData::Instance()->RandomEventData.RdmEvts;
  events[1] = {.ID = 1, .AutoShow = false, .isBattleEvent = false, .BattleField = 0, .eventLocation = {0, 0}};
  events[2] = {.ID = 2, .AutoShow = false, .isBattleEvent = false, .BattleField = 0, .eventLocation = {100, 50}};
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_EQ(map->EventList.size(), 2u);
  // Hidden as it would be behind an event, so the checks below can tell that finishing the event
  // brings the map back.
  map->Hide(true);
  OpenEvent(1);
  // Node 0 is no script node but the sign that the event is over.
  EventManager::Notify(EventNames::RandomEvent::Fresh, uint16_t{0}, std::vector<uint16_t>{});
  Frames(1);
  ASSERT_EQ(map->EventList.size(), 1u) << "the map shown again draws what is left";
  // Markers are named by event id, so this shows that the right one was removed and the other one
  // kept.
  EXPECT_EQ(map->EventList[0]->Name(), "2");
  EXPECT_EQ(PlayerData::Instance()->RandomEventData.RdmEvts.count(1), 0u);
  EXPECT_EQ(ui->GetUI<UI_Event>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
  // The window must give up its subscription when it closes; a later notice would otherwise reach
  // an object that is gone.
  EXPECT_FALSE(EventManager::HasSubscribers(EventNames::RandomEvent::Fresh.name));
}

struct DropCase {
  // Counts the items that have a row in the item table. The test adds one more without a row,
  // which must not show.
  int lines;
  bool scrollButtons;
  eng::Vec3 gridAt;
  eng::Vec3 closeAt;
  // Seconds until the close button appears, 0.8 for each line: 2 lines take 1.6, 4 take 3.2 and 5
  // take 4.0.
  double closeAfter;
};

// Takes OpenEvent and Sent from the event fixture and adds the list length as parameter.
class EventDropTest : public EventTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(EventDropTest, LinesComeInOneByOneThenTheCloseButton) {
  const DropCase& c = GetParam();
  ASSERT_NE(OpenMap(), nullptr);
  UI_Event* ev = OpenEvent(1);
  OrderedMap<int32_t, int32_t> items;
  // Item 2 gets a count of 0 and the others ten times their id, so item 1 has 10 and item 3 has
  // 30. The zero is there for the check of the red count.
  for (int i = 0; i < c.lines; ++i) items.Set(i + 1, i == 1 ? 0 : 10 * (i + 1));
  items.Set(424242, 1);  // no item row: left out
  EventManager::Notify(EventNames::RandomEvent::FreshDrop, items);
  eng::Object* grid = UI("UI_Event/Anchor_Center/Drop/Panel/GD");
  // The grid also holds the hidden template line, which is taken off the count.
  auto shown = [&] { return static_cast<int>(grid->ChildCount()) - 1; };
  // The first line is there at once; the others follow one after another.
  EXPECT_EQ(shown(), c.lines ? 1 : 0);
  EXPECT_EQ(grid->transform().localPosition, c.gridAt);
  // Stops 0.1 seconds before the close button is due and steps 0.1 past it further down. With 4
  // lines that is 3.1 and 3.3 around 3.2, so a button that comes too early fails as well as one
  // that comes too late.
  GameSeconds(c.closeAfter - 0.1);
  EXPECT_EQ(shown(), c.lines);
  EXPECT_FALSE(ev->spui->FR_ItemClose->ActiveSelf());
  EXPECT_EQ(ev->spui->BT_Up->ActiveSelf(), c.scrollButtons);
  GameSeconds(0.2);
  EXPECT_TRUE(ev->spui->FR_ItemClose->ActiveSelf());
  EXPECT_EQ(ev->spui->FR_ItemClose->transform().localPosition, c.closeAt);
  // Every row of the table has at least two lines, so item 2 is found in all of them.
  eng::Object* second = grid->Find("2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(LabelOf(second->Find("Name")), "Oil");
  EXPECT_EQ(second->Find("Icon")->GetComponent<UISprite>()->spriteName(), "oil");
  EXPECT_EQ(second->Find("Count")->GetComponent<UILabel>()->color, (eng::Color{1, 0, 0, 1})) << "a count of 0 in red";
  ASSERT_TRUE(driver.Tap(ev->spui->BT_ItemClose));
  // Only the drop panel closes. The event itself goes on, which is why a request with option 0 is
  // sent to ask for what comes next.
  EXPECT_FALSE(ev->spui->FR_Drop->ActiveSelf());
  EXPECT_THAT(Sent(), ::testing::ElementsAre(std::pair<int32_t, int>{1, 0}));
}

// Four lines still fit and five do not: the fifth brings the scroll buttons and moves the grid,
// while the close button stays at the height it has for four. With two lines it sits lower.
INSTANTIATE_TEST_SUITE_P(Lists, EventDropTest,
                         ::testing::Values(DropCase{4, false, {0, 0, 0}, {147, 209, 0}, 3.2},
                                           DropCase{5, true, {0, -155, 0}, {147, 209, 0}, 4.0},
                                           DropCase{2, false, {0, 0, 0}, {147, 101, 0}, 1.6}),
                         [](const auto& info) { return std::to_string(info.param.lines) + "_lines"; });

TEST_F(EventTest, TheRewardWindowListsItemsAndItsCloseRunsTheCallerFirst) {
  ASSERT_NE(OpenMap(), nullptr);
  // Filled from inside the close callback, which holds it by reference, so it is declared before
  // the window and outlives it.
  std::vector<std::string> calls;
  ui->AddUI<UI_Event>([&calls](UI_Event* ev) {
    // Shows a list outside any event: no event id is set, and the caller hands over what should
    // happen on close.
    ev->ShowItemsElsewhere({}, [&calls](eng::Object*) {
      // Asks for the window during the callback itself. "yes" proves that the caller runs before
      // the window is removed and can still use it.
      calls.push_back(std::string("onClose, screen open: ") +
                      (Globals::MUIManager->GetUI<UI_Event>() ? "yes" : "no"));
    });
  });
  UI_Event* ev = ui->GetUI<UI_Event>();
  ASSERT_NE(ev, nullptr);
  EXPECT_FALSE(UI("UI_Event/MaskBlack")->ActiveSelf());
  EXPECT_FALSE(UI("UI_Event/Anchor_Center/Desc")->ActiveSelf());
  EXPECT_EQ(UI("UI_Event/Anchor_Center")->transform().localScale, (eng::Vec3{1, 1, 1}));
  EXPECT_TRUE(ev->spui->FR_ItemClose->ActiveSelf()) << "an empty list shows its close at once";
  EXPECT_EQ(ev->spui->FR_ItemClose->transform().localPosition, (eng::Vec3{147, 1, 0}));
  ASSERT_TRUE(driver.Tap(ev->spui->BT_ItemClose));
  // The removal takes effect with this frame; the callback has already run during the tap.
  Frames(1);
  EXPECT_THAT(calls, ::testing::ElementsAre("onClose, screen open: yes"));
  EXPECT_EQ(ui->GetUI<UI_Event>(), nullptr);
  EXPECT_THAT(Sent(), ::testing::IsEmpty()) << "the reward window sends nothing";
}

}  // namespace

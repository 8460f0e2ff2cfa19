// The daily sign-in screen as the player uses it: the day and the time left
// from the role's age, the make-up price from the make-ups done, what a tap
// on each kind of cell offers, the bytes of the sign-in and make-up requests,
// the server's answer handed in as a frame, and the diary read page by page.
#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "support/HeldRequests.h"
#include "support/MapFixture.h"
#include "support/TableOverride.h"
#include "net/messages/EventGuideMessages.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Event.h"
#include "ui/social/UI_Sign.h"

namespace {

using mftest::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace eng::ui;

// Drives the sign-in calendar, its diary and the event window with taps and frames, then checks
// labels, sprites, PlayerData and the requests held back for want of a connection. The role's age
// and record go into PlayerData before the calendar is shown, because it is built from them. Taps
// then move the selection and queue requests, and an answer handed to the network manager updates
// PlayerData and the open screen. The event tests at the end feed script nodes straight to the
// window. Screen and test share PlayerData and the hold list, so the order of set-up, tap and
// check matters.
const std::string kSign = "UI_Sign/Anchor_Center/FR_Sign/T/";
// Both prefixes start at the screen's own name. UI() and Text() take them as they are, while a
// path given to driver.Tap needs "UI_Root/" in front.
const std::string kBook = "UI_Sign/Anchor_Center/FR_Book/";

class SignScreenTest : public mftest::MapTest {
 protected:
  // Toast texts are fetched by id, so the checks on refused taps hold whatever wording the
  // language table has.
  std::string Word(int32_t id) const { return Language::Instance.GetWord(id); }
  // The role made `seconds` seconds ago.
  void StartedSecondsAgo(int64_t seconds) {
    // The age is taken back from the server's clock, the one the day and the time left are
    // measured by.
    const uint64_t now = Globals::MTimeManager->ServerLongTimeNow();
    PlayerData::Instance()->BasicData.StartGameDate = static_cast<int64_t>(now) - seconds;
  }
  // Opens the map only if this test has none yet, so a test can call it once for each case. Age
  // and record must be in place before AddUI, since ShowSign builds the calendar inside the
  // callback. Returns null when the map or the screen did not open.
  UI_Sign* Open(int64_t age, std::array<uint8_t, 8> record) {
    if (!map && !OpenMap()) return nullptr;
    StartedSecondsAgo(age);
    PlayerData::Instance()->SignUp.Signed = record;
    ui->AddUI<ISignView>([](ISignView* v) { v->ShowSign(); });
    Frames(1);  // the grid lays out its cells
    // Throws away whatever opening the map and the screen has queued, so that a later TakeHeld
    // returns just what the test's own taps asked for.
    TakeHeld();
    return ui->GetUI<UI_Sign>();
  }
  // Cells are named by day, "1" to "7", with "100" for the bonus.
  eng::Object* Icon(const std::string& id) const { return UI(kSign + "Grid/" + id + "/Icon"); }
  // An empty result means the mark is hidden. The sprite name is not read then, as a hidden mark
  // may still carry one.
  std::string Mark(const std::string& id) const {
    eng::Object* sign = UI(kSign + "Grid/" + id + "/Sign");
    return sign->ActiveSelf() ? sign->GetComponent<UISprite>()->spriteName() : "";
  }
  // Looks at the whole chain of parents, so an object that is active itself still counts as hidden
  // when its page is closed. The path has to exist.
  bool Shown(const std::string& path) const { return UI(path)->ActiveInHierarchy(); }
  // The button stays on screen when there is nothing to sign; the collider alone decides whether
  // it takes a tap.
  bool UseTappable() const { return UI(kSign + "BT_Use")->GetComponent<BoxCollider>()->Enabled(); }
  // Requests made while the client has no connection wait in the hold list:
  // each as its id and payload.
  std::vector<std::vector<uint8_t>> TakeHeld() const { return mftest::TakeHeldRequests(); }
};

// ---- Day, time left and price ----

TEST_F(SignScreenTest, TheDayAndTheTimeLeftFollowTheRolesAgeInDaysOfSeven) {
  // The day is age / 86400, modulo 7, plus 1, and the rest is what remains of the current 86400
  // seconds. For 3 * 86400 + 10 that gives 3 full days, so day 4, with 86400 - 10 = 86390 left.
  // After 7 full days the cycle is back at day 1.
  struct Case {
    int64_t age;
    int32_t day;
    int64_t rest;
  } cases[] = {{0, 1, 86400}, {86399, 1, 1}, {3 * 86400 + 10, 4, 86390}, {7 * 86400, 1, 86400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    // The empty braces give a record of eight zeros: no day signed.
    ASSERT_NE(Open(c.age, {}), nullptr);
    const SignUpData& sign = PlayerData::Instance()->SignUp;
    EXPECT_EQ(sign.currentDay, c.day);
    EXPECT_EQ(sign.restTime, c.rest);
    EXPECT_EQ(ui->GetUI<UI_Sign>()->spui->GetSelectedDay(), c.day) << "today's cell is selected";
    // The screen has to be gone before the next case, or its Open would not start from a new
    // screen. The removal is complete only after the following frame.
    ASSERT_TRUE(driver.Tap("UI_Root/" + kSign + "BT_Close"));
    Frames(1);
    ASSERT_EQ(ui->GetUI<UI_Sign>(), nullptr);
  }
}

TEST_F(SignScreenTest, ADayJustBegunCountsDownFromZeroThenTheFullDay) {
  ASSERT_NE(Open(0, {}), nullptr);
  const std::string time = kSign + "LB_Tm/LB_Time";
  EXPECT_EQ(Text(time), "00:00:00") << "86400 seconds show as a whole day, wrapped";
  // Slightly more than a second, so that exactly one tick has passed: 86400 - 1 = 86399, which is
  // 23 hours, 59 minutes and 59 seconds.
  GameSeconds(1.05);
  EXPECT_EQ(Text(time), "23:59:59");
}

TEST_F(SignScreenTest, TheLastSecondShowsZeroAndTheCountdownStops) {
  // At age 86399 one second of the day is left, so the first tick already brings the count to
  // zero.
  ASSERT_NE(Open(86399, {}), nullptr);
  const std::string time = kSign + "LB_Tm/LB_Time";
  EXPECT_EQ(Text(time), "00:00:01");
  GameSeconds(1.05);
  EXPECT_EQ(Text(time), "00:00:00");
  // Three more ticks would show a negative time or a wrapped 23:59:57 if the countdown ran on past
  // zero.
  GameSeconds(3);
  EXPECT_EQ(Text(time), "00:00:00") << "the day's end does not start a new count";
}

TEST_F(SignScreenTest, TheMakeUpPriceRisesWithTheMakeUpsDoneAndHoldsAtTheLast) {
  struct Case {
    // In the record 0 is a day not signed, 1 a day signed in time and 2 a day made up later. The
    // price depends on the number of 2s alone, used as an index into the price list: two of them
    // pick the third entry, 200.
    std::array<uint8_t, 8> record;
    const char* price;
  } cases[] = {
      {{1, 1, 1, 0, 0, 0, 0, 0}, "50"},   // none made up
      {{1, 2, 1, 0, 0, 0, 0, 0}, "100"},  // one
      {{2, 2, 1, 0, 0, 0, 0, 0}, "200"},  // two
      {{2, 2, 2, 2, 2, 0, 0, 0}, "200"},  // five: the last price holds
  };
  // Sets the price list itself, so the expected prices do not hang on the shipped tuning. It has
  // to come before the first Open, which reads the price.
  mftest::OverrideTuning(Globals::MDataTableManager.Get(),
                         R"(<Items><Item Id="2501" ParamValue="50,100,200" /></Items>)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    // Six full days make today day 7, so every gap before it is a missed day that can be made up.
    UI_Sign* sign = Open(6 * 86400, c.record);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(Text(kSign + "TA_Oil/LB_Num"), c.price);
    // The label and the field must agree: the player sees the first, and the second is the number
    // the screen keeps.
    EXPECT_EQ(std::to_string(sign->currentMissPirce), c.price);
    ASSERT_TRUE(driver.Tap("UI_Root/" + kSign + "BT_Close"));
    Frames(1);
  }
}

// ---- The calendar and its cells ----

TEST_F(SignScreenTest, OnDayFourAMissedDayIsHalfFadedAndTodayPulses) {
  // Day n sits at index n - 1 of the record. With today on day 4, the 0 at index 1 makes day 2 the
  // missed one, and the 0 at index 3 is just today still open.
  ASSERT_NE(Open(3 * 86400 + 60, {1, 0, 1, 0, 0, 0, 0, 0}), nullptr);
  EXPECT_EQ(Mark("2"), "qd-kebuqian");
  EXPECT_FLOAT_EQ(Icon("2")->GetComponent<UISprite>()->Alpha(), 0.5f);
  // Today carries no mark while it is unsigned; the pulse checked next is what sets it apart.
  EXPECT_EQ(Mark("4"), "");
  auto* pulse = Icon("4")->GetComponent<TweenScale>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->style, UITweener::Style::PingPong);
  EXPECT_FLOAT_EQ(pulse->duration, 0.6f);
  EXPECT_FLOAT_EQ(pulse->to.x, 1.1f);
  // Half of the 0.6 second swing towards 1.1. The bound of 1.01 only asks for visible growth, so
  // it does not depend on the exact curve.
  GameSeconds(0.3);
  EXPECT_GT(Icon("4")->transform().localScale.x, 1.01f) << "it grows";
  for (const char* later : {"5", "6", "7", "100"}) EXPECT_EQ(Mark(later), "") << later;
  EXPECT_EQ(Mark("1"), "qd-dui");
  EXPECT_EQ(Mark("3"), "qd-dui");
}

TEST_F(SignScreenTest, ATapOnEachKindOfCellOffersWhatThatDayAllows) {
  struct Case {
    // The order of the rows counts, because one screen serves them all and the selection carries
    // over. The two refused taps come after the tap on day 4 and therefore expect the selection to
    // stay at 4.
    const char* cell;
    int32_t selected;  // selection after the tap
    const char* label;  // the sign button's caption; "" when the tap is refused
    bool tappable, oil, time;
  } cases[] = {
      {"2", 2, "Make up", true, true, false},   // missed: for oil
      {"1", 1, "Signed", false, false, false},  // signed earlier
      {"4", 4, "Sign in", true, false, true},   // today
      {"5", 4, "", false, false, false},        // a later day: refused
      {"100", 4, "", false, false, false},      // the bonus: refused
  };
  UI_Sign* sign = Open(3 * 86400 + 60, {1, 0, 1, 0, 0, 0, 0, 0});
  ASSERT_NE(sign, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    // A toast left from the row before would be counted in this row's Toasts(), so it gets time to
    // vanish first.
    Frames(120);  // the last toast has gone
    // Read before the tap, since a refused tap must leave whatever caption the row before had set.
    const std::string before = Text(kSign + "BT_Use/Label");
    ASSERT_TRUE(driver.Tap(Icon(c.cell)));
    EXPECT_EQ(sign->spui->GetSelectedDay(), c.selected);
    EXPECT_TRUE(UI(kSign + "Grid/" + std::to_string(c.selected) + "/HL")->ActiveSelf()) << "the selection is lit";
    // An empty caption in the table stands for a refusal: one toast, and no change to the button
    // or the selection.
    if (*c.label == 0) {
      EXPECT_THAT(Toasts(), ElementsAre(Word(1004504)));
      EXPECT_EQ(Text(kSign + "BT_Use/Label"), before) << "the button is left as it was";
      continue;
    }
    EXPECT_THAT(Toasts(), IsEmpty());
    EXPECT_EQ(Text(kSign + "BT_Use/Label"), c.label);
    EXPECT_EQ(UseTappable(), c.tappable);
    EXPECT_EQ(Shown(kSign + "TA_Oil"), c.oil);
    EXPECT_EQ(Shown(kSign + "LB_Tm"), c.time);
  }
  // Goes over every cell, the bonus included, to catch a highlight that was lit by an earlier tap
  // and never put out.
  int lit = 0;
  for (eng::Object* cell : UI(kSign + "Grid")->Children()) lit += cell->Find("HL")->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(lit, 1) << "one cell lit at a time";
}

TEST_F(SignScreenTest, HoldingAPrizeNamesItUntilReleased) {
  ASSERT_NE(Open(3 * 86400 + 60, {1, 0, 1, 0, 0, 0, 0, 0}), nullptr);
  // Looked up before the press, so the same object can be followed from hidden to shown and back.
  eng::Object* tip = UI("UI_Message/Anchor_Center/FR_Tip");
  ASSERT_TRUE(driver.Press(Icon("2")));
  // The finger stays down for these frames, which turns the press into a hold; a plain tap would
  // select the day instead.
  Frames(17);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->ActiveSelf());
  EXPECT_EQ(Text("UI_Message/Anchor_Center/FR_Tip/SP_BG/Label"), "Ammunition box");
  driver.Release();
  // No frame runs between the release and this check, so the tip has to go while the release
  // itself is handled.
  EXPECT_FALSE(tip->ActiveSelf());
}

TEST_F(SignScreenTest, TodayOnceSignedOffersNothingButKeepsTheCountdown) {
  ASSERT_NE(Open(3 * 86400 + 60, {1, 0, 1, 1, 0, 0, 0, 0}), nullptr);
  EXPECT_EQ(Mark("4"), "qd-dui");
  // A leftover tween would keep scaling the icon, so the component must be absent, not merely
  // stopped.
  EXPECT_EQ(Icon("4")->GetComponent<TweenScale>(), nullptr) << "a signed day does not pulse";
  EXPECT_EQ(Text(kSign + "BT_Use/Label"), "Signed");
  EXPECT_FALSE(UseTappable());
  EXPECT_TRUE(UI(kSign + "BT_Use")->GetComponent<UISprite>()->color.SameBytes(eng::Color::Black()));
  // The countdown goes with today being selected, not with today being open for signing. A day
  // signed earlier hides it, as the tap on cell "1" in the table above expects.
  EXPECT_TRUE(Shown(kSign + "LB_Tm"));
  EXPECT_FALSE(Shown(kSign + "TA_Oil"));
  ASSERT_TRUE(driver.Tap(Icon("2")));
  // Selecting a day that can be made up must undo the black tint, or the usable button would still
  // look dead.
  EXPECT_TRUE(UI(kSign + "BT_Use")->GetComponent<UISprite>()->color.SameBytes(eng::Color::White())) << "a make-up";
}

// ---- Requests ----

TEST_F(SignScreenTest, SigningTodaySendsTheSignInRequest) {
  ASSERT_NE(Open(3 * 86400 + 60, {1, 0, 1, 0, 0, 0, 0, 0}), nullptr);
  ASSERT_TRUE(driver.Tap("UI_Root/" + kSign + "BT_Use"));
  // The request is its id alone. It names no day, unlike the make-up request, whose id is followed
  // by the day.
  EXPECT_THAT(TakeHeld(), ElementsAre(Bytes().u16(139).data()));
  // The pending position counts from 0, so day 4 is 3. The answer names no day either, which makes
  // this field the link between a request and its answer.
  EXPECT_EQ(PlayerData::Instance()->SignUp.sigingDay, 3) << "the position under way";
}

TEST_F(SignScreenTest, AMakeUpIsSentWhenTheOilCoversThePriceOnly) {
  struct Case {
    // The shipped price with no make-up done is 50, so the rows lie one below, exactly on and one
    // above it. Exactly enough oil is enough.
    int32_t oil;
    bool sent;
  } cases[] = {{49, false}, {50, true}, {51, true}};
  ASSERT_NE(Open(3 * 86400 + 60, {1, 0, 1, 0, 0, 0, 0, 0}), nullptr);
  ASSERT_TRUE(driver.Tap(Icon("2")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oil);
    Frames(120);
    PlayerData::Instance()->BasicData.Oil(c.oil);
    ASSERT_TRUE(driver.Tap("UI_Root/" + kSign + "BT_Use"));
    if (c.sent) {
      // The day goes out counted from 1, while sigingDay below holds the same day counted from 0:
      // 2 in the bytes, 1 in the field.
      EXPECT_THAT(TakeHeld(), ElementsAre(Bytes().u16(140).u8(2).data()));
      EXPECT_THAT(Toasts(), IsEmpty());
    } else {
      EXPECT_THAT(TakeHeld(), IsEmpty());
      EXPECT_THAT(Toasts(), ElementsAre(Word(1004516)));
    }
    // Expected in the refused row too: the position is noted even when the oil falls short and
    // nothing is sent. The next rows can then ask again without a new tap on the cell.
    EXPECT_EQ(PlayerData::Instance()->SignUp.sigingDay, 1);
  }
}

// ---- The server's answer ----

TEST_F(SignScreenTest, AGrantedMakeUpShowsThePrizeTakesTheOilAndRebuildsTheCalendar) {
  UI_Sign* sign = Open(3 * 86400 + 60, {1, 0, 1, 0, 0, 0, 0, 0});
  ASSERT_NE(sign, nullptr);
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.Oil(120);
  // Kept so that the prize is checked as a gain of 200, whatever amount of food the role starts
  // with.
  const int32_t food = basic.Food();
  ASSERT_TRUE(driver.Tap(Icon("2")));
  ASSERT_TRUE(driver.Tap("UI_Root/" + kSign + "BT_Use"));
  ASSERT_THAT(TakeHeld(), ElementsAre(Bytes().u16(140).u8(2).data()));
  // Result 0, one item: 200 food.
  mftest::DeliverBody(*Globals::MNetManager.Get(), GS2C_SIGN_MISSING_RES, Bytes().u8(0).u16(1).i32(3).i32(200));
  // The answer holds a result and items but no day, so the handler can only know from the pending
  // position that index 1 is meant. It writes 2, a make-up, and not 1.
  EXPECT_EQ(PlayerData::Instance()->SignUp.Signed[1], 2);
  // 120 - 50 = 70. The rebuild raises the price to 100, so taking the oil with the new price would
  // leave 20.
  EXPECT_EQ(basic.Oil(), 70) << "the price shown when asked";
  EXPECT_EQ(basic.Food(), food + 200);
  EXPECT_EQ(Mark("2"), "qd-dui");
  EXPECT_EQ(Text(kSign + "TA_Oil/LB_Num"), "100") << "the next make-up costs more";
  // Day 2 was selected when the request went out; building the calendar again moves the selection.
  EXPECT_EQ(sign->spui->GetSelectedDay(), 4) << "the rebuild selects today";
  auto* pop = ui->GetUI<UI_Event>();
  ASSERT_NE(pop, nullptr);
  // The prize window allows 0.8 seconds for each line before its close button appears, so after
  // 0.9 a single item is listed and the window can be closed.
  GameSeconds(0.9);
  // The line is named by the item's id, 3, as sent in the answer.
  eng::Object* line = UI("UI_Event/Anchor_Center/Drop/Panel/GD/3");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(LabelOf(line->Find("Count")), "200");
  ASSERT_TRUE(driver.Tap(pop->spui->BT_ItemClose));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Event>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Sign>(), sign) << "closing the prize leaves the calendar open";
}

TEST_F(SignScreenTest, ARefusedSignInLeavesTheScreenAndThePendingDay) {
  UI_Sign* sign = Open(3 * 86400 + 60, {1, 0, 1, 0, 0, 0, 0, 0});
  ASSERT_NE(sign, nullptr);
  ASSERT_TRUE(driver.Tap("UI_Root/" + kSign + "BT_Use"));
  TakeHeld();
  // Announced before the delivery: result 7 is reported once, written with four digits.
  ExpectError("0007", 1);
  mftest::DeliverBody(*Globals::MNetManager.Get(), GS2C_SIGN_RES, Bytes().u8(7).u16(0));
  EXPECT_EQ(PlayerData::Instance()->SignUp.Signed[3], 0);
  // A refusal does not clear the pending position, and the record stays at 0, so today can still
  // be signed.
  EXPECT_EQ(PlayerData::Instance()->SignUp.sigingDay, 3);
  EXPECT_EQ(ui->GetUI<UI_Event>(), nullptr) << "no prize shown";
  EXPECT_EQ(Mark("4"), "");
}

// ---- Tip and diary ----

TEST_F(SignScreenTest, TheTipPageShowsOneOfTheTips) {
  ASSERT_NE(Open(60, {}), nullptr);
  // Which tip comes up is not fixed, so any one of the three passes.
  EXPECT_THAT(Text(kBook + "Tips/LB_Tips"),
              ::testing::AnyOf("Heal your mercenaries before a long fight.",
                               "The dead tide returns on a cycle: be ready.", "Head shots deal far more damage."));
  EXPECT_TRUE(Shown(kBook + "Tips"));
  EXPECT_FALSE(Shown(kBook + "Diary"));
}

TEST_F(SignScreenTest, TheTutorialsDiaryReadsPageByPageThenTurnsToTheCalendar) {
  // Opens the map by hand, because Open() would show the calendar and this test has to start at
  // the diary.
  ASSERT_NE(OpenMap(), nullptr);
  StartedSecondsAgo(60);
  ui->AddUI<ISignView>([](ISignView* v) { v->ShowDiary(); });
  ASSERT_NE(ui->GetUI<UI_Sign>(), nullptr);
  eng::Object* book = UI("UI_Sign/Anchor_Center/FR_Book");
  EXPECT_EQ(book->transform().localPosition, SPUI_Sign::Pright);
  EXPECT_FALSE(Shown("UI_Sign/Anchor_Center/FR_Sign"));
  EXPECT_FALSE(Shown(kBook + "Tips"));
  struct Page {
    const char* date;
    const char* content;
    const char* sign;
  } pages[] = {{"Day 1", "The gates held tonight.", "Ada"},
               {"Day 4", "We found a working radio.", "Bram"},
               {"Day 9", "Food is running low again.", "Cole"}};
  // The first page is there without a tap, so three pages take two taps. The third tap, after the
  // loop, goes past the last page and starts the turn.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      ASSERT_TRUE(driver.Tap("UI_Root/" + kBook + "Diary"));
    }
    EXPECT_EQ(Text(kBook + "Diary/LB_Date"), pages[i].date);
    EXPECT_EQ(Text(kBook + "Diary/LB_Content"), pages[i].content);
    EXPECT_EQ(Text(kBook + "Diary/LB_Name"), pages[i].sign);
  }
  ASSERT_TRUE(driver.Tap("UI_Root/" + kBook + "Diary"));
  EXPECT_EQ(Text(kBook + "Diary/LB_Date"), "Day 9") << "the last page stays while the book turns";
  EXPECT_FALSE(UI(kBook + "Diary")->GetComponent<BoxCollider>()->Enabled()) << "no taps during the turn";
  // The turn has two parts: by 0.85 seconds the book has reached its left place, and by 1.2 in all
  // the calendar beside it has unfolded to full size and opacity.
  GameSeconds(0.85);
  EXPECT_EQ(book->transform().localPosition, SPUI_Sign::Pleft);
  GameSeconds(0.35);
  EXPECT_TRUE(Shown(kSign + "Grid")) << "the calendar is open";
  EXPECT_FLOAT_EQ(UI("UI_Sign/Anchor_Center/FR_Sign")->GetComponent<UISprite>()->Alpha(), 1.0f);
  EXPECT_EQ(UI("UI_Sign/Anchor_Center/FR_Sign")->transform().localScale, SPUI_Sign::Sbig);
  EXPECT_TRUE(Shown(kBook + "Tips"));
  EXPECT_FALSE(Shown(kBook + "Diary"));

  // Back to the diary: it starts again at the first page.
  ASSERT_TRUE(driver.Tap("UI_Root/" + kBook + "Tips/BT_Back"));
  // The cells vanish at once on the way back, before any time has passed; only then does the empty
  // calendar fold up, and the book moves last.
  EXPECT_FALSE(Shown(kSign + "Grid"));
  GameSeconds(0.4);
  EXPECT_FALSE(Shown("UI_Sign/Anchor_Center/FR_Sign")) << "the calendar folds away first";
  GameSeconds(0.8);
  EXPECT_EQ(book->transform().localPosition, SPUI_Sign::Pright);
  EXPECT_TRUE(Shown(kBook + "Diary"));
  EXPECT_FALSE(Shown(kBook + "Tips"));
  EXPECT_EQ(Text(kBook + "Diary/LB_Date"), "Day 1");
  // Both ways of turning must take taps again, or the player would be stuck on this page after one
  // round trip.
  EXPECT_TRUE(UI(kBook + "Diary")->GetComponent<BoxCollider>()->Enabled());
  EXPECT_TRUE(UI(kBook + "Tips/BT_Back")->GetComponent<BoxCollider>()->Enabled());
}

TEST_F(SignScreenTest, TheDiaryArrowSitsBelowThePictureTheTextOrBesideTheSignature) {
  UI_Sign* sign = Open(60, {});
  ASSERT_NE(sign, nullptr);
  SPUI_Sign* view = sign->spui;
  eng::Object* content = view->LB_DiaryContent->GetObject();
  // Height is measured downwards from the label's position, hence the subtraction. It is read
  // before any text is set, so the check also needs the label to keep its size.
  const float textBottom = content->transform().localPosition.y - static_cast<float>(view->LB_DiaryContent->Height());

  // The arguments are date, text, picture and signature; an empty picture or signature means the
  // page has none.
  view->ShowDiary("Day 2", "Quiet.", "", "");
  EXPECT_FALSE(view->SP_DiraryImage->GetObject()->ActiveSelf());
  EXPECT_EQ(view->DiaryArrow->transform().localPosition, (eng::Vec3{142, textBottom, 0}));
  EXPECT_EQ(view->LB_Date->GetObject()->transform().localPosition, (eng::Vec3{-61.6f, 142, 0}));

  view->ShowDiary("Day 3", "A picture.", "diary_1", "");
  EXPECT_TRUE(view->SP_DiraryImage->GetObject()->ActiveSelf());
  EXPECT_EQ(view->SP_DiraryImage->spriteName(), "diary_1");
  EXPECT_EQ(view->SP_DiraryImage->GetObject()->transform().localPosition, (eng::Vec3{16, 0, 0}));
  // The division is between integers: a height of 101 puts the arrow at -50, not -50.5.
  const int h = view->SP_DiraryImage->Height();
  EXPECT_EQ(view->DiaryArrow->transform().localPosition, (eng::Vec3{142, static_cast<float>(-(h / 2)), 0}));

  // A signature outranks the picture: the arrow takes a fixed place and no longer follows the
  // picture's height.
  view->ShowDiary("Day 4", "Signed.", "diary_1", "Ada");
  EXPECT_EQ(view->DiaryArrow->transform().localPosition, (eng::Vec3{134, -117, 0}));
}

// ---- The event dialogue the prize window belongs to ----

class EventLookupTest : public mftest::MapTest {
 protected:
  // Only the event's id is set here. Nothing of the script is shown until a test calls Fresh with
  // a node.
  UI_Event* OpenEvent(int32_t id) {
    ui->AddUI<IEventView>([id](IEventView* v) { v->SetCurrentEventId(id); });
    return ui->GetUI<UI_Event>();
  }
  // The event requests held for the game server: event id and option.
  std::vector<std::pair<int32_t, int>> Sent() const {
    std::vector<std::pair<int32_t, int>> out;
    // Reads the list without emptying it, so requests add up over a test. The cast skips messages
    // of other kinds that wait in the same list.
    for (const auto& m : Globals::MNetManager->sendListTemp)
      if (auto* e = dynamic_cast<const CMsgHandleRandomEvent*>(m.get())) out.emplace_back(e->eventId, e->optionIndex);
    return out;
  }
};

TEST_F(EventLookupTest, AMissingEventRowOrScriptIsLookedForOnceAndToldOnce) {
  struct Case {
    int32_t event;
    // Event 99 fails at the table row, event 2 has a row but no script. The lookup goes row first,
    // then script, so each case stops at a different step.
    bool row;
    const char* told;
  } cases[] = {{99, false, "no event 99 in EventsInfoConfig"}, {2, true, "Config/Event/2 not found"}};
  ASSERT_NE(OpenMap(), nullptr);
  ExpectError("Config/Event/2 not found", 1);  // the loader's own line, once
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    UI_Event* ev = OpenEvent(c.event);
    ASSERT_NE(ev, nullptr);
    // Three nodes, with the first one repeated, would give three log lines if a failed lookup were
    // tried again each time.
    for (uint16_t node : {1, 4, 1}) ev->Fresh(node, {});
    EXPECT_EQ(log->Count(c.told), 1);
    EXPECT_EQ(ev->CurEventInfo != nullptr, c.row);
    EXPECT_EQ(ev->eventNode, nullptr);
    EXPECT_EQ(Text("UI_Event/Anchor_Center/Desc/L"), "");
    // A failed lookup is remembered by the window, so each case needs a new one.
    ui->DeleteUI<UI_Event>();
    Frames(1);
  }
}

TEST_F(EventLookupTest, EachDescriptionShowsItsTextAndOneTapSendsOneRequest) {
  ASSERT_NE(OpenMap(), nullptr);
  UI_Event* ev = OpenEvent(1);
  ASSERT_NE(ev, nullptr);
  ev->Fresh(1, {});
  const auto* row = ev->CurEventInfo;
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ID, 1);
  // Goes from a description to a choice and on to another description, so the check below also
  // shows that the option buttons are cleared.
  ev->Fresh(2, {1, 2});
  ev->Fresh(4, {});
  EXPECT_EQ(ev->CurEventInfo, row) << "kept from the first node";
  EXPECT_EQ(Text("UI_Event/Anchor_Center/Desc/L"), "The road is clear again.");
  EXPECT_TRUE(ev->spui->buttons.empty()) << "the options are gone";
  EXPECT_TRUE(UI("UI_Event/Anchor_Center/Desc/Ar")->ActiveSelf());
  // The third description shown by this one window. Were a click handler added each time, the
  // single tap below would send three requests.
  ev->Fresh(1, {});
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Event/Anchor_Center/Desc"));
  EXPECT_THAT(Sent(), ElementsAre(std::pair<int32_t, int>{1, 0})) << "one handler however many descriptions";
}

}  // namespace

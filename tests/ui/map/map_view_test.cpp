// The map's view on a running client, frame by frame: the clock and the day
// counter, a district's look by status, the countdowns and progress bars,
// the gathering bar, the endless district, the oil-well marker and its
// countdown, the hunger mark and panel, and the input lock.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/MapFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"

namespace {

using eng::Object;
using eng::ui::BoxCollider;
using eng::ui::UILabel;
using eng::ui::UIProgressBar;
using eng::ui::UISprite;
using eng::ui::UIWidget;
using mftest::Opened;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int32_t kGongLu = 3000002;
constexpr int32_t kNongChang = 3000001;
constexpr int32_t kEndless = 3000016;
constexpr const char* kDate = "UI_Main/Anchor_Center/Time/Date";
constexpr const char* kTime = "UI_Main/Anchor_Center/Time/Time";
// Scramble paints buttons with this colour. None of the known statuses gives it, so a button that
// is still grey was not recoloured.
const eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

class MapViewTest : public mftest::MapTest {
 protected:
  // The time manager gets the fixture clock's second as its login time, so it and the start times
  // computed by Ago begin from the same present moment.
  MapViewTest() {
    Globals::MTimeManager->SetLoginTime(static_cast<uint64_t>(clock->utc));
    eng::Time::SetTimeScale(1);
  }

  // Start times are written relative to clock->utc, which stands still while frames run and moves
  // where a test adds to it. A start of Ago(30) therefore stays 30 s old however many frames pass.
  int64_t Ago(int64_t seconds) const { return clock->utc - seconds; }
  // Steps to just past a whole second of real time, so a timer registered
  // now counts from a known fraction.
  void AlignRealSecond() {
    // At 12.4 s, for example, the frame lasts 0.601 s and ends at 13.001. On an exact whole second
    // ceil adds nothing and the step is 0.001 s. Call it before the draw that registers the timer:
    // the expected bar values rely on this 0.001 s plus one frame of 1/30 s.
    const double now = eng::Time::RealtimeSinceStartup();
    Frames(1, std::ceil(now) - now + 0.001);
  }
  // The path must exist below the object: the readers that follow use the result of Find without a
  // check.
  static Object* At(Object* o, const char* path) { return o->Find(path); }
  static bool On(Object* o, const char* path) { return o->Find(path)->ActiveSelf(); }
  static std::string LabelAt(Object* o, const char* path) { return o->Find(path)->GetComponent<UILabel>()->text(); }
  static std::string SpriteAt(Object* o, const char* path) {
    return o->Find(path)->GetComponent<UISprite>()->spriteName();
  }
  static float BarAt(Object* o, const char* path) { return o->Find(path)->GetComponent<UIProgressBar>()->value(); }
  static eng::Color ColorOf(Object* o) { return o->GetComponent<UIWidget>()->color; }
  static bool Clickable(Object* o) { return o->GetComponent<BoxCollider>()->Enabled(); }
  // A district button in a look no status gives, so every part of a redraw shows.
  static void Scramble(Object* bt) {
    // The loop switches SL on with the rest and the next line takes it back, so the button ends
    // with SL off and SLS, Gather and Warn on. A test that has to see SL being hidden must switch
    // it on again afterwards. The name "unset" and the bar value 0.5 are what the case tables
    // expect where a draw leaves a part alone.
    for (const char* part : {"SLS", "SL", "Gather", "Warn"}) At(bt, part)->SetActive(true);
    At(bt, "SL")->SetActive(false);
    At(bt, "Warn/hand")->GetComponent<UISprite>()->SetSpriteName("unset");
    At(bt, "Gather/BG")->GetComponent<UISprite>()->SetSpriteName("unset");
    At(bt, "Gather")->GetComponent<UIProgressBar>()->SetValue(0.5f);
    bt->GetComponent<UIWidget>()->color = kGrey;
  }
};

// ---- The clock ----------------------------------------------------------------

struct ClockCase {
  const char* name;
  int64_t played;       // seconds since the start date when the map opens
  const char* date;
  const char* at;       // time of day at once
  const char* later;    // prefix of the time of day some 15 s later
};

class MapClockTest : public MapViewTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(MapClockTest, TheClockRunsOnRealTimeAndTheDayWaitsForTheNextDraw) {
  const ClockCase& c = GetParam();
  // The start date has to be in place before the map opens, because that draw takes both the day
  // and the time of day from it.
  PlayerData::Instance()->BasicData.StartGameDate = Ago(c.played);
  // A clock counted from start-up would be 5000 s, or 1:23:20, too far on.
  Frames(1, 5000.25);  // the client has run a while: the clock counts from the draw, not from start-up
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_EQ(Text(kDate), c.date);
  EXPECT_EQ(Text(kTime), c.at);
  // This is 15 s at 30 frames a second: 03:59:50 becomes about 04:00:05. The case gives only a
  // prefix of the text, so a second more or less does not matter.
  Frames(15 * 30);
  EXPECT_THAT(Text(kTime), ::testing::StartsWith(c.later));
  EXPECT_EQ(Text(kDate), c.date) << "the day is written only when the map draws";

  // Hidden and shown again: the clock starts once more from the new draw.
  map->EnableMain(false);
  // The hour is added while the map is hidden, and the comparison uses the text of the new draw.
  // The difference found after three seconds can then come only from ticking, not from the jump.
  clock->utc += 3600;
  map->EnableMain(true);
  const std::string redrawn = Text(kTime);
  Frames(3 * 30);
  EXPECT_NE(Text(kTime), redrawn) << "ticking again after the map was hidden";
}

// The day is the number of whole days played and the rest is the time of day: 2 * 86400 + 86390 s
// gives day 2 at 23:59:50. That case passes midnight while the map is open, so its time wraps to
// 00:00 and its day stays 2 until a redraw.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapClockTest,
    ::testing::Values(ClockCase{"first_day", 3 * 3600 + 59 * 60 + 50, "0", "03:59:50", "04:00:0"},
                      ClockCase{"wraps_at_midnight", 2 * 86400 + 86390, "2", "23:59:50", "00:00:0"},
                      ClockCase{"after_a_week", 9 * 86400 + 13 * 3600 + 5, "9", "13:00:05", "13:00:"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before the server sends a start date (0) the clock is not set: it shows day
// 0 at 00:00:00, not a saturated span, and does not run on from there.
TEST_F(MapViewTest, AClockNotSetShowsDayZeroAtMidnight) {
  PlayerData::Instance()->BasicData.StartGameDate = 0;
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_EQ(Text(kDate), "0");
  EXPECT_EQ(Text(kTime), "00:00:00");
  // Three seconds are enough for a running clock to have changed the text.
  Frames(3 * 30);
  EXPECT_EQ(Text(kTime), "00:00:00");
  EXPECT_EQ(Text(kDate), "0");
  // Once the date is known the next draw sets the clock.
  PlayerData::Instance()->BasicData.StartGameDate = Ago(86400 + 60);
  // Hiding and showing the map is what brings about a new draw. The start date is one day and 60 s
  // back, hence day 1 at 00:01:00.
  map->EnableMain(false);
  map->EnableMain(true);
  EXPECT_EQ(Text(kDate), "1");
  EXPECT_EQ(Text(kTime), "00:01:00");
}

// ---- A district's look by status ---------------------------------------------------

struct LookCase {
  const char* name;
  bool isMain;
  int32_t state;
  bool attacked;
  // A main district is checked for sls only and another district for sl only; the one that does
  // not apply is left false in the table.
  bool sls, sl, warn;
  const char* hand;  // "unset": untouched
  eng::Color color;
};

class MapLookTest : public MapViewTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(MapLookTest, TheStatusSetsTheBarsTheMarkTheHandAndTheColour) {
  const LookCase& c = GetParam();
  ASSERT_NE(OpenMap(), nullptr);
  Object* bt = map->GetResButton(kGongLu);
  Scramble(bt);
  map->spui->SetResPointState(bt, c.isMain, c.state, c.attacked);
  // Scramble left Gather on. A main district's draw must keep it so, while for another district
  // only the unknown status 3 may leave it on.
  if (c.isMain) {
    EXPECT_EQ(On(bt, "SLS"), c.sls);
    EXPECT_TRUE(On(bt, "Gather")) << "a main district's gathering bar is not its business";
  } else {
    EXPECT_EQ(On(bt, "SL"), c.sl);
    EXPECT_EQ(On(bt, "Gather"), c.state == 3) << "hidden by every known status";
  }
  EXPECT_EQ(On(bt, "Warn"), c.warn);
  EXPECT_EQ(SpriteAt(bt, "Warn/hand"), c.hand);
  EXPECT_EQ(ColorOf(bt), c.color);
}

// GoogleTest evaluates the Values lists when it is initialised in main, not during static
// initialisation, so these constants and the colours of SPUI_Main are ready by then.
const eng::Color kBlack = eng::Color::Black();
const eng::Color kWhite = eng::Color::White();

// Being attacked matters only to some looks. A green district that is not a main one shows SL only
// if attacked, a colourful one shows it even if never attacked, and a white one hides it even if
// attacked. White and colourful hide the mark and leave its hand sprite as it was. The unknown
// status expects exactly what Scramble set.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapLookTest,
    ::testing::Values(
        LookCase{"main_white", true, 0, true, false, false, false, "unset", kBlack},
        LookCase{"main_red", true, 2, false, false, false, true, "redHand", SPUI_Main::RedMark},
        LookCase{"main_green", true, 4, true, false, false, true, "greenHand", SPUI_Main::MapDeep},
        LookCase{"main_colorful", true, 5, false, true, false, false, "unset", kWhite},
        LookCase{"other_white_attacked", false, 0, true, false, false, false, "unset", kBlack},
        LookCase{"other_red_never_attacked", false, 2, false, false, false, true, "redHand", SPUI_Main::RedMark},
        LookCase{"other_green_attacked", false, 4, true, false, true, true, "greenHand", SPUI_Main::MapDeep},
        LookCase{"other_green_never_attacked", false, 4, false, false, false, true, "greenHand",
                 SPUI_Main::MapDeep},
        LookCase{"other_colorful", false, 5, false, false, true, false, "unset", kWhite},
        LookCase{"unknown_changes_nothing", false, 3, true, false, false, true, "unset", kGrey}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Countdowns and bars -------------------------------------------------------------

TEST_F(MapViewTest, ASafeTimeCountdownShowsAtOnceThenCountsRealSecondsDownToZero) {
  // Point gives a reference, and the fields are filled in before the map opens so that its first
  // draw sees them. Red alone would not show SL; attackedOnce is needed as well.
  ResourcePoint& p = Point(kGongLu, EResPointType::Secondary, EResPointStatus::Red);
  p.attackedOnce = true;
  p.startSafeTime = Ago(30);
  p.safeTime = 100;
  // The draw in OpenMap starts the countdown, so the real time must be aligned before it and not
  // after.
  AlignRealSecond();
  ASSERT_NE(OpenMap(), nullptr);
  Object* bt = map->GetResButton(kGongLu);
  EXPECT_TRUE(On(bt, "SL"));
  EXPECT_EQ(LabelAt(bt, "SL/Label"), "00:01:10") << "written at once";
  // At once the label is 100 - 30 = 70 s. The first frame already takes off the second that the
  // count is ahead, leaving 69 s, although only 1/30 s has passed.
  Frames(1);
  EXPECT_EQ(LabelAt(bt, "SL/Label"), "00:01:09") << "the count runs a second ahead";
  GameSeconds(9);
  EXPECT_EQ(LabelAt(bt, "SL/Label"), "00:01:00");
  // The half second keeps the reading away from a second boundary. 68.5 s have now run since the
  // draw: 68 whole seconds and the one ahead leave 70 - 69 = 1.
  GameSeconds(59.5);
  EXPECT_EQ(LabelAt(bt, "SL/Label"), "00:00:01");
  GameSeconds(1);
  EXPECT_EQ(LabelAt(bt, "SL/Label"), "00:00:00");
  GameSeconds(5);
  EXPECT_EQ(LabelAt(bt, "SL/Label"), "00:00:00") << "stays at zero";
}

TEST_F(MapViewTest, AMainDistrictsBarsEmptyAsTheirTimeRunsAndHideAtTheEnd) {
  ResourcePoint& p = Point(kNongChang, EResPointType::Main, EResPointStatus::Colorful);
  // Three spans at different points: the level has used 20 of 100 s, the training 100 of 100 s and
  // the recovery 8 of 10 s. The training is thus over at the very first draw and its bar never
  // appears.
  p.startLevelTime = Ago(20);
  p.allLevelUpTime(100);
  p.startTrainTime = Ago(100);
  p.allTrainTime = 100;
  p.startRecoverTime = Ago(8);
  p.allRecoverTime = 10;
  AlignRealSecond();
  ASSERT_NE(OpenMap(), nullptr);
  Object* bt = map->GetResButton(kNongChang);
  EXPECT_TRUE(On(bt, "SLS"));
  EXPECT_TRUE(On(bt, "SLS/Level"));
  EXPECT_FALSE(On(bt, "SLS/Train")) << "its time is up";
  EXPECT_TRUE(On(bt, "SLS/Recover"));
  Frames(1);
  // 21.034 is the 20 s already passed, the second the count is ahead, 0.001 s from the alignment
  // and one frame of 1/30 s. The bar shows the share that is left, about 0.79.
  EXPECT_NEAR(BarAt(bt, "SLS/Level"), 1 - 21.034f / 100, 1e-3);
  EXPECT_NEAR(BarAt(bt, "SLS/Recover"), 1 - 9.034f / 10, 1e-3);
  // The recovery's count is now 9.034 + 1.9 = 10.934, just short of 11, where the bar goes. The
  // next 0.2 s takes it to 11.134.
  GameSeconds(1.9);
  EXPECT_TRUE(On(bt, "SLS/Recover")) << "shown until its time and a second";
  EXPECT_NEAR(BarAt(bt, "SLS/Level"), 1 - 22.934f / 100, 1e-3);
  GameSeconds(0.2);
  EXPECT_FALSE(On(bt, "SLS/Recover"));
  EXPECT_TRUE(On(bt, "SLS/Level"));
}

// ---- The gathering bar ---------------------------------------------------------

struct GatherCase {
  const char* name;
  int32_t pass, all;              // safe time
  int32_t passGather, allGather;  // gathering
  int64_t gatheringFor;           // seconds since the gathering began; 0: none
  bool empty;                     // nothing left to gather
  bool sl, gather;
  const char* background;
  float bar;  // -1: left as it was (0.5); after the first frame
  const char* label;
};

class MapGatherTest : public MapViewTest, public ::testing::WithParamInterface<GatherCase> {};

TEST_P(MapGatherTest, TheGatheringBarShowsWhatIsLeftAndHowTheGatheringStands) {
  const GatherCase& c = GetParam();
  ASSERT_NE(OpenMap(), nullptr);
  Object* bt = map->GetResButton(kGongLu);
  Scramble(bt);
  // The bar starts in the opposite state to the expected one, so the draw has to switch it in
  // either direction.
  At(bt, "Gather")->SetActive(!c.gather);
  AlignRealSecond();
  // A start time of 0 stands for no gathering, so the 0 in the table must be passed on as it is
  // and not as Ago(0), which would be the present second.
  map->spui->SetSecondaryResSate(bt, c.pass, c.all, c.passGather, c.allGather,
                                 c.gatheringFor > 0 ? Ago(c.gatheringFor) : 0, c.empty);
  // The label is read before any frame has run, so this is the text written by the call itself:
  // 100 - 30 = 70 s. Later frames would already have lowered it.
  EXPECT_EQ(LabelAt(bt, "SL/Label"), c.label);
  Frames(1);
  EXPECT_EQ(On(bt, "SL"), c.sl);
  EXPECT_EQ(On(bt, "Gather"), c.gather);
  EXPECT_EQ(SpriteAt(bt, "Gather/BG"), c.background);
  // A negative bar in the table stands for the 0.5 that Scramble set, that is, a bar the draw did
  // not write.
  EXPECT_NEAR(BarAt(bt, "Gather"), c.bar < 0 ? 0.5f : c.bar, 1e-3);
  // Two minutes outlast the 100 s gatherings in the table. A main district's bars hide when their
  // time is up, but this one has to stay.
  GameSeconds(120);
  EXPECT_EQ(On(bt, "Gather"), c.gather) << "a finished gathering keeps its bar";
}

// Safe time equal to its total still shows SL, at 00:00:00, and only more than the total hides it;
// a passed time beyond the total is written as zero, not as a negative time. Having nothing left
// changes the background only when no gathering is under way: with 40 of 100 s passed the normal
// background and the running bar win.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapGatherTest,
    ::testing::Values(
        GatherCase{"none_and_nothing_left", 30, 100, 0, 0, 0, true, false, true, "xiao_soushuo2", 0, "00:01:10"},
        GatherCase{"none_with_resources_left", 30, 100, 0, 0, 0, false, true, false, "xiao_soushuo", -1,
                   "00:01:10"},
        GatherCase{"under_way", 30, 100, 40, 100, 40, false, true, true, "xiao_soushuo", 1 - 41.034f / 100,
                   "00:01:10"},
        GatherCase{"under_way_with_nothing_left", 0, 100, 40, 100, 40, true, true, true, "xiao_soushuo",
                   1 - 41.034f / 100, "00:01:40"},
        GatherCase{"gathered_to_the_end", 30, 100, 100, 100, 100, false, true, true, "xiao_soushuo", 0,
                   "00:01:10"},
        GatherCase{"safe_time_at_its_end", 100, 100, 10, 100, 10, false, true, true, "xiao_soushuo",
                   1 - 11.034f / 100, "00:00:00"},
        GatherCase{"safe_time_over", 130, 100, 10, 100, 10, false, false, true, "xiao_soushuo", 1 - 11.034f / 100,
                   "00:00:00"},
        // A safe time that never started reads as the longest time passed.
        GatherCase{"safe_time_never_started", INT32_MAX, 100, 10, 100, 10, false, false, true, "xiao_soushuo",
                   1 - 11.034f / 100, "00:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The endless district -------------------------------------------------------

TEST_F(MapViewTest, TheEndlessDistrictCountsItsSafeTimeAndHidesItWhenOver) {
  Point(kEndless, EResPointType::Endless, EResPointStatus::Colorful);
  UnlimitedData& u = PlayerData::Instance()->UnlimitedModeData;
  u.StartSafeTime = Ago(30);
  u.AllSafeTime = 100;
  AlignRealSecond();
  ASSERT_NE(OpenMap(), nullptr);
  Object* bt = map->GetResButton(kEndless);
  EXPECT_TRUE(On(bt, "Warn")) << "open: drawn as a fight";
  EXPECT_EQ(SpriteAt(bt, "Warn/hand"), "redHand");
  EXPECT_EQ(ColorOf(bt), SPUI_Main::RedMark);
  EXPECT_FALSE(On(bt, "Gather"));
  EXPECT_TRUE(On(bt, "SL"));
  Frames(1);
  EXPECT_EQ(LabelAt(bt, "SL/Label"), "00:01:09");

  // Here the boundary differs from a secondary district's: 100 of 100 s already hides the
  // countdown, and 99 s shows it. The notification redraws before it returns, so no frame is
  // needed in between.
  u.StartSafeTime = Ago(100);
  EventManager::Notify(EventNames::Unlimited::RefreshInfo);
  EXPECT_FALSE(On(bt, "SL")) << "safe time over";
  u.StartSafeTime = Ago(99);
  EventManager::Notify(EventNames::Unlimited::RefreshInfo);
  EXPECT_TRUE(On(bt, "SL"));
}

TEST_F(MapViewTest, AClosedEndlessDistrictIsBlackWithoutMarkOrCountdown) {
  ASSERT_NE(OpenMap(), nullptr);
  Object* bt = map->spui->BT_ZhongXinGuangChang;
  Scramble(bt);
  // Scramble leaves SL off, which would make the check for a hidden countdown pass by itself.
  At(bt, "SL")->SetActive(true);
  map->spui->OpenUnlimitedMode(false);
  EXPECT_FALSE(On(bt, "Gather"));
  EXPECT_FALSE(On(bt, "SL"));
  EXPECT_FALSE(On(bt, "Warn"));
  EXPECT_EQ(ColorOf(bt), kBlack);
  // The button is scrambled again so that the second call starts from the same look and not from
  // the black one just drawn.
  Scramble(bt);
  At(bt, "SL")->SetActive(true);
  map->spui->OpenUnlimitedMode(true);
  EXPECT_FALSE(On(bt, "Gather"));
  EXPECT_TRUE(On(bt, "SL")) << "opening leaves the countdown to its own draw";
  EXPECT_TRUE(On(bt, "Warn"));
  EXPECT_EQ(SpriteAt(bt, "Warn/hand"), "redHand");
  EXPECT_EQ(ColorOf(bt), SPUI_Main::RedMark);
}

// ---- The oil well -----------------------------------------------------------------

struct WellPlaceCase {
  const char* name;
  eng::Vec2 pos;
  eng::Vec2 at;
};

class MapWellPlaceTest : public MapViewTest, public ::testing::WithParamInterface<WellPlaceCase> {};

// The well's position is set before the map opens, and the marker is expected at z 0.
TEST_P(MapWellPlaceTest, TheMarkerStandsAtTheWellWithinTheMap) {
  const WellPlaceCase& c = GetParam();
  WellData& w = PlayerData::Instance()->OilWellData;
  w.Show = true;
  w.Pos = c.pos;
  ASSERT_NE(OpenMap(), nullptr);
  Object* marker = map->spui->oilWell;
  EXPECT_TRUE(marker->ActiveSelf());
  EXPECT_EQ(marker->transform().localPosition, (eng::Vec3{c.at.x, c.at.y, 0}));
}

// Both axes are limited separately, x to -2360..445 and y to -700..143, so (500, 200) ends at
// (445, 143). A point on the limit is kept as it is.
INSTANTIATE_TEST_SUITE_P(Cases, MapWellPlaceTest,
                         ::testing::Values(WellPlaceCase{"inside", {-1200, -300}, {-1200, -300}},
                                           WellPlaceCase{"right_and_above", {500, 200}, {445, 143}},
                                           WellPlaceCase{"left_and_below", {-3000, -800}, {-2360, -700}},
                                           WellPlaceCase{"on_the_corners", {445, -700}, {445, -700}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapViewTest, AMiningWellCountsDownToZeroAndAnIdleOneShowsNoCountdown) {
  WellData& w = PlayerData::Instance()->OilWellData;
  w.Show = true;
  w.Pos = {0, 0};
  w.StartDigTime = Ago(30);
  w.KeepDigTime = 100;
  ASSERT_NE(OpenMap(), nullptr);
  Object* marker = map->spui->oilWell;
  EXPECT_TRUE(On(marker, "Down"));
  // This countdown follows clock->utc and not real seconds. It has no second ahead, so 100 - 30
  // gives 00:01:10 after a frame, and running frames alone does not lower it. The label is read
  // after a frame each time the clock has been moved.
  Frames(1);
  EXPECT_EQ(LabelAt(marker, "Down/Label"), "00:01:10");
  clock->utc += 5;
  Frames(1);
  EXPECT_EQ(LabelAt(marker, "Down/Label"), "00:01:05");
  clock->utc += 65;
  Frames(1);
  EXPECT_EQ(LabelAt(marker, "Down/Label"), "00:00:00");
  clock->utc += 1;
  Frames(1);
  EXPECT_EQ(LabelAt(marker, "Down/Label"), "00:00:00") << "past the end the count stops";

  // Redrawn with the dig at its end: the well stays, its countdown goes.
  w.StartDigTime = Ago(100);
  EventManager::Notify(EventNames::OilWell::MapState);
  EXPECT_TRUE(marker->ActiveSelf());
  EXPECT_FALSE(On(marker, "Down"));
  w.StartDigTime = Ago(99);
  EventManager::Notify(EventNames::OilWell::MapState);
  EXPECT_TRUE(On(marker, "Down"));
  w.Show = false;
  EventManager::Notify(EventNames::OilWell::MapState);
  EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(MapViewTest, TheMarkerOpensTheWellOnceHoweverOftenItIsRedrawnAndKeepsOtherHandlers) {
  WellData& w = PlayerData::Instance()->OilWellData;
  w.Show = true;
  w.Pos = {-1200, -300};
  ASSERT_NE(OpenMap(), nullptr);
  Object* marker = map->spui->oilWell;
  int others = 0;
  // The extra handler is added after the first draw and before the redraws. A redraw that cleared
  // the whole list would lose it, and one that only added its own again would open the well
  // several times on one tap.
  eng::ui::UIEventListener::Get(marker)->onClick.Add([&others](Object*) { ++others; });
  for (int i = 0; i < 3; ++i) EventManager::Notify(EventNames::OilWell::MapState);
  // The camera is brought to the well's own position so that the tap can reach the marker, and one
  // frame runs before it.
  map->SetCameraPos(-1200, -300, 0, false);
  Frames(1);
  ASSERT_TRUE(driver.Tap(marker));
  EXPECT_THAT(Opened(), ElementsAre("UI_OilWell"));
  EXPECT_EQ(others, 1) << "a redraw removes only the map's own handler";
}

// ---- Hunger ----------------------------------------------------------------------

struct HungerCase {
  const char* name;
  float hunger;
  bool icon;
  const char* sprite;
  const char* main;
  std::vector<std::string> effects;
};

class MapHungerTest : public MapViewTest, public ::testing::WithParamInterface<HungerCase> {};

// Lines come back in child order with repeats kept. Inactive children are passed over, which
// leaves out the hidden template; an active child must carry a UILabel.
std::vector<std::string> EffectLines(Object* grid) {
  std::vector<std::string> out;
  for (Object* c : grid->Children())
    if (c->ActiveSelf()) out.push_back(c->GetComponent<UILabel>()->text());
  return out;
}

TEST_P(MapHungerTest, TheIconAndPanelShowTheFirstLevelAboveTheHunger) {
  const HungerCase& c = GetParam();
  PlayerData::Instance()->BasicData.HungryVal(c.hunger);
  ASSERT_NE(OpenMap(), nullptr);
  Object* icon = map->spui->hungryIcon;
  Object* panel = map->spui->hungryFloat;
  EXPECT_EQ(icon->ActiveSelf(), c.icon);
  // Without hunger the table holds only empty texts, so there is nothing more to compare.
  if (!c.icon) return;
  EXPECT_EQ(icon->GetComponent<UISprite>()->spriteName(), c.sprite);
  EXPECT_EQ(LabelAt(panel, "LB_Main"), c.main);
  EXPECT_THAT(EffectLines(At(panel, "GD")), ElementsAreArray(c.effects));
  EXPECT_FALSE(On(panel, "GD/LB_Atb1")) << "the template stays hidden";
  // The whole list is compared, so lines added to the old ones would show up as six instead of
  // three.
  EventManager::Notify(EventNames::Other::MainRes);
  EXPECT_THAT(EffectLines(At(panel, "GD")), ElementsAreArray(c.effects)) << "a redraw replaces the lines";
}

// A level applies while the hunger is below its bound. At exactly 20 the level that ends there is
// over, so the sprite is already "ok" and no longer "full".
INSTANTIATE_TEST_SUITE_P(
    Cases, MapHungerTest,
    ::testing::Values(HungerCase{"fed", 0, false, "", "", {}},
                      HungerCase{"a_little", 10, true, "full", "Well fed", {"Morale up", "Work faster", "Heal faster"}},
                      HungerCase{"at_a_bound", 20, true, "ok", "Fed", {"No effect", "No effect", "No effect"}},
                      HungerCase{"hungry", 79.5f, true, "hungry", "Hungry",
                                 {"Morale down", "Work slower", "Heal slower"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapViewTest, HungerPastTheTopLevelOrBackToZeroChangesTheMarkAsTheTableSays) {
  PlayerData::Instance()->BasicData.HungryVal(85);
  ASSERT_NE(OpenMap(), nullptr);
  Object* icon = map->spui->hungryIcon;
  ASSERT_EQ(icon->GetComponent<UISprite>()->spriteName(), "starving");
  // No level lies above 100, so the draw finds nothing to show and must leave the old mark alone.
  // Zero is a different case: it hides the icon.
  PlayerData::Instance()->BasicData.HungryVal(100);
  EventManager::Notify(EventNames::Other::MainRes);
  EXPECT_TRUE(icon->ActiveSelf()) << "beyond the last level the mark stays as it was";
  EXPECT_EQ(icon->GetComponent<UISprite>()->spriteName(), "starving");
  PlayerData::Instance()->BasicData.HungryVal(0);
  EventManager::Notify(EventNames::Other::MainRes);
  EXPECT_FALSE(icon->ActiveSelf());
}

TEST_F(MapViewTest, TappingTheIconOpensThePanelFromItsStartAndTappingThePanelClosesIt) {
  PlayerData::Instance()->BasicData.HungryVal(60);
  ASSERT_NE(OpenMap(), nullptr);
  Object* icon = map->spui->hungryIcon;
  Object* panel = map->spui->hungryFloat;
  auto* tween = panel->GetComponent<eng::ui::UITweener>();
  // The tween is left at its end and switched off, as if it had played before. A tap that merely
  // enabled it would find the factor still at 1, so the check below 0.5 needs a real restart.
  tween->SetTweenFactor(1);
  tween->SetEnabled(false);
  ASSERT_TRUE(driver.Tap(icon));
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_TRUE(tween->Enabled()) << "the panel's tween plays";
  EXPECT_TRUE(tween->IsForward());
  EXPECT_LT(tween->tweenFactor(), 0.5f) << "from its beginning";
  // A second of frames lets the panel's tween move on before the panel itself is tapped.
  Frames(30);
  ASSERT_TRUE(driver.Tap(panel));
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_TRUE(icon->ActiveSelf());
}

// ---- The input lock ----------------------------------------------------------------

TEST_F(MapViewTest, TheLockSwitchesOffEveryButtonAndTheUnlockLeavesAFogColliderThatWasOffOff) {
  Point(kGongLu, EResPointType::Secondary, EResPointStatus::Red).attackedOnce = true;
  // The hunger makes the icon show, and the icon's collider is one of those checked.
  PlayerData::Instance()->BasicData.HungryVal(60);
  ASSERT_NE(OpenMap(), nullptr);
  SPUI_Main* v = map->spui;
  const std::vector<Object*> functions = {
      v->BT_Mercenary, v->BT_Backpack,   v->BT_Colloction, v->BT_People,  v->BT_Achievement,
      v->BT_Radio,     v->BT_Rangking,   v->BT_Setting,    v->BT_BulletsAdd, v->BT_MoneyAdd,
      v->BT_FoodAdd,   v->BT_Airport,    v->BT_Diary,      v->BT_Notice};
  std::vector<Object*> map_ = {v->oilWell, v->hungryIcon};
  for (Object* o : v->respoints) map_.push_back(o);
  // One fog collider starts on and one off, so the unlock cannot simply switch them all on: it has
  // to know which were on before the lock.
  Object* fogOn = UI("UI_Main/Anchor_Center/MapPanel/AreaMask/2/P");
  Object* fogOff = UI("UI_Main/Anchor_Center/MapPanel/AreaMask/3/P");
  fogOn->GetComponent<BoxCollider>()->SetEnabled(true);
  fogOff->GetComponent<BoxCollider>()->SetEnabled(false);
  // The panel is opened first, otherwise its being closed under the lock would prove nothing.
  map->spui->ShowHungryPanel(true);

  map->EnableResPointEventOil(false);
  // The second lock finds the fog colliders already off. It must not take that as their state
  // before the lock, or the single unlock below would leave fogOn off.
  map->EnableResPointEventOil(false);
  for (Object* o : functions) EXPECT_FALSE(Clickable(o)) << o->Name();
  for (Object* o : map_) EXPECT_FALSE(Clickable(o)) << o->Name();
  EXPECT_FALSE(Clickable(fogOn));
  EXPECT_FALSE(v->hungryFloat->ActiveSelf()) << "the lock closes the hunger panel";
  EXPECT_FALSE(v->ENABLE_RESPONT_EVENT_OIL_DRAWMAP);

  map->EnableResPointEventOil(true);
  for (Object* o : functions) EXPECT_TRUE(Clickable(o)) << o->Name();
  for (Object* o : map_) EXPECT_TRUE(Clickable(o)) << o->Name();
  EXPECT_TRUE(Clickable(fogOn)) << "locked twice, unlocked once";
  EXPECT_FALSE(Clickable(fogOff)) << "off before the lock, off after";
  // The list is empty again after the unlock, so nothing from this lock is carried into the next
  // one.
  EXPECT_TRUE(v->colliderList.empty());
  EXPECT_TRUE(v->ENABLE_RESPONT_EVENT_OIL_DRAWMAP);
}

}  // namespace

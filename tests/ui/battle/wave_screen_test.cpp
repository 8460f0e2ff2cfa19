// The dead-tide wave screen on its shipped template over the open map: the
// warning face's refuge buttons, taps and the requests they send, the
// countdown stepped by game seconds, and the result face's text, tutorial
// branch, fallen points and items, credited once per tide.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/CatalogueProbe.h"
#include "support/HandlerFixture.h"
#include "support/MapFixture.h"
#include "support/MapServicesFake.h"
#include "ui/battle/SPUI_Wave.h"
#include "ui/battle/UI_Wave.h"
#include "ui/framework/UIManager.h"

namespace {

using eng::Object;
using mftest::Bytes;
using mftest::ByteVec;
using namespace eng::ui;
using ::testing::ElementsAre;

// Sent() picks messages out of the send queues by this id, and Refuge() writes it at the head of
// the expected bytes.
constexpr uint16_t kRefugeRequest = 0x0026;
constexpr uint16_t kTideItems = 0x403E;
constexpr int32_t kFarm = 3000001, kPrison = 3000006, kTown = 3000011, kStadium = 3000016;

bool Shown(const Object* o) { return o && o->ActiveInHierarchy(); }
// A null object, one without a collider and one whose collider is switched off all read as not
// tappable.
bool Tappable(Object* o) {
  auto* c = o ? o->GetComponent<BoxCollider>() : nullptr;
  return c && c->Enabled();
}
// Falls back to a default Color when the object or its widget is missing, so a wrong lookup fails
// a comparison instead of crashing the run.
eng::Color ColorOf(Object* o) {
  auto* w = o ? o->GetComponent<UIWidget>() : nullptr;
  return w ? w->color : eng::Color{};
}
// The marker text makes a missing label readable in a failed match, where an empty string could
// pass for a label with no text.
std::string TextOf(Object* o) {
  auto* l = o ? o->GetComponent<UILabel>() : nullptr;
  return l ? l->text() : "<no label>";
}

// Opens the map with a tide in its warning phase. A test adjusts Tide() and the points first and
// calls Open() last, because the screen is checked against the data it finds on opening.
class WaveScreen : public mftest::MapTest {
 protected:
  // Points and tide are filled in before OpenMap(), so the map comes up on finished data. The tide
  // began 10 s ago and lasts 100 s, which leaves 90 s on the countdown. Login time is taken from
  // the same fake clock, so server time and the tide's start time agree.
  WaveScreen() {
    Globals::MTimeManager->SetLoginTime(static_cast<uint64_t>(clock->utc));
    eng::Time::SetTimeScale(1);
    Point(kFarm, EResPointType::Main, EResPointStatus::Colorful);
    Point(kPrison, EResPointType::Main, EResPointStatus::Colorful);
    Point(kTown, EResPointType::Main, EResPointStatus::Red);
    // A main point the screen has no button for.
    Point(kStadium, EResPointType::Main, EResPointStatus::Colorful);
    Point(3000002, EResPointType::Secondary, EResPointStatus::Colorful);
    Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_WARNING);
    Tide().startTime = clock->utc - 10;
    Tide().keepTime = 100;
    EXPECT_NE(OpenMap(), nullptr);
  }

  DeadTide& Tide() { return PlayerData::Instance()->DeadTideData; }
  // Returns null when the screen did not come up, so tests assert on the result before they touch
  // view. Each call refreshes screen and view, which matters after a close because the old
  // pointers are not reset.
  SPUI_Wave* Open() {
    ui->AddUI<UI_Wave>();
    screen = ui->GetUI<UI_Wave>();
    view = screen ? screen->spui : nullptr;
    return view;
  }
  Object* Child(Object* button, const char* name) { return button ? button->Find(name) : nullptr; }
  // Looks through both queues, since a request may still wait in the temporary list or already
  // have moved on to the main one. Other message ids are skipped, so unrelated traffic does not
  // disturb the expectations.
  std::vector<ByteVec> Sent() const {
    std::vector<ByteVec> out;
    GSNetMgr* gs = Globals::MNetManager.Get();
    for (const auto* list : {&gs->sendListTemp, &gs->sendList})
      for (const auto& m : *list)
        if (m && m->m_wMsgId == kRefugeRequest) out.push_back(mftest::Body(mftest::Written(*m)));
    return out;
  }
  // The expected body is the 16-bit message id followed by the 32-bit point id, the same form
  // Sent() returns.
  static ByteVec Refuge(int32_t id) { return Bytes().u16(kRefugeRequest).i32(id); }
  std::string Word(int32_t id) { return Language::Instance.GetWord(id); }
  // Collects label texts in child order from one face, "Start" or "Over". A face without a NAMES
  // node gives an empty list.
  std::vector<std::string> Names(const char* face) {
    std::vector<std::string> out;
    Object* names = UI(std::string("UI_Wave/Anchor_Center/") + face + "/NAMES");
    for (Object* l : names ? names->Children() : std::vector<Object*>{}) out.push_back(TextOf(l));
    return out;
  }

  mftest::ScopedScreen<UI_Wave> real_;
  // Records the tutorial branches the screen asks for, which WaveResult compares with its expected
  // branch.
  mftest::BranchRecorder tutorial;
  UI_Wave* screen = nullptr;
  SPUI_Wave* view = nullptr;
};

// The fixture names no refuge, so this is the state before any choice: farm and prison can be
// tapped, the town cannot because its point is red, and opening alone sends nothing.
TEST_F(WaveScreen, AWarningWithNoRefugeLetsEveryOwnMainPointBeTappedAndShowsNoMarker) {
  ASSERT_NE(Open(), nullptr);
  Frames(1);
  EXPECT_TRUE(Shown(UI("UI_Wave/Anchor_Center/Start")));
  EXPECT_FALSE(Shown(UI("UI_Wave/Anchor_Center/Over")));
  EXPECT_FALSE(Shown(view->SP_Secleted));
  EXPECT_TRUE(Tappable(view->DicID.at(kFarm)));
  EXPECT_TRUE(Tappable(view->DicID.at(kPrison)));
  EXPECT_FALSE(Tappable(view->DicID.at(kTown))) << "a red point is no refuge";
  // A button that is not chosen has a dimmed icon and the idle scale. The later tests check that a
  // button returns to exactly this look when it loses the marker.
  EXPECT_EQ(ColorOf(Child(view->DicID.at(kFarm), "Icon")), SPUI_Wave::DimIcon());
  EXPECT_FLOAT_EQ(view->DicID.at(kFarm)->transform().localScale.x, SPUI_Wave::kIdleScale);
  Object* town = view->DicID.at(kTown);
  EXPECT_EQ(ColorOf(town), SPUI_Wave::RedTint());
  // A red point shows the hand and keeps the lock hidden. A white point does the reverse with its
  // lock, as the result test checks.
  EXPECT_TRUE(Shown(Child(town, "Hand")));
  EXPECT_EQ(Child(town, "Hand")->GetComponent<UISprite>()->spriteName(), "redHand");
  EXPECT_FALSE(Shown(Child(town, "Lock")));
  // The stadium has no button: neither it nor its name shows.
  EXPECT_THAT(Names("Start"), ElementsAre("Refuge", "Farmstead", "School"));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WaveScreen, TheChosenRefugeIsMarkedAndCannotBeTappedAgain) {
  // Set before Open(), as if the choice had been made earlier, so the marker has to come from
  // stored data and not from a tap.
  Tide().refugetRespoint = kPrison;
  ASSERT_NE(Open(), nullptr);
  Object* prison = view->DicID.at(kPrison);
  EXPECT_EQ(view->SP_Secleted->Parent(), prison);
  EXPECT_TRUE(Shown(view->SP_Secleted));
  EXPECT_EQ(view->secletedBt, prison);
  EXPECT_FALSE(Tappable(prison));
  EXPECT_FLOAT_EQ(prison->transform().localScale.x, SPUI_Wave::kChosenScale);
  EXPECT_EQ(ColorOf(Child(prison, "Icon")), eng::Color::White());
  EXPECT_TRUE(Tappable(view->DicID.at(kFarm)));
}

// Follows the marker from farm to prison. The second tap must undo everything the first one did to
// the farm button (collider, scale and icon colour), or the player could not switch back to it.
TEST_F(WaveScreen, ASecondChoiceMovesTheMarkerRestoresTheFirstButtonAndSendsAgain) {
  ASSERT_NE(Open(), nullptr);
  Frames(1);
  Object* farm = view->DicID.at(kFarm);
  Object* prison = view->DicID.at(kPrison);
  ASSERT_TRUE(driver.Tap(farm));
  // The choice is in the tide data right after the tap, with no server reply delivered in between.
  EXPECT_EQ(Tide().refugetRespoint, kFarm);
  EXPECT_EQ(view->SP_Secleted->Parent(), farm);
  EXPECT_FALSE(Tappable(farm));
  Frames(1);
  ASSERT_TRUE(driver.Tap(prison));
  EXPECT_EQ(Tide().refugetRespoint, kPrison);
  EXPECT_EQ(view->SP_Secleted->Parent(), prison);
  EXPECT_TRUE(Shown(view->SP_Secleted));
  EXPECT_TRUE(Tappable(farm));
  EXPECT_FALSE(Tappable(prison));
  EXPECT_FLOAT_EQ(farm->transform().localScale.x, SPUI_Wave::kIdleScale);
  EXPECT_EQ(ColorOf(Child(farm, "Icon")), SPUI_Wave::DimIcon());
  EXPECT_EQ(ColorOf(Child(prison, "Icon")), eng::Color::White());
  // Both choices go out, in the order they were tapped; the second does not replace the first in
  // the queue.
  EXPECT_THAT(Sent(), ElementsAre(Refuge(kFarm), Refuge(kPrison)));
}

// The rest is 100 - 10 = 90 s, shown as 00:01:30 before any frame has run. After 1.01 s it reads
// 00:01:29, and after 90.51 s in all it has reached zero.
TEST_F(WaveScreen, TheCountdownShowsTheWholeRestAtOnceThenOnceASecondOfGameTime) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(view->LB_Time->text(), "00:01:30");
  // Slightly more than a second, so that the one-second step has certainly passed despite rounding
  // in the frame times.
  GameSeconds(1.01);
  EXPECT_EQ(view->LB_Time->text(), "00:01:29");
  GameSeconds(89.5);
  EXPECT_EQ(view->LB_Time->text(), "00:00:00");
  // Three more seconds check that the count does not go below zero. Running out does not close the
  // screen either; the DeadTideStart event does that, as WaveTideStart shows.
  GameSeconds(3);
  EXPECT_EQ(view->LB_Time->text(), "00:00:00") << "the screen stays as it is at the end";
  EXPECT_NE(ui->GetUI<UI_Wave>(), nullptr);
}

// Stands in for the tutorial overlay.
class ProbeGuidance : public UI_Logic, public IGuidanceView {
 public:
  // The same name as the template written by WaveTideStart, which is what AddUI needs to bring
  // this class up as the overlay.
  static constexpr const char* ClassName = "UI_Guidance";
  void InitializeUI() override {}
};

// The tide lesson as the tutorial record has it.
enum class Lesson { Unrecorded, NotRun, Done };
// Gives each case a readable suffix in the test name; Done falls under default so that every path
// returns.
std::string LessonName(Lesson l) {
  switch (l) {
    case Lesson::Unrecorded: return "Unrecorded";
    case Lesson::NotRun: return "NotRun";
    default: return "Done";
  }
}

class WaveTideStart : public WaveScreen, public ::testing::WithParamInterface<Lesson> {
 protected:
  // A bare root object is enough as a template, because ProbeGuidance looks up no children in
  // InitializeUI.
  WaveTideStart() { assets.Write("Resources/UI/UIPerfab/UI_Guidance.json", R"({"name": "UI_Guidance"})"); }
  mftest::ScopedScreen<ProbeGuidance> guidance_;
};

// Unrecorded leaves the branch out of BranchRecord, while NotRun stores false and Done stores
// true. A missing entry must act like false: the overlay closes in both cases and survives only
// when the lesson is done. The wave screen closes in all three.
TEST_P(WaveTideStart, TheTideBeginningClosesTheScreenAndAnOverlayWhoseLessonHasNotRun) {
  const Lesson lesson = GetParam();
  if (lesson != Lesson::Unrecorded)
    PlayerData::Instance()->Guidance.BranchRecord[UI_Wave::kTideBranch] = lesson == Lesson::Done;
  ui->AddUI<ProbeGuidance>();
  ASSERT_NE(ui->GetUI<ProbeGuidance>(), nullptr);
  ASSERT_NE(Open(), nullptr);
  EventManager::Notify(EventNames::DeadTide::DeadTideStart);
  // The closing is checked a frame after the event, so it need not be finished inside Notify.
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Wave>(), nullptr);
  EXPECT_EQ(ui->GetUI<ProbeGuidance>() != nullptr, lesson == Lesson::Done);
  EventManager::Notify(EventNames::DeadTide::DeadTideStart);  // nothing left listening
}

INSTANTIATE_TEST_SUITE_P(Lessons, WaveTideStart, ::testing::Values(Lesson::Unrecorded, Lesson::NotRun, Lesson::Done),
                         [](const auto& info) { return LessonName(info.param); });

// One finished tide: the chosen refuge (0 for none), the points that fell, the forecast flag, and
// the language id and tutorial branch expected from them.
struct ResultCase {
  const char* name;
  int32_t refuge;
  std::vector<int32_t> fell;
  bool willFall;
  int32_t text;
  int branch;
};

class WaveResult : public WaveScreen, public ::testing::WithParamInterface<ResultCase> {};

// The tide is switched to its safe status before opening, which selects the Over face instead of
// Start. The text is also checked to be non-empty, since a missing word could otherwise match
// itself.
TEST_P(WaveResult, TheRefugeSetsTheTextAndTheTutorialBranch) {
  const ResultCase& c = GetParam();
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_SAFE);
  Tide().refugetRespoint = c.refuge;
  Tide().fallRespint = c.fell;
  Tide().refugeWillFall = c.willFall;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Shown(UI("UI_Wave/Anchor_Center/Over")));
  EXPECT_FALSE(Shown(UI("UI_Wave/Anchor_Center/Start")));
  EXPECT_EQ(view->LB_Result->text(), Word(c.text));
  EXPECT_FALSE(view->LB_Result->text().empty());
  EXPECT_THAT(tutorial.asked, ElementsAre(c.branch));
  EXPECT_THAT(tutorial.children, ElementsAre(0));
  EXPECT_THAT(Names("Over"), ElementsAre("Refuge", "Farmstead", "School"));
  // The farm is the only refuge these cases use, so the marker is expected in all of them but
  // None, where the refuge is 0.
  EXPECT_EQ(Shown(view->SP_Secleted), c.refuge == kFarm);
}

// The list of fallen points decides first. In Stood the forecast flag is true, but only the town
// fell, so the refuge held. FellForeseen puts the farm second in the list, so the whole list must
// be searched. The flag only separates the two fallen cases, and None ignores both inputs.
INSTANTIATE_TEST_SUITE_P(
    Refuges, WaveResult,
    ::testing::Values(ResultCase{"None", 0, {kFarm}, true, 1001305, 25},
                      ResultCase{"FellForeseen", kFarm, {kTown, kFarm}, true, 1001306, 23},
                      ResultCase{"Fell", kFarm, {kFarm}, false, 1001304, 24},
                      ResultCase{"Stood", kFarm, {kTown}, true, 1001303, 22}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveScreen, TheResultShowsTheFallenPointsWithoutTaps) {
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_SAFE);
  // Overrides the colours set by the fixture, before Open() reads them.
  Point(kPrison, EResPointType::Main, EResPointStatus::Green);
  Point(kTown, EResPointType::Main, EResPointStatus::White);
  ASSERT_NE(Open(), nullptr);
  Object* prison = view->DicIDAfter.at(kPrison);
  EXPECT_EQ(ColorOf(prison), SPUI_Wave::GreenTint());
  EXPECT_EQ(Child(prison, "Hand")->GetComponent<UISprite>()->spriteName(), "greenHand");
  Object* town = view->DicIDAfter.at(kTown);
  EXPECT_TRUE(Shown(Child(town, "Lock")));
  EXPECT_FALSE(Shown(Child(town, "Icon")));
  EXPECT_EQ(ColorOf(Child(town, "Lock")), SPUI_Wave::DimIcon());
  // The result of the tap is not asserted, because the button may refuse it altogether. What
  // counts is that no refuge request leaves the result face.
  driver.Tap(view->DicIDAfter.at(kFarm));
  EXPECT_TRUE(Sent().empty());
}

// Entries with the same id are added up: -25 and -15 give one food row of 40, shown without a sign
// but in the loss colour. Food goes from 100 to 60 and bullets from 10 to 17.
TEST_F(WaveScreen, ALossShowsItsSizeInRedAndLowersTheTotalOncePerTide) {
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_SAFE);
  Tide().items = {{.count = -25, .id = 3}, {.count = -15, .id = 3}, {.count = 7, .id = 4}};
  PlayerBasicData& me = PlayerData::Instance()->BasicData;
  me.Food(100);
  me.Bullets(10);
  ASSERT_NE(Open(), nullptr);
  Object* food = UI("UI_Wave/Anchor_Center/Over/SV_Item/GD_Item/3");
  ASSERT_NE(food, nullptr);
  EXPECT_EQ(TextOf(food->Find("LB_Amount")), "40");
  EXPECT_EQ(ColorOf(food->Find("LB_Amount")), SPUI_Wave::LossColor());
  EXPECT_EQ(food->Find("SP_Des")->GetComponent<UISprite>()->spriteName(), "hong_jiantou");
  EXPECT_EQ(food->Find("SP_Icon")->GetComponent<UISprite>()->spriteName(), "food");
  Object* bullets = UI("UI_Wave/Anchor_Center/Over/SV_Item/GD_Item/4");
  ASSERT_NE(bullets, nullptr);
  EXPECT_EQ(bullets->Find("SP_Des")->GetComponent<UISprite>()->spriteName(), "huang_jiantou");
  EXPECT_EQ(me.Food(), 60);
  EXPECT_EQ(me.Bullets(), 17);
  // Opened again on the same result: shown again, counted once.
  ASSERT_TRUE(driver.Tap(view->BT_Close));
  Frames(1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_NE(UI("UI_Wave/Anchor_Center/Over/SV_Item/GD_Item/3"), nullptr);
  // A second crediting would have left 20 food and 24 bullets.
  EXPECT_EQ(me.Food(), 60);
  EXPECT_EQ(me.Bullets(), 17);
  // The next tide's items, as the server sends them, count when the screen opens on them.
  ASSERT_TRUE(driver.Tap(view->BT_Close));
  Frames(1);
  // One entry, id 3 with a count of -10, delivered through the network manager like a real
  // message.
  mftest::DeliverBody(*Globals::MNetManager.Get(), kTideItems, Bytes().u16(1).i32(3).i32(-10));
  Frames(1);
  // Works whether or not the delivery itself brings the screen up; it is opened by hand only when
  // it is absent.
  if (!ui->GetUI<UI_Wave>()) {
    ASSERT_NE(Open(), nullptr);
  }
  // Only the new entry counts, 60 - 10 = 50. Bullets stay at 17, so the earlier tide's items are
  // not applied again.
  EXPECT_EQ(me.Food(), 50);
  EXPECT_EQ(me.Bullets(), 17);
}

struct ArrowCase {
  int items;
  bool arrows;
};

class WaveArrows : public WaveScreen, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(WaveArrows, ArrowsShowOnlyForMoreItemsThanTheListHolds) {
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_SAFE);
  // The ids all differ because equal ids share one row, which would make the list shorter than the
  // case asks for. The array has seven entries, so a case may not ask for more.
  const int32_t ids[] = {1, 2, 3, 4, 5, 101, 401};
  for (int i = 0; i < GetParam().items; ++i) Tide().items.push_back({.count = 1, .id = ids[i]});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Shown(view->BT_Item_Left), GetParam().arrows);
  EXPECT_EQ(Shown(view->BT_Item_Right), GetParam().arrows);
  auto* scroll = UI("UI_Wave/Anchor_Center/Over/SV_Item")->GetComponent<UIScrollView>();
  EXPECT_TRUE(scroll->Enabled()) << "six items can already be dragged";
}

// The two sides of the limit: six items fit, the seventh brings up both arrows.
INSTANTIATE_TEST_SUITE_P(Counts, WaveArrows, ::testing::Values(ArrowCase{6, false}, ArrowCase{7, true}),
                         [](const auto& info) { return std::to_string(info.param.items); });

}  // namespace

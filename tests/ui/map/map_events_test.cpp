// Random events on the world map: the markers drawn from the model (order,
// depths, look, clamping, input lock), taps on them, the events that open
// by themselves in the entry and resume chains, the dialogue opened from the
// server's replies, and the diary button with its badge.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/HeldRequests.h"
#include "ui/framework/UIManager.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"

namespace {

using mftest::Bytes;
using mftest::Opened;
using ::testing::ElementsAre;

// Takes the place of the event dialogue under its class name and writes each call to the shared
// Opened() list. The tests can then compare both the calls and their order, including whether the
// dialogue was created anew.
class ProbeEvent : public UI_Logic, public IEventView {
 public:
  static constexpr const char* ClassName = "UI_Event";
  void InitializeUI() override { Opened().push_back("UI_Event"); }
  void SetCurrentEventId(int32_t id) override { Opened().push_back("UI_Event.SetCurrentEventId " + std::to_string(id)); }
  void Fresh(uint16_t node, const std::vector<uint16_t>& options) override {
    std::string s = "UI_Event.Fresh " + std::to_string(node);
    for (uint16_t o : options) s += " " + std::to_string(o);
    Opened().push_back(s);
  }
  void FreshDrop(const OrderedMap<int32_t, int32_t>& items) override {
    // Writes each drop as id x count, in the order in which the map hands them out.
    std::string s = "UI_Event.FreshDrop";
    for (const auto& [id, n] : items) s += " " + std::to_string(id) + "x" + std::to_string(n);
    Opened().push_back(s);
  }
};

// The tutorial at a chosen step; nothing else of it.
class StepServices : public IMapServices {
 public:
  void InitGuidance(UI_Main&) override {}
  bool WaitingGuidance() const override { return false; }
  bool BranchPending(uint8_t) const override { return false; }
  void BranchGuidance(uint8_t, uint8_t) override {}
  // Reports each function as open, so that no button of the map is missing for want of an unlock.
  bool IsFunctionOpen(EModelOpen) const override { return true; }
  int32_t GuidanceStep() const override { return step; }
  bool RadioHasNew() const override { return false; }
  bool FriendChatHasNew() const override { return false; }
  bool MilitaryChatHasNew() const override { return false; }
  int32_t step = 0;
};

// Rows of the sample event table: 1 story, 2 opens by itself (fight at
// 3000005), 3 opens by itself (story), 4 fight at 3000003.
class MapEventsTest : public mftest::MapTest {
 protected:
  // Writes a bare layout for the dialogue only where the assets have none, and counts how often
  // the map's chain reaches EnterMainUI.
  MapEventsTest() {
    if (!std::filesystem::exists(assets.Path() / "Resources/UI/UIPerfab/UI_Event.json"))
      assets.Write("Resources/UI/UIPerfab/UI_Event.json", R"({"name": "UI_Event"})");
    enterMainUI_ = EventManager::Subscribe(EventNames::Guidance::EnterMainUI, [this] { ++enteredMainUI; });
  }
  // The diary cases switch the tutorial off globally, so it is put back on for the tests that
  // follow.
  ~MapEventsTest() override { GameDefine::Setting_UseGuidance = true; }

  // Only fills the model, replacing an event with the same id. A marker appears once the map opens
  // or a MapFresh event asks for a redraw.
  RandomEvent::RdmEvent& Event(int32_t id, float x, float y, bool fight = false, int32_t field = 0,
                               bool autoShow = false) {
    RandomEvent::RdmEvent& e = PlayerData::Instance()->RandomEventData.RdmEvts[id];
    // The braces follow the field order of the struct, in which autoShow comes second, while in
    // this function's parameters it is last.
    e = {id, autoShow, fight, field, {x, y}};
    return e;
  }
  eng::Object* Marker(int32_t id) const {
    for (eng::Object* o : map->EventList)
      if (o->Name() == std::to_string(id)) return o;
    return nullptr;
  }
  std::vector<std::string> MarkerNames() const {
    std::vector<std::string> names;
    for (eng::Object* o : map->EventList) names.push_back(o->Name());
    return names;
  }
  template <class W = eng::ui::UIWidget>
  static W* Part(eng::Object* marker, const char* path) {
    // Gives null both for a missing path and for a missing component, so it can be used on
    // optional parts.
    eng::Object* o = marker->Find(path);
    return o ? o->GetComponent<W>() : nullptr;
  }
  // Moves the map to the marker first, as it may lie outside the screen. False means that there is
  // no such marker or that the tap did not reach it.
  bool TapMarker(int32_t id) {
    eng::Object* m = Marker(id);
    if (!m) return false;
    const eng::Vec3 at = m->transform().localPosition;
    map->SetCameraPos(at.x, at.y, 0, false);
    Frames(1);
    return driver.Tap(m);
  }
  // Requests made while the client has no connection wait in the hold list.
  std::vector<std::vector<uint8_t>> HeldRequests() const { return mftest::HeldRequests(); }
  // Has to run before OpenMap, so that the map reads the tutorial step from here as it is built.
  void InstallServices() {
    previous_ = IMapServices::Get();
    IMapServices::Install(&services);
    installed_ = true;
  }
  // The services are a member of this fixture, so the earlier ones go back before it dies. A flag
  // is needed beside the pointer because the earlier one may itself be null.
  void TearDown() override {
    if (installed_) IMapServices::Install(previous_);
    MapTest::TearDown();
  }

  StepServices services;
  int enteredMainUI = 0;

 private:
  mftest::ScopedScreen<ProbeEvent> event_;
  Subscription enterMainUI_;
  IMapServices* previous_ = nullptr;
  bool installed_ = false;
};

// ---- Drawing ----

TEST_F(MapEventsTest, MarkersLowerOnTheMapAreDrawnOverHigherOnes) {
  // The heights are 100, -300 and 20 for the ids 1, 4 and 7, so the expected order 1, 7, 4 cannot
  // come from sorting by id.
  Event(1, -100, 100);
  Event(4, 200, -300, true, 3000003);
  Event(7, 0, 20);
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_THAT(MarkerNames(), ElementsAre("1", "7", "4")) << "higher y first";
  EXPECT_EQ(map->EventList, map->spui->eventBts);
  for (eng::Object* m : map->EventList) EXPECT_EQ(m->Parent(), map->spui->Root_Event);
  // Depth pairs from 7 up in drawing order; each marker's "Jitter/Up/Down" one above its others.
  const std::pair<int32_t, int> depths[] = {{1, 7}, {7, 9}, {4, 11}};
  // Each marker takes two depths, so the one at place i starts at 7 + 2 * i: 7, 9 and 11.
  for (const auto& [id, d] : depths) {
    eng::Object* m = Marker(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_TRUE(m->ActiveSelf());
    EXPECT_EQ(Part(m, "Jitter/Up")->depth, d) << id;
    EXPECT_EQ(Part(m, "Jitter/Up/Down")->depth, d + 1) << id;
    EXPECT_EQ(Part(m, "Mid")->depth, d) << id;
    EXPECT_EQ(Part(m, "Down")->depth, d) << id;
  }
  // The lowest part of the front marker, 11, lies above the highest part of the rear one, 8.
  // Overlapping markers therefore never mix their layers.
  EXPECT_GT(Part(Marker(4), "Jitter/Up")->depth, Part(Marker(1), "Jitter/Up/Down")->depth);
}

TEST_F(MapEventsTest, MarkersAreClampedToTheDrawableArea) {
  struct Case {
    float x, y, wantX, wantY;
  };
  // Together the cases give the range: x from -2360 to 445 and y from -700 to 143. Each axis is
  // limited by itself, so 448, 0 becomes 445, 0, and positions on a corner or inside stay as they
  // are.
  const Case cases[] = {{448, 0, 445, 0},       {0, -750, 0, -700},       {-2400, 207, -2360, 143},
                        {-2360, 143, -2360, 143}, {445, -700, 445, -700}, {12.5f, -3.25f, 12.5f, -3.25f}};
  ASSERT_NE(OpenMap(), nullptr);
  for (const Case& c : cases) {
    PlayerData::Instance()->RandomEventData.RdmEvts.clear();
    Event(1, c.x, c.y);
    EventManager::Notify(EventNames::RandomEvent::MapFresh);
    ASSERT_EQ(map->EventList.size(), 1u) << "a redraw replaces the markers";
    const eng::Vec3 at = map->EventList[0]->transform().localPosition;
    EXPECT_FLOAT_EQ(at.x, c.wantX) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(at.y, c.wantY) << c.x << "," << c.y;
    EXPECT_EQ(at.z, 0);
    EXPECT_EQ(map->EventList[0]->transform().localScale.x, 1);
  }
  // The list has only the new marker at once, but the replaced objects leave the parent no sooner
  // than the end of the frame.
  Frames(1);
  EXPECT_EQ(map->spui->Root_Event->Children().size(), 1u) << "the old markers are gone by the next frame";
}

TEST_F(MapEventsTest, FightsAreRedWithTheirDifficultyAndStoriesGreenWithout) {
  Point(3000003, EResPointType::Secondary, EResPointStatus::Red);
  Event(1, 0, 50);                     // story
  Event(4, 0, 0, true, 3000003);       // fight at a district the player has
  Event(9, 0, -50, true, 3000012);     // fight at a district the model lacks
  ASSERT_NE(OpenMap(), nullptr);
  // The difficulty comes from the district's record. The range check makes sure that it differs
  // from the 0 drawn for a district without a record, so the two fights must look different.
  const int diff = PlayerData::Instance()->ResourcePointDic.at(3000003).Diffculty();
  ASSERT_GE(diff, 1);
  ASSERT_LE(diff, 3);

  // The middle part uses the same colour at about half opacity, 128 / 255.
  const eng::Color red{1, 0, 0, 1}, redMid{1, 0, 0, 128 / 255.0f};
  const eng::Color green{17 / 255.0f, 68 / 255.0f, 33 / 255.0f, 1}, greenMid{17 / 255.0f, 68 / 255.0f, 33 / 255.0f,
                                                                              128 / 255.0f};
  struct Case {
    int32_t id;
    eng::Color upDown, mid;
    const char* downSprite;  // null: "Down" hidden
  };
  // The table below keeps only a pointer into this string, so the string has to outlive it.
  const std::string fightSprite = "xue_" + std::to_string(diff);
  const Case cases[] = {{1, green, greenMid, nullptr}, {4, red, redMid, fightSprite.c_str()}, {9, red, redMid, "xue_0"}};
  for (const Case& c : cases) {
    eng::Object* m = Marker(c.id);
    ASSERT_NE(m, nullptr) << c.id;
    EXPECT_EQ(Part(m, "Jitter/Up/Down")->color, c.upDown) << c.id;
    EXPECT_EQ(Part(m, "Mid")->color, c.mid) << c.id;
    eng::Object* down = m->Find("Down");
    EXPECT_EQ(down->ActiveSelf(), c.downSprite != nullptr) << c.id;
    if (c.downSprite) {
      EXPECT_EQ(Part<eng::ui::UISprite>(m, "Down")->spriteName(), c.downSprite) << c.id;
    }
  }
}

TEST_F(MapEventsTest, TheSortIsByExactYAndStableForEqualY) {
  // Enumeration order is by id. 21 is half a unit above 20; 30..35 share a height.
  Event(20, 0, 0);
  // If the heights were compared as whole numbers, 0.5 would equal 0 and 20 would stay ahead of 21
  // by its id. In the same way 40, at -10.25, has to come after the group at -10.
  Event(21, 0, 0.5f);
  // Six markers at one height: they have to keep their id order, or their depths could change from
  // one redraw to the next.
  for (int32_t id = 30; id <= 35; ++id) Event(id, static_cast<float>(id), -10);
  Event(40, 0, -10.25f);
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_THAT(MarkerNames(), ElementsAre("21", "20", "30", "31", "32", "33", "34", "35", "40"));
}

TEST_F(MapEventsTest, AMarkerColliderFollowsTheMapInputLock) {
  Event(1, 0, 0);
  ASSERT_NE(OpenMap(), nullptr);
  // Looks the marker up on each call, because a redraw replaces the objects and an older pointer
  // would no longer be the one on the map.
  auto enabled = [this] { return map->EventList.at(0)->GetComponent<eng::ui::BoxCollider>()->Enabled(); };
  EXPECT_TRUE(enabled());
  map->EnableResPointEventOil(false);
  EXPECT_FALSE(enabled()) << "a drawn marker is locked with the map";
  // A redraw makes new markers, which have to take over the lock that is in force. Otherwise an
  // event arriving while the map is locked could be tapped.
  EventManager::Notify(EventNames::RandomEvent::MapFresh);
  EXPECT_FALSE(enabled()) << "a marker drawn while locked starts locked";
  EXPECT_FALSE(TapMarker(1));
  EXPECT_TRUE(HeldRequests().empty());
  map->EnableResPointEventOil(true);
  EXPECT_TRUE(enabled());
  EventManager::Notify(EventNames::RandomEvent::MapFresh);
  EXPECT_TRUE(enabled());
}

TEST_F(MapEventsTest, AHiddenMapDrawsNoMarkers) {
  ASSERT_NE(OpenMap(), nullptr);
  Event(1, 0, 0);
  // The event is added after opening and the map is hidden before the redraw, so the empty list
  // shows that the redraw was ignored. The same call works once the map is shown.
  map->EnableMain(false);
  EventManager::Notify(EventNames::RandomEvent::MapFresh);
  EXPECT_TRUE(map->EventList.empty());
  map->EnableMain(true);
  EventManager::Notify(EventNames::RandomEvent::MapFresh);
  EXPECT_EQ(map->EventList.size(), 1u);
}

// ---- Taps ----

TEST_F(MapEventsTest, ATapOnAFightMarkerOpensThePreBattleScreenOrRetargetsTheOpenOne) {
  Event(4, 100, -100, true, 3000003);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_TRUE(TapMarker(4));
  // The event id is the last number of the first call, and the battle district comes in the
  // second. Their order is part of the check.
  EXPECT_THAT(Opened(), ElementsAre("UI_Unlimited.SetFightTypeInfo 3 4", "UI_Unlimited.SetBaseInfo 3000003"));
  EXPECT_EQ(PlayerData::Instance()->RandomEventData.currentEventID, 4);
  IPreBattleView* open = ui->GetUI<IPreBattleView>();
  ASSERT_NE(open, nullptr);

  // Empties the record, so that the next comparison contains the second tap alone.
  Opened().clear();
  // The screen covers the map; set aside, it stays open and the marker is reachable.
  ui->HideUI(ui->GetUI("UI_Unlimited")->GetObject(), true);
  ASSERT_TRUE(TapMarker(4));
  EXPECT_THAT(Opened(), ElementsAre("UI_Unlimited.SetFightTypeInfo 3 4", "UI_Unlimited.SetBaseInfo 3000003"));
  // The second tap has to find the open screen, even while it is set aside, and only give it the
  // new target.
  EXPECT_EQ(ui->GetUI<IPreBattleView>(), open) << "no second pre-battle screen";
  EXPECT_TRUE(HeldRequests().empty()) << "a fight sends nothing";
}

TEST_F(MapEventsTest, ATapOnAStoryMarkerAsksTheServerAndItsReplyOpensTheDialogue) {
  Event(1, -50, 40);
  ASSERT_NE(OpenMap(), nullptr);
  // The opening map may hold requests already, so the tap is measured as one more than this count.
  const size_t before = HeldRequests().size();
  ASSERT_TRUE(TapMarker(1));
  const auto held = HeldRequests();
  ASSERT_EQ(held.size(), before + 1);
  // Request 53 carries the event id and the option chosen. Option 0 is also what opens an event in
  // the first place.
  EXPECT_EQ(held.back(), Bytes().u16(53).i32(1).u16(0).data()) << "event 1, option 0";
  EXPECT_TRUE(Opened().empty()) << "the dialogue waits for the reply";

  // Stands in for the server's reply. The dialogue has to be created first, then told its event
  // and only then filled with the node and its options.
  EventManager::Notify(EventNames::RandomEvent::Open, uint16_t{7}, std::vector<uint16_t>{11, 65535});
  EXPECT_THAT(Opened(), ElementsAre("UI_Event", "UI_Event.SetCurrentEventId 1", "UI_Event.Fresh 7 11 65535"));

  Opened().clear();
  OrderedMap<int32_t, int32_t> drops;
  // The higher id is put in first, so a list sorted by id would show up in the comparison. The
  // line "UI_Event" is missing from the result because no second dialogue is created.
  drops.Set(1101, 2);
  drops.Set(3, 40);
  EventManager::Notify(EventNames::RandomEvent::OpenDrop, drops);
  EXPECT_THAT(Opened(), ElementsAre("UI_Event.SetCurrentEventId 1", "UI_Event.FreshDrop 1101x2 3x40"))
      << "the open dialogue takes the drops in the server's order";
}

TEST_F(MapEventsTest, AnEventWithoutARowOrAMarkerWithoutANumberDoesNothing) {
  Event(99, 0, 0);
  ASSERT_NE(OpenMap(), nullptr);
  // Set to another event on purpose: a tap that leads nowhere must not replace the current one.
  PlayerData::Instance()->RandomEventData.currentEventID = 1;
  const size_t before = HeldRequests().size();
  ASSERT_TRUE(TapMarker(99));
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(HeldRequests().size(), before);
  EXPECT_EQ(PlayerData::Instance()->RandomEventData.currentEventID, 1);
  EXPECT_TRUE(log->Contains("event 99 is not in EventsInfoConfig"));

  eng::Object* m = Marker(99);
  // No number, a number with something behind it and an empty name. "4x" must not pass as 4, which
  // is a row of the table.
  for (const char* name : {"abc", "4x", ""}) {
    m->SetName(name);
    map->BTClickEvent(m);
  }
  map->BTClickEvent(nullptr);
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(HeldRequests().size(), before);
}

// ---- Events that open by themselves ----

struct ChainCase {
  const char* name;
  // False for the first opening of the map, true for coming back to it later.
  bool resume;
};

class MapAutoEventTest : public MapEventsTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(MapAutoEventTest, OpensWithoutAMarkerAndEndsTheChain) {
  Event(1, 0, 0);
  // Flagged to open by itself, so it gets no marker, while event 1 beside it is drawn as usual.
  Event(2, 0, 10, true, 3000005, true);
  if (GetParam().resume) {
    // The event is taken out for the opening, so that the entry chain runs to its end. It is put
    // back afterwards, and the record and the counter are reset, so that what follows can only
    // come from OnResume.
    PlayerData::Instance()->RandomEventData.RdmEvts.erase(2);
    ASSERT_NE(OpenMap(), nullptr);
    ASSERT_EQ(enteredMainUI, 1) << "without an automatic event the chain runs on";
    Event(2, 0, 10, true, 3000005, true);
    Opened().clear();
    enteredMainUI = 0;
    map->OnResume();
  } else {
    ASSERT_NE(OpenMap(), nullptr);
  }
  EXPECT_THAT(MarkerNames(), ElementsAre("1"));
  EXPECT_THAT(Opened(), ElementsAre("UI_Unlimited.SetFightTypeInfo 3 2", "UI_Unlimited.SetBaseInfo 3000005"));
  EXPECT_EQ(PlayerData::Instance()->RandomEventData.currentEventID, 2);
  // An event that opens has to stop the chain, or the later steps would come up on top of it.
  EXPECT_EQ(enteredMainUI, 0) << "nothing after the event in the chain";
}

INSTANTIATE_TEST_SUITE_P(Chains, MapAutoEventTest,
                         ::testing::Values(ChainCase{"Entry", false}, ChainCase{"Resume", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapEventsTest, OnlyTheFirstAutomaticEventOpens) {
  // Event 3 is added first, yet event 2 opens: the choice follows the ids and not the order of
  // arrival.
  Event(3, 0, 0, false, 0, true);
  Event(2, 0, 0, true, 3000005, true);
  const size_t before = HeldRequests().size();
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_TRUE(map->EventList.empty());
  EXPECT_THAT(Opened(), ElementsAre("UI_Unlimited.SetFightTypeInfo 3 2", "UI_Unlimited.SetBaseInfo 3000005"));
  // Event 3 is a story and would have sent a request, so an unchanged count shows that it was left
  // alone.
  EXPECT_EQ(HeldRequests().size(), before) << "event 3 waits for the next refresh";
}

TEST_F(MapEventsTest, AnAutomaticStoryEventAsksTheServer) {
  Event(3, 0, 0, false, 0, true);
  const size_t before = HeldRequests().size();
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_TRUE(Opened().empty());
  ASSERT_EQ(HeldRequests().size(), before + 1);
  EXPECT_EQ(HeldRequests().back(), Bytes().u16(53).i32(3).u16(0).data());
  // The chain ends as soon as the question is sent, although the dialogue itself only opens with
  // the reply.
  EXPECT_EQ(enteredMainUI, 0);
}

// ---- Diary ----

struct DiaryCase {
  const char* name;
  // With the switch off the step no longer matters: the button is shown, while the day and the
  // badge are left as they are.
  bool guidance;  // the tutorial switch
  int32_t step;
  uint8_t signedDay1;
  bool wantShown;
  int32_t wantCurrentDay;  // 0: untouched
  bool wantBadge;
};

class MapDiaryTest : public MapEventsTest, public ::testing::WithParamInterface<DiaryCase> {};

TEST_P(MapDiaryTest, ShowsFromTheTutorialStepAndBadgesTodayUnsigned) {
  const DiaryCase& c = GetParam();
  // The switch and the step are set before the map opens, since both decide what it shows.
  GameDefine::Setting_UseGuidance = c.guidance;
  services.step = c.step;
  InstallServices();
  // A fixed clock. The start lies eight full days and 600 seconds before it, and eight days in a
  // cycle of seven give index 1, which is day 2 in currentDay.
  constexpr uint64_t kNow = 1700000000;
  Globals::MTimeManager.Get()->SetLoginTime(kNow);
  // Eight days and a little after the start: day index 1 of the cycle.
  PlayerData::Instance()->BasicData.StartGameDate = static_cast<int64_t>(kNow) - 8 * 86400 - 600;
  SignUpData& sign = PlayerData::Instance()->SignUp;
  // Only the entry for today is then filled from the case, so a badge that looked at another day
  // would be wrong in the signed case.
  sign.Signed.fill(0);
  sign.Signed[1] = c.signedDay1;
  ASSERT_NE(OpenMap(), nullptr);
  // Marked "new" on the template before the refresh: a switched-off tutorial leaves it.
  eng::Object* badge = map->spui->BT_Diary->Find("NEW");
  badge->SetActive(true);
  // Opening the map may already have written the day. Setting it back to 0 shows whether the call
  // below writes it.
  sign.currentDay = 0;
  map->ShowDiary();
  EXPECT_EQ(map->spui->BT_Diary->ActiveSelf(), c.wantShown);
  EXPECT_EQ(sign.currentDay, c.wantCurrentDay);
  EXPECT_EQ(badge->ActiveSelf(), c.wantBadge);
  eng::Object* setting = map->spui->BT_Setting;
  // With the diary shown the next button sits 80 lower, and without it that button moves up into
  // the gap.
  EXPECT_EQ(setting->transform().localPosition.y, c.wantShown ? -80 : 0) << "the column closes up";
}

// The first two cases lie on either side of the step at which the diary appears: 100609 still
// hides it, 100610 shows it. In the hidden case the badge stays on only because the test switched
// it on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapDiaryTest,
    ::testing::Values(DiaryCase{"BeforeItsStepHidden", true, 100609, 0, false, 0, true},
                      DiaryCase{"AtItsStepUnsignedBadged", true, 100610, 0, true, 2, true},
                      DiaryCase{"AfterItsStepSignedNoBadge", true, 101100, 1, true, 2, false},
                      DiaryCase{"TutorialOffShownBadgeUntouched", false, 0, 1, true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

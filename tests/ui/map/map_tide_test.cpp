// The dead tide on the open map, frame by frame: which districts the horde
// overruns and what the server is told, the catch-up of a walk already under
// way, the tint and the input lock, the warning countdown and its marker, the
// end of the walk and the wave screen after it.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/CatalogueProbe.h"
#include "support/FrameBuilder.h"
#include "ui/framework/UIManager.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"

namespace {

using mftest::ByteVec;
using mftest::Bytes;
using mftest::MapTest;
using mftest::Opened;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts a tide into PlayerData, starts it on an open map and follows it through game time, checking
// the requests queued for the server, the district buttons, the horde object and the input lock. A
// walk covers 50 units a second, and its progress at the start comes from clock->utc minus
// startTime, so a tide set in the past is caught up at once. GameSeconds() then carries the walk,
// the 10 s wait after it and the 2 s fades. ShowWeve() needs the map open and the tide in the DO
// status.
constexpr uint16_t kFallRequest = 36;
constexpr uint16_t kOverRequest = 37;
// District 3000002 (BT_GongLu) stands at (-260, 150) on the map panel.
constexpr int32_t kGongLu = 3000002;
// In the same local coordinates as the tide's path, so the tests can aim a path at the district or
// past it by adding an offset.
constexpr float kGongLuX = -260, kGongLuY = 150;

// Shared ground for the tide tests: it edits the live tide data and reads back what the map did.
// The helpers that look at the map need OpenMap() to have run.
class TideTest : public MapTest {
 protected:
  // The login time is taken from the same test clock that SetTide counts back from, so "seconds
  // ago" means the same to the time manager and to the tests. A time scale of 1 keeps game seconds
  // unscaled.
  TideTest() {
    Globals::MTimeManager->SetLoginTime(static_cast<uint64_t>(clock->utc));
    eng::Time::SetTimeScale(1);
  }

  DeadTide& Tide() { return PlayerData::Instance()->DeadTideData; }
  // A tide in `status` along `path`, whose status began `ago` seconds ago.
  void SetTide(uint8_t status, std::vector<eng::Vec2> path, int64_t ago, int64_t keep = 600) {
    // With `ago` at 60, startTime lies 60 s before the clock and a walk is due 60 * 50 = 3000
    // units along its path. Only the data is written; the map learns of it through ShowWeve(),
    // SetDeadWeaveButton() or a notification.
    DeadTide& t = Tide();
    t.SetStatus(status);
    t.path = std::move(path);
    t.startTime = clock->utc - ago;
    t.keepTime = keep;
  }
  // A straight walk across the map at height y, from x -1000 to x 500 (30 s).
  void Across(float y, int64_t ago) {
    // Across(0, 10) puts the horde at x -500 when the walk starts; an `ago` above 30 means that
    // the walk is already over.
    SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{-1000, y}, {500, y}}, ago);
  }
  // Bodies (id and payload) of the requests with `id` queued on the game connection.
  std::vector<ByteVec> Sent(uint16_t id) const {
    // Reads both queues, since a request may sit in either, and compares written bytes rather than
    // message objects. The result is grouped by queue, sendListTemp first.
    std::vector<ByteVec> out;
    GSNetMgr* gs = Globals::MNetManager.Get();
    for (const auto* list : {&gs->sendListTemp, &gs->sendList})
      for (const auto& m : *list)
        if (m && m->m_wMsgId == id) out.push_back(mftest::Body(mftest::Written(*m)));
    return out;
  }
  // A fall report is the request id followed by the district id; the end-of-walk report is its id
  // alone.
  ByteVec FallOf(int32_t id) const { return Bytes().u16(kFallRequest).i32(id); }
  // Gives an empty name when there is no manager, source or clip, so a music check fails as an
  // ordinary expectation instead of crashing.
  std::string Bgm() const {
    SoundManager* s = Globals::MSoundManager.Get();
    return s && s->BGMAudio && s->BGMAudio->Clip() ? s->BGMAudio->Clip()->name : "";
  }
  eng::Object* Weave() const { return map->spui->EF_Weave; }
  eng::ui::UIWidget* WidgetAt(const std::string& path) const {
    eng::Object* o = UI(path);
    return o ? o->GetComponent<eng::ui::UIWidget>() : nullptr;
  }
  // The lock is the inverse of the map's own flag, so this reads the state that the walk sets and
  // clears.
  bool Locked() const { return !map->resPointEventOilEnabled; }
};

// ---- Which districts fall ----------------------------------------------------

struct FallCase {
  const char* name;
  int32_t id;
  EResPointType type;
  EResPointStatus status;
  // Decides the outcome for a red district, which is skipped until it has been attacked. The
  // colourful district in the table falls without it.
  bool attacked;
  // The path runs level at this height above the button, so this is also the shortest distance
  // between the horde and the district.
  float pass;     // how far beside the district the horde passes
  bool refuge;    // the district is the player's refuge
  bool willFall;  // refugeWillFall
  bool falls;
};

class TideFallTest : public TideTest, public ::testing::WithParamInterface<FallCase> {};

// The path is built from the button's position, so it can only be set once the map is open. At a
// pass of 89 the horde is within reach for about 27 units of its way, which is why a single report
// is worth checking; at 90 it never comes closer than the limit.
TEST_P(TideFallTest, TheHordeOverrunsWhatIsWithinNinetyUnitsAndNotSpared) {
  const FallCase& c = GetParam();
  ResourcePoint& p = Point(c.id, c.type, c.status);
  p.attackedOnce = c.attacked;
  // When the case is not about the refuge, another district takes that role, so the one under test
  // cannot be spared by accident.
  Tide().refugetRespoint = c.refuge ? c.id : 3000017;
  Tide().refugeWillFall = c.willFall;
  ASSERT_NE(OpenMap(), nullptr);
  eng::Object* bt = map->GetResButton(c.id);
  const eng::Vec3 at = bt->transform().localPosition;
  // Long past: the whole walk is caught up in the frame that starts it.
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{at.x - 400, at.y + c.pass}, {at.x + 400, at.y + c.pass}}, 600);
  // The 800 units take 16 s and the tide began 600 s ago, so the whole walk is over when this
  // returns and the results can be read without advancing time.
  map->ShowWeve();
  if (c.falls) {
    EXPECT_THAT(Sent(kFallRequest), ElementsAre(FallOf(c.id))) << "reported once, though near for many steps";
    EXPECT_THAT(Tide().fallRespint, ElementsAre(c.id));
    // The client turns the record green itself in the same call that queues the report, without
    // waiting for an answer.
    EXPECT_EQ(p.resPoinStatus, static_cast<int32_t>(EResPointStatus::Green));
    EXPECT_TRUE(bt->Find("Warn")->ActiveSelf());
    EXPECT_EQ(bt->Find("Warn/hand")->GetComponent<eng::ui::UISprite>()->spriteName(), "greenHand");
  } else {
    EXPECT_THAT(Sent(kFallRequest), IsEmpty());
    EXPECT_THAT(Tide().fallRespint, IsEmpty());
    EXPECT_EQ(p.resPoinStatus, static_cast<int32_t>(c.status));
  }
}

// Rows that expect no fall, apart from the one at exactly 90, send the horde straight over the
// district, so distance cannot be what saves it. The two refuge rows differ only in willFall.
INSTANTIATE_TEST_SUITE_P(
    Cases, TideFallTest,
    ::testing::Values(
        FallCase{"closer_than_90", kGongLu, EResPointType::Secondary, EResPointStatus::Red, true, 89, false, false,
                 true},
        FallCase{"exactly_90_stays", kGongLu, EResPointType::Secondary, EResPointStatus::Red, true, 90, false, false,
                 false},
        FallCase{"held_district", 3000005, EResPointType::Main, EResPointStatus::Colorful, false, 0, false, false,
                 true},
        FallCase{"white_skipped", kGongLu, EResPointType::Secondary, EResPointStatus::White, true, 0, false, false,
                 false},
        FallCase{"red_never_attacked_skipped", kGongLu, EResPointType::Secondary, EResPointStatus::Red, false, 0,
                 false, false, false},
        FallCase{"endless_never_falls", 3000016, EResPointType::Endless, EResPointStatus::Colorful, true, 0, false,
                 false, false},
        FallCase{"refuge_spared", 3000001, EResPointType::Main, EResPointStatus::Colorful, true, 0, true, false,
                 false},
        FallCase{"refuge_falls_when_told", 3000001, EResPointType::Main, EResPointStatus::Colorful, true, 0, true,
                 true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct RadiusCase {
  const char* name;
  eng::Vec2 offset;  // the horde's position from the district
  bool falls;
};

class TideRadiusTest : public TideTest, public ::testing::WithParamInterface<RadiusCase> {};

// Calls FindFallPoint with a single position, so the radius is tested without a walk, its steps or
// its timing. The district is red and attacked, which leaves distance as the only thing that can
// spare it.
TEST_P(TideRadiusTest, TheHordeTakesADistrictCloserThanNinetyUnitsNotOneExactlyNinetyAway) {
  const RadiusCase& c = GetParam();
  Point(kGongLu, EResPointType::Secondary, EResPointStatus::Red).attackedOnce = true;
  Tide().refugetRespoint = 3000017;
  ASSERT_NE(OpenMap(), nullptr);
  map->FindFallPoint({kGongLuX + c.offset.x, kGongLuY + c.offset.y});
  if (c.falls)
    EXPECT_THAT(Sent(kFallRequest), ElementsAre(FallOf(kGongLu)));
  else
    EXPECT_THAT(Sent(kFallRequest), IsEmpty());
}

// The slanted rows show that the distance is a straight line: 54² + 72² = 8100 = 90², so (-54, 72)
// is exactly on the limit although both offsets are below 90. With 71.99 the distance is about
// 89.99 and the district falls.
INSTANTIATE_TEST_SUITE_P(Cases, TideRadiusTest,
                         ::testing::Values(RadiusCase{"ninety_along_x", {90, 0}, false},
                                           RadiusCase{"ninety_along_y", {0, -90}, false},
                                           RadiusCase{"ninety_aslant", {-54, 72}, false},
                                           RadiusCase{"just_inside_along_x", {89.99f, 0}, true},
                                           RadiusCase{"just_inside_aslant", {54, -71.99f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TideTest, AFallenDistrictTurnsDeepBlueAsItsGreenHandFadesIn) {
  Point(kGongLu, EResPointType::Secondary, EResPointStatus::Red).attackedOnce = true;
  ASSERT_NE(OpenMap(), nullptr);
  eng::Object* bt = map->GetResButton(kGongLu);
  auto* own = bt->GetComponent<eng::ui::UIWidget>();
  auto* warn = bt->Find("Warn")->GetComponent<eng::ui::UIWidget>();
  auto* hand = bt->Find("Warn/hand")->GetComponent<eng::ui::UIWidget>();
  // Kept before the fall starts the fade, because the half-way colour is the mean of this one and
  // MapDeep.
  const eng::Color before = own->color;
  // An odd colour is planted here so that the white found after the fall proves a reset and not
  // just an untouched default.
  hand->color = {1, 0, 0, 0.5f};
  map->FindFallPoint({kGongLuX, kGongLuY});
  EXPECT_EQ(hand->color, eng::Color::White());
  EXPECT_LT(warn->color.a, 0.05f) << "the mark starts unseen";
  GameSeconds(1);
  // The fade is linear over 2 s: half the alpha at 1 s, and the exact end colours at 2.1 s.
  EXPECT_NEAR(warn->color.a, 0.5f, 0.05f);
  EXPECT_NEAR(own->color.b, (before.b + SPUI_Main::MapDeep.b) / 2, 0.05f) << "half way at 1 s";
  GameSeconds(1.1);
  EXPECT_EQ(own->color, SPUI_Main::MapDeep);
  EXPECT_EQ(warn->color, eng::Color::White());
}

TEST_F(TideTest, TheWalkFadesTheDistrictMarksOutAndBackInWithTheMap) {
  // SenLin (380, 20) keeps its red mark: the path runs far below it.
  Point(3000003, EResPointType::Secondary, EResPointStatus::Red).attackedOnce = true;
  ASSERT_NE(OpenMap(), nullptr);
  eng::Object* bt = map->GetResButton(3000003);
  auto* warn = bt->Find("Warn")->GetComponent<eng::ui::UIWidget>();
  auto* hand = bt->Find("Warn/hand")->GetComponent<eng::ui::UIWidget>();
  const eng::Color warnColor = warn->color;
  const eng::Color handColor = hand->color;
  ASSERT_EQ(warnColor.a, 1.0f);
  // The path passes 620 units below the district, far outside the reach of 90, so its mark changes
  // through the fading of the map and not through a fall.
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{-1000, -600}, {-900, -600}}, 0);  // 2 s of walking
  map->ShowWeve();
  GameSeconds(1);
  EXPECT_NEAR(warn->color.a, 0.5f, 0.05f);
  GameSeconds(1.1);
  // Only the alpha goes to 0. Red, green and blue stay, which lets the fade back end at exactly
  // the colours noted before the walk.
  EXPECT_EQ(warn->color, (eng::Color{warnColor.r, warnColor.g, warnColor.b, 0}));
  EXPECT_EQ(hand->color, (eng::Color{handColor.r, handColor.g, handColor.b, 0})) << "the parts below fade too";
  GameSeconds(10);  // the end wait: the map comes back
  // The walk ends at 2 s and the wait at 12 s, so the clock now stands at 13.1 s, a little past
  // the middle of the 2 s fade in. Hence the wider tolerance; at 14.3 s the fade is over.
  GameSeconds(1);
  EXPECT_NEAR(warn->color.a, 0.5f, 0.1f);
  GameSeconds(1.2);
  EXPECT_EQ(warn->color, warnColor);
  EXPECT_EQ(hand->color, handColor);
}

// refugeWillFall is left alone here, so the refuge is spared although the path runs straight
// through it. It still gets the green hand for a while, but only as a passing effect.
TEST_F(TideTest, TheSparedRefugeShowsTheHandThenTurnsWhiteAgain) {
  Point(3000001, EResPointType::Main, EResPointStatus::Colorful).attackedOnce = true;
  Tide().refugetRespoint = 3000001;
  ASSERT_NE(OpenMap(), nullptr);
  eng::Object* bt = map->GetResButton(3000001);
  const eng::Vec3 at = bt->transform().localPosition;
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{at.x - 200, at.y}, {at.x + 200, at.y}}, 600);
  map->ShowWeve();
  EXPECT_TRUE(bt->Find("Warn")->ActiveSelf());
  EXPECT_EQ(bt->Find("Warn/hand")->GetComponent<eng::ui::UISprite>()->spriteName(), "greenHand");
  GameSeconds(2.2);
  EXPECT_FALSE(bt->Find("Warn")->ActiveSelf()) << "the hand goes after 2 s";
  // The clock is now 4.4 s past the moment the horde was caught up over the refuge.
  GameSeconds(2.2);
  EXPECT_EQ(bt->GetComponent<eng::ui::UISprite>()->color, eng::Color::White()) << "white again 4 s after";
}

// ---- A walk under way ------------------------------------------------------------

TEST_F(TideTest, AWalkStartedEarlierCatchesUpInOneFrameThenTintsLocksAndSteps) {
  // Red needs attackedOnce to fall, so without it the catch-up would have nothing to report.
  Point(kGongLu, EResPointType::Secondary, EResPointStatus::Red).attackedOnce = true;
  ASSERT_NE(OpenMap(), nullptr);
  // 4000 units at 50 a second: GongLu is reached after 40 s, the end after 80 s.
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{kGongLuX - 2000, kGongLuY}, {kGongLuX + 2000, kGongLuY}}, 60);
  map->ShowWeve();
  EXPECT_THAT(Sent(kFallRequest), ElementsAre(FallOf(kGongLu))) << "overrun during the catch-up";
  // The walk's elapsed time is the clock minus startTime, here exactly the 60 s given to SetTide.
  EXPECT_EQ(map->walkingWeavePassTime, 60.0f);
  const float x = Weave()->transform().localPosition.x;
  // The start is at x -2260 and 60 s add 3000 units, so the horde should stand near x 740, well
  // past the district at -260.
  EXPECT_NEAR(x, kGongLuX - 2000 + 60 * 50, 2.0f) << "caught up to where the tide walks now";
  EXPECT_TRUE(Weave()->ActiveSelf());
  EXPECT_NE(Bgm().find("BG_Wave"), std::string::npos) << Bgm();
  EXPECT_TRUE(Locked()) << "only dragging the map works";
  EXPECT_TRUE(UI("UI_Main/Anchor_Center/MapPanel/T_shichao_fenwei")->ActiveSelf());
  // The tint is a 2 s fade, so the widgets reach exactly MapDeep only after it has run out.
  GameSeconds(2.1);
  for (const char* path : {"UI_Main/Anchor_Center/MapPanel/GD_Item/Road",
                           "UI_Main/Anchor_Center/MapPanel/AreaMask/2"})
    EXPECT_EQ(WidgetAt(path)->color, SPUI_Main::MapDeep) << path;
}

// The movement follows game time and not the number of frames: 30 frames of 1/30 s have to give
// the same 50 units as any other split of one second. The tolerance of 2 units leaves room for a
// step falling on either side of the end.
TEST_F(TideTest, AfterTheCatchUpTheHordeMovesOneFixedStepPerPhysicsStep) {
  ASSERT_NE(OpenMap(), nullptr);
  Across(0, 10);
  map->ShowWeve();
  const float start = Weave()->transform().localPosition.x;
  EXPECT_NEAR(start, -1000 + 10 * 50, 2.0f);
  Frames(30, 1.0 / 30);  // one second of game time
  EXPECT_NEAR(Weave()->transform().localPosition.x - start, 50.0f, 2.0f);
}

TEST_F(TideTest, AShownWalkEndsTenSecondsLaterThenTheReplyOpensTheWaveScreen) {
  ASSERT_NE(OpenMap(), nullptr);
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{0, 0}, {100, 0}}, 0);  // 2 s of walking
  map->ShowWeve();
  ASSERT_TRUE(Locked());
  // The times add up from the start: the walk ends at 2 s and the wait at 12 s. The checks stand
  // at 2.2 s, at 11.7 s, still locked, and at 12.2 s, unlocked with the end reported.
  GameSeconds(2.2);
  EXPECT_TRUE(Locked());
  EXPECT_NEAR(Weave()->transform().localPosition.x, 100, 1.0f) << "at the end of the path";
  GameSeconds(9.5);
  EXPECT_TRUE(Locked()) << "10 s after the end, not after the start";
  EXPECT_THAT(Sent(kOverRequest), IsEmpty()) << "the end is told only after the wait";
  GameSeconds(0.5);
  EXPECT_FALSE(Locked()) << "ZombieGone unlocks";
  EXPECT_FALSE(UI("UI_Main/Anchor_Center/MapPanel/T_shichao_fenwei")->ActiveSelf());
  EXPECT_NE(Bgm().find("BG_Main"), std::string::npos) << Bgm();
  EXPECT_THAT(Sent(kOverRequest), ElementsAre(ByteVec(Bytes().u16(kOverRequest))));
  GameSeconds(2.1);
  EXPECT_EQ(WidgetAt("UI_Main/Anchor_Center/MapPanel/GD_Item/Road")->color, eng::Color::White()) << "un-tinted";
  EXPECT_NE(Weave()->transform().localPosition.x, 0.0f) << "the horde stays where it ended";
  // A shown walk listens for DeadTideOver, a walk never shown for DeadTideOverIMT. Sending the
  // wrong one first proves that just one of them is subscribed.
  EventManager::Notify(EventNames::DeadTide::DeadTideOverIMT);
  EXPECT_THAT(Opened(), IsEmpty()) << "the shown walk waits for the other notification";
  EventManager::Notify(EventNames::DeadTide::DeadTideOver);
  EXPECT_THAT(Opened(), ElementsAre("UI_Wave"));
  // Opened() keeps its entry after the screen is deleted, so a handler that was still subscribed
  // would add a second UI_Wave to the list.
  ui->DeleteUI("UI_Wave");
  EventManager::Notify(EventNames::DeadTide::DeadTideOver);
  EXPECT_THAT(Opened(), ElementsAre("UI_Wave")) << "the handler unsubscribed itself";
}

TEST_F(TideTest, TheWaveScreenOpensAfterTheWalkOnlyWhenOnlyTheMapIsOpen) {
  ASSERT_NE(OpenMap(), nullptr);
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{0, 0}, {100, 0}}, 0);
  map->ShowWeve();
  GameSeconds(12.5);
  // Makes sure that the walk has really ended; otherwise the missing wave screen would prove
  // nothing.
  ASSERT_EQ(Sent(kOverRequest).size(), 1u);
  // The other screen opens after the end was reported but before the reply, so the check for open
  // screens has to happen when the reply arrives.
  ui->AddUI("UI_OilWell");
  EventManager::Notify(EventNames::DeadTide::DeadTideOver);
  EXPECT_THAT(Opened(), ElementsAre("UI_OilWell")) << "another screen is open: nothing shown";
}

// One point gives no stretch to walk. The end is reported within the same call, with no lock, no
// horde and no 10 s wait, and the reply is then expected as DeadTideOverIMT.
TEST_F(TideTest, APathOfFewerThanTwoPointsEndsAtOnceAsNeverShown) {
  ASSERT_NE(OpenMap(), nullptr);
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{10, 10}}, 0);
  map->ShowWeve();
  EXPECT_THAT(Sent(kOverRequest), ElementsAre(ByteVec(Bytes().u16(kOverRequest))));
  EXPECT_FALSE(Locked());
  EXPECT_FALSE(Weave()->ActiveSelf());
  EventManager::Notify(EventNames::DeadTide::DeadTideOver);
  EXPECT_THAT(Opened(), IsEmpty());
  EventManager::Notify(EventNames::DeadTide::DeadTideOverIMT);
  EXPECT_THAT(Opened(), ElementsAre("UI_Wave"));
}

// The walk needs 30 s and began an hour ago. The districts on its way must still be reported, so
// the catch-up runs in full even though nothing of it is displayed.
TEST_F(TideTest, AWalkThatHadEndedBeforeTheMapOpenedIsNeverShown) {
  Point(kGongLu, EResPointType::Secondary, EResPointStatus::Red).attackedOnce = true;
  ASSERT_NE(OpenMap(), nullptr);
  Across(kGongLuY, 3600);
  map->ShowWeve();
  EXPECT_THAT(Sent(kFallRequest), ElementsAre(FallOf(kGongLu)));
  EXPECT_THAT(Sent(kOverRequest).size(), 1u);
  EXPECT_FALSE(Locked());
  // A few frames let a tint start if one had been set off; even a small step away from white would
  // fail the exact comparison.
  Frames(3);
  EXPECT_EQ(WidgetAt("UI_Main/Anchor_Center/MapPanel/GD_Item/Road")->color, eng::Color::White()) << "no tint";
}

TEST_F(TideTest, TheStartNotificationAndTheResumeChainMakeOneWalk) {
  Point(kGongLu, EResPointType::Secondary, EResPointStatus::Red).attackedOnce = true;
  ASSERT_NE(OpenMap(), nullptr);
  SetTide(DeadTide::DEAD_TIDE_STATUS_DO, {{kGongLuX - 100, kGongLuY}, {kGongLuX + 400, kGongLuY}}, 0);  // 10 s
  EventManager::Notify(EventNames::DeadTide::DeadTideStart);
  GameSeconds(1);
  // GameSeconds() moves game time but not this clock. The resumed walk takes its progress from the
  // clock, so it has to be moved by hand: 1 s gives 50 units, the place the first walk had
  // reached.
  clock->utc += 1;
  const float before = Weave()->transform().localPosition.x;
  // Resuming starts the walk anew while the first is still running, so the first has to be
  // stopped. Otherwise both would move the horde and each would report its end.
  map->OnResume();
  const float x = Weave()->transform().localPosition.x;
  EXPECT_NEAR(x, before, 3.0f) << "the new walk caught up to where the old one stood";
  GameSeconds(1);
  // Two walks would step the marker back and forth between their positions or
  // move it twice as fast; one walk moves 50 units a second.
  EXPECT_NEAR(Weave()->transform().localPosition.x - x, 50.0f, 3.0f);
  // Two of the walk's 10 s are used up, which leaves 8 s, then the wait of 10 s, then a margin
  // over the 2 s un-tint.
  GameSeconds(8 + 10 + 2.5);  // to the end, the wait, the un-tint
  EXPECT_EQ(Sent(kOverRequest).size(), 1u) << "one end, told once";
  EXPECT_FALSE(Locked());
  EXPECT_EQ(WidgetAt("UI_Main/Anchor_Center/MapPanel/GD_Item/Road")->color, eng::Color::White());
}

// Hiding the map stops a walk with most of its 30 s still to go, so its normal end, which would
// unlock the map and remove the tint, is never reached. Showing the map again has to do both once
// the tide is no longer walking.
TEST_F(TideTest, AWalkCutShortByHidingTheMapIsUndoneOnceTheTideHasMovedOn) {
  ASSERT_NE(OpenMap(), nullptr);
  Across(0, 1);
  map->ShowWeve();
  ASSERT_TRUE(Locked());
  map->EnableMain(false);  // a battle: the walk stops where it is
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_SAFE);
  map->EnableMain(true);
  EXPECT_FALSE(Locked());
  GameSeconds(2.1);
  EXPECT_EQ(WidgetAt("UI_Main/Anchor_Center/MapPanel/GD_Item/Road")->color, eng::Color::White());
}

TEST_F(TideTest, NoWalkWhileAnotherScreenIsOpenOrTheTideIsNotWalking) {
  ASSERT_NE(OpenMap(), nullptr);
  Across(0, 5);
  // Replaces only the status that Across() set; the path and start time stay valid for a walk, so
  // the status alone must hold it back.
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_WARNING);
  map->ShowWeve();
  EXPECT_FALSE(Locked());
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_DO);
  // Now the status allows a walk and the open screen is the only obstacle left. Starting by
  // notification must respect it too.
  ui->AddUI("UI_OilWell");
  EventManager::Notify(EventNames::DeadTide::DeadTideStart);
  EXPECT_FALSE(Locked());
  EXPECT_FALSE(Weave()->ActiveSelf());
}

// ---- The warning -------------------------------------------------------------------

struct MarkerCase {
  const char* name;
  eng::Vec2 first;
  eng::Vec2 marker;
};

class TideMarkerTest : public TideTest, public ::testing::WithParamInterface<MarkerCase> {};

// Only the first point of the path places the marker; the second is the same in each case.
TEST_P(TideMarkerTest, TheWarningMarkerStandsAtThePathsStartWithinTheMap) {
  const MarkerCase& c = GetParam();
  ASSERT_NE(OpenMap(), nullptr);
  SetTide(DeadTide::DEAD_TIDE_STATUS_WARNING, {c.first, {0, 0}}, 0);
  EventManager::Notify(EventNames::DeadTide::DeadTideShow);
  eng::Object* marker = map->spui->BT_Weave;
  EXPECT_TRUE(marker->ActiveSelf());
  EXPECT_EQ(marker->transform().localPosition.x, c.marker.x);
  EXPECT_EQ(marker->transform().localPosition.y, c.marker.y);
}

// x is held between -2340 and 419 and y is held at -611 from below: (-3000, -700) becomes (-2340,
// -611) and 500 becomes 419. A point inside is kept exactly.
INSTANTIATE_TEST_SUITE_P(Cases, TideMarkerTest,
                         ::testing::Values(MarkerCase{"right_of_the_map", {500, 0}, {419, 0}},
                                           MarkerCase{"left_of_the_map", {-3000, -700}, {-2340, -611}},
                                           MarkerCase{"inside", {100, 128}, {100, 128}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tide keeps for 90,010 s and began 10 s ago. The 90,000 s left are one day of 86,400 s, shown
// as s_1, and 3600 s, shown as 01:00:00.
TEST_F(TideTest, AWarningCountsDownDaysOnTheSpriteAndTheRestOnTheLabel) {
  ASSERT_NE(OpenMap(), nullptr);
  SetTide(DeadTide::DEAD_TIDE_STATUS_WARNING, {{0, 0}, {10, 0}}, 10, 90010);  // 90,000 s to go
  map->SetDeadWeaveButton(false);
  SPUI_Main* v = map->spui;
  EXPECT_TRUE(v->BT_Wave->ActiveSelf());
  EXPECT_FALSE(UI("UI_Main/Anchor_Center/Time")->ActiveSelf()) << "the countdown replaces the clock";
  EXPECT_EQ(v->LB_WaveDate->spriteName(), "s_1");
  EXPECT_EQ(v->LB_WaveTime->text(), "01:00:00");
  Frames(1);
  // The two effects take turns: after one frame the first is switched off and the second is on.
  EXPECT_FALSE(v->BT_Wave->Find("T_UI_daojishi_chuxian")->ActiveSelf());
  EXPECT_TRUE(v->BT_Wave->Find("T_UI_daojishi")->ActiveSelf());
  // Each redraw shows the rest computed a second before it.
  GameSeconds(1.05);
  EXPECT_EQ(v->LB_WaveTime->text(), "01:00:00");
  GameSeconds(1);
  // The redraw at 1 s still shows the value from the start, so the first visible change, to
  // 00:59:59, comes with the redraw at 2 s.
  EXPECT_EQ(v->LB_WaveTime->text(), "00:59:59");
}

// The warning is shown first and then withdrawn, so this checks that SetDeadWeaveButton also
// undoes its own earlier work and not merely that nothing appears.
TEST_F(TideTest, OutsideTheWarningThereIsNoMarkerAndTheClockIsBack) {
  ASSERT_NE(OpenMap(), nullptr);
  SetTide(DeadTide::DEAD_TIDE_STATUS_WARNING, {{0, 0}, {10, 0}}, 0);
  map->SetDeadWeaveButton(false);
  ASSERT_TRUE(map->spui->BT_Weave->ActiveSelf());
  Tide().SetStatus(DeadTide::DEAD_TIDE_STATUS_SAFE);
  map->SetDeadWeaveButton(false);
  EXPECT_FALSE(map->spui->BT_Weave->ActiveSelf());
  EXPECT_FALSE(map->spui->BT_Wave->ActiveSelf());
  EXPECT_TRUE(UI("UI_Main/Anchor_Center/Time")->ActiveSelf());
}

TEST_F(TideTest, TheWalkFadesTheCountdownOutAndTheClockComesBackWhenItEnds) {
  ASSERT_NE(OpenMap(), nullptr);
  // The countdown has to be on display before the walk starts, or there would be nothing to fade.
  // Across() then turns the same tide from warning to walking.
  SetTide(DeadTide::DEAD_TIDE_STATUS_WARNING, {{0, 0}, {10, 0}}, 0);
  map->SetDeadWeaveButton(false);
  Across(0, 1);
  map->ShowWeve();
  SPUI_Main* v = map->spui;
  EXPECT_TRUE(v->BT_Wave->ActiveSelf()) << "stays while it fades";
  EXPECT_FALSE(v->BT_Weave->ActiveSelf());
  EXPECT_FALSE(UI("UI_Main/Anchor_Center/Time")->ActiveSelf());
  // It is the fade that ends here, after about 1 s, not the walk, which has most of its 30 s left.
  // The clock therefore returns while the horde is still on its way.
  GameSeconds(1.2);
  EXPECT_TRUE(UI("UI_Main/Anchor_Center/Time")->ActiveSelf());
  EXPECT_LT(v->BT_Wave->GetComponent<eng::ui::UIWidget>()->color.a, 0.05f);
}

// ---- The dry run -----------------------------------------------------------------

TEST_F(TideTest, TheDryRunListsEveryDistrictInWalkingOrderAndChangesNothing) {
  ASSERT_NE(OpenMap(), nullptr);
  // Right to left through SenLin (380, 20), NongChang (120, 150) and GongLu (-260, 150).
  SetTide(DeadTide::DEAD_TIDE_STATUS_WARNING, {{450, 20}, {120, 120}, {-300, 150}}, 0);
  // No records are made and the status is only a warning, yet all three districts are listed, so
  // the dry run goes by distance and order alone. The path starts 70 units from 3000003, passes 30
  // below 3000001 and then runs about 3 units from 3000002.
  EXPECT_EQ(map->TestDead(), "3000003,3000001,3000002");
  EXPECT_THAT(Sent(kFallRequest), IsEmpty());
  EXPECT_FALSE(Locked());
}

}  // namespace

// The world map on a running client: district binding and the routing of a
// tap by the district's type and status, the game over, the map camera with
// its animated moves and its saved position.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "platform/application.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/MapFixture.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "world/ChatManager.h"
#include "world/RadioManager.h"

namespace fs = std::filesystem;


namespace {

// Runs the real map screen through the MapTest fixture and checks which screens it opens, how its
// buttons look and where its camera stands. What the opening reads, such as district records and
// the saved camera position, is set before OpenMap(). Changes made later reach the map through a
// tap, a notification, OnResume(), EnableMain(true) or the passing of game time. Opened() then
// tells which screens came up, with their arguments. The tween test needs no screen, because
// TweenSeconds is called on the class itself.
constexpr const char* kMap = "UI_Main/Anchor_Center/MapPanel/ResPoint/";

using mftest::MapTest;
using mftest::Opened;

// Both records and the balances go in before OpenMap(), so the first draw has to show them without
// any notification.
TEST_F(MapTest, OpeningBindsTheSeventeenDistrictsByIdAndDrawsTheModel) {
  Point(3000002, EResPointType::Secondary, EResPointStatus::Red);
  Point(3000001, EResPointType::Main, EResPointStatus::Colorful);
  PlayerData::Instance()->BasicData.Money(15000);
  PlayerData::Instance()->BasicData.Oil(320);
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_NE(map->spui, nullptr);
  ASSERT_NE(map->spui->mapCamera, nullptr);
  EXPECT_EQ(ui->uicameraMap(), map->spui->mapCamera);
  ASSERT_EQ(map->resourcePoints.size(), 17u);
  for (int32_t id = 3000001; id <= 3000017; ++id) {
    eng::Object* bt = map->GetResButton(id);
    ASSERT_NE(bt, nullptr) << id;
    // Binding renames the buttons: the one for 3000009 comes from an object named BT_ZouLang but
    // now answers to its id. That is also why the path lookup with kMap and an id works.
    EXPECT_EQ(bt->Name(), std::to_string(id)) << "a tap names the district by the button";
  }
  EXPECT_EQ(map->GetResButton(3000005), UI(std::string(kMap) + "3000005"));
  EXPECT_EQ(map->GetResButton(3000009)->Source()->name, "BT_ZouLang");
  EXPECT_EQ(Text("UI_Main/Anchor_Center/GD/TA_Money/LB_Num"), "15000");
  EXPECT_EQ(Text("UI_Main/Anchor_Center/GD/TA_Oil/LB_Num"), "320");
  eng::Object* red = map->GetResButton(3000002);
  // A mark and its timer are switched separately: the red district shows Warn without SL, the
  // colourful one shows SLS without the Level beneath it.
  EXPECT_TRUE(red->Find("Warn")->ActiveSelf());
  EXPECT_FALSE(red->Find("SL")->ActiveSelf()) << "never attacked: no countdown";
  EXPECT_EQ(red->Find("Warn/hand")->GetComponent<eng::ui::UISprite>()->spriteName(), "redHand");
  EXPECT_EQ(red->GetComponent<eng::ui::UISprite>()->color, SPUI_Main::RedMark);
  eng::Object* main = map->GetResButton(3000001);
  EXPECT_TRUE(main->Find("SLS")->ActiveSelf());
  EXPECT_FALSE(main->Find("SLS/Level")->ActiveSelf()) << "no timer running";
  EXPECT_EQ(map->GetResButton(3000003)->GetComponent<eng::ui::UISprite>()->color, eng::Color::Black())
      << "a district without a record keeps the template's look";
}

// One row of the routing table. `opens` leaves out the district id, which the test appends before
// it compares.
struct RouteCase {
  const char* name;
  EResPointType type;
  EResPointStatus status;
  const char* opens;  // "" when the tap does nothing
};

class MapRouteTest : public MapTest, public ::testing::WithParamInterface<RouteCase> {};

// The rows share one district, so a difference between their outcomes can only come from the
// record's type and status.
TEST_P(MapRouteTest, ATapOpensWhatTheTypeAndStatusCallFor) {
  const RouteCase& c = GetParam();
  Point(3000017, c.type, c.status);
  ASSERT_NE(OpenMap(), nullptr);
  // True is expected even where nothing opens, so an empty Opened() below means that the map
  // declined the tap, not that the tap missed the button.
  EXPECT_TRUE(TapDistrict(3000017));
  if (*c.opens)
    EXPECT_THAT(Opened(), ::testing::ElementsAre(std::string(c.opens) + " 3000017"));
  else
    EXPECT_THAT(Opened(), ::testing::IsEmpty());
  // RouteOf gets the same record as the tap, which holds the static rule and the live screen
  // together: an empty `opens` must go with Route::Nothing, and a filled one with some other
  // route.
  EXPECT_EQ(UI_Main::RouteOf(PlayerData::Instance()->ResourcePointDic[3000017]) == UI_Main::Route::Nothing,
            !*c.opens);
}

// Status alone does not decide. Green opens the base info for Main and Secondary but nothing for
// Endless, while Red opens the base info for Secondary and the unlimited info for Endless.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapRouteTest,
    ::testing::Values(
        RouteCase{"secondary_white", EResPointType::Secondary, EResPointStatus::White, ""},
        RouteCase{"secondary_green", EResPointType::Secondary, EResPointStatus::Green, "UI_Unlimited.SetBaseInfo"},
        RouteCase{"secondary_red", EResPointType::Secondary, EResPointStatus::Red, "UI_Unlimited.SetBaseInfo"},
        RouteCase{"secondary_colorful", EResPointType::Secondary, EResPointStatus::Colorful, "UI_SecondaryRes"},
        RouteCase{"main_green", EResPointType::Main, EResPointStatus::Green, "UI_Unlimited.SetBaseInfo"},
        RouteCase{"main_colorful", EResPointType::Main, EResPointStatus::Colorful, "UI_MainRes"},
        RouteCase{"main_white", EResPointType::Main, EResPointStatus::White, ""},
        RouteCase{"endless_colorful", EResPointType::Endless, EResPointStatus::Colorful,
                  "UI_Unlimited.SetUnlimitedInfo"},
        RouteCase{"endless_red", EResPointType::Endless, EResPointStatus::Red, "UI_Unlimited.SetUnlimitedInfo"},
        RouteCase{"endless_green", EResPointType::Endless, EResPointStatus::Green, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no Point() call here, so the button exists while its district has no record. The tap
// must still be taken and then end without a route.
TEST_F(MapTest, ATapOnADistrictWithoutARecordDoesNothing) {
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_TRUE(TapDistrict(3000004));
  EXPECT_THAT(Opened(), ::testing::IsEmpty());
}

// The number after the screen name in `shows` tells the two endings apart: 2 when no mercenary is
// left, 0 when hunger has reached the limit.
struct GameOverCase {
  const char* name;
  bool mercenaries;
  float hungerOverLimit;  // hunger = tuning parameter 85 + this
  const char* shows;      // "" when the game goes on
};

class MapGameOverTest : public MapTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(MapGameOverTest, TheGameOverNotificationChecksFightersThenHunger) {
  const GameOverCase& c = GetParam();
  ASSERT_NE(OpenMap(), nullptr);
  // The limit is read from the table, so the cases stay relative to it and survive a retuning of
  // the value.
  const float limit = Globals::MDataTableManager->GetFuncPara(85);
  ASSERT_GT(limit, 1.0f) << "the shipped tuning table names the hunger limit";
  // Fighters and hunger change while the map is already open, so the handler has to read them when
  // it is notified and not rely on what it saw at the opening.
  if (!c.mercenaries) PlayerData::Instance()->MercenaryDic.clear();
  PlayerData::Instance()->BasicData.HungryVal(limit + c.hungerOverLimit);
  EventManager::Notify(EventNames::Other::GameOver);
  if (*c.shows) {
    EXPECT_THAT(Opened(), ::testing::ElementsAre(c.shows));
    EXPECT_EQ(ui->GetUI<UI_Main>(), nullptr) << "every other screen closes";
  } else {
    EXPECT_THAT(Opened(), ::testing::IsEmpty());
    EXPECT_EQ(ui->GetUI<UI_Main>(), map);
  }
}

// The first row meets both conditions and expects 2, which fixes the order of the checks. An
// offset of 0 already ends the game and -0.01 does not, so hunger is compared with "at least", not
// "more than".
INSTANTIATE_TEST_SUITE_P(Cases, MapGameOverTest,
                         ::testing::Values(GameOverCase{"no_fighters_and_starving", false, 0, "UI_GameOver 2"},
                                           GameOverCase{"no_fighters_fed", false, -50, "UI_GameOver 2"},
                                           GameOverCase{"hunger_at_the_limit", true, 0, "UI_GameOver 0"},
                                           GameOverCase{"hunger_just_below", true, -0.01f, ""},
                                           GameOverCase{"hunger_past_the_limit", true, 5, "UI_GameOver 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The notification that arrives while the map is hidden has no effect, but the ending is not lost:
// EnableMain(true) looks at the mercenaries afresh, with no second notification.
TEST_F(MapTest, AHiddenMapChecksNoGameOver) {
  ASSERT_NE(OpenMap(), nullptr);
  map->EnableMain(false);
  PlayerData::Instance()->MercenaryDic.clear();
  EventManager::Notify(EventNames::Other::GameOver);
  EXPECT_THAT(Opened(), ::testing::IsEmpty());
  map->EnableMain(true);
  EXPECT_THAT(Opened(), ::testing::ElementsAre("UI_GameOver 2")) << "showing it again runs the check";
}

TEST(MapCameraTween, LastsTheSquaredDistanceOverFourMillionClamped) {
  EXPECT_FLOAT_EQ(UI_Main::TweenSeconds({0, 0}, {0, 0}), 0.2f);
  EXPECT_FLOAT_EQ(UI_Main::TweenSeconds({0, 0}, {-600, -800}), 0.25f);
  EXPECT_FLOAT_EQ(UI_Main::TweenSeconds({100, 0}, {-1400, 0}), 0.5625f);
  EXPECT_FLOAT_EQ(UI_Main::TweenSeconds({1000, 0}, {-1919, -540}), 1.0f);
}

TEST_F(MapTest, AnAnimatedMoveIsClampedAndTakesItsTime) {
  ASSERT_NE(OpenMap(), nullptr);
  map->SetCameraPos(0, 0, 0, false);
  map->SetCameraPos(-1000, -3000, 7, true);  // clamped to (-1000, -540): 0.3229 s
  // The duration comes from the clamped target. Measured to y -3000 the move would last the full 1
  // s, and the camera would not have arrived at the 0.4 s checked below.
  GameSeconds(0.25);
  EXPECT_GT(CameraAt().x, -1000.0f) << "still moving";
  GameSeconds(0.15);
  EXPECT_NEAR(CameraAt().x, -1000.0f, 1e-3);
  EXPECT_NEAR(CameraAt().y, -540.0f, 1e-3);
  // The z of 7 passed to SetCameraPos is dropped.
  EXPECT_EQ(CameraAt().z, 0.0f);
}

// The preferences are written before OpenMap() because the opening reads them. A y of -5000 is not
// needed: x -5000 and y 900 are taken as stored, without the clamping that SetCameraPos applies to
// an animated move.
TEST_F(MapTest, TheSavedPositionIsRestoredUnclamped) {
  eng::PlayerPrefs::SetFloat("MapCameraX", -5000);
  eng::PlayerPrefs::SetFloat("MapCameraY", 900);
  ASSERT_NE(OpenMap(), nullptr);
  EXPECT_EQ(CameraAt(), (eng::Vec3{-5000, 900, 0}));
  // No game time passes between this move and the notification, so the once-a-second save cannot
  // replace the stored position with (0, 0) first.
  map->SetCameraPos(0, 0, 0, false);
  EventManager::Notify(EventNames::ResPoint::MapState);
  EXPECT_EQ(CameraAt(), (eng::Vec3{-5000, 900, 0})) << "a redraw restores it too";
}

TEST_F(MapTest, TheCameraIsSavedOnceASecondOnlyAfterAChange) {
  ASSERT_NE(OpenMap(), nullptr);
  GameSeconds(1.1);
  EXPECT_FALSE(eng::PlayerPrefs::HasKey("MapCameraX")) << "nothing moved";
  // The transform is written directly, past SetCameraPos, so the save has to notice the change by
  // looking at the camera itself. The clock stands at 1.1 s here and the next save falls due at
  // about 2 s.
  Camera()->transform().localPosition = {-300, -200, 0};
  GameSeconds(1.0);
  EXPECT_EQ(eng::PlayerPrefs::GetFloat("MapCameraX", 0), -300);
  EXPECT_EQ(eng::PlayerPrefs::GetFloat("MapCameraY", 0), -200);
  eng::PlayerPrefs::SetFloat("MapCameraX", 1);  // a write from here on would show
  GameSeconds(2.1);
  EXPECT_EQ(eng::PlayerPrefs::GetFloat("MapCameraX", 0), 1) << "unchanged: not written again";
  // Two moves fall within one saving interval. Only the later one may be stored, so the save must
  // take the position when the interval ends and not when the change is first seen.
  Camera()->transform().localPosition = {-400, -200, 0};
  GameSeconds(0.5);
  Camera()->transform().localPosition = {-450, -200, 0};
  GameSeconds(0.6);
  EXPECT_EQ(eng::PlayerPrefs::GetFloat("MapCameraX", 0), -450) << "the position at the second's end";
}

}  // namespace

namespace {

// Needs a button with a child called NEW; the child's active flag is the badge.
bool NewMark(eng::Object* button) { return button->Find("NEW")->ActiveSelf(); }

TEST_F(MapTest, TheRadioBadgeCountsUnreadRadioThenPrivateChatsAndTheBaseMarkTheGroupChat) {
  ASSERT_NE(OpenMap(), nullptr);
  RadioManager* radio = Globals::MRadioManager.Get();
  ChatManager* chat = Globals::MChatManager;
  ASSERT_NE(radio, nullptr);
  ASSERT_NE(chat, nullptr);
  eng::Object* radioBt = map->spui->BT_Radio;
  eng::Object* baseMsg = map->spui->BT_JiDi->Find("Msg");
  EXPECT_FALSE(NewMark(radioBt));
  EXPECT_FALSE(baseMsg->ActiveSelf());

  auto muted = std::make_shared<RadioMessageType>();
  muted->HasIngnore = true;
  // Indexing creates the entry, and its HasRead is left unset, so the message counts as unread.
  // Only the muted type keeps the badge off.
  radio->AllRadioMsg[7].Type = muted;
  EventManager::Notify(EventNames::Radio::NewMsg);
  EXPECT_FALSE(NewMark(radioBt)) << "an unread message of a muted kind";
  radio->AllRadioMsg[8].Type = std::make_shared<RadioMessageType>();
  EventManager::Notify(EventNames::Radio::NewMsg);
  EXPECT_TRUE(NewMark(radioBt));

  // Message 8 is now read and message 7 is still muted, so the radio alone gives no reason for a
  // badge and the private chat has to supply it.
  radio->AllRadioMsg[8].HasRead = true;
  chat->FriendChatInfo[42].HasNew = true;
  // The message pointer is empty: the badge is worked out from FriendChatInfo, not from what the
  // notification carries.
  EventManager::Notify(EventNames::Chat::NewP2PMessage, std::shared_ptr<const ChatMessage>());
  EXPECT_TRUE(NewMark(radioBt)) << "a private conversation with news counts for the radio";
  chat->FriendChatInfo[42].HasNew = false;
  map->OnResume();
  EXPECT_FALSE(NewMark(radioBt));

  // The group chat has its own flag and its own mark on BT_JiDi. As with the badge, OnResume()
  // recounts and can switch the mark off, not just on.
  chat->CurrentMAChatData.HasNew = true;
  EventManager::Notify(EventNames::Chat::NewMAMessage, std::shared_ptr<const MAChatMessage>());
  EXPECT_TRUE(baseMsg->ActiveSelf());
  chat->CurrentMAChatData.HasNew = false;
  map->OnResume();
  EXPECT_FALSE(baseMsg->ActiveSelf());
}

}  // namespace

// The system screens behind the settings: the settings screen itself, push
// settings, the gift-code exchange, the private store, and the notice board.
// Settings are read back from the real "/Setting.txt"; requests are read as
// the bytes held for the game server.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "core/Globals.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "platform/files.h"
#include "platform/services/movie.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/MapFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/social/UI_Event.h"
#include "ui/social/UI_Exchange.h"
#include "ui/social/UI_GMTool.h"
#include "ui/social/UI_Notice.h"
#include "ui/social/UI_PrivateStore.h"
#include "ui/social/UI_PushSetting.h"
#include "ui/social/UI_RdmEvtEvaluate.h"
#include "ui/social/UI_RdmEvtReward.h"
#include "ui/social/UI_Setting.h"

namespace {

using mftest::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace eng::ui;

// Walks the map and its system screens by tapping real buttons, then compares what the player
// sees, what sits in memory, what reached the disk and which request bytes are waiting. Tests for
// screens behind the settings button go through OpenSettings, which opens the map on first use,
// drops requests held so far and taps the button; other screens are added straight to the UI
// manager. Server answers are played in through EventManager::Notify. Order matters throughout:
// state a screen reads on opening is set before it opens, and the settings file is removed just
// before the step whose write is under test.
class SystemScreensTest : public mftest::MapTest {
 protected:
  // Opening a link does nothing here, so a run never starts a browser. The link test reads the
  // list of opened URLs instead.
  SystemScreensTest() { engine->app().urlOpener = [](const std::string&) {}; }
  std::string Word(int32_t id) const { return Language::Instance.GetWord(id); }
  // Requests made while the client has no connection wait in the hold list.
  std::vector<std::vector<uint8_t>> TakeHeld() const { return mftest::TakeHeldRequests(); }
  // The map reads the stored settings: set them after this.
  UI_Main* Map() {
    // Opens the map once and reuses it afterwards, so calling Map() early and OpenSettings() later
    // works on the same map.
    if (!map) OpenMap();
    return map;
  }
  // Emptying the held requests before the tap leaves later checks with only those made from this
  // point on. The frame after the tap lets the screen come up; the result is null if the map or
  // the screen did not open.
  UI_Setting* OpenSettings() {
    if (!Map()) return nullptr;
    TakeHeld();
    EXPECT_TRUE(driver.Tap(map->spui->BT_Setting));
    Frames(1);
    return ui->GetUI<UI_Setting>();
  }
  // Takes paths without the leading "UI_Root/", in the same form as the paths given to Text and
  // UI.
  bool Tap(const std::string& path) { return driver.Tap("UI_Root/" + path); }
  std::filesystem::path SettingsFile() const { return data.Path() / "Setting.txt"; }
  // Text that is not valid JSON makes parse throw, and a missing key makes at() throw. Either one
  // fails the test that asked.
  nlohmann::json Stored() const { return nlohmann::json::parse(data.Read("Setting.txt")); }
  // Writes go through the ordered writer: what is queued lands before these look.
  void ForgetFile() const {
    // Without the flush, a write still in the queue could land after the removal and bring the
    // file back, and a later check would take it for a new write.
    eng::files::FlushPendingWrites();
    std::filesystem::remove(SettingsFile());
  }
  // Flushes first for the opposite reason: a write that was queued but not yet on disk must count
  // as a write, or "wrote nothing" would pass by luck of timing.
  bool FileThere() const {
    eng::files::FlushPendingWrites();
    return std::filesystem::exists(SettingsFile());
  }
};

// ---- Settings ----

TEST_F(SystemScreensTest, SettingsShowTheAccountAndTheStoredControlsWithoutStoringThem) {
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.Name = "Ada";
  // Noon UTC is still the 5th from twelve hours behind UTC to just short of twelve hours ahead, so
  // the expected label holds in nearly every time zone.
  basic.StartGameDate = 1504612800;  // 2017-09-05 12:00 UTC
  ASSERT_NE(Map(), nullptr);
  GameDefine::Setting_MusicMute(true);
  GameDefine::Setting_MusicVol(0.25f);
  GameDefine::WriteConfigFile();  // the screen reads the file again for the last login
  ASSERT_NE(OpenSettings(), nullptr);
  // Removed once the screen is open, so a file found at the end can only come from the controls
  // taking their values.
  ForgetFile();
  EXPECT_EQ(Text("UI_Setting/Anchor_Center/Name/LB_Name"), "Ada");
  EXPECT_EQ(Text("UI_Setting/Anchor_Center/Name/LB_Code"), basic.Code());
  EXPECT_EQ(Text("UI_Setting/Anchor_Center/Name/LB_Birth"), "5 SEPT 2017");
  auto* setting = ui->GetUI<UI_Setting>();
  // The toggle is the inverse of the mute flag: muted true shows as value false, and the sound,
  // left unmuted, shows as true.
  EXPECT_FALSE(setting->spui->TG_Music->value()) << "muted music shows its toggle off";
  EXPECT_TRUE(setting->spui->TG_Sound->value());
  EXPECT_FLOAT_EQ(setting->spui->SL_Music->value(), 0.25f);
  // Change events may run a frame late, so two frames pass before the settings are checked for
  // side effects.
  Frames(2);
  EXPECT_TRUE(GameDefine::Setting_MusicMute()) << "setting the controls changed nothing";
  EXPECT_FALSE(FileThere()) << "and wrote nothing";
}

// The controls are moved to the stored settings as the screen opens; the
// change events of that move must not reach the sound, which may stand
// elsewhere (as a battle left it). The player's own moves do, a frame on.
TEST_F(SystemScreensTest, SettingTheControlsLeavesTheSoundAsItStandsAndThePlayersMovesReachIt) {
  ASSERT_NE(Map(), nullptr);
  GameDefine::Setting_MusicVol(0.25f);
  GameDefine::Setting_SoundVol(0.75f);
  GameDefine::Setting_MusicMute(true);
  GameDefine::Setting_SoundMute(true);
  SoundManager* sound = Globals::MSoundManager.Get();
  ASSERT_NE(sound, nullptr);
  // These values differ from the stored ones on purpose. If an opening event leaked through,
  // musicVal would drop from 0.9 to 0.25 and soundVal would rise from 0.1 to 0.75, and the mute
  // flags would turn true.
  sound->musicVal = 0.9f;
  sound->soundVal = 0.1f;
  sound->musicMute = false;
  sound->soundMute = false;
  auto* setting = OpenSettings();
  ASSERT_NE(setting, nullptr);
  // Proves that the controls really moved. Otherwise the unchanged sound below would prove
  // nothing.
  ASSERT_FLOAT_EQ(setting->spui->SL_Music->value(), 0.25f) << "the controls did move";
  ASSERT_FALSE(setting->spui->TG_Sound->value());
  Frames(2);
  EXPECT_FLOAT_EQ(sound->musicVal, 0.9f);
  EXPECT_FLOAT_EQ(sound->soundVal, 0.1f);
  EXPECT_FALSE(sound->musicMute);
  EXPECT_FALSE(sound->soundMute);
  // No frame runs between the move and the check, so the new volume has to reach the sound manager
  // within the SetValue call itself.
  setting->spui->SL_Music->SetValue(0.5f);
  EXPECT_FLOAT_EQ(sound->musicVal, 0.5f);
  // The toggle stood off because the stored flag was muted; turning it on must clear that flag.
  setting->spui->TG_Sound->SetValue(true);
  EXPECT_FALSE(GameDefine::Setting_SoundMute());
}

// A move goes to memory at once, while the file waits for the close button. A drag over many
// positions therefore costs one write, and code that needs the value at once has to read it from
// GameDefine, not from the file.
TEST_F(SystemScreensTest, AMovedSliderIsStoredWhenTheScreenClosesOnly) {
  auto* setting = OpenSettings();
  ASSERT_NE(setting, nullptr);
  // A frame must pass after opening before a change counts as the player's own; an earlier one
  // would be taken for the opening move of the controls.
  Frames(1);
  // With the file gone, its absence after the move and its return after closing pin down when the
  // write happens.
  ForgetFile();
  setting->spui->SL_Music->SetValue(0.4f);
  EXPECT_FLOAT_EQ(GameDefine::Setting_MusicVol(), 0.4f) << "in memory at once";
  EXPECT_FALSE(FileThere()) << "not on disk before closing";
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_Close"));
  Frames(1);
  EXPECT_FLOAT_EQ(Stored().at("MusicVol").get<float>(), 0.4f);
  EXPECT_EQ(ui->GetUI<UI_Setting>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf()) << "the map shows again";
}

// Both switches are taken through two taps, so the way back is checked as well as the way there.
// The button's tint is checked along with the sleep timeout, because it is what tells the player
// the state: white for staying awake, black for the system's own setting.
TEST_F(SystemScreensTest, MuteTogglesFlipTheSettingsAndKeepAwakeFollowsTheButton) {
  auto* setting = OpenSettings();
  ASSERT_NE(setting, nullptr);
  Frames(1);
  // The taps below are read as flips from this starting point, so the test stops here if the sound
  // is already muted.
  ASSERT_FALSE(GameDefine::Setting_SoundMute());
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/SL_Sound/Toggle"));
  EXPECT_TRUE(GameDefine::Setting_SoundMute());
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/SL_Sound/Toggle"));
  EXPECT_FALSE(GameDefine::Setting_SoundMute());
  // Puts the flag in a known state first, so the first tap must turn it on.
  GameDefine::Setting_KeepBirght(false);
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_Bright"));
  EXPECT_EQ(GameDefine::Setting_KeepBirght(), true);
  EXPECT_EQ(eng::Application::SleepTimeout(), eng::Application::kNeverSleep);
  EXPECT_TRUE(UI("UI_Setting/Anchor_Center/BT_Bright")->GetComponent<UISprite>()->color.SameBytes(eng::Color::White()));
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_Bright"));
  EXPECT_EQ(eng::Application::SleepTimeout(), eng::Application::kSystemSetting);
  EXPECT_TRUE(UI("UI_Setting/Anchor_Center/BT_Bright")->GetComponent<UISprite>()->color.SameBytes(eng::Color::Black()));
}

// The sign-in answer carries a result, a user id and a platform number. The two answers here
// differ only in the result, so whatever changes between them is due to it alone.
TEST_F(SystemScreensTest, ASignInThatFailsStoresNothingAndOneThatWorksAsksForTheBinding) {
  GameDefine::LoginType = ELoginType::GoogleIOS;
  // Starts as a device login, which is why the link button is offered rather than the linked mark,
  // and which gives the failed sign-in something to leave untouched.
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  ASSERT_NE(OpenSettings(), nullptr);
  EXPECT_TRUE(UI("UI_Setting/Anchor_Center/BT_Link")->ActiveSelf());
  EXPECT_FALSE(UI("UI_Setting/Anchor_Center/BT_FBLinked")->ActiveSelf());

  // Result 0 is a failure: one toast appears, the login method stays as it was, and no request is
  // made for an account that never signed in.
  EventManager::Notify(EventNames::LoginGame::GoogleLogin, int32_t{0}, std::string("p-1"), int32_t{6});
  EXPECT_THAT(Toasts(), ElementsAre(Word(1004206)));
  EXPECT_EQ(GameDefine::Setting_LastLogin(), GameDefine::ELoginMethod::DeviceID);
  EXPECT_THAT(TakeHeld(), IsEmpty());

  // Result 1 moves the login to the third-party method and stores it before the server has
  // answered the binding request. That early write is why a refusal has to undo it.
  EventManager::Notify(EventNames::LoginGame::GoogleLogin, int32_t{1}, std::string("p-1"), int32_t{6});
  EXPECT_EQ(GameDefine::Setting_LastLogin(), GameDefine::ELoginMethod::ThirdPlatfrom);
  EXPECT_EQ(GameDefine::PlatformType, 6);
  EXPECT_EQ(Stored().at("LastLogin").get<int>(), 1);
  const auto held = TakeHeld();
  ASSERT_EQ(held.size(), 1u);
  // The request is its number 0x0088, the platform as two bytes, then the user id in a text field
  // of 64 bytes.
  EXPECT_EQ(held[0], Bytes().u16(0x0088).u16(6).text(64, "p-1").data())
      << "platform 6 and the user id bytes";

  // Answer 0 accepts the binding. The link button gives way to the linked one while the screen
  // stays open, with no reopening needed.
  EventManager::Notify(EventNames::SDK::UWP_BIND_ACCOUNT, uint8_t{0});
  EXPECT_FALSE(UI("UI_Setting/Anchor_Center/BT_Link")->ActiveSelf());
  EXPECT_TRUE(UI("UI_Setting/Anchor_Center/BT_FBLinked")->ActiveSelf());
  EXPECT_EQ(Text("UI_Setting/Anchor_Center/BT_FBLinked/Label"), Word(1001930));
}

// Since a successful sign-in is stored ahead of the server's answer, a refusal must put back three
// things in memory (method, platform and platform id) and write the file again. Leaving one out
// would make the next start sign in with an account the server did not bind.
TEST_F(SystemScreensTest, ARefusedBindingRestoresTheDeviceLogin) {
  GameDefine::LoginType = ELoginType::GoogleIOS;
  ASSERT_NE(OpenSettings(), nullptr);
  EventManager::Notify(EventNames::LoginGame::GoogleLogin, int32_t{1}, std::string("p-1"), int32_t{6});
  // Drops the file written by the sign-in, so the LastLogin of 0 read below can only come from the
  // refusal.
  ForgetFile();
  // A non-zero answer is a refusal; 3 stands in for such an answer here.
  EventManager::Notify(EventNames::SDK::UWP_BIND_ACCOUNT, uint8_t{3});
  EXPECT_EQ(GameDefine::Setting_LastLogin(), GameDefine::ELoginMethod::DeviceID);
  EXPECT_EQ(GameDefine::PlatformType, GameDefine::GetDefultPlatform());
  EXPECT_EQ(GameDefine::PlatformId, GameDefine::GetDeviceID());
  EXPECT_EQ(Stored().at("LastLogin").get<int>(), 0) << "stored";
  EXPECT_THAT(Toasts(), ::testing::Contains(FormatText(Word(1004203), {GameDefine::GetPlatformName()})));
}

// A device login counts as a guest, so the switch button brings up a two-button box. Button 0
// cancels and must leave the settings screen open.
TEST_F(SystemScreensTest, SwitchingAsksFirstUnlessTheAccountIsLinked) {
  GameDefine::LoginType = ELoginType::GoogleIOS;
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  ASSERT_NE(OpenSettings(), nullptr);
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_Switch"));
  ASSERT_EQ(BoxButtons().size(), 2u) << "a guest is asked first";
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));  // cancel
  EXPECT_EQ(ui->GetUI<UI_Setting>() != nullptr, true) << "nothing happened";
}

// One button has three roles. The GM level is looked at first: the first case has codes switched
// on as well, yet it leads to the store. At level 0 the exchange-code flag decides between the
// exchange screen and the store link.
TEST_F(SystemScreensTest, TheStoreButtonLeadsByAccountAndBuild) {
  struct Case {
    uint16_t gm;
    bool codes;
    const char* caption;  // "" : text 1004801, "-": text 1001905
    const char* opens;
  };
  const Case cases[] = {{1, true, "STORE", "UI_PrivateStore"},
                        {0, true, "", "UI_Exchange"},
                        {0, false, "-", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens);
    // Both values are set before the screen opens in each round, so the caption and the tap that
    // follows reflect the same case.
    PlayerData::Instance()->BasicData.GMLEVEL = c.gm;
    GameDefine::UseExchangeCode = c.codes;
    ASSERT_NE(OpenSettings(), nullptr);
    const std::string caption = std::string(c.caption) == "" ? Word(1004801)
                                : std::string(c.caption) == "-" ? Word(1001905)
                                                                : std::string(c.caption);
    EXPECT_EQ(Text("UI_Setting/Anchor_Center/BT_AGREEMENT/Label"), caption);
    // Emptied per case, so a link opened in one round cannot satisfy or spoil the check of
    // another.
    engine->app().openedUrls.clear();
    ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_AGREEMENT"));
    Frames(1);
    // Tests the first character: an empty name means the case opens a link and no screen.
    if (*c.opens) {
      EXPECT_NE(ui->GetUI(c.opens), nullptr);
      // The opened screen closes first and the settings after it, which leaves the map in front
      // for the next round's tap on its settings button.
      ui->GetUI(c.opens)->Close();
      EXPECT_TRUE(engine->app().openedUrls.empty());
    } else {
      EXPECT_THAT(engine->app().openedUrls, ElementsAre(UI_Setting::kStoreLink));
    }
    ui->GetUI<UI_Setting>()->ClickClose();
    Frames(1);
  }
}

// Tapping the button only asks. Nothing is opened until the second button of the box confirms, and
// then the mask goes up over the settings as the game-over screen opens.
TEST_F(SystemScreensTest, GivingUpAsksThenCoversTheScreenAndOpensTheGameOver) {
  ASSERT_NE(OpenSettings(), nullptr);
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_Delete"));
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), Word(1001920));
  EXPECT_THAT(mftest::Opened(), IsEmpty());
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  Frames(1);
  EXPECT_TRUE(UI("UI_Setting/Anchor_Center/Mask")->ActiveSelf());
  EXPECT_THAT(mftest::Opened(), ElementsAre("UI_GameOver 1"));
}

TEST_F(SystemScreensTest, TheStoryMoviePlaysWithoutControlsFitToTheScreen) {
  auto movies = std::make_unique<eng::services::RecordingMoviePlayer>();
  // Ownership moves into SetMovies on the next line, so a plain pointer is kept for reading what
  // was recorded.
  auto* player = movies.get();
  eng::services::SetMovies(std::move(movies));
  ASSERT_NE(OpenSettings(), nullptr);
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_PlayMoive"));
  EXPECT_EQ(player->plays, 1);
  EXPECT_EQ(player->lastFile, "DramaMoive.mp4");
  EXPECT_EQ(player->lastOptions.control, eng::services::MovieControl::Hidden);
  EXPECT_EQ(player->lastOptions.scaling, eng::services::MovieScaling::AspectFit);
  // Takes the recorder out again for the tests that follow. The checks through the plain pointer
  // come before this, because the recorder may be gone afterwards.
  eng::services::SetMovies(nullptr);
}

// ---- Push settings ----

TEST_F(SystemScreensTest, PushTogglesShowTheStoredFlagsAndEachClickStoresAtOnce) {
  ASSERT_NE(Map(), nullptr);
  // One flag is switched off and another on, while Trained keeps its default, so the three toggles
  // checked below cannot all pass by showing one fixed value.
  GameDefine::PushSetting_Healed(false);
  GameDefine::PushSetting_FindOil = true;
  GameDefine::WriteConfigFile();
  ASSERT_NE(OpenSettings(), nullptr);
  ASSERT_TRUE(Tap("UI_Setting/Anchor_Center/BT_Push"));
  Frames(1);
  auto* push = ui->GetUI<UI_PushSetting>();
  ASSERT_NE(push, nullptr);
  EXPECT_TRUE(push->spui->TG_Trained->value());
  EXPECT_FALSE(push->spui->TG_Healed->value());
  EXPECT_TRUE(push->spui->TG_FindOil->value());

  // The file is removed before each click, so every read of it proves a write made by that click
  // and not by the one before.
  ForgetFile();
  ASSERT_TRUE(Tap("UI_PushSetting/Anchor_Center/LB_Zombies/Toggle"));
  EXPECT_FALSE(GameDefine::PushSetting_Zombies());
  // The click changes both the widget and the setting. If one of them flipped twice, they would
  // drift apart and the toggle would show the opposite of what is stored.
  EXPECT_FALSE(push->spui->TG_Zombies->value()) << "toggle and setting stay equal";
  EXPECT_EQ(Stored().at("ZombiesPush").get<bool>(), false) << "written at once";
  ForgetFile();
  ASSERT_TRUE(Tap("UI_PushSetting/Anchor_Center/LB_Zombies/Toggle"));
  EXPECT_TRUE(GameDefine::PushSetting_Zombies()) << "two clicks leave it as it was";
  EXPECT_EQ(Stored().at("ZombiesPush").get<bool>(), true) << "and write the file again";

  ForgetFile();
  // This flag lives in memory only. The click still writes the file like the others, but the file
  // has no entry for it, so its value does not survive in the settings file.
  ASSERT_TRUE(Tap("UI_PushSetting/Anchor_Center/LB_FindOil/Toggle"));
  EXPECT_FALSE(GameDefine::PushSetting_FindOil);
  EXPECT_TRUE(FileThere()) << "written, though it holds no such flag";
  EXPECT_FALSE(Stored().contains("FindOilPush"));

  ASSERT_TRUE(Tap("UI_PushSetting/Anchor_Center/BT_Close"));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_PushSetting>(), nullptr);
  EXPECT_NE(ui->GetUI<UI_Setting>(), nullptr) << "the settings screen is in front again";
}

// ---- Gift-code exchange ----

class ExchangeTest : public SystemScreensTest {
 protected:
  // Level 0 with codes enabled is the combination that makes the settings button lead to the
  // exchange. The screen is reached that way so that the settings lie beneath it, which matters
  // for what closing a reward does.
  UI_Exchange* OpenExchange() {
    PlayerData::Instance()->BasicData.GMLEVEL = 0;
    GameDefine::UseExchangeCode = true;
    if (!OpenSettings()) return nullptr;
    EXPECT_TRUE(Tap("UI_Setting/Anchor_Center/BT_AGREEMENT"));
    Frames(1);
    return ui->GetUI<UI_Exchange>();
  }
  // Needs the exchange screen to be open already; the pointer is used without a check.
  void Type(const std::string& code) { ui->GetUI<UI_Exchange>()->spui->Input->SetValue(code); }
  // The expected bytes are request number 142 followed by a code field of 16 bytes, so callers
  // pass the code as already cut.
  std::vector<uint8_t> Request(std::string_view code16) const {
    return Bytes().u16(142).text(16, code16).data();
  }
};

// Two measures are at work: the minimum counts characters, the cut counts bytes. Four é are eight
// bytes but still too short, while five plain letters pass. Twenty letters end at P, the
// sixteenth. Fifteen a's and an é make 17 bytes; a cut at 16 would split the é, so only the a's
// are sent.
TEST_F(ExchangeTest, ACodeIsSentWhenLongerThanFourCharactersAndCutToSixteenBytes) {
  struct Case {
    std::string code;
    int32_t toast;      // 0: none
    std::string sent;   // "": nothing sent
  };
  const std::string e = "\xC3\xA9";  // é, two bytes
  const Case cases[] = {
      {"", 1004804, ""},
      {"abcd", 1004805, ""},
      {e + e + e + e, 1004805, ""},  // four characters in eight bytes
      {"abcde", 0, "abcde"},
      {"     ", 0, "     "},  // blanks go as typed
      {"ABCDEFGHIJKLMNOPQRST", 0, "ABCDEFGHIJKLMNOP"},
      // Cut at the last whole character, so the server never gets half of one.
      {std::string(15, 'a') + e, 0, std::string(15, 'a')},
  };
  ASSERT_NE(OpenExchange(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Frames(120);  // the last toast has gone
    Type(c.code);
    ASSERT_TRUE(Tap("UI_Exchange/Anchor_Center/BT_Sure"));
    const auto held = TakeHeld();
    // A refused code must make no request and say why; an accepted one must make exactly one
    // request.
    if (c.sent.empty()) {
      EXPECT_THAT(held, IsEmpty());
      EXPECT_THAT(Toasts(), ::testing::Contains(Word(c.toast)));
    } else {
      EXPECT_THAT(held, ElementsAre(Request(c.sent)));
    }
  }
}

TEST_F(ExchangeTest, TheAnswerShowsTheRewardOrWhyAndTheScreenStays) {
  ASSERT_NE(OpenExchange(), nullptr);
  // The fixed parameter types let a call pass {} for an empty reward and keep the result a
  // one-byte value.
  const auto notify = [](uint8_t result, EventNames::ItemCounts items) {
    EventManager::Notify(EventNames::Other::Exchange, result, items);
  };
  // Typed before the answers arrive, so the failures can be shown to leave it in place and the
  // success to clear it.
  Type("GIFT-1");
  // Result 1 has a text of its own, while result 2 reuses the one shown for a code that is too
  // short.
  notify(1, {});
  EXPECT_THAT(Toasts(), ::testing::Contains(Word(1004806)));
  notify(2, {});
  EXPECT_THAT(Toasts(), ::testing::Contains(Word(1004805)));
  // Earlier toasts have to run out first, or the empty list below could not show that result 3
  // adds none.
  Frames(120);
  notify(3, {});
  EXPECT_THAT(Toasts(), IsEmpty()) << "result 3 shows nothing";
  auto* exchange = ui->GetUI<UI_Exchange>();
  ASSERT_NE(exchange, nullptr);
  EXPECT_EQ(exchange->spui->Input->value(), "GIFT-1") << "kept for correction";

  // Result 0 is success. With no items in the answer, only the input is cleared; a pop-up needs at
  // least something to show.
  notify(0, {});
  EXPECT_EQ(exchange->spui->Input->value(), "") << "emptied";
  EXPECT_EQ(ui->GetUI<UI_Event>(), nullptr) << "no pop-up for an empty reward";
  EXPECT_EQ(ui->GetUI<UI_Exchange>(), exchange) << "the screen stays";
}

TEST_F(ExchangeTest, ClosingTheRewardLeavesTheExchangeAndTheSettingsForTheMap) {
  ASSERT_NE(OpenExchange(), nullptr);
  // Hidden by hand, so that finding it active at the end proves that closing the reward showed it.
  map->Hide(true);
  EventNames::ItemCounts items;
  // The reward is 500 of item 1, which is enough to bring up the pop-up.
  items[1] = 500;
  EventManager::Notify(EventNames::Other::Exchange, uint8_t{0}, items);
  Frames(1);
  auto* pop = ui->GetUI<UI_Event>();
  ASSERT_NE(pop, nullptr);
  GameSeconds(4);  // the close button comes after the drops
  ASSERT_TRUE(driver.Tap(pop->spui->BT_ItemClose));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Exchange>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Setting>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Event>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf()) << "the map shows again";
}

// Here the exchange is added directly, with no settings screen beneath it. Closing the reward then
// removes the exchange alone and leaves the map hidden, so whoever opens the exchange this way has
// to show the map again.
TEST_F(ExchangeTest, ClosingTheRewardWithoutTheSettingsClosesOnlyTheExchange) {
  ASSERT_NE(OpenMap(), nullptr);
  ui->AddUI<UI_Exchange>();
  map->Hide(true);
  EventNames::ItemCounts items;
  items[1] = 500;
  EventManager::Notify(EventNames::Other::Exchange, uint8_t{0}, items);
  Frames(1);
  ASSERT_NE(ui->GetUI<UI_Event>(), nullptr);
  GameSeconds(4);
  ASSERT_TRUE(driver.Tap(ui->GetUI<UI_Event>()->spui->BT_ItemClose));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Exchange>(), nullptr);
  EXPECT_FALSE(map->GetObject()->ActiveSelf()) << "this path does not show the map";
}

// ---- Private store ----

TEST_F(SystemScreensTest, TheStoreOffersPricedRowsAndEveryOtherItemAndBuysOnePiece) {
  ASSERT_NE(OpenMap(), nullptr);
  // Drops what opening the map requested, so the purchases below can be compared as the only
  // requests held.
  TakeHeld();
  ui->AddUI<UI_PrivateStore>();
  auto* store = ui->GetUI<UI_PrivateStore>();
  ASSERT_NE(store, nullptr);
  std::vector<int32_t> offered;
  for (const auto& item : store->list) offered.push_back(item.id);
  // Shipped: 406 (a drug) and 1401 (parts) cost 0; 1 to 5 are "other" items at 0.
  EXPECT_THAT(offered, ::testing::Contains(1));
  EXPECT_THAT(offered, ::testing::Contains(401));
  EXPECT_THAT(offered, ::testing::Not(::testing::Contains(406)));
  EXPECT_THAT(offered, ::testing::Not(::testing::Contains(1401)));
  // One button per offered item: an item filtered out of the list must not leave a button behind.
  ASSERT_EQ(store->spui->buttons.size(), offered.size());

  // Tapping with nothing chosen still makes a request. It carries item id 0 and a count of 1 in
  // the same layout as a real purchase.
  ASSERT_TRUE(Tap("UI_PrivateStore/Anchor_Center/BT_Sale"));
  EXPECT_THAT(TakeHeld(), ElementsAre(Bytes().u16(0x001B).i32(0).u16(1).data())) << "nothing chosen: id 0";

  // Buttons are named after their item id, so the lookup does not depend on their position in the
  // grid.
  auto button = [&](int32_t id) { return UI("UI_PrivateStore/Anchor_Center/FR_Goods/GD/" + std::to_string(id)); };
  ASSERT_TRUE(driver.Tap(button(1)));
  EXPECT_EQ(Text("UI_PrivateStore/Anchor_Center/LB_Val"), "0");
  EXPECT_EQ(Text("UI_PrivateStore/Anchor_Center/LB_Name"), "Money");
  // Choosing a second item has to move the price and the mark together, since the purchase that
  // follows takes the item from this choice.
  ASSERT_TRUE(driver.Tap(button(401)));
  EXPECT_EQ(Text("UI_PrivateStore/Anchor_Center/LB_Val"), "100");
  EXPECT_FALSE(button(1)->Find("SP_Choose")->ActiveSelf()) << "one mark at a time";
  EXPECT_TRUE(button(401)->Find("SP_Choose")->ActiveSelf());
  ASSERT_TRUE(Tap("UI_PrivateStore/Anchor_Center/BT_Sale"));
  EXPECT_THAT(TakeHeld(), ElementsAre(Bytes().u16(0x001B).i32(401).u16(1).data()));
}

// ---- Notices ----

TEST_F(SystemScreensTest, TheBoardListsNewestFirstAndStoresTheNewestIds) {
  struct Case {
    int notices;
    std::array<int32_t, 4> stored;
  };
  // Six notices get ids 11 to 16, and the four newest are kept, highest first. Two notices fill
  // two places and the rest become 0, which also shows that the 14 and 13 of the first round do
  // not linger.
  const Case cases[] = {{6, {16, 15, 14, 13}}, {2, {12, 11, 0, 0}}};
  // Fixes the local date, because the board prints the current day in its heading.
  clock->SetLocal(2026, 12, 28, 10, 0, 0);
  ASSERT_NE(OpenMap(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notices);
    auto& notices = PlayerData::Instance()->AllSystemNotice;
    notices.clear();
    // Oldest first as they arrive; id 10 + n is the n-th oldest.
    for (int n = 1; n <= c.notices; ++n) notices.push_back({"T" + std::to_string(n), "C", 1000 + n, 10 + n});
    // Set for each round, so the check below shows that opening the board clears it.
    PlayerData::Instance()->HasNewNotice = true;
    // Leaves the write made by opening the board as the only source of the ids read back.
    ForgetFile();
    ui->AddUI<UI_Notice>();
    Frames(1);
    std::vector<std::string> titles;
    eng::Object* table = UI("UI_Notice/Anchor_Center/Panel/Table");
    // Only active rows count as listed; an inactive child of the table is not visible to the
    // player.
    for (eng::Object* row : table->Children())
      if (row->ActiveSelf()) titles.push_back(LabelOf(row->Find("LB_Title")));
    ASSERT_EQ(titles.size(), static_cast<size_t>(c.notices));
    EXPECT_EQ(titles.front(), "T" + std::to_string(c.notices)) << "newest first";
    EXPECT_EQ(titles.back(), "T1");
    EXPECT_EQ(GameDefine::NoticeIDs(), c.stored);
    EXPECT_EQ(Stored().at("NoticeIDs").get<std::vector<int32_t>>(),
              std::vector<int32_t>(c.stored.begin(), c.stored.end()));
    EXPECT_FALSE(PlayerData::Instance()->HasNewNotice);
    EXPECT_EQ(Text("UI_Notice/Anchor_Center/BG/LB_Date"), "28 Dec 2026");
    // Closed and given a frame, so the next round builds a new board from the new list.
    ui->GetUI<UI_Notice>()->Close();
    Frames(1);
  }
}

// The length of a letter run picks the form: d gives 5 and dd gives 05, M gives 9, MM gives 09,
// MMM gives Sep and MMMM gives September. Text in single quotes is copied without the quotes, and
// other separators stand as they are. The short name here is "Sep", unlike the "SEPT" on the
// settings screen.
TEST(NoticeDate, PatternsInTheCustomNotation) {
  const std::pair<const char*, const char*> cases[] = {
      {"d MMM yyyy", "5 Sep 2017"},  {"dd/MM/yy", "05/09/17"}, {"MMMM d, yyyy", "September 5, 2017"},
      {"yyyy'年'M'月'd'日'", "2017年9月5日"}, {"d.M.yyyy", "5.9.2017"},
  };
  for (const auto& [pattern, text] : cases) EXPECT_EQ(SPUI_Notice::FormatDate(pattern, 2017, 9, 5), text) << pattern;
}

// ---- Test console ----

class ConsoleTest : public SystemScreensTest {
 protected:
  // Sets the GM level before the console is added and empties the held requests after the map has
  // opened. The console is also kept in `tool`, which stays null if the map did not open.
  UI_GMTool* OpenConsole() {
    PlayerData::Instance()->BasicData.GMLEVEL = 1;
    if (!Map()) return nullptr;
    TakeHeld();
    ui->AddUI<UI_GMTool>();
    tool = ui->GetUI<UI_GMTool>();
    return tool;
  }
  void Fill(eng::ui::UIInput* input, const std::string& text) { input->SetValue(text); }
  // Takes the button object itself rather than a path, because the tests reach the buttons through
  // the view's fields.
  bool Press(eng::Object* button) { return driver.Tap(button); }
  // Command `cmd` with its float parameters, as the game server reads it.
  static std::vector<uint8_t> Command(uint16_t cmd, std::initializer_list<float> params) {
    // Three two-byte numbers come first: the request 0x007A, the command and the parameter count,
    // then four bytes per float. Command 1 with the single value 12 is therefore 10 bytes, and a
    // command without parameters is 6.
    Bytes b;
    b.u16(0x007A).u16(cmd).u16(static_cast<uint16_t>(params.size()));
    for (float f : params) b.f32(f);
    return b.data();
  }
  UI_GMTool* tool = nullptr;
};

TEST_F(ConsoleTest, EachCommandChecksItsNumbersAndSendsThemAsFloats) {
  ASSERT_NE(OpenConsole(), nullptr);
  // The fills below capture this pointer by reference, so the console has to stay open until the
  // last case has run.
  SPUI_GMTool* v = tool->spui;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->List_Battle_Res->value(), "Refuge") << "the first district";
  EXPECT_EQ(tool->resId.at("Refuge"), 3000001);
  // The button is a pointer to a field of the view, so the table can name it and the loop can
  // apply it. An empty `sent` is distinct from a command without parameters, which still has its
  // six header bytes.
  struct Case {
    const char* what;
    std::function<void()> fill;
    eng::Object* SPUI_GMTool::*button;
    std::vector<uint8_t> sent;  // empty: nothing
    const char* toast;          // "": none
  };
  // The order of the cases matters, as inputs keep their text between them. Battle sends district,
  // parameter, stage: an empty stage goes as 0 beside a parameter of 3, and only when both are
  // unreadable is it refused. The third case still has "x" as its parameter, so it sends 0, 0, 2;
  // an unknown district earns a toast but does not stop the request. Flag 0 may be set, yet may
  // not be queried.
  const Case cases[] = {
      {"battle, empty stage", [&] { Fill(v->IP_Battle_Stage, ""); Fill(v->IP_Battle_Pram, "3"); }, &SPUI_GMTool::BT_Battle,
       Command(5, {3000001, 3, 0}), ""},
      {"battle, both empty", [&] { Fill(v->IP_Battle_Stage, ""); Fill(v->IP_Battle_Pram, "x"); }, &SPUI_GMTool::BT_Battle,
       {}, "Stage Error OR Prams Error"},
      {"battle, unknown district", [&] { v->List_Battle_Res->SetValue("Nowhere"); Fill(v->IP_Battle_Stage, "2"); },
       &SPUI_GMTool::BT_Battle, Command(5, {0, 0, 2}), "ResPoint Error"},
      {"trigger 0", [&] { Fill(v->IP_Tirgger_ID, "0"); }, &SPUI_GMTool::BT_Tirgger, {}, "EvenIId Error"},
      {"trigger 12", [&] { Fill(v->IP_Tirgger_ID, "12"); }, &SPUI_GMTool::BT_Tirgger, Command(1, {12}), ""},
      {"flag 0 = 0", [&] { Fill(v->IP_Change_FlagIndex, "0"); Fill(v->IP_Change_FlagVal, "0"); }, &SPUI_GMTool::BT_Change,
       Command(2, {0, 0}), ""},
      {"flag -1", [&] { Fill(v->IP_Change_FlagIndex, "-1"); }, &SPUI_GMTool::BT_Change, {}, "Flag Error"},
      {"flag value -2", [&] { Fill(v->IP_Change_FlagIndex, "4"); Fill(v->IP_Change_FlagVal, "-2"); },
       &SPUI_GMTool::BT_Change, {}, "Flag Val Error"},
      {"query 0", [&] { Fill(v->IP_Check_FlagIndex, "0"); }, &SPUI_GMTool::BT_Check, {}, "Flag index Error"},
      {"query 2.5", [&] { Fill(v->IP_Check_FlagIndex, "2.5"); }, &SPUI_GMTool::BT_Check, Command(3, {2.5f}), ""},
      {"reset", [] {}, &SPUI_GMTool::BT_Rest, Command(4, {}), ""},
      {"runs 0", [&] { Fill(v->IP_Waves_Num, "0"); }, &SPUI_GMTool::BT_Test, {}, "Number Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames(120);  // the last toast has gone
    c.fill();
    ASSERT_TRUE(Press(v->*c.button));
    const auto held = TakeHeld();
    if (c.sent.empty()) {
      EXPECT_THAT(held, IsEmpty());
    } else {
      EXPECT_THAT(held, ElementsAre(c.sent));
    }
    // Without an expected message the toast list must be empty, which holds only because the wait
    // above outlasted the previous case's toast.
    if (*c.toast) {
      EXPECT_THAT(Toasts(), ::testing::Contains(c.toast));
    } else {
      EXPECT_THAT(Toasts(), IsEmpty());
    }
  }
}

TEST_F(ConsoleTest, TheDistrictListPicksByTap) {
  ASSERT_NE(OpenConsole(), nullptr);
  auto* list = tool->spui->List_Battle_Res;
  ASSERT_TRUE(driver.Tap(list->GetObject()));
  const auto options = list->Options();
  // The list must offer one option per known district, since the chosen name is the key for
  // looking up the district's id.
  ASSERT_EQ(options.size(), tool->resId.size());
  // The name is copied before the tap, so the comparison does not need the option object once the
  // choice is made.
  const std::string picked = options[1]->Name();
  ASSERT_TRUE(driver.Tap(options[1]));
  EXPECT_EQ(list->value(), picked);
  Fill(tool->spui->IP_Battle_Stage, "1");
  ASSERT_TRUE(Press(tool->spui->BT_Battle));
  // The parameter input was never filled, so it goes as 0 between the picked district's id and
  // stage 1.
  EXPECT_THAT(TakeHeld(), ElementsAre(Command(5, {static_cast<float>(tool->resId.at(list->value())), 0, 1})));
}

TEST_F(ConsoleTest, AnAnswerIsShownInTheTermsOfTheLastCommand) {
  ASSERT_NE(OpenConsole(), nullptr);
  // Answers carry numbers but no command, so the console words them by the command it sent last. A
  // trigger and then a query are sent before either is answered, and both answers come out worded
  // as the query.
  Fill(tool->spui->IP_Tirgger_ID, "7");
  ASSERT_TRUE(Press(tool->spui->BT_Tirgger));
  Fill(tool->spui->IP_Check_FlagIndex, "3");
  ASSERT_TRUE(Press(tool->spui->BT_Check));
  EventManager::Notify(EventNames::Other::GMTool, std::vector<float>{1});
  EventManager::Notify(EventNames::Other::GMTool, std::vector<float>{1});
  EXPECT_THAT(Toasts(), ElementsAre("要查询的Flag现在被标记为：[00ff00]1[-]", "要查询的Flag现在被标记为：[00ff00]1[-]"))
      << "both answers in the terms of the query sent last, its number in green";
  Frames(120);
  // An answer with an empty list must not be read for its first number; a question mark takes its
  // place.
  EventManager::Notify(EventNames::Other::GMTool, std::vector<float>{});
  EXPECT_THAT(Toasts(), ElementsAre("要查询的Flag现在被标记为：[00ff00]?[-]")) << "an answer without its number";
}

// TESTWAVES counts the runs still to be played back. A press sets it to the number sent, each
// refresh takes one off, and the "OK" comes when it reaches 0.
TEST_F(ConsoleTest, TideRunsAreSentAtOnceUpToAHundredAndPlayedBackOnePerRefresh) {
  ASSERT_NE(OpenConsole(), nullptr);
  const std::vector<uint8_t> run = Bytes().u16(0x0027).data();
  // The limit includes 100: that many runs go out as separate requests without a question, and 101
  // is the first number that asks.
  Fill(tool->spui->IP_Waves_Num, "100");
  ASSERT_TRUE(Press(tool->spui->BT_Test));
  EXPECT_EQ(TakeHeld().size(), 100u) << "a hundred without asking";
  EXPECT_EQ(tool->TESTWAVES, 100);
  // No refreshes are played for the hundred runs, so the counter is emptied by hand before the
  // next part.
  tool->TESTWAVES = 0;

  Fill(tool->spui->IP_Waves_Num, "101");
  ASSERT_TRUE(Press(tool->spui->BT_Test));
  EXPECT_THAT(TakeHeld(), IsEmpty()) << "101 ask first";
  EXPECT_EQ(Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label"), "小心你的电脑卡死！");
  // Cancelling must leave nothing queued, or the five runs below would be counted with leftovers.
  ASSERT_TRUE(driver.Tap(BoxButtons()[0]));  // cancel
  EXPECT_THAT(TakeHeld(), IsEmpty());

  Fill(tool->spui->IP_Waves_Num, "5");
  ASSERT_TRUE(Press(tool->spui->BT_Test));
  const auto held = TakeHeld();
  ASSERT_EQ(held.size(), 5u);
  EXPECT_EQ(held[0], run);
  // The counter goes 4, 3, 2, 1, 0. The wait in front of each refresh clears older toasts, so a
  // message shown before the fifth would be noticed.
  for (int i = 1; i <= 5; ++i) {
    Frames(120);
    EventManager::Notify(EventNames::Other::GMToolTestZombie);
    EXPECT_EQ(tool->TESTWAVES, 5 - i);
    if (i < 5) {
      EXPECT_THAT(Toasts(), IsEmpty()) << i;
    }
  }
  EXPECT_THAT(Toasts(), ElementsAre("OK")) << "after the fifth refresh";
  // With nothing left to play back, the counter has to stay at 0 and not fall below it.
  EventManager::Notify(EventNames::Other::GMToolTestZombie);
  EXPECT_EQ(tool->TESTWAVES, 0) << "a later refresh plays nothing back";
}

// ---- Random-event evaluation and rewards ----

TEST_F(SystemScreensTest, TheEvaluationOffersTheQuickAmountsOfTheTuningTable) {
  ASSERT_NE(Map(), nullptr);
  // The amounts are replaced before the screen is added, since it builds its quick buttons from
  // this row.
  mftest::OverrideTuning(Globals::MDataTableManager.Get(), R"(<Items><Item Id="1601" ParamValue="10,050,100" /></Items>)");
  ui->AddUI<UI_RdmEvtEvaluate>();
  auto* evaluate = ui->GetUI<UI_RdmEvtEvaluate>();
  ASSERT_NE(evaluate, nullptr);
  std::vector<std::string> names;
  eng::Object* grid = UI("UI_RdmEvtEvaluate/Anchor_Center/EvtEvaluate/BottomInfo/GD");
  for (eng::Object* b : grid->Children())
    if (b->ActiveSelf()) names.push_back(b->Name() + ":" + LabelOf(b->Find("Label")));
  // The buttons keep the text of the table as name and label, so "050" keeps its zero. Tapping it
  // puts the number 50 into the input.
  EXPECT_THAT(names, ElementsAre("10:10", "050:050", "100:100"));
  ASSERT_TRUE(driver.Tap(grid->Find("050")));
  EXPECT_EQ(evaluate->spui->Input->value(), "50");
  ASSERT_TRUE(Tap("UI_RdmEvtEvaluate/Anchor_Center/EvtEvaluate/CenterInfo/BT_Like"));
  ASSERT_TRUE(Tap("UI_RdmEvtEvaluate/Anchor_Center/EvtEvaluate/BottomInfo/BT_Give"));
  EXPECT_THAT(TakeHeld(), IsEmpty()) << "like and give do nothing";
  ASSERT_TRUE(Tap("UI_RdmEvtEvaluate/Anchor_Center/BT_Close"));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_RdmEvtEvaluate>(), nullptr);
}

TEST_F(SystemScreensTest, TheEventRewardsListTenSampleRowsTotallingFortyFive) {
  ASSERT_NE(Map(), nullptr);
  // No reward data is supplied, so the ten rows come from the screen itself.
  ui->AddUI<UI_RdmEvtReward>();
  ASSERT_NE(ui->GetUI<UI_RdmEvtReward>(), nullptr);
  std::vector<std::string> rows;
  for (eng::Object* r : UI("UI_RdmEvtReward/Anchor_Center/FR_Center/SV_Evt/GD")->Children()) {
    if (!r->ActiveSelf()) continue;
    // Each row is folded into one string of name, label, count and background. Exactly one of the
    // two backgrounds may be active: the first on rows 0, 2, 4 and so on, the second on the rows
    // between.
    rows.push_back(r->Name() + " " + LabelOf(r->Find("LB_Name")) + " " + LabelOf(r->Find("LB_Count")) +
                   (r->Find("SPbg1")->ActiveSelf() ? " even" : "") + (r->Find("SPbg2")->ActiveSelf() ? " odd" : ""));
  }
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], "0 0 0 even");
  EXPECT_EQ(rows[1], "1 1 1 odd");
  EXPECT_EQ(rows[9], "9 9 9 odd");
  // The total is the sum of the counts 0 to 9, which is 45.
  EXPECT_EQ(Text("UI_RdmEvtReward/Anchor_Center/DownInfo/LB_Count"), "45");
}

}  // namespace

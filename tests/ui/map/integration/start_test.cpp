// The start screen against a loopback update server and a scripted login
// server: update check, tables and music, terms, the two ways of signing in,
// and the hand-over to the map, all through real frames and taps.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Main.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "platform/effects.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/services/game_services.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "support/ScriptedServers.h"
#include "support/UpdateFixture.h"
#include "state/PlayerData.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Provision.h"
#include "ui/map/UI_Start.h"

namespace {

constexpr const char* kStart = "UI_Start/Anchor_Center/Start/BT_Start";

class StartScreenTest : public mftest::UpdateTest {
 protected:
  StartScreenTest() {
    WriteLocal("AssetBundles", ManifestBundle({}));
    GameDefine::UseProvision = false;
    GameDefine::LoginType = ELoginType::GoogleIOS;
    Main::switchAccount = false;
    // The login server counts the list requests and stays silent.
    login.answer = false;
    // The client opened its own start screen, whose check waited for the
    // network: let it finish before each test opens a screen of its own.
    ServeList({{0, 3, 0}});
    Settle();
    ui->DeleteUI<UI_Start>();
    Frames(1);
  }
  ~StartScreenTest() override { Main::switchAccount = false; }

  // Opens the screen, lets the update check finish, then points the login at the scripted server.
  UI_Start* Open(std::vector<std::vector<int>> versions = {{0, 3, 0}}) {
    ServeList(versions);
    ui->AddUI<UI_Start>();
    Settle();
    GameDefine::Setting_LoginServerIp = "127.0.0.1";
    GameDefine::Setting_LoginServerPort = login.server.Port();
    return ui->GetUI<UI_Start>();
  }
  bool StartVisible() const {
    eng::Object* bt = UI(kStart);
    return bt && bt->ActiveInHierarchy();
  }
  static nlohmann::json Settings() {
    eng::files::FlushPendingWrites();  // the client writes it off the frame
    std::ifstream in(GameDefine::ConfigFilePath(), std::ios::binary);
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  mftest::ScriptedLoginServer login;
};

TEST_F(StartScreenTest, AfterTheUpdateCheckShowsVersionLoadsTablesAndPlaysLoginMusic) {
  GameDefine::Version() = {0, 3, 0, 7};
  const int before = checksDone;
  UI_Start* start = Open();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(checksDone, before + 1);
  EXPECT_EQ(Text("UI_Start/Anchor_Center/Start/LB_Version"), "V 0.3.0");
  EXPECT_EQ(UI("UI_Start/Anchor_Center/Start/BT_FB")->GetComponent<eng::ui::UISprite>()->spriteName(), "googlePlay01");
  SoundManager* sm = Globals::MSoundManager.Get();
  ASSERT_NE(sm, nullptr);
  EXPECT_TRUE(sm->_hasInit);
  ASSERT_TRUE(sm->BGMAudio && sm->BGMAudio->Clip());
  EXPECT_THAT(sm->BGMAudio->Clip()->name, ::testing::HasSubstr("BG_Login"));
  EXPECT_TRUE(StartVisible());
  EXPECT_EQ(ui->GetUI<UI_Provision>(), nullptr);
  EXPECT_EQ(login.listRequests, 0) << "nothing is sent before the tap";
}

TEST_F(StartScreenTest, TheTapsClickAndTheMapsMusicAreReadBeforeStartTakesATap) {
  SoundManager* sm = Globals::MSoundManager.Get();
  ASSERT_TRUE(sm && sm->soundRows);
  eng::AudioSystem::Current().ForgetClips();
  Open();
  for (const char* name : {"SoundButton", "BG_Main"}) {
    ASSERT_TRUE(sm->soundRows->contains(name)) << name;
    EXPECT_TRUE(eng::AudioSystem::Current().HasClip(sm->soundPath + sm->soundRows->at(name).Name)) << name;
  }
  EXPECT_THAT(sm->BGMAudio->Clip()->name, ::testing::HasSubstr("BG_Login")) << "read, not played";
  EXPECT_THAT(sm->played, ::testing::Not(::testing::Contains("SoundButton")));
}

struct TermsCase {
  bool useProvision, agreed, opens;
};
class StartTermsTest : public StartScreenTest, public ::testing::WithParamInterface<TermsCase> {};

TEST_P(StartTermsTest, TermsOpenOnlyWhenRequiredAndNotAgreed) {
  GameDefine::UseProvision = GetParam().useProvision;
  GameDefine::PushSetting_Agreement(GetParam().agreed);
  Open();
  EXPECT_EQ(ui->GetUI<UI_Provision>() != nullptr, GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartTermsTest,
                         ::testing::Values(TermsCase{true, false, true}, TermsCase{true, true, false},
                                           TermsCase{false, false, false}));

TEST_F(StartScreenTest, FirstRunTapLogsInByDeviceIdentifierThroughTheLoginServer) {
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  Open();
  ASSERT_TRUE(driver.Tap(UI(kStart)));
  EXPECT_TRUE(FramesUntil([&] { return login.listRequests.load() == 1; }));
  EXPECT_EQ(GameDefine::PlatformId, GameDefine::GetDeviceID());
  EXPECT_EQ(GameDefine::PlatformType, GameDefine::GetDefultPlatform());
  EXPECT_FALSE(StartVisible());
  EXPECT_TRUE(ui->showingLoading);
  EXPECT_EQ(eng::GameServices::Current().PendingSignIns(), 0u);
}

TEST_F(StartScreenTest, PlatformSignInIsStoredAndTheNextRunSignsInTheSameWay) {
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  Main::switchAccount = true;  // the player signed out of the social account
  eng::GameServices::Current().ScriptSignIn(true, "player-42");
  Open();
  ASSERT_TRUE(driver.Tap(UI(kStart)));
  EXPECT_FALSE(Main::switchAccount);
  EXPECT_TRUE(FramesUntil([&] { return login.listRequests.load() == 1; }));
  EXPECT_TRUE(log->Contains("OnThirdPlatformLogin===1"));
  EXPECT_TRUE(log->Contains("OnThirdPlatformLogin===2"));
  EXPECT_EQ(Settings().at("LastLogin").get<int>(), 1);
  EXPECT_EQ(std::string(GameDefine::PlatformId.begin(), GameDefine::PlatformId.end()), "player-42");
  EXPECT_EQ(GameDefine::PlatformType, PLATFORMTYPE_GOOGLEPLAY);

  // A fresh start screen: the tap goes to the platform again, here failing.
  ui->DeleteUI<UI_Start>();
  eng::GameServices::Current().ScriptSignIn(false, "");
  ui->ShowUILoading(false, 0);  // as after the restart that brings a new screen
  UI_Start* again = Open();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(driver.Tap(again->BT_EnterGame));
  Frames(3);
  EXPECT_THAT(Toasts(), ::testing::Contains("login filed"));
  EXPECT_TRUE(again->BT_EnterGame->ActiveInHierarchy()) << "a failed sign-in leaves the screen ready";
  EXPECT_EQ(login.listRequests, 1);
}

TEST_F(StartScreenTest, SignInButtonAsksFirstAfterADeviceLogin) {
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  eng::GameServices::Current().ScriptSignIn(true, "player-7");
  UI_Start* start = Open();
  ASSERT_TRUE(driver.Tap(start->BT_FB));
  ASSERT_TRUE(BoxOpen());
  EXPECT_EQ(BoxText(), FormatText(Word(1004201), {GameDefine::GetPlatformName()}));
  EXPECT_EQ(login.listRequests, 0) << "nothing happens before the confirmation";
  ASSERT_TRUE(ClickBox());
  EXPECT_TRUE(FramesUntil([&] { return login.listRequests.load() == 1; }));
  EXPECT_EQ(GameDefine::Setting_LastLogin(), GameDefine::ELoginMethod::ThirdPlatfrom);

  // Once signed in on the platform, the button signs in again without asking.
  ui->ShowUILoading(false, 0);
  ui->DeleteUI<UI_Start>();
  UI_Start* again = Open();
  ASSERT_TRUE(driver.Tap(again->BT_FB));
  EXPECT_FALSE(BoxOpen());
  EXPECT_TRUE(FramesUntil([&] { return login.listRequests.load() == 2; }));
}

TEST_F(StartScreenTest, MalformedSignInReportIsAFailure) {
  UI_Start* start = Open();
  start->OnThirdPlatformLogin({std::string("1"), std::string("x")});
  EXPECT_THAT(Toasts(), ::testing::Contains("login filed"));
  EXPECT_TRUE(GameDefine::PlatformId.empty());
}

TEST_F(StartScreenTest, DuringMaintenanceATapOnlyChecksTheVersionAgain) {
  const int before = checksDone;
  Open({{101, 3, 5}});
  ASSERT_TRUE(Globals::MVersionManager->IsMaintaining);
  EXPECT_EQ(checksDone, before);
  GameDefine::Setting_LoginServerPort = login.server.Port();
  ServeList({{0, 3, 0}});
  ASSERT_TRUE(driver.Tap(UI(kStart)));
  Settle();
  EXPECT_EQ(checksDone, before + 1) << "the second check ran to its end";
  EXPECT_EQ(login.listRequests, 0);
  EXPECT_TRUE(StartVisible());
}

TEST_F(StartScreenTest, MapDataTwiceHandsOverToTheMapOnce) {
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  // No login pushes reach the model here: one fighter keeps the map from a game over.
  PlayerData::Instance()->MercenaryDic[1];
  // The login scene's animated objects.
  auto* spin = eng::CreateObject("xx5")->AddComponent<eng::Animator>();
  auto* camera = eng::CreateObject("Camera_denglu")->AddComponent<eng::Animator>();
  UI_Start* start = Open();
  ASSERT_TRUE(driver.Tap(UI(kStart)));
  EXPECT_FALSE(spin->IsPlaying());
  ASSERT_TRUE(FramesUntil([&] { return login.listRequests.load() == 1; }));
  EXPECT_FALSE(camera->GetBool("Login"));
  EventManager::Notify(EventNames::LoginGame::HasMapData);
  EventManager::Notify(EventNames::LoginGame::HasMapData);
  EXPECT_FALSE(EventManager::HasSubscribers(EventNames::LoginGame::HasMapData));
  EXPECT_FALSE(EventManager::HasSubscribers(EventNames::LoginGame::GoogleLogin));
  EXPECT_TRUE(camera->GetBool("Login"));
  EXPECT_FALSE(UI("UI_Start/Anchor_Center/Start/LB_Version")->ActiveSelf());
  EXPECT_TRUE(UI("UI_Start/Anchor_Center/Show")->ActiveSelf());
  EXPECT_TRUE(UI("UI_Start/Anchor_Center/Show/Mask")->GetComponent<eng::ui::TweenAlpha>()->Enabled());
  // 1.2 s of game time, which runs at the client's time scale.
  const int fadeFrames = static_cast<int>(1.2 / eng::Time::TimeScale() * 30);
  Frames(fadeFrames - 4);
  EXPECT_EQ(ui->GetUI<UI_Start>(), start) << "still fading";
  EXPECT_EQ(ui->GetUI<UI_Main>(), nullptr);
  Frames(10);
  EXPECT_EQ(ui->GetUI<UI_Start>(), nullptr);
  UI_Main* map = ui->GetUI<UI_Main>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->gameMapInits, 1);
  Frames(60);
  EXPECT_EQ(ui->GetUI<UI_Main>()->gameMapInits, 1);
}

// The map's template is read during the fade, behind the loading overlay:
// the map's first open finds it loaded and reads no file.
TEST_F(StartScreenTest, TheMapTemplateIsWarmedDuringTheFadeBeforeTheMapOpens) {
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::DeviceID);
  PlayerData::Instance()->MercenaryDic[1];
  const std::string map = "UI/UIPerfab/UI_Main";
  Open();
  ASSERT_TRUE(driver.Tap(UI(kStart)));
  ASSERT_TRUE(FramesUntil([&] { return login.listRequests.load() == 1; }));
  eng::Resources::ClearTemplateCache();
  EventManager::Notify(EventNames::LoginGame::HasMapData);
  EXPECT_FALSE(eng::Resources::TemplateCached(map)) << "not in the frame that starts the fade";
  Frames(2);
  EXPECT_TRUE(eng::Resources::TemplateCached(map));
  EXPECT_EQ(ui->GetUI<UI_Main>(), nullptr) << "still fading";
  EXPECT_EQ(eng::FindObject("UI_Main"), nullptr) << "the warming copy is gone";
  ASSERT_TRUE(FramesUntil([&] { return ui->GetUI<UI_Main>() != nullptr; }, 5));
  EXPECT_EQ(ui->GetUI<UI_Main>()->gameMapInits, 1);
}

}  // namespace

// Start-up, the managers holder and the restart path, on the real templates.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "config/DataTableManager.h"
#include "core/DownloadManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/PlayerPrefsManager.h"
#include "core/ResourceManager.h"
#include "core/ScenesManager.h"
#include "core/SoundManager.h"
#include "core/Starter.h"
#include "core/ThirdPlatformLogin.h"
#include "core/TimeManager.h"
#include "core/VersionManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/LSNetMgr.h"
#include "platform/files.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/call_log.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/movie.h"
#include "platform/services/social.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"
#include "support/HeldWriter.h"
#include "support/Recorder.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Start.h"
#include "world/ChatManager.h"
#include "world/DeadTideManager.h"
#include "world/GambleManager.h"
#include "world/GuidanceManager.h"
#include "world/MilitaryActionManager.h"
#include "world/RadioManager.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Expectations are taken from the settings file in the assets folder, so a changed id or key there
// needs no change here. A missing file or broken JSON makes parse throw, which fails the test that
// asked.
nlohmann::json ShippedServiceSettings() {
  std::ifstream in(std::string(MF_ASSETS_DIR) + "/Settings/services.json");
  return nlohmann::json::parse(in);
}

// Counts only root objects whose name matches exactly. The tests use it to tell one holder or
// interface root from two, which a lookup by name would not show.
size_t RootsNamed(eng::Engine& engine, const std::string& name) {
  size_t n = 0;
  for (eng::Object* root : engine.RootObjects())
    if (root->Name() == name) ++n;
  return n;
}

class StartupTest : public mftest::ClientTest {
 protected:
  // The cast is to a reference, so a service that is not the recording one throws std::bad_cast
  // instead of giving null. Social() below works the same way.
  eng::services::RecordingAnalytics& Usage() {
    return dynamic_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  }
  eng::services::RecordingSocialNetwork& Social() {
    return dynamic_cast<eng::services::RecordingSocialNetwork&>(eng::services::Social());
  }
};

// Notes whether the holder exists while the logo plays.
class WatchingMoviePlayer : public eng::services::RecordingMoviePlayer {
 public:
  void PlayFullScreen(const std::string& file, const eng::services::MovieOptions& options) override {
    // Has to be read during the call: once StartClient has returned the holder exists, and the
    // order could no longer be seen.
    holderDuringMovie = Main::GO.Get() != nullptr;
    RecordingMoviePlayer::PlayFullScreen(file, options);
  }
  // Starts as true, the failing value, so a movie that is never played fails the test as well.
  bool holderDuringMovie = true;
};

// The counterpart of the movie watcher for a later step: it notes whether the screen manager is
// already set when crash reporting starts. Its flag starts as false, so an Init that never comes
// also fails.
class WatchingCrashReporting : public eng::services::RecordingCrashReporting {
 public:
  void Init(const std::string& appId) override {
    holderAwake = Globals::MUIManager.Get() != nullptr;
    RecordingCrashReporting::Init(appId);
  }
  bool holderAwake = false;
};

// Covers one complete start: the order of the service calls, the values handed to each service,
// and that further frames repeat nothing.
TEST_F(StartupTest, MainWakesOnceAndRunsItsStepsInOrder) {
  auto movie = std::make_unique<WatchingMoviePlayer>();
  // Ownership moves to the service registry on the next line, so a plain pointer is kept for the
  // checks. Both watchers are put in place before StartClient because the calls they watch happen
  // inside it.
  auto* moviePtr = movie.get();
  eng::services::SetMovies(std::move(movie));
  auto crash = std::make_unique<WatchingCrashReporting>();
  auto* crashPtr = crash.get();
  eng::services::SetCrashReports(std::move(crash));

  eng::Object* main = StartClient();
  ASSERT_NE(main, nullptr);
  const auto settings = ShippedServiceSettings();
  const std::string channel = settings["AnalyticsChannel"];
  const std::string packageId = settings["PackageId"];
  // ElementsAre compares the whole log, so an extra, missing or swapped call fails. Entries such
  // as crash.Init() carry no id; those values are checked further down through the recorders'
  // fields.
  EXPECT_THAT(
      eng::services::CallLog(),
      ElementsAre("analytics.StartSession(" + channel + ")", "movie.PlayFullScreen(ostrel_logo_anim.mov)",
                  "crash.SetAutoQuit(false)", "crash.Init()", "attribution.SetDebugLog(true)", "attribution.Init()",
                  "attribution.SetAppId(" + packageId + ")",
                  "attribution.RequestConversionData(AttributionTrackerCallbacks)", "attribution.SetPushSenderNumber()",
                  "social.Init()", "analytics2.StartSession(Android)", "analytics2.SetLogEnabled(false)"));
  // StartGame ran between the logo and the crash reporting.
  EXPECT_FALSE(moviePtr->holderDuringMovie);
  EXPECT_TRUE(crashPtr->holderAwake);
  EXPECT_EQ(moviePtr->lastOptions.control, eng::services::MovieControl::CancelOnInput);
  EXPECT_EQ(moviePtr->lastOptions.scaling, eng::services::MovieScaling::AspectFit);
  // One sum checks for black: colour components are not negative, so it is zero only when all
  // three are.
  EXPECT_EQ(
      moviePtr->lastOptions.background[0] + moviePtr->lastOptions.background[1] + moviePtr->lastOptions.background[2],
      0.0f);
  EXPECT_EQ(eng::Time::TargetFrameRate(), 30);
  EXPECT_EQ(main->SceneHandle(), -1) << "Main survives scene loads";
  // The identifiers come from the shipped settings.
  EXPECT_EQ(Usage().appKey, settings["AnalyticsAppId"]);
  EXPECT_EQ(crashPtr->appId, settings["CrashReportingAppId"]);
  EXPECT_FALSE(crashPtr->autoQuit);
  auto& attribution = dynamic_cast<eng::services::RecordingAttribution&>(eng::services::InstallAttribution());
  EXPECT_EQ(attribution.developerKey, settings["AttributionDevKey"]);
  EXPECT_EQ(attribution.pushSenderNumber, settings["PushSenderNumber"]);
  auto& second = dynamic_cast<eng::services::RecordingAnalytics&>(eng::services::SecondaryAnalytics());
  EXPECT_EQ(second.appKey, settings["SecondAnalyticsKey"]);
  EXPECT_FALSE(second.logEnabled);
  // Later frames wake nothing again.
  Frames(3);
  // Still one after three more frames: the session opened by the start is the only one.
  EXPECT_EQ(Usage().sessionsStarted, 1);
  EXPECT_EQ(moviePtr->plays, 1);
}

TEST_F(StartupTest, TheHolderCarriesEveryManagerOfGlobals) {
  // Set before the start because the wake turns it into the time scale, checked below as 0.5. A
  // value other than 1 shows that the setting was really applied.
  GameDefine::GameSpeed = 0.5f;
  StartClient();
  eng::Object* holder = Main::GO.Get();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Name(), "GlobalScripts");
  EXPECT_EQ(holder->SceneHandle(), -1) << "the holder survives scene loads";
  // Generic because each manager reference has its own type. The null test comes first, so an
  // unset manager gives a failed expectation rather than a null dereference.
  const auto on = [&](auto& ref) { return ref.Get() && ref->GetObject() == holder; };
  EXPECT_TRUE(on(Globals::MVersionManager));
  EXPECT_TRUE(on(Globals::MDataTableManager));
  EXPECT_TRUE(on(Globals::MUIManager));
  EXPECT_TRUE(on(Globals::MScenesManager));
  EXPECT_TRUE(on(Globals::MResourceManager));
  EXPECT_TRUE(on(Globals::MTimeManager));
  EXPECT_TRUE(on(Globals::MPlayerPrefsManager));
  EXPECT_TRUE(on(Globals::MCSNetManager));
  EXPECT_TRUE(on(Globals::MSoundManager));
  EXPECT_TRUE(on(Globals::MDownloadManager));
  EXPECT_TRUE(on(Globals::MGuidanceManager));
  EXPECT_TRUE(on(Globals::MRadioManager));
  EXPECT_TRUE(on(Globals::MMilitaryActionManager));
  EXPECT_TRUE(on(Globals::MDeadTideManager));
  EXPECT_TRUE(on(Globals::MGambleManager));
  EXPECT_TRUE(on(Globals::MLSNetManager));
  EXPECT_TRUE(on(Globals::MNetManager));
  EXPECT_TRUE(on(Globals::MGoogleLogin));
  EXPECT_NE(holder->GetComponent<Starter>(), nullptr);
  // The chat manager is checked by itself, not through the lambda above. ASSERT stops the test
  // here because the next lines dereference it.
  ASSERT_NE(Globals::MChatManager, nullptr);
  EXPECT_EQ(Globals::MChatManager->MAX_MA_RECORD_NUM, 12);
  EXPECT_EQ(Globals::MChatManager->MAX_P2P_RECORD_NUM, 12);
  EXPECT_TRUE(Globals::MChatManager->FriendChatInfo.empty());
  // Starter's wake: settings read (and created, off the frame), time scale, game state.
  eng::files::FlushPendingWrites();
  EXPECT_TRUE(fs::exists(data.Str() + "/Setting.txt"));
  EXPECT_DOUBLE_EQ(eng::Time::TimeScale(), 0.5);
  EXPECT_EQ(Globals::GameState, 0);
  // The interface root, created once by the screen manager's wake.
  ASSERT_NE(Main::UIROOT.Get(), nullptr);
  EXPECT_EQ(Main::UIROOT->Name(), "UI_Root");
  EXPECT_EQ(Main::UIROOT->SceneHandle(), -1);
  // The counts catch a second holder or interface root, which the checks through Main would miss
  // since they see just the current one.
  EXPECT_EQ(RootsNamed(*engine, "GlobalScripts"), 1u);
  EXPECT_EQ(RootsNamed(*engine, "UI_Root"), 1u);
  // Starting happens before the first frame: start screen and message layer open.
  EXPECT_EQ(Globals::MUIManager->GetUI<UI_Start>(), nullptr);
  // The null check before this frame and the non-null one after it pin the moment the start screen
  // opens: during the first frame, not inside StartClient.
  Frames(1);
  auto* start = Globals::MUIManager->GetUI<UI_Start>();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetObject()->Parent(), Main::UIROOT.Get());
  EXPECT_NE(Globals::MUIManager->GetUI<UI_Message>(), nullptr);
  EXPECT_EQ(Usage().deviceIdReads, 1);
}

class KeepBrightTest : public StartupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeepBrightTest, StarterAppliesTheScreenSleepSetting) {
  // Written before StartClient, since the settings are read while the holder wakes. True must give
  // kNeverSleep and false kSystemSetting.
  data.Write("Setting.txt", GetParam() ? R"({"KeepBright":true})" : R"({"KeepBright":false})");
  StartClient();
  Frames(1);
  EXPECT_EQ(eng::Application::SleepTimeout(),
            GetParam() ? eng::Application::kNeverSleep : eng::Application::kSystemSetting);
}

INSTANTIATE_TEST_SUITE_P(Both, KeepBrightTest, ::testing::Bool());

// A manager-like component of the holder that restarts the game from inside
// a notification handler, during the real frame loop.
class Restarter : public eng::Component {
 public:
  // The results live in the test, not in the component, because the restart destroys the component
  // that reports them. The defaults differ from what the test expects (gameState -1 against 0,
  // playerId 1 against 0), so a handler that never runs fails.
  struct Seen {
    bool awakeOnReturn = false;
    bool newHolder = false;
    int32_t gameState = -1;
    uint64_t playerId = 1;
    int laterOldCalls = 0;
    int restarts = 0;
  };
  // The pointer is borrowed: the Seen object must outlive the component and both of its handlers.
  explicit Restarter(Seen* seen) : seen_(seen) {}
  // Subscribes twice to the same event, and the order matters: the first handler restarts the
  // game, the second shows whether the notification under way still reaches a handler whose owner
  // is gone.
  void Start() override {
    sub_ = EventManager::Subscribe(EventNames::Net::ServerList);
    eng::Object* old = GetObject();
    Seen* seen = seen_;
    // Captures copies and not this, because StartGame destroys the holder, and this component with
    // it, while the handler is still running. The old pointer serves just for an address
    // comparison and is not dereferenced.
    sub_->Handler([seen, old](const EventArgs&) {
      ++seen->restarts;
      Main::StartGame();
      // Only what StartGame returned to is looked at: never the old holder.
      seen->awakeOnReturn = Globals::MUIManager.Get() != nullptr && Globals::MChatManager != nullptr;
      seen->newHolder = Main::GO.Get() != nullptr && Main::GO.Get() != old;
      seen->gameState = Globals::GameState;
      seen->playerId = PlayerData::Instance()->BasicData.ID;
    });
    later_ = EventManager::Subscribe(EventNames::Net::ServerList);
    later_->Handler([seen](const EventArgs&) { ++seen->laterOldCalls; });
  }
  void Update() override {
    // True once only, as the counter passes 2 a single time. By the second Update, Start has
    // already made both subscriptions.
    if (++updates_ == 2) EventManager::Notify(EventNames::Net::ServerList, {uint16_t{1}});
  }

 private:
  Seen* seen_;
  int updates_ = 0;
  std::shared_ptr<ISubscriber> sub_;
  std::shared_ptr<ISubscriber> later_;
};

TEST_F(StartupTest, RestartFromANotificationHandlerInTheFrameLoop) {
  StartClient();
  Frames(1);
  eng::Object* oldHolder = Main::GO.Get();
  // Weak references turn false when their object is destroyed, so they can be tested after the
  // restart, when the plain oldHolder pointer may no longer be used.
  eng::Weak<eng::Object> oldHolderRef = oldHolder;
  eng::Weak<eng::Object> oldRoot = Main::UIROOT.Get();
  eng::Weak<UI_Start> oldStart = Globals::MUIManager->GetUI<UI_Start>();
  // This and the player id are moved off their fresh values, so the later checks for 0 prove a
  // reset: 1 becomes 0 and 1234 becomes 0.
  Globals::GameState = 1;
  PlayerData::Instance()->BasicData.ID = 1234;
  Restarter::Seen seen;
  oldHolder->AddComponent<Restarter>(&seen);

  // The frames left after the restart let the new holder open its start screen, which is checked
  // at the end.
  engine->RunRealtime(4, 0);  // frame 2 of the restarter restarts

  EXPECT_EQ(seen.restarts, 1);
  EXPECT_TRUE(seen.awakeOnReturn);
  EXPECT_TRUE(seen.newHolder);
  EXPECT_EQ(seen.gameState, 0);
  EXPECT_EQ(seen.playerId, 0u) << "a new, empty player model";
  // The notification in progress finished its snapshot; nothing old is heard again.
  EXPECT_EQ(seen.laterOldCalls, 1);
  // A second notification after the restart: both counts stay at 1, so neither old subscription
  // outlived its client.
  EventManager::Notify(EventNames::Net::ServerList, {uint16_t{2}});
  EXPECT_EQ(seen.restarts, 1);
  EXPECT_EQ(seen.laterOldCalls, 1);
  EXPECT_FALSE(oldHolderRef);
  EXPECT_FALSE(oldRoot);
  EXPECT_FALSE(oldStart);
  EXPECT_EQ(RootsNamed(*engine, "GlobalScripts"), 1u);
  EXPECT_EQ(RootsNamed(*engine, "UI_Root"), 1u);
  ASSERT_NE(Globals::MUIManager.Get(), nullptr);
  EXPECT_NE(Globals::MUIManager->GetUI<UI_Start>(), nullptr) << "the start screen is open again";
  EXPECT_EQ(Globals::MUIManager->GetUI<UI_Start>()->GetObject()->Parent(), Main::UIROOT.Get());
}

// Recorders on the old holder and the old interface root write to one journal, which then shows
// the order of the teardown and that it ends before StartGame returns.
TEST_F(StartupTest, StartGameTearsDownInOrderAndAtOnce) {
  StartClient();
  Frames(1);
  mftest::Journal journal;
  eng::Object* oldHolder = Main::GO.Get();
  eng::Weak<eng::Object> holderRef = oldHolder;
  eng::Object* oldRoot = Main::UIROOT.Get();
  auto* onHolder = oldHolder->AddComponent<mftest::Recorder>(&journal, "holder");
  auto* onRoot = oldRoot->AddComponent<mftest::Recorder>(&journal, "root");
  // Without per-frame entries the journal holds life-cycle events and the notes added below, so it
  // can be compared whole.
  onHolder->recordFrames = onRoot->recordFrames = false;
  // Gives the bus a name and, two lines down, the model an id. With nothing to clear, "bus empty"
  // and "model dropped" would be noted even if StartGame cleared neither.
  auto sub = EventManager::Subscribe("Battle.Start");
  sub->Handler([](const EventArgs&) {});
  PlayerData::Instance()->BasicData.ID = 55;
  // Runs after the recorder's own OnDestroy entry and notes the state at that moment: bus and
  // model are already cleared, while the interface root still stands.
  onHolder->On("OnDestroy", [&] {
    journal.push_back(EventManager::NameCount() == 0 ? "bus empty" : "bus full");
    journal.push_back(PlayerData::Instance()->BasicData.ID == 0 ? "model dropped" : "model kept");
    journal.push_back(Main::UIROOT.Get() ? "root alive" : "root gone");
  });
  onRoot->On("OnDestroy", [&] { journal.push_back(holderRef ? "holder alive" : "holder gone"); });
  // Drops what the recorders noted while they were being added.
  journal.clear();
  Main::StartGame();
  // As the last entry it proves that both objects were destroyed inside the call, not at the end
  // of a later frame.
  journal.push_back("returned");
  EXPECT_THAT(journal, ElementsAre("holder.OnDisable", "holder.OnDestroy", "bus empty", "model dropped", "root alive",
                                   "root.OnDisable", "root.OnDestroy", "holder gone", "returned"));
}

// A restart waits for what the old client queued before the new holder
// starts, even behind a writer that is busy.
TEST_F(StartupTest, ARestartLeavesTheQueuedWritesOnDiskBeforeTheNewHolder) {
  ExpectError(mftest::HeldWriter::kError, 1);
  StartClient();
  Frames(1);
  const std::string probe = data.Str() + "/queued-before-the-restart";
  // Keeps the writer busy from here on, so the write queued next cannot reach the disk before the
  // release.
  mftest::HeldWriter held(data.Str());
  eng::files::QueueWriteAtomic(probe, "kept", "probe: ");
  // Must be arranged before StartGame, which blocks this thread while it waits for the queue.
  held.ReleaseAfter(std::chrono::milliseconds(300));
  Main::StartGame();
  // Reads the disk directly and without a flush: a write still in the queue would leave onDisk
  // empty and fail the check.
  std::ifstream in(probe, std::ios::binary);
  std::string onDisk;
  std::getline(in, onDisk);
  EXPECT_EQ(onDisk, "kept");
}

// The parameter is the active scene's build index before the restart, then the index expected
// after it.
class RestartSceneTest : public StartupTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RestartSceneTest, OnlyTheBattleSceneIsLeft) {
  const auto [active, expected] = GetParam();
  StartClient();
  ASSERT_TRUE(engine->LoadScene(active));
  Frames(1);
  // Created once the chosen scene is active, so it belongs to that scene and goes when another
  // load replaces it.
  eng::Weak<eng::Object> sceneObject = engine->CreateObject("scene-only");
  Main::StartGame();
  EXPECT_EQ(engine->ActiveScene().buildIndex, active) << "the load completes on a later frame";
  Frames(3);
  EXPECT_EQ(engine->ActiveScene().buildIndex, expected);
  // The index alone cannot tell a reload of scene 1 from no load. The object can: for {2, 1} it
  // must be gone, for {1, 1} it must still be there.
  EXPECT_EQ(static_cast<bool>(sceneObject), active != 2) << "a scene load happened only from the battle scene";
  ASSERT_NE(Main::GO.Get(), nullptr);
  EXPECT_NE(Globals::MUIManager->GetUI<UI_Start>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RestartSceneTest, ::testing::Values(std::pair{2, 1}, std::pair{1, 1}));

TEST_F(StartupTest, PauseAndResumeEndAndRestartTheUsageSession) {
  StartClient();
  auto& usage = Usage();
  // Starts stay one ahead of ends because StartClient opened the first session: round 1 gives 1
  // end and 2 starts, round 2 gives 2 and 3. Destroying the engine then adds the third end.
  for (int round = 1; round <= 2; ++round) {
    engine->SetApplicationPaused(true);
    EXPECT_FALSE(usage.sessionOpen);
    EXPECT_EQ(usage.sessionsEnded, round);
    engine->SetApplicationPaused(false);
    EXPECT_TRUE(usage.sessionOpen);
    EXPECT_EQ(usage.sessionsStarted, round + 1);
  }
  engine.reset();  // process end: Main's object is destroyed
  EXPECT_FALSE(usage.sessionOpen);
  EXPECT_EQ(usage.sessionsEnded, 3);
}

TEST_F(StartupTest, SocialNetworkStartIsOptional) {
  ExpectError("Failed to initialise the social network service");
  StartClient();
  auto& social = Social();
  // A stored callback means the start has asked for initialisation and gone on without the answer.
  // The test now plays the service and answers twice, first with failure, then with success.
  ASSERT_TRUE(social.onInit);
  social.FireInit(false);
  EXPECT_TRUE(log->Contains("Failed to initialise the social network service"));
  EXPECT_EQ(social.activations, 0);
  social.FireInit(true);
  EXPECT_EQ(social.activations, 1);
  social.FireVisibility(false);  // its own interface hides the game
  EXPECT_DOUBLE_EQ(eng::Time::TimeScale(), 0.0);
  social.FireVisibility(true);
  EXPECT_DOUBLE_EQ(eng::Time::TimeScale(), 1.0);
}

TEST_F(StartupTest, AnInitialisedSocialNetworkOnlyReportsActivation) {
  // Set before the start, which then reports the activation directly and registers no callback.
  Social().initialized = true;
  StartClient();
  EXPECT_EQ(Social().activations, 1);
  EXPECT_FALSE(Social().onInit);
}

TEST_F(StartupTest, AFailingSocialNetworkDoesNotStopTheStart) {
  Social().failInit = true;
  StartClient();
  // This is the last entry of the full start sequence, so finding it shows that the steps after
  // the social network still ran.
  EXPECT_THAT(eng::services::CallLog(), ::testing::Contains("analytics2.SetLogEnabled(false)"));
  EXPECT_FALSE(log->Contains("Awake"));
  EXPECT_NE(Main::GO.Get(), nullptr);
}

TEST_F(StartupTest, WithoutServiceSettingsNoOutsideServiceStartsButTheClientDoes) {
  ExpectError("Service settings unavailable");
  ExpectError("is not set; the service is not started");
  ExpectError("the application id is not a lower-case UUID");
  mftest::TempDir assets;
  // Copies the resources but not the settings folder, so the screens can load while services.json
  // is missing.
  fs::copy(std::string(MF_ASSETS_DIR) + "/Resources", assets.Path() / "Resources", fs::copy_options::recursive);
  eng::Application::SetAssetsPath(assets.Str());
  StartClient();
  EXPECT_TRUE(log->Contains("Service settings unavailable"));
  EXPECT_TRUE(log->Contains("CrashReportingAppId is not set"));
  auto& crash = dynamic_cast<eng::services::RecordingCrashReporting&>(eng::services::CrashReports());
  EXPECT_FALSE(crash.initialised);
  EXPECT_THAT(eng::services::CallLog(), ::testing::Not(::testing::Contains("attribution.Init()")));
  ASSERT_NE(Main::GO.Get(), nullptr);
  // The start screen opens on the first frame, as in a normal start, so missing service settings
  // cost the player nothing but the outside services.
  Frames(1);
  EXPECT_NE(Globals::MUIManager->GetUI<UI_Start>(), nullptr);
}

}  // namespace

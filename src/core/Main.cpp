/*
 * Starts the client and can restart it within the same process. Awake loads the configuration,
 * opens a usage session, runs StartGame and then starts the outside services whose keys are set.
 * StartGame tears down the previous client and creates a new managers holder, remembered in GO for
 * the next teardown. Wire has to be called before Awake, which reads the installed hooks; pausing
 * ends the usage session and resuming opens another.
 */
#include "core/Main.h"

#include <utility>

#include "core/EventManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SDKSender.h"
#include "core/ServiceSettings.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/movie.h"
#include "platform/services/social.h"
#include "platform/template.h"

MF_COMPONENT(Main);

namespace {

constexpr int kTargetFrameRate = 30;
// Build indices of scenes, compared with the active scene's buildIndex; they have to follow the
// scene order of the build.
constexpr int kBattleScene = 2;
constexpr int kEmptyScene = 1;
constexpr const char* kSecondAnalyticsChannel = "Android";

// An outside service is started only with its identifier configured.
bool Configured(const std::string& value, const char* what) {
  if (!value.empty()) return true;
  eng::Log::Error(std::string("Service settings: ") + what + " is not set; the service is not started");
  return false;
}

// Created on first use, so Wire works however early it is called.
Main::Wiring& Installed() {
  static Main::Wiring wiring;
  return wiring;
}

}  // namespace

// Replaces both hooks together; one left empty is skipped when its turn comes.
void Main::Wire(Wiring wiring) { Installed() = std::move(wiring); }

void Main::StartUsageSession() { SDKSender::AnalyticsStart(); }

void Main::Awake() {
  GameDefine::EnsureInitialised();
  services_ = ServiceSettings::Load();
  // Has to precede StartUsageSession, which reports through SDKSender.
  SDKSender::Configure(services_.AnalyticsAppId, services_.AnalyticsChannel);
  if (Installed().firstStart) Installed().firstStart();
  StartUsageSession();
  eng::Time::SetTargetFrameRate(kTargetFrameRate);
  // Drops the cached templates; anything in use holds its own reference.
  eng::Resources::ClearTemplateCache();
  eng::DontDestroyOnLoad(GetObject());
  eng::services::Movies().PlayFullScreen(kLogoMovie, eng::services::MovieOptions{});
  // The game comes before the outside services, so a missing key for one of them does not hold it
  // up.
  StartGame();
  StartCrashReporting();
  StartAttribution();
  StartSocialNetwork();
  StartSecondAnalytics();
}

void Main::OnApplicationPause(bool paused) {
  if (paused) {
    SDKSender::AnalyticsEnd();
  } else {
    StartUsageSession();
  }
}

void Main::OnDestroy() { SDKSender::AnalyticsEnd(); }

// The order matters: the old managers have to exist for the bundle unloading, and the old client
// has to be gone, with its writes flushed, before the new holder is created. The references may be
// empty on a first start, so each step tests its own.
void Main::StartGame() {
  if (ResourceManager* resources = Globals::MResourceManager.Get()) resources->UnloadAllAssetBundle();
  if (eng::Scenes::Active().buildIndex == kBattleScene) eng::Scenes::LoadAsync(kEmptyScene);
  // Drops every subscription, so whatever listens across a restart has to subscribe again.
  EventManager::UnsubscribeAll();
  if (Installed().dropState) Installed().dropState();
  // Destroyed now, not at the end of the frame; the engine reclaims the
  // memory only after the calling callback has returned.
  if (eng::Object* holder = GO.Get()) eng::DestroyImmediate(holder);
  if (eng::Object* root = UIROOT.Get()) eng::DestroyImmediate(root);
  // What the old client queued is on disk before the new one reads it.
  eng::files::FlushPendingWrites();
  eng::Object* holder = eng::Instantiate(std::string(kHolderTemplate));
  if (!holder) {
    eng::Log::Error(std::string("The managers holder template '") + kHolderTemplate + "' is missing");
    // Leaves no reference behind, so a later StartGame finds nothing to destroy and simply tries
    // again.
    GO = nullptr;
    return;
  }
  holder->SetName(kHolderTemplate);
  GO = holder;
}

void Main::StartCrashReporting() {
  const ServiceSettings& s = services_;
  if (!Configured(s.CrashReportingAppId, "CrashReportingAppId")) return;
  auto& crash = eng::services::CrashReports();
  crash.SetAutoQuit(false);
  crash.Init(s.CrashReportingAppId);
}

void Main::StartAttribution() {
  const ServiceSettings& s = services_;
  if (!Configured(s.AttributionDevKey, "AttributionDevKey")) return;
  auto& attribution = eng::services::InstallAttribution();
  attribution.SetDebugLog(true);
  attribution.Init(s.AttributionDevKey);
  attribution.SetAppId(s.PackageId);
  attribution.RequestConversionData(eng::services::Attribution::kCallbackObject);
  attribution.SetPushSenderNumber(s.PushSenderNumber);
}

void Main::StartSocialNetwork() {
  // The social network is optional: nothing it raises may stop the start-up.
  try {
    auto& social = eng::services::Social();
    // Already initialised means that only the activation is due; otherwise the callback given to
    // Init does it.
    if (social.IsInitialized()) {
      social.ActivateApp();
      return;
    }
    social.Init(
        [] {
          // Needs its own try, because the callback may run after the outer one has been left.
          try {
            auto& service = eng::services::Social();
            if (service.IsInitialized()) {
              service.ActivateApp();
            } else {
              eng::Log::Error("Failed to initialise the social network service");
            }
          } catch (...) {
          }
        },
        [](bool gameShown) { eng::Time::SetTimeScale(gameShown ? 1.0 : 0.0); });
  } catch (...) {
  }
}

void Main::StartSecondAnalytics() {
  const ServiceSettings& s = services_;
  // Without its key only this service is skipped.
  if (!Configured(s.SecondAnalyticsKey, "SecondAnalyticsKey")) return;
  auto& analytics = eng::services::SecondaryAnalytics();
  analytics.StartSession(s.SecondAnalyticsKey, kSecondAnalyticsChannel);
  analytics.SetLogEnabled(false);
}

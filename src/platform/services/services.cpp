// Recording stand-ins of the outside services and the slots that hold them.
#include <stdexcept>
#include <string>

#include "platform/application.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/call_log.h"
#include "platform/services/crash_reporting.h"
#include "platform/services/movie.h"
#include "platform/services/social.h"

namespace eng::services {
namespace {

// Holds one service and builds the default on demand. A null pointer means "not built yet", so
// setting the slot to null is also how it is reset.
template <class Interface>
struct Slot {
  std::unique_ptr<Interface> service;
  // Calls make only while the slot is empty. The returned reference is valid until the slot's
  // service is replaced or reset, so callers should ask again rather than keep it.
  Interface& Get(std::unique_ptr<Interface> (*make)()) {
    if (!service) service = make();
    return *service;
  }
};

// The two analytics defaults are the same class; the name given here is the prefix of their log
// entries, which tells "analytics.EndSession()" from "analytics2.EndSession()".
std::unique_ptr<Analytics> MakePrimary() { return std::make_unique<RecordingAnalytics>("analytics"); }
std::unique_ptr<Analytics> MakeSecondary() { return std::make_unique<RecordingAnalytics>("analytics2"); }
std::unique_ptr<CrashReporting> MakeCrash() { return std::make_unique<RecordingCrashReporting>(); }
std::unique_ptr<Attribution> MakeAttribution() { return std::make_unique<RecordingAttribution>(); }
std::unique_ptr<SocialNetwork> MakeSocial() { return std::make_unique<RecordingSocialNetwork>(); }
std::unique_ptr<MoviePlayer> MakeMovies() { return std::make_unique<RecordingMoviePlayer>(); }

// The static lives inside the function, so the slot is constructed at the first call and can be
// used even while other files' globals are being initialised. The other slots follow the same
// pattern.
Slot<Analytics>& PrimarySlot() {
  static Slot<Analytics> s;
  return s;
}
Slot<Analytics>& SecondarySlot() {
  static Slot<Analytics> s;
  return s;
}
Slot<CrashReporting>& CrashSlot() {
  static Slot<CrashReporting> s;
  return s;
}
Slot<Attribution>& AttributionSlot() {
  static Slot<Attribution> s;
  return s;
}
Slot<SocialNetwork>& SocialSlot() {
  static Slot<SocialNetwork> s;
  return s;
}
Slot<MoviePlayer>& MovieSlot() {
  static Slot<MoviePlayer> s;
  return s;
}

// Spells a flag as a word in the log entries; std::to_string would give 1 or 0.
const char* Flag(bool b) { return b ? "true" : "false"; }

}  // namespace

// One log shared by all the recording services, so a test can check the order of calls across
// services and not just within one.
std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

void Record(std::string call) { CallLog().push_back(std::move(call)); }

// Setting null destroys the current services, so references obtained earlier must not be used
// afterwards. The next accessor call builds a new default with its counters at zero. The log is
// cleared last, which also removes anything an installed service records while it is destroyed.
void ResetRecordingServices() {
  SetPrimaryAnalytics(nullptr);
  SetSecondaryAnalytics(nullptr);
  SetCrashReports(nullptr);
  SetInstallAttribution(nullptr);
  SetSocial(nullptr);
  SetMovies(nullptr);
  CallLog().clear();
}

// ---- Analytics ----

void RecordingAnalytics::StartSession(const std::string& key, const std::string& chan) {
  // The key is kept in the field but left out of the log entry, which shows the channel alone.
  appKey = key;
  channel = chan;
  sessionOpen = true;
  ++sessionsStarted;
  Record(name_ + ".StartSession(" + chan + ")");
}

void RecordingAnalytics::EndSession() {
  sessionOpen = false;
  ++sessionsEnded;
  Record(name_ + ".EndSession()");
}

void RecordingAnalytics::SetUser(const std::string& account) {
  user = account;
  Record(name_ + ".SetUser(" + account + ")");
}

void RecordingAnalytics::SetUserLevel(int32_t level) {
  userLevel = level;
  Record(name_ + ".SetUserLevel(" + std::to_string(level) + ")");
}

void RecordingAnalytics::SetLogEnabled(bool enabled) {
  logEnabled = enabled;
  Record(name_ + ".SetLogEnabled(" + Flag(enabled) + ")");
}

void RecordingAnalytics::TrackEvent(const std::string& name) {
  events.push_back(name);
  Record(name_ + ".TrackEvent(" + name + ")");
}

// The log entry names just the item; the amount and the price are found in spendings.
void RecordingAnalytics::TrackSpending(const std::string& item, int32_t amount, double price) {
  spendings.push_back({item, amount, price});
  Record(name_ + ".TrackSpending(" + item + ")");
}

// The id comes from Application and not from this instance, so the primary and the secondary
// service ask the same source.
std::string RecordingAnalytics::DeviceId() {
  ++deviceIdReads;
  Record(name_ + ".DeviceId()");
  return Application::DeviceUniqueIdentifier();
}

Analytics& PrimaryAnalytics() { return PrimarySlot().Get(MakePrimary); }
Analytics& SecondaryAnalytics() { return SecondarySlot().Get(MakeSecondary); }
// Takes ownership and destroys the service held before. Null brings back the recording default at
// the next PrimaryAnalytics() call; the other setters work the same way.
void SetPrimaryAnalytics(std::unique_ptr<Analytics> service) { PrimarySlot().service = std::move(service); }
void SetSecondaryAnalytics(std::unique_ptr<Analytics> service) { SecondarySlot().service = std::move(service); }

// ---- Crash reporting ----

void RecordingCrashReporting::SetAutoQuit(bool quit) {
  autoQuit = quit;
  Record(std::string("crash.SetAutoQuit(") + Flag(quit) + ")");
}

// The id goes into appId; the entry carries no argument, so a test must read the field to check
// it.
void RecordingCrashReporting::Init(const std::string& id) {
  appId = id;
  initialised = true;
  Record("crash.Init()");
}

CrashReporting& CrashReports() { return CrashSlot().Get(MakeCrash); }
void SetCrashReports(std::unique_ptr<CrashReporting> service) { CrashSlot().service = std::move(service); }

// ---- Install attribution ----

void RecordingAttribution::SetDebugLog(bool on) {
  debugLog = on;
  Record(std::string("attribution.SetDebugLog(") + Flag(on) + ")");
}

void RecordingAttribution::Init(const std::string& key) {
  developerKey = key;
  Record("attribution.Init()");
}

void RecordingAttribution::SetAppId(const std::string& id) {
  packageId = id;
  Record("attribution.SetAppId(" + id + ")");
}

// Stores the name and nothing more: no conversion data is delivered from here.
void RecordingAttribution::RequestConversionData(const std::string& callbackObject) {
  conversionCallbackObject = callbackObject;
  Record("attribution.RequestConversionData(" + callbackObject + ")");
}

void RecordingAttribution::SetPushSenderNumber(const std::string& number) {
  pushSenderNumber = number;
  Record("attribution.SetPushSenderNumber()");
}

Attribution& InstallAttribution() { return AttributionSlot().Get(MakeAttribution); }
void SetInstallAttribution(std::unique_ptr<Attribution> service) { AttributionSlot().service = std::move(service); }

// ---- Social network ----

void RecordingSocialNetwork::Init(InitCallback init, VisibilityCallback visibility) {
  // Recorded before the possible throw, so a failed attempt is in the log too.
  Record("social.Init()");
  if (failInit) {
    // Cleared before throwing, so the failure happens once and a retry gets through. The callbacks
    // kept from an earlier Init are untouched by the failed one.
    failInit = false;
    throw std::runtime_error("social network client failed to start");
  }
  // Init only stores the callbacks; initialized does not change until FireInit is called.
  onInit = std::move(init);
  onVisibility = std::move(visibility);
}

void RecordingSocialNetwork::ActivateApp() {
  ++activations;
  Record("social.ActivateApp()");
}

void RecordingSocialNetwork::FireInit(bool succeeded) {
  // Set before the callback, so IsInitialized() already gives the outcome inside it. The callback
  // also runs when succeeded is false, and it is kept, so a second FireInit runs it again.
  initialized = succeeded;
  if (onInit) onInit();
}

void RecordingSocialNetwork::FireVisibility(bool gameShown) {
  // Does nothing until Init has supplied a callback.
  if (onVisibility) onVisibility(gameShown);
}

SocialNetwork& Social() { return SocialSlot().Get(MakeSocial); }
void SetSocial(std::unique_ptr<SocialNetwork> service) { SocialSlot().service = std::move(service); }

// ---- Movies ----

void RecordingMoviePlayer::PlayFullScreen(const std::string& file, const MovieOptions& options) {
  lastFile = file;
  // A copy, so the options can be inspected after the caller's own object is gone.
  lastOptions = options;
  ++plays;
  Record("movie.PlayFullScreen(" + file + ")");
}

MoviePlayer& Movies() { return MovieSlot().Get(MakeMovies); }
void SetMovies(std::unique_ptr<MoviePlayer> service) { MovieSlot().service = std::move(service); }

}  // namespace eng::services

#pragma once
// Game-services platform client (sign-in of the local user), as a recording
// stand-in. The game prepares it once per start with a client configuration,
// authenticates the local user with a completion callback, reads the user's
// id and signs out. A test scripts the outcome of a sign-in and decides when
// it completes. Completions run on the main thread at the start of a later
// frame, never inside Authenticate. The stand-in never logs the user id.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace eng {

struct GameServicesInvitation {
  std::string id;
  std::string inviterName;
};

struct GameServicesMatch {
  std::string id;
};

struct GameServicesConfig {
  std::function<void(const GameServicesInvitation&, bool shouldAutoAccept)> invitationHandler;
  std::function<void(const GameServicesMatch&, bool shouldAutoLaunch)> matchHandler;
  bool requestProfile = false;  // the social-profile permission
};

// A failure while preparing the platform.
class GameServicesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameServices final : public EngineService {
 public:
  using SignInHandler = std::function<void(bool success)>;
  static GameServices& Current();

  // ---- Game side ----
  // Throws GameServicesError when a test scripted a failure; the platform then
  // stays unprepared.
  void Initialize(const GameServicesConfig& config);
  void SetDebugLog(bool on);
  // Makes the platform the application's active social platform.
  void Activate();
  // Starts authenticating the local user; `done` runs on a later frame. An
  // unprepared platform fails every sign-in, with an empty id.
  void Authenticate(SignInHandler done);
  bool IsAuthenticated() const { return authenticated_; }
  // The local user's id as the platform reports it: the scripted id after a
  // sign-in, successful or not; empty after sign-out.
  const std::string& UserId() const { return userId_; }
  const std::string& UserName() const { return userName_; }
  void SignOut();

  // ---- Scripting (tests) ----
  // The outcome of every later sign-in (until scripted again). Default: a
  // failure with an empty id, as on a device without the platform.
  void ScriptSignIn(bool success, std::string userId, std::string userName = {});
  // Off: sign-ins wait until CompleteSignIns. On (default): they complete on the next frame.
  void SetAutoComplete(bool on) { autoComplete_ = on; }
  // Lets every waiting sign-in complete on the next frame.
  void CompleteSignIns() { release_ = true; }
  size_t PendingSignIns() const { return pending_.size(); }
  // Makes the next Initialize throw with `error`.
  void FailInitialize(std::string error) { initError_ = std::move(error); }
  // The platform hands the game an invitation or a match: calls the configured
  // handler now (what it throws reaches the test).
  void DeliverInvitation(const GameServicesInvitation& invitation, bool shouldAutoAccept);
  void DeliverMatch(const GameServicesMatch& match, bool shouldAutoLaunch);

  bool Initialized() const { return initialized_; }
  bool DebugLog() const { return debugLog_; }
  bool Active() const { return active_; }
  const GameServicesConfig& Config() const { return config_; }
  // Calls the game made, in order: "Initialize", "SetDebugLog true", "Activate",
  // "Authenticate", "SignOut".
  const std::vector<std::string>& Calls() const { return calls_; }
  int CountCalls(const std::string& call) const;

  void OnFrameBegin() override;

 private:
  GameServicesConfig config_;
  bool initialized_ = false;
  bool debugLog_ = false;
  bool active_ = false;
  bool authenticated_ = false;
  std::string userId_;
  std::string userName_;
  bool scriptSuccess_ = false;
  std::string scriptUserId_;
  std::string scriptUserName_;
  bool autoComplete_ = true;
  bool release_ = false;
  std::string initError_;
  std::vector<SignInHandler> pending_;
  std::vector<std::string> calls_;
};

}  // namespace eng

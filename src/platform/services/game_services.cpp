/*
 * Simulates platform sign-in: Authenticate only queues a handler, and OnFrameBegin later completes
 * the queue with the outcome ScriptSignIn stored. Game-side calls are logged in calls_ before they
 * take effect.
 */
#include "platform/services/game_services.h"

#include <algorithm>

#include "platform/guarded.h"
#include "platform/log.h"

namespace eng {

GameServices& GameServices::Current() { return Engine::Current().Service<GameServices>(); }

void GameServices::Initialize(const GameServicesConfig& config) {
  calls_.push_back("Initialize");
  // A scripted failure fires once: its text is cleared before the throw, so a retry succeeds. The
  // earlier config_ stays.
  if (!initError_.empty()) {
    const std::string error = std::move(initError_);
    initError_.clear();
    initialized_ = false;
    throw GameServicesError(error);
  }
  config_ = config;
  initialized_ = true;
}

void GameServices::SetDebugLog(bool on) {
  calls_.push_back(on ? "SetDebugLog true" : "SetDebugLog false");
  debugLog_ = on;
}

void GameServices::Activate() {
  calls_.push_back("Activate");
  active_ = true;
}

void GameServices::Authenticate(SignInHandler done) {
  calls_.push_back("Authenticate");
  pending_.push_back(std::move(done));
}

void GameServices::SignOut() {
  calls_.push_back("SignOut");
  authenticated_ = false;
  userId_.clear();
  userName_.clear();
}

void GameServices::ScriptSignIn(bool success, std::string userId, std::string userName) {
  scriptSuccess_ = success;
  scriptUserId_ = std::move(userId);
  scriptUserName_ = std::move(userName);
}

void GameServices::DeliverInvitation(const GameServicesInvitation& invitation, bool shouldAutoAccept) {
  // Without a handler in the config, the invitation is dropped silently.
  if (config_.invitationHandler) config_.invitationHandler(invitation, shouldAutoAccept);
}

void GameServices::DeliverMatch(const GameServicesMatch& match, bool shouldAutoLaunch) {
  if (config_.matchHandler) config_.matchHandler(match, shouldAutoLaunch);
}

int GameServices::CountCalls(const std::string& call) const {
  // Matches whole entries: "SetDebugLog true" can count, "SetDebugLog" alone gives 0.
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void GameServices::OnFrameBegin() {
  // With nothing queued, release_ stays set for a later sign-in.
  if (pending_.empty() || (!autoComplete_ && !release_)) return;
  release_ = false;
  // Emptied before any handler runs, so a handler may call Authenticate again; that sign-in waits
  // for a later frame.
  auto waiting = std::move(pending_);
  pending_.clear();
  for (auto& done : waiting) {
    // State is set before the handler, which can thus read UserId; a null handler still updates
    // it.
    const bool success = initialized_ && scriptSuccess_;
    authenticated_ = success;
    userId_ = initialized_ ? scriptUserId_ : std::string();
    userName_ = initialized_ ? scriptUserName_ : std::string();
    if (!done) continue;
    Guarded("Game services sign-in handler", [&] { done(success); });
  }
}

}  // namespace eng

/*
 * Wraps the platform's game services for sign-in and sign-out. Awake prepares the platform through
 * init; Sign then opens the waiting overlay and starts authentication, whose callback closes the
 * overlay and reports the outcome through EventManager.
 */
#include "core/ThirdPlatformLogin.h"

#include <exception>
#include <stdexcept>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/PlatformType.h"
#include "core/Registration.h"
#include "core/ScreenManager.h"
#include "platform/log.h"

MF_COMPONENT(ThirdPlatformLogin);

void ThirdPlatformLogin::init() {
  try {
    eng::GameServicesConfig config;
    config.invitationHandler = &ThirdPlatformLogin::OnGameNotRun;
    config.matchHandler = &ThirdPlatformLogin::OnGameNotRun2;
    config.requestProfile = true;
    eng::GameServices& platform = eng::GameServices::Current();
    platform.Initialize(config);
    platform.SetDebugLog(true);
    platform.Activate();
  } catch (const std::exception& e) {
    eng::Log::Error(e.what());
  }
}

bool ThirdPlatformLogin::Sign() {
  eng::Log::Info("Sign Start");
  // The overlay is requested before authentication starts, so the callback's close comes after the
  // open even if the answer is immediate.
  if (IScreenManager* screens = IScreenManager::Get())
    screens->Open<IWaitingOverlay>([](IWaitingOverlay* overlay) { overlay->ShowLoading(0); });
  eng::GameServices::Current().Authenticate([](bool success) {
    // The manager is fetched again because the installed one may have changed since the request.
    // The callback captures nothing, so it does not depend on this component still existing.
    if (IScreenManager* screens = IScreenManager::Get()) screens->Close<IWaitingOverlay>();
    const std::string id = eng::GameServices::Current().UserId();
    // The user id is the login credential: it stays out of the log.
    eng::Log::Info(std::string("Sign ") + (success ? "True" : "False"));
    // Sent on failure too, with 0 first, so listeners must check that value before using the id.
    EventManager::Notify(EventNames::LoginGame::GoogleLogin, success ? 1 : 0, id,
                         static_cast<int32_t>(PLATFORMTYPE_GOOGLEPLAY));
  });
  return false;
}

void ThirdPlatformLogin::SignOut() {
  eng::Log::Info("SignOut===1");
  eng::GameServices::Current().SignOut();
  // Raised after the platform call returns; if that call throws, no logout is announced.
  EventManager::Notify(EventNames::LoginGame::GoogleLogout);
  eng::Log::Info("SignOut===2");
}

void ThirdPlatformLogin::OnGameNotRun(const eng::GameServicesInvitation& /*invitation*/, bool /*shouldAutoAccept*/) {
  throw std::logic_error("not implemented");
}

void ThirdPlatformLogin::OnGameNotRun2(const eng::GameServicesMatch& /*match*/, bool /*shouldAutoLaunch*/) {
  throw std::logic_error("not implemented");
}

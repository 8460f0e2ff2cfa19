#include "core/SDKReceiver.h"

#include "core/Main.h"
#include "platform/application.h"

void SDKReceiver::SDK_OnSocialLogout() {
  Main::StartGame();
  Main::switchAccount = true;
}

bool SDKReceiver::Invoke(const std::string& method) {
  if (method == "SDK_OnSocialLogout") {
    SDK_OnSocialLogout();
    return true;
  }
  return false;
}

std::string DeviceInfo::PersistentDataPath() { return eng::Application::PersistentDataPath(); }

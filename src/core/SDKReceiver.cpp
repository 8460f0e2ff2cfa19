/*
 * Matches the plug-in's method name exactly, case included, and runs the logout restart for the
 * one known name; other names change nothing.
 */
#include "core/SDKReceiver.h"

#include "core/Main.h"
#include "core/Registration.h"
#include "platform/application.h"

MF_COMPONENT(SDKReceiver);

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

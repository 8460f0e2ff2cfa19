/*
 * Prepares global state in two stages. Awake keeps the object across scene loads, seeds the random
 * generator, reads the configuration and sets the time scale and game state; Start then applies
 * the sleep setting and opens the first screen.
 */
#include "core/Starter.h"

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/SDKSender.h"
#include "core/ScreenManager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/services/analytics.h"

MF_COMPONENT(Starter);

void Starter::Awake() {
  eng::DontDestroyOnLoad(GetObject());
  eng::Random::InitState(eng::Application::TickCount());
  GameDefine::ReadConfigFile();
  eng::Time::SetTimeScale(GameDefine::GameSpeed);
  Globals::GameState = static_cast<int32_t>(EGameState::Init);
}

void Starter::Start() {
  eng::Application::SetSleepTimeout(GameDefine::Setting_KeepBirght() ? eng::Application::kNeverSleep
                                                                     : eng::Application::kSystemSetting);
  PlayStartMovie();
  // Asked once so the service has it ready; the login asks again.
  (void)SDKSender::GetDeviceId();
}

void Starter::PlayStartMovie() {
  // With no manager installed the screen is skipped, and Get() logs the reason.
  if (IScreenManager* screens = IScreenManager::Get()) screens->OpenScreen("UI_Start");
}

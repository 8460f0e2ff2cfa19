#pragma once
// The start screen: version, update check, table loading, terms, and the
// login start (device identifier or platform sign-in) up to the map hand-over.
#include <array>
#include <memory>
#include <string>

#include "core/ISubscriber.h"
#include "platform/routine.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
}  // namespace eng::ui

class UI_Start : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Start";
  void InitializeUI() override;
  void OnDestroy() override;

  // Click handler of Start.
  void EnterGame(eng::Object* go);
  // Connects to the login server and waits for the end of the login.
  void EnterGame();
  // Click handler of the game-services sign-in button.
  void ClickGameCenter(eng::Object* go);
  // The same rule for the social-network sign-in; no control is wired to it.
  void ClickFB(eng::Object* go);
  // "LoginGame.GoogleLogn ": (int32 success, string account id, int32 platform type).
  void OnThirdPlatformLogin(const EventArgs& args);
  // "LoginGame.HasMapData": hands over to the map screen.
  void FadeInMain(const EventArgs& parms);
  // Runs once the update check is over.
  void AfterCheckVerison();

  void ShowStartButton(bool show);
  void SetVersion();
  void SetFrLoading();
  // The first three numbers joined by ".".
  static std::string StrVersion(const std::array<int32_t, 4>& version);

  eng::Object* BT_EnterGame = nullptr;
  eng::Object* BT_FB = nullptr;
  eng::ui::UILabel* LB_Version = nullptr;
  std::shared_ptr<ISubscriber> sb_OnThirdPlatformLogin;
  std::shared_ptr<ISubscriber> IGetMapdata;

 private:
  eng::Routine CloseStart();
  // Drops both subscriptions.
  void Unsubscribe();
  bool closing_ = false;
};

#pragma once
// The start screen: version, update check, table loading, terms, and the
// login start (device identifier or platform sign-in) up to the map hand-over.
#include <array>
#include <cstdint>
#include <string>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class TweenAlpha;
class UILabel;
class UISprite;
}  // namespace eng::ui

class UI_Start : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Start";
  void InitializeUI() override;

  // Click handler of Start.
  void ClickStart();
  // Connects to the login server and waits for the end of the login.
  void EnterGame();
  // Click handler of the game-services sign-in button.
  void ClickGameCenter();
  // The same rule for the social-network sign-in; no control is wired to it.
  void ClickFB();
  // "LoginGame.GoogleLogn ": the platform's sign-in report.
  void OnSignIn(int32_t ok, const std::string& account, int32_t platform);
  // The same report boxed (int32 success, string account id, int32 platform
  // type); a malformed one counts as a failed sign-in.
  void OnThirdPlatformLogin(const EventArgs& args);
  // "LoginGame.HasMapData": hands over to the map screen.
  void FadeInMain();
  // Runs once the update check is over.
  void AfterCheckVerison();
  // Loads what the login and the map's first frame read (tables, templates),
  // in the frame the update check ends, before Start takes a tap.
  static void WarmTheMap();

  void ShowStartButton(bool show);
  void SetVersion();
  void SetFrLoading();
  // The first three numbers joined by ".".
  static std::string StrVersion(const std::array<int32_t, 4>& version);

  eng::Object* BT_EnterGame = nullptr;
  eng::Object* BT_FB = nullptr;
  eng::ui::UILabel* LB_Version = nullptr;
  // The logo, and the two fades that play at the hand-over.
  eng::ui::UISprite* FR_Loading = nullptr;
  eng::ui::TweenAlpha* LoadingFade = nullptr;
  eng::Object* Show = nullptr;
  eng::ui::TweenAlpha* MaskFade = nullptr;
  Subscription signIn;
  Subscription mapData;

 private:
  eng::Routine CloseStart();
  bool closing_ = false;
};

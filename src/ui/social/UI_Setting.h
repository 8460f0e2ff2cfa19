#pragma once
// The settings screen: volumes and mutes, keeping the screen awake, binding
// the account to the platform sign-in or switching it, giving up, the story
// movie, the store button and the push settings. Setters change the
// settings in memory; the file is written on close and by the account steps.
#include <cstdint>
#include <string>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UISlider;
class UIToggle;
class UILabel;
}  // namespace eng::ui

class SPUI_Setting : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  eng::ui::UISlider* SL_Sound = nullptr;
  eng::ui::UISlider* SL_Music = nullptr;
  eng::ui::UIToggle* TG_Music = nullptr;
  eng::ui::UIToggle* TG_Sound = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Delete = nullptr;
  eng::Object* BT_Store = nullptr;
  eng::Object* BT_Push = nullptr;
  eng::Object* BT_PlayMoive = nullptr;
  eng::Object* BT_KeepBright = nullptr;
  eng::Object* BT_Link = nullptr;
  eng::Object* BT_Linked = nullptr;
  eng::Object* BT_Switch = nullptr;
  eng::ui::UILabel* LB_Name = nullptr;
  eng::ui::UILabel* LB_Code = nullptr;
  eng::ui::UILabel* LB_Birth = nullptr;
  eng::Object* Mask = nullptr;
};

class UI_Setting : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Setting";
  enum class Month : int32_t { JAN = 1, FEB, MAR, APR, MAY, JUN, JUL, AUG, SEPT, OCT, NOV, DEC };
  // Where the store button leads in builds without gift codes, by publisher.
  static constexpr const char* kStoreLinkSC = "https://store.marrowfall.example/sc";
  static constexpr const char* kStoreLink = "https://store.marrowfall.example/";

  void InitializeUI() override;
  // "5 SEPT 2017": the start date in local time.
  static std::string BirthText(int64_t startGameDate);
  // Ends the subscriptions, writes the settings file and shows the map again.
  void ClickClose();
  void ClickDelete();
  void BTStore();
  void BTPush();
  void BTPlayMoive();
  void BTKeepBright();
  void ClickLink();
  void ClickSwitch();
  void MusicMute();
  void SoundMute();
  void MusicVal();
  void SoundVal();
  // The platform sign-in's report (success flag, user id, platform type).
  void OnThirdPlatformLogin(int32_t ok, const std::string& uid, int32_t platform);
  void OnThirdPlatformLogout();
  // The server's answer to the binding; 0 is bound.
  void BlindBack(uint8_t result);
  // Link or linked, by how the last login went.
  void InitUI();

  SPUI_Setting* spui = nullptr;
  Subscription sb_bindAccount, sb_thirdPlatformLogout, sb_thirdPlatformLogin;
  // While set, the controls are being set from the settings: their change events change nothing.
  bool FistSet = false;

 private:
  // The give-up box's confirmation: the mask, then the game-over screen.
  void ConfirmGiveUp(eng::Object* sender);
  void SetBTBright();
  void SetSoundBTS();
  eng::Routine ClearFirstSet();
};

#pragma once
// The message layer: toasts, the tip box, the click mask, the transparent
// click blocker, the flash effect and the shutdown countdown. Open for the
// whole run.
#include <memory>
#include <string>

#include "core/EventManager.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class TweenScale;
class UIGrid;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace eng::ui

class SPUI_Message : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  // A toast that goes away by itself 2.5 s later.
  void ShowMessageLabel(const std::string& label);
  void ShowMessageLabel2(const std::string& label);
  // The tip box with `str` at world position `pos`, drawn at panel `depth` (0: as it is).
  void SetTipC(const std::string& str, eng::Vec3 pos, int32_t depth);
  void HideTip();

  eng::Object* messageLabel_pfb = nullptr;
  eng::Object* messageLabel2_pfb = nullptr;
  eng::Object* Tip = nullptr;
  eng::ui::UISprite* SP_Tip = nullptr;
  eng::ui::UILabel* LB_Tip = nullptr;
  eng::Object* Mask = nullptr;
  // The transparent blocker over everything.
  eng::Object* MaskTrans = nullptr;
  // The flash template.
  eng::Object* Light = nullptr;
  bool CloseMaskByHand = false;

 private:
  void ShowToast(eng::Object* pfb, const std::string& label);
};

class UI_Message : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Message";
  void InitializeUI() override;

  void ShowMask(bool show);
  bool CloseMaskByHand() const { return spui ? spui->CloseMaskByHand : false; }
  void CloseMaskByHand(bool v) {
    if (spui) spui->CloseMaskByHand = v;
  }
  // Flash at the target widget; the click mask goes 0.67 s later.
  void CreatLightPoint(eng::ui::UIWidget* target);
  // Shows (false) or hides (true) the transparent full-screen blocker.
  void SetClickBlocker(bool can);
  bool ClickBlocked() const;

  SPUI_Message* spui = nullptr;
  Subscription willLogout;
  eng::Weak<eng::Object> lightPfb;
  eng::RoutineHandle countLogout;

 private:
  void WellLogout(int32_t restTime);
  eng::Routine CountLogout(int32_t restTime);
  eng::Routine HideMask();
};

class SPUI_MessageBox : public SPUI_Panel {
 public:
  using DeleteUI = std::function<void()>;
  using ClickHandler = std::function<void(eng::Object*)>;

  void InitializeSPUI() override;
  void ShowMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge);
  void ShowMessageBox(ClickHandler fbtEvt, const std::string& fbtLb, ClickHandler secbtEvt, const std::string& secbtLb,
                      const std::string& messge);
  void ShowMessageBoxNOClose(ClickHandler fbtEvt, const std::string& fbtLb, const std::string& messge);
  // Only the close button; returned so the caller adds its own handler.
  eng::Object* ShowMessageBox(const std::string& messge);
  void CloseMessagebox();

  eng::Object* FR_MessageBox = nullptr;
  eng::ui::TweenScale* PopIn = nullptr;
  eng::ui::UILabel* Label = nullptr;
  // The row of buttons and the hidden button its copies are made from.
  eng::ui::UIGrid* Buttons = nullptr;
  eng::Object* BT_PFB = nullptr;
  eng::Object* BT_ClosePfb = nullptr;
  // The two skins' backgrounds.
  eng::Object* SP_BG = nullptr;
  eng::Object* SP_BG2 = nullptr;
  DeleteUI CloseMB;
  eng::Weak<eng::Object> tempClose;
  std::vector<eng::Weak<eng::Object>> buttonlist;

 private:
  // Pop-in, message, frame shown, previous buttons gone.
  void Common(const std::string& messge);
  void PlayPopIn();
  void DestroyButtons();
  eng::Object* CreatBt(const std::string& label, ClickHandler btclick, bool closes = true);
  void Layout(bool twoButtons);
};

class UI_MessageBox : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_MessageBox";
  void InitializeUI() override;
  // 0: background SP_BG; anything else: SP_BG2. The same skin again changes nothing.
  void SetSkin(int sk);

  SPUI_MessageBox* spui = nullptr;
  int skin = -1;
};

// The waiting overlay: a dark mask and three stepping dots, drawn only after
// a delay. UIManager drives it, and the platform sign-in through its hook.
class UI_WaiteLoading : public UI_Logic, public IWaitingOverlay {
 public:
  static constexpr const char* ClassName = "UI_WaiteLoading";
  void InitializeUI() override;
  // Hides the mask and dots and draws them `time` seconds later.
  void ShowLoading(float time) override;

  eng::Object* obj1 = nullptr;
  eng::Object* obj2 = nullptr;
  eng::Object* obj3 = nullptr;
  eng::RoutineHandle routine;

 private:
  eng::Routine DOO(float time);
  eng::Object* maskBlack_ = nullptr;
  eng::Object* root_ = nullptr;
};

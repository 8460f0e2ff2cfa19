#pragma once
// The view of the fight display: writes numbers into labels, tints and
// enables buttons, moves markers, slides the hero chooser, runs the backpack
// flash and the helicopter countdown, and owns the two-button box. It decides
// nothing about the fight.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UIHeroHead.h"

namespace eng::ui {
class UILabel;
class UIProgressBar;
class UISprite;
class UIToggle;
}  // namespace eng::ui
class FloatText;

class SPUI_Fight : public SPUI_Panel {
 public:
  using ClickHandler = std::function<void(eng::Object*)>;

  void InitializeSPUI() override;

  // --- Operations the display logic calls -----------------------------------
  void SetBattleProgress(float progress);
  void SetResInfo(int32_t oil, int64_t money, int32_t food, int32_t bullets);
  void SetBullets(int32_t count);
  void SetKillNum(int32_t num);
  void ShowRecord(int32_t score, bool isNew);
  void SetRageProgress(const std::string& restTime, float val);
  void PreRage(bool show);
  void SetRedScreen(bool show);
  void ShowMessageBox(ClickHandler fbtEvt, ClickHandler sbtEvt, const std::string& messge);
  void HideMessageBox();
  void HIghtLightSelected(int32_t index);
  void SetBombCount(int32_t num);
  void ShowSingleBomb(bool show, int32_t count);
  void ShowBackPack();
  // Fills the hero chooser; mercenary id -> entry.
  std::map<int32_t, eng::Object*> SetHeroList(std::vector<UIHeroHead> infos);
  void ShowSecectMercenary(bool show);
  // Runs `cb` each time the chooser's slide ends.
  void OnTweenOver(std::function<void()> cb);
  void SetHeliTag(float val);
  void UpdateOilVal(float val);
  void SetButtonState(int32_t state, float restTime);
  void ShowAuto(bool show, bool canAuto, int32_t minLevel);

  // --- Widgets ---------------------------------------------------------------------
  eng::Object* Mask = nullptr;
  eng::Object* BT_Escape = nullptr;
  eng::Object* BT_SettingOK = nullptr;
  eng::Object* BT_SetFormation = nullptr;
  eng::ui::UISprite* BT_Package = nullptr;
  eng::Object* BT_SignalBomb = nullptr;
  FloatText* fText = nullptr;
  eng::Object* FR_MessageBoxTwo = nullptr;
  eng::Object* FR_Helicopter = nullptr;
  eng::ui::UIProgressBar* PB_HeliOil = nullptr;
  eng::ui::UILabel* LB_HeliTime = nullptr;
  eng::Object* BT_Heli = nullptr;
  eng::Object* Heli_Arr_G = nullptr;
  eng::Object* Heli_Arr_Y = nullptr;
  eng::Object* Pointer = nullptr;
  eng::Object* Pointer_EFT = nullptr;
  eng::Object* Pointer_B = nullptr;
  eng::ui::UIToggle* TG_HeliAuto = nullptr;
  eng::Object* BT_Formation1 = nullptr;
  eng::Object* BT_Formation2 = nullptr;
  eng::Object* BT_Formation3 = nullptr;
  eng::ui::UILabel* LB_KillNum = nullptr;
  eng::Object* BT_MoneyAdd = nullptr;
  eng::Object* BT_BulletsAdd = nullptr;
  eng::Object* BT_FoodAdd = nullptr;
  eng::ui::UILabel* LB_RageTime = nullptr;
  eng::ui::UISprite* PB_Rage = nullptr;
  eng::ui::UILabel* LB_Record_Score_W = nullptr;
  eng::ui::UILabel* LB_Record_Score_Y = nullptr;

  // --- State -------------------------------------------------------------------------
  float targetAlpha = -1;          // backpack flash target; -1: none running
  eng::Object* lastChoosed = nullptr;
  int32_t lastBulletsCount = 10000;
  std::map<int32_t, eng::Object*> list;  // the chooser's entries
  bool isRed = false;
  ClickHandler OKToDo, CancelToDo;
  // (fight view: further members here)
};

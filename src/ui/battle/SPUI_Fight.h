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

#include "platform/color.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UIHeroHead.h"

namespace eng::ui {
class BoxCollider;
class TweenAlpha;
class TweenPosition;
class UIGrid;
class UILabel;
class UIProgressBar;
class UIScrollView;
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
  eng::RoutineHandle routine;  // the helicopter countdown
  bool newed = false;          // the score shows in the yellow (new record) label
  bool init = false;           // the score labels have been set up

  // Text shown when the locked automatic-attack toggle is tapped.
  static constexpr int32_t kTextAutoLocked = 1002709;
  // Rage bar tint while no rage is announced.
  static eng::Color RageIdleTint() { return eng::Color::FromBytes(6, 142, 103, 255); }
  // Chooser slide: local positions off screen and on screen.
  static constexpr eng::Vec3 kChooserHidden{0, -450, 0};
  static constexpr eng::Vec3 kChooserShown{0, -252, 0};
  // Fuel bar marks: x, and the bar's bottom and height in its local units.
  static constexpr float kFlagX = 18, kFlagBottom = -33, kFlagSpan = 108;

  // Widgets found once with the others. moneyPoint ("Anchor_Center/GD/TA_Money/moneyPoint")
  // is the marker the logic hands to each drop flight.
  eng::Object* moneyPoint = nullptr;
  eng::ui::UIProgressBar* PB_Battle = nullptr;
  eng::ui::UILabel* LB_Oil = nullptr;
  eng::ui::UILabel* LB_Money = nullptr;
  eng::ui::UILabel* LB_Food = nullptr;
  eng::ui::UILabel* LB_Bullets = nullptr;
  eng::Object* FR_ChooseM = nullptr;
  eng::ui::TweenPosition* TP_ChooseM = nullptr;
  eng::ui::UIScrollView* SV_Hero = nullptr;
  eng::ui::UIGrid* GD_Hero = nullptr;
  eng::Object* HeroItem = nullptr;  // the chooser's inactive entry template
  eng::Object* Heli_Flag = nullptr;
  eng::Object* Heli_Flag2 = nullptr;
  eng::Object* TG_Mask = nullptr;
  eng::ui::TweenAlpha* TA_Rage = nullptr;
  eng::ui::UILabel* LB_MessageBox = nullptr;
  eng::Object* BT_MessageOK = nullptr;
  eng::Object* BT_MessageCancel = nullptr;

 private:
  eng::Routine BackPackFlash();
  eng::Routine HeliCountDown(float restTime);
  void ClickMessageOK(eng::Object* sender);
  void ClickMessageCancel(eng::Object* sender);
  void ClickAutoMask(eng::Object* sender);
  // Tap area of an object on or off, tint untouched.
  static void SetTouch(eng::Object* obj, bool on);
  // The formation button `index` (0..2), or null.
  eng::Object* FormationButton(int32_t index) const;

  eng::RoutineHandle flash_;  // the backpack flash
};

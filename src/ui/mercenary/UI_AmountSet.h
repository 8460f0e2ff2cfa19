#pragma once
// The amount dialog in digging mode: a slider of whole steps with what they
// cost and dig, confirmed or cancelled. It closes when the dig is accepted
// ("Amount.Close" with kind 3).
#include <cstdint>

#include "core/EventManager.h"
#include "ui/battle/OilWellHooks.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UISlider;
}  // namespace eng::ui

class SPUI_AmountSet : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  // The chosen steps and what they cost.
  void ShowDig(int32_t steps, int32_t food, int32_t minutes, int32_t depth);

  eng::ui::UISlider* SL_Amount = nullptr;
  eng::ui::UILabel* LB_Num = nullptr;
  eng::ui::UILabel* LB_Info = nullptr;
  eng::Object* BT_OK = nullptr;
  eng::Object* BT_Close = nullptr;
};

class UI_AmountSet : public UI_Logic, public IDigPicker {
 public:
  static constexpr const char* ClassName = "UI_AmountSet";
  static constexpr int32_t kDigKind = 3;

  void InitializeUI() override;
  void ShowDigInfo(int32_t min, int32_t max, int32_t unit, int32_t maxFood, int32_t foodPerUnit, int32_t timePerUnit,
                   int32_t depthPerUnit) override;
  // Drive mode (the people screen): 0..max people, each eating `salePrice`
  // a day, of a daily cost `allFoodCostBefore` now; confirm sends the drive.
  void ShowDriveInfo(int32_t min, int32_t max, int32_t unit, int32_t salePrice, int32_t allFoodCostBefore);
  // The steps the slider stands on.
  int32_t Steps() const;
  void SetSteps(int32_t n);
  void OnSlider();
  void ClickOK();
  void ClickClose();
  void OnAmountClose(int32_t kind);

  SPUI_AmountSet* spui = nullptr;
  int32_t minV = 0, maxV = 0, unitV = 1, foodV = 0, foodPer = 0, timePer = 0, depthPer = 100;
  Subscription sbClose;
  bool driveMode = false;
  int32_t _eachPeopleFood = 0, _beforeAllPeopleFood = 0;
};

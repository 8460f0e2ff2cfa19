#pragma once
// The amount picker: a whole amount chosen with a slider and two arrows, in
// one of three modes, each with its own frame of labels and its own request:
//   sale   (the backpack's sell button)  -> request 5, the item and amount
//   dig    (the oil-well screen)         -> request 30, amount x 100 metres
//   drive  (the people screen)           -> request 23, the people to drive
// Open it with UIManager::AddUI<UI_AmountSet>(callback) and call one show
// operation in the callback, e.g.
//     ui->AddUI<UI_AmountSet>([=](UI_AmountSet* p) { p->ShowDriveInfo(0, idle, 1, perPerson, dailyCost); });
// `unit` is taken for the callers' sake and has no effect: the amount moves
// by one. The dialog stays open after a confirm; it closes on the reply
// of its own mode ("Amount.Close": 1 drive, 2 sale, 3 dig) or on its close button, then
// refreshes the screen it serves (the backpack after a sale; the people
// screen and its civilians after a drive with an amount above 0).
#include <cstdint>
#include <string>

#include "core/EventManager.h"
#include "ui/battle/OilWellHooks.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UILabel;
class UISlider;
class UISprite;
}  // namespace eng::ui

class SPUI_AmountSet : public SPUI_Panel {
 public:
  enum class EAmountType : int32_t { ItemSale = 0, DigOil = 1, DrivePeople = 2 };

  void InitializeSPUI() override;
  // Mode, bounds and slider steps (max - min + 1); shows only the mode's frame.
  void SetMode(EAmountType type, int32_t min, int32_t max);
  void SetSaleInfo(int32_t salePrice, const std::string& desc, const std::string& icon);
  void SetDriveInfo(int32_t eachPeopleFood, int32_t allFoodCostBefore);
  void SetDigInfo(int32_t maxFood, int32_t foodPerUnit, int32_t timePerUnitMinutes, int32_t depthPerUnit);
  // One less / one more, within the bounds.
  void ClickLeft();
  void ClickRight();
  // The slider moved: the amount follows it unless an arrow set it.
  void OnSliderChange();
  // Writes the amount labels of the current mode.
  void RefreshLabels();

  EAmountType currentType = EAmountType::ItemSale;
  int32_t _minNum = 0;
  int32_t _maxNum = 0;
  int32_t _currentAmount = 0;
  int32_t _salePrice = 0;
  int32_t _eachPeopleFood = 0;
  int32_t _beforeAllPeopleFood = 0;
  int32_t _digMaxFood = 0;
  int32_t _digFoodPerUnit = 0;
  int32_t _digTimePerUnit = 0;  // seconds
  int32_t _digDepthPerUnit = 0;
  bool movedByArror = false;

  eng::Object* FR_Sale = nullptr;
  eng::ui::UILabel* LB_SalePrice = nullptr;
  eng::ui::UILabel* LB_SaleDes = nullptr;
  eng::ui::UILabel* LB_SaleCount = nullptr;
  eng::ui::UILabel* LB_SaleMoney = nullptr;
  eng::ui::UISprite* SP_SaleIcon = nullptr;
  eng::Object* FR_Dig = nullptr;
  eng::ui::UILabel* LB_DigDepth = nullptr;
  eng::ui::UILabel* LB_DigTime = nullptr;
  eng::ui::UILabel* LB_DigFood = nullptr;
  eng::Object* FR_Drive = nullptr;
  eng::ui::UILabel* LB_PeopleCount = nullptr;
  eng::ui::UILabel* LB_PeopleFood = nullptr;
  eng::ui::UILabel* LB_PeopleFoodBefore = nullptr;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_OK = nullptr;
  eng::Object* BT_Left = nullptr;
  eng::Object* BT_Right = nullptr;
  eng::ui::UISlider* SL = nullptr;
};

class UI_AmountSet : public UI_Logic, public IDigPicker {
 public:
  static constexpr const char* ClassName = "UI_AmountSet";
  using EAmountType = SPUI_AmountSet::EAmountType;
  // What "Amount.Close" carries: the reply that arrived.
  static constexpr int32_t kDriveReply = 1, kSaleReply = 2, kDigReply = 3;

  void InitializeUI() override;

  // ---- Openers (one per mode) ----
  // Selling up to `max` of the bag entry `id` at `salePrice` money each.
  void ShowSaleInfo(int32_t min, int32_t max, int32_t unit, int32_t salePrice, const std::string& desc,
                    const std::string& icon, int32_t id);
  // Driving up to `max` people away; `salePrice` is one person's daily food,
  // `allFoodCostBefore` the daily food cost now.
  void ShowDriveInfo(int32_t min, int32_t max, int32_t unit, int32_t salePrice, int32_t allFoodCostBefore);
  // Digging up to `max` units, each costing `foodPerUnit` food and
  // `timePerUnit` minutes and reaching `depthPerUnit` metres deeper.
  void ShowDigInfo(int32_t min, int32_t max, int32_t unit, int32_t maxFood, int32_t foodPerUnit, int32_t timePerUnit,
                   int32_t depthPerUnit) override;

  // ---- Handlers ----
  void ClickOk();
  // The close button, and the close steps.
  void ClickClose();
  // "Amount.Close": the reply of this dialog's mode plays its sound, then
  // the close steps.
  void OnReply(int32_t kind);
  static int32_t ReplyOf(EAmountType mode);

  int32_t Amount() const { return spui ? spui->_currentAmount : 0; }

  SPUI_AmountSet* spui = nullptr;
  Subscription subDrivePeople;
  int32_t _id = 0;
  int32_t _foodPerUnit = 0;
  bool reallyDrive = false;
};

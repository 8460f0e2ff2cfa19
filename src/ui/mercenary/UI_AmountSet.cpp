/*
 * Turns slider moves and arrow clicks into one whole amount, shows what it costs or yields, and
 * sends it as a request when confirmed. Each show operation sets the mode and bounds first, then
 * the unit figures, then draws the labels, because the labels are worked out from both. The view
 * owns the amount; the controller reads it at confirm time and keeps just the item id, the food
 * per unit and whether a drive was confirmed. A reply that matches the mode ends in the same close
 * steps as the close button.
 */
#include "ui/mercenary/UI_AmountSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/SoundManager.h"
#include "core/TextFormat.h"
#include "platform/ui/ui.h"
#include "state/HelpUtil.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_Backpack.h"
#include "ui/mercenary/UI_People.h"

MF_COMPONENT(SPUI_AmountSet);
MF_SCREEN(UI_AmountSet);

namespace {
// The dig request always asks for whole layers of this many metres.
constexpr int32_t kMetresPerUnit = 100;
// "Dig depth: {0}M" and "Dig time: {0}:{1}:{2}".
constexpr int32_t kTextDigDepth = 1001010;
constexpr int32_t kTextDigTime = 1001011;
// The sale request carries its amount in 16 bits.
constexpr int32_t kMaxSaleAmount = std::numeric_limits<uint16_t>::max();

void Write(eng::ui::UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}
void Show(eng::Object* o, bool show) {
  if (o) o->SetActive(show);
}
// Multiplies in 64 bits and then clamps, so 50,000 x 50,000 yields 2,147,483,647 instead of
// overflowing.
int32_t Times(int32_t a, int32_t b) { return numtext::ClampToInt32(int64_t{a} * b); }
std::string Highlighted(int32_t n) { return SPUI_Color::YellowNum.ColorStr(std::to_string(n)); }
}  // namespace

// ---- SPUI_AmountSet ----

void SPUI_AmountSet::InitializeSPUI() {
  FR_Sale = Node("Anchor_Center/FR_Sale");
  // Labels called LB_Count exist under all three frames, so each lookup names its frame as the
  // parent.
  LB_SalePrice = Widget<eng::ui::UILabel>("LB_Price", FR_Sale);
  LB_SaleDes = Widget<eng::ui::UILabel>("LB_Des", FR_Sale);
  LB_SaleCount = Widget<eng::ui::UILabel>("LB_Count", FR_Sale);
  LB_SaleMoney = Widget<eng::ui::UILabel>("LB_Money", FR_Sale);
  SP_SaleIcon = Widget<eng::ui::UISprite>("SP_Icon", FR_Sale);
  FR_Dig = Node("Anchor_Center/FR_Dig");
  LB_DigDepth = Widget<eng::ui::UILabel>("LB_Depth", FR_Dig);
  LB_DigTime = Widget<eng::ui::UILabel>("LB_Time", FR_Dig);
  LB_DigFood = Widget<eng::ui::UILabel>("LB_Count", FR_Dig);
  FR_Drive = Node("Anchor_Center/FR_Drive");
  LB_PeopleCount = Widget<eng::ui::UILabel>("LB_Count", FR_Drive);
  LB_PeopleFood = Widget<eng::ui::UILabel>("LB_Food", FR_Drive);
  LB_PeopleFoodBefore = Widget<eng::ui::UILabel>("LB_FoodBefrore", FR_Drive);
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_OK = Node("Anchor_Center/BT_OK");
  BT_Left = Node("Anchor_Center/BT_Left");
  BT_Right = Node("Anchor_Center/BT_Right");
  SL = Widget<eng::ui::UISlider>("Anchor_Center/Slider");
  OnClick(BT_Left, &SPUI_AmountSet::ClickLeft);
  OnClick(BT_Right, &SPUI_AmountSet::ClickRight);
  if (SL) {
    SL->onChange.Add(eng::WeakBind(this, &SPUI_AmountSet::OnSliderChange));
    SL->SetValueSilently(0);
  }
}

// Leaves 0 <= _minNum <= _maxNum whatever is passed: a negative minimum becomes 0 and a maximum
// below the minimum is raised to it. The amount restarts at the minimum, and an arrow flag left
// from earlier use is dropped.
void SPUI_AmountSet::SetMode(EAmountType type, int32_t min, int32_t max) {
  currentType = type;
  _minNum = std::max(min, 0);
  _maxNum = std::max(max, _minNum);
  _currentAmount = _minNum;
  movedByArror = false;
  if (SL) {
    // One step per whole amount, both ends included: 0 to 10 gives 11 steps. The 64-bit sum
    // matters for 0 to the largest int32, where adding 1 would overflow.
    SL->numberOfSteps = numtext::ClampToInt32(int64_t{_maxNum} - _minNum + 1);
    SL->SetValueSilently(0);
  }
  Show(FR_Sale, type == EAmountType::ItemSale);
  Show(FR_Dig, type == EAmountType::DigOil);
  Show(FR_Drive, type == EAmountType::DrivePeople);
}

void SPUI_AmountSet::SetSaleInfo(int32_t salePrice, const std::string& desc, const std::string& icon) {
  _salePrice = salePrice;
  Write(LB_SalePrice, std::to_string(salePrice));
  Write(LB_SaleDes, desc);
  if (SP_SaleIcon) SP_SaleIcon->SetSpriteName(icon);
}

void SPUI_AmountSet::SetDriveInfo(int32_t eachPeopleFood, int32_t allFoodCostBefore) {
  _eachPeopleFood = eachPeopleFood;
  _beforeAllPeopleFood = allFoodCostBefore;
  Write(LB_PeopleFoodBefore, std::to_string(allFoodCostBefore));
}

void SPUI_AmountSet::SetDigInfo(int32_t maxFood, int32_t foodPerUnit, int32_t timePerUnitMinutes,
                                int32_t depthPerUnit) {
  _digMaxFood = maxFood;
  _digFoodPerUnit = foodPerUnit;
  // Minutes come in and seconds are kept, so 2 minutes per unit is stored as 120.
  _digTimePerUnit = Times(timePerUnitMinutes, 60);
  _digDepthPerUnit = depthPerUnit;
}

// The flag is raised before the slider is moved, because SetValue can run OnSliderChange at once.
// That call then keeps the exact amount set here and clears the flag, so the direct call at the
// end is skipped.
void SPUI_AmountSet::ClickLeft() {
  if (_currentAmount > _minNum) {
    --_currentAmount;
    movedByArror = true;
  }
  // The test on _maxNum prevents a division by zero when there is nothing to choose.
  if (_maxNum >= 1 && SL) SL->SetValue(static_cast<float>(static_cast<double>(_currentAmount) / _maxNum));
  // The slider raises no change when it already stands there (at a bound,
  // or between snapped steps): the labels are still owed.
  if (movedByArror) OnSliderChange();
}

void SPUI_AmountSet::ClickRight() {
  if (_currentAmount < _maxNum) {
    ++_currentAmount;
    movedByArror = true;
  }
  if (_maxNum >= 1 && SL) SL->SetValue(static_cast<float>(static_cast<double>(_currentAmount) / _maxNum));
  if (movedByArror) OnSliderChange();
}

// With the flag set the amount is already right and is left alone; otherwise it is worked out from
// the slider position.
void SPUI_AmountSet::OnSliderChange() {
  if (movedByArror) {
    movedByArror = false;
  } else if (SL) {
    // The slider snaps to the steps; the small margin keeps a step whose
    // float lies a hair below it from truncating to the one before.
    const double range = static_cast<double>(_maxNum) - _minNum;
    // With bounds 0 and 10, a slider at 0.7 holds about 0.69999999 as a float, which gives
    // 6.9999999 and would floor to 6; the margin makes it 7.
    const double at = std::floor(static_cast<double>(SL->value()) * range + 1e-3);
    _currentAmount =
        static_cast<int32_t>(std::clamp(_minNum + at, static_cast<double>(_minNum), static_cast<double>(_maxNum)));
  }
  RefreshLabels();
}

void SPUI_AmountSet::RefreshLabels() {
  const int32_t n = _currentAmount;
  switch (currentType) {
    case EAmountType::ItemSale:
      Write(LB_SaleCount, Highlighted(n) + "/" + std::to_string(_maxNum));
      Write(LB_SaleMoney, std::to_string(Times(n, _salePrice)));
      break;
    case EAmountType::DrivePeople:
      Write(LB_PeopleCount, Highlighted(n) + "/" + std::to_string(_maxNum));
      // Food cost left after the drive: 500 before, 3 people at 20 each, shows 440.
      Write(LB_PeopleFood,
              std::to_string(numtext::ClampToInt32(int64_t{_beforeAllPeopleFood} - int64_t{n} * _eachPeopleFood)));
      break;
    case EAmountType::DigOil:
      Write(LB_DigDepth, FormatText(Language::Instance.GetWord(kTextDigDepth),
                                      {std::to_string(Times(n, _digDepthPerUnit))}));
      Write(LB_DigTime, HelpUtil::FormatTime(Times(n, _digTimePerUnit), kTextDigTime));
      Write(LB_DigFood, Highlighted(Times(n, _digFoodPerUnit)) + "/" + std::to_string(_digMaxFood));
      break;
  }
}

// ---- UI_AmountSet ----

void UI_AmountSet::InitializeUI() {
  spui = View<SPUI_AmountSet>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_AmountSet::ClickClose);
    OnClick(spui->BT_OK, &UI_AmountSet::ClickOk);
  }
  // One subscription serves all three modes despite its name; OnReply sorts the replies by kind.
  subDrivePeople = EventManager::Subscribe(EventNames::Amount::Close, this, &UI_AmountSet::OnReply);
}

void UI_AmountSet::ShowSaleInfo(int32_t min, int32_t max, int32_t /*unit*/, int32_t salePrice,
                                const std::string& desc, const std::string& icon, int32_t id) {
  _id = id;
  if (!spui) return;
  // The cap keeps the later cast to 16 bits exact: from a stack of 70,000 at most 65,535 can be
  // picked, while an uncapped 70,000 would be sent as 4,464.
  spui->SetMode(EAmountType::ItemSale, std::min(min, kMaxSaleAmount), std::min(max, kMaxSaleAmount));
  spui->SetSaleInfo(salePrice, desc, icon);
  spui->RefreshLabels();
}

void UI_AmountSet::ShowDriveInfo(int32_t min, int32_t max, int32_t /*unit*/, int32_t salePrice,
                                 int32_t allFoodCostBefore) {
  if (!spui) return;
  spui->SetMode(EAmountType::DrivePeople, min, max);
  spui->SetDriveInfo(salePrice, allFoodCostBefore);
  spui->RefreshLabels();
}

void UI_AmountSet::ShowDigInfo(int32_t min, int32_t max, int32_t /*unit*/, int32_t maxFood, int32_t foodPerUnit,
                               int32_t timePerUnit, int32_t depthPerUnit) {
  // Kept here as well as in the view, because ClickOk checks the food with it.
  _foodPerUnit = foodPerUnit;
  if (!spui) return;
  // No more units than a 32-bit depth of units x 100 metres can ask for.
  constexpr int32_t kMaxUnits = std::numeric_limits<int32_t>::max() / kMetresPerUnit;
  // The cap works out at 21,474,836 units, and 100 times that still fits in 32 bits.
  spui->SetMode(EAmountType::DigOil, std::min(min, kMaxUnits), std::min(max, kMaxUnits));
  spui->SetDigInfo(maxFood, foodPerUnit, timePerUnit, depthPerUnit);
  spui->RefreshLabels();
}

// Mode numbers and reply numbers differ (DigOil is mode 1 but reply 3), so the two must be
// compared through this mapping.
int32_t UI_AmountSet::ReplyOf(EAmountType mode) {
  switch (mode) {
    case EAmountType::DrivePeople: return kDriveReply;
    case EAmountType::ItemSale: return kSaleReply;
    case EAmountType::DigOil: return kDigReply;
  }
  return 0;
}

void UI_AmountSet::ClickOk() {
  if (!spui) return;
  const int32_t n = spui->_currentAmount;
  switch (spui->currentType) {
    case EAmountType::DrivePeople:
      // Remembered for ClickClose, which runs later and refreshes the people screen only after a
      // confirmed amount above 0.
      reallyDrive = n > 0;
      if (n >= 1) NetSender::Instance()->OnDrivePeople(n);
      break;
    case EAmountType::DigOil:
      if (n < 1) return;
      // Having exactly enough passes: 4 units at 50 need 200, so 200 food is accepted and 199
      // shows the message. The product is taken in 64 bits so a large amount cannot wrap below the
      // stock.
      if (int64_t{n} * _foodPerUnit > PlayerData::Instance()->BasicData.Food()) {
        if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel("The food isn't enough");
        return;
      }
      NetSender::Instance()->OnDigOilWell(n * kMetresPerUnit);
      break;
    case EAmountType::ItemSale:
      // A box (negative bag id) is never sold.
      if (_id >= 1 && n >= 1) NetSender::Instance()->OnSaleItem(_id, static_cast<uint16_t>(n));
      break;
  }
}

void UI_AmountSet::ClickClose() {
  // Unsubscribing comes first, and the mode and drive flag are copied before Close, so the steps
  // after it work on locals alone.
  subDrivePeople.Reset();
  const EAmountType mode = spui ? spui->currentType : EAmountType::ItemSale;
  const bool drove = reallyDrive;
  Close();
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  switch (mode) {
    case EAmountType::DrivePeople:
      if (!drove) break;
      // The people screen redraws on its own notification, then its
      // civilians react to the drive.
      if (UI_People* people = ui->GetUI<UI_People>()) {
        EventManager::Notify(EventNames::People::FreshUI);
        people->BeDrive();
      }
      break;
    case EAmountType::ItemSale:
      // Runs on closing in sale mode whether or not anything was sold.
      if (UI_Backpack* backpack = ui->GetUI<UI_Backpack>()) backpack->RefreshCurrent();
      break;
    case EAmountType::DigOil:
      break;  // the oil-well screen follows its own notification
  }
}

void UI_AmountSet::OnReply(int32_t kind) {
  // A late reply of another mode (a drive answered after its dialog was
  // closed and a sale opened) is not this dialog's to close.
  if (!spui || kind != ReplyOf(spui->currentType)) return;
  if (SoundManager* sound = Globals::MSoundManager.Get()) {
    // The sound is started before ClickClose; a dig reply plays none here.
    if (kind == kDriveReply) sound->PlaySound("SoundDrive");
    if (kind == kSaleReply) sound->PlaySound("SoundPurchaseItems");
  }
  ClickClose();
}

#include "ui/mercenary/UI_AmountSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(SPUI_AmountSet);
MF_SCREEN(UI_AmountSet);

namespace {
constexpr int32_t kMetresPerStep = 100;
}

void SPUI_AmountSet::InitializeSPUI() {
  SL_Amount = Widget<eng::ui::UISlider>("Anchor_Center/SL_Amount");
  LB_Num = Widget<eng::ui::UILabel>("Anchor_Center/LB_Num");
  LB_Info = Widget<eng::ui::UILabel>("Anchor_Center/LB_Info");
  BT_OK = Node("Anchor_Center/BT_OK");
  BT_Close = Node("Anchor_Center/BT_Close");
}

void SPUI_AmountSet::ShowDig(int32_t steps, int32_t food, int32_t minutes, int32_t depth) {
  if (LB_Num) LB_Num->SetText(std::to_string(steps));
  if (LB_Info)
    LB_Info->SetText(std::to_string(food) + " / " + std::to_string(minutes) + "min / " + std::to_string(depth) + "M");
}

void UI_AmountSet::InitializeUI() {
  spui = View<SPUI_AmountSet>();
  if (spui) {
    OnClick(spui->BT_OK, &UI_AmountSet::ClickOK);
    OnClick(spui->BT_Close, &UI_AmountSet::ClickClose);
    if (spui->SL_Amount) spui->SL_Amount->onChange.Add(eng::WeakBind(this, &UI_AmountSet::OnSlider));
  }
  sbClose = EventManager::Subscribe(EventNames::Amount::Close, this, &UI_AmountSet::OnAmountClose);
}

void UI_AmountSet::ShowDigInfo(int32_t min, int32_t max, int32_t unit, int32_t maxFood, int32_t foodPerUnit,
                               int32_t timePerUnit, int32_t depthPerUnit) {
  // A request deeper than a 32-bit depth cannot be asked for.
  minV = std::clamp(min, 0, std::numeric_limits<int32_t>::max() / kMetresPerStep);
  maxV = std::clamp(max, minV, std::numeric_limits<int32_t>::max() / kMetresPerStep);
  unitV = std::max(unit, 1);
  foodV = maxFood;
  foodPer = foodPerUnit;
  timePer = timePerUnit;
  depthPer = depthPerUnit;
  SetSteps(minV);
}

void UI_AmountSet::ShowDriveInfo(int32_t min, int32_t max, int32_t unit, int32_t salePrice, int32_t allFoodCostBefore) {
  driveMode = true;
  minV = std::max(min, 0);
  maxV = std::max(max, minV);
  unitV = std::max(unit, 1);
  _eachPeopleFood = salePrice;
  _beforeAllPeopleFood = allFoodCostBefore;
  SetSteps(minV);
}

int32_t UI_AmountSet::Steps() const {
  if (!spui || !spui->SL_Amount || maxV <= minV) return minV;
  const float v = std::clamp(spui->SL_Amount->value(), 0.0f, 1.0f);
  const int32_t n = minV + static_cast<int32_t>(std::lround(v * static_cast<float>(maxV - minV) / unitV)) * unitV;
  return std::clamp(n, minV, maxV);
}

void UI_AmountSet::SetSteps(int32_t n) {
  n = std::clamp(n, minV, maxV);
  if (spui && spui->SL_Amount)
    spui->SL_Amount->SetValue(maxV > minV ? static_cast<float>(n - minV) / static_cast<float>(maxV - minV) : 0.0f);
  OnSlider();
}

void UI_AmountSet::OnSlider() {
  const int32_t n = Steps();
  const auto times = [n](int32_t per) { return numtext::ClampToInt32(int64_t{n} * per); };
  if (spui) spui->ShowDig(n, times(foodPer), times(timePer), times(depthPer));
}

void UI_AmountSet::ClickOK() {
  const int32_t n = Steps();
  if (n <= 0) return;
  if (driveMode) {
    NetSender::Instance()->OnDrivePeople(n);
    return;
  }
  if (PlayerData::Instance()->BasicData.Food() < static_cast<int64_t>(n) * foodPer) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel("The food isn't enough");
    return;
  }
  NetSender::Instance()->OnDigOilWell(n * kMetresPerStep);
}

void UI_AmountSet::ClickClose() { Close(); }

void UI_AmountSet::OnAmountClose(int32_t kind) {
  if (kind == kDigKind) Close();
}

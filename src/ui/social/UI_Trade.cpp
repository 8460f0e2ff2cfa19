#include "ui/social/UI_Trade.h"

#include <cmath>

#include "battle/FightHooks.h"
#include "config/CashTradeConfig.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_Trade);
MF_SCREEN(UI_Trade);

namespace {
// Tuning parameter of the base rate, by trade type.
int32_t RatePara(int32_t type) {
  switch (type) {
    case 1: return 1604;
    case 3: return 1602;
    case 4: return 1603;
    case 5: return 1605;
    default: return 0;
  }
}
}  // namespace

void SPUI_Trade::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  Input = Widget<UIInput>("Anchor_Center/Input");
  SP_Icon = Widget<UISprite>("Anchor_Center/SP_L");
  LB_Val = Widget<UILabel>("Anchor_Center/LB_Up");
  LB_Left = Widget<UILabel>("Anchor_Center/LB/Label");
}

void SPUI_Trade::SetInfo(const std::string& icon, int32_t val, int32_t maxOil) {
  MaxOil = maxOil;
  Val = val;
  if (SP_Icon) SP_Icon->SetSpriteName(icon);
  if (LB_Val) LB_Val->SetText(std::to_string(val));
}

void SPUI_Trade::Reset() {
  currentVal = 0;
  if (Input) Input->SetValue("0");
  if (LB_Left) LB_Left->SetText("0");
}

std::optional<float> UI_Trade::Rate(int32_t type, int32_t day) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const int32_t para = RatePara(type);
  if (!tables || !para) return std::nullopt;
  const float base = tables->GetFuncPara(para);
  if (type != 1) return base;
  double dayRate = 1.0;
  if (auto* cash = tables->GetConfig<CashTradeConfig>()) dayRate = cash->GetTradeRate(day);
  return static_cast<float>(static_cast<double>(base) * dayRate);
}

void UI_Trade::InitializeUI() {
  spui = View<SPUI_Trade>();
  if (spui) OnClick(spui->BT_Close, &UI_Trade::CloseUI);
}

void UI_Trade::FreshUI(int32_t tp) {
  Reset();
  StopRoutine(rateRoutine_);
  rateRoutine_ = StartRoutine(DA(tp));
}

void UI_Trade::Reset() {
  if (spui) spui->Reset();
}

eng::Routine UI_Trade::DA(int32_t type) {
  TradeType = static_cast<uint8_t>(type);
  DataTableManager* tables = Globals::MDataTableManager.Get();
  auto* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  const auto* row = items ? items->GetConfigElementByID(type) : nullptr;
  if (!row || !RatePara(type)) {
    eng::Log::Error("UI_Trade: item type " + std::to_string(type) + " cannot be traded");
    co_return;
  }
  const std::string icon = row->Icon ? row->Icon->str() : std::string();
  PlayerData* pd = PlayerData::Instance();
  auto passed = [pd] {
    TimeManager* clock = Globals::MTimeManager.Get();
    return clock ? clock->PassTime(static_cast<uint64_t>(pd->BasicData.StartGameDate)) : 0;
  };
  int32_t seconds = passed();
  std::optional<int32_t> shownDay;
  for (;;) {
    const int32_t day = seconds / 86400;
    // Game time: a fight paused for trading does not move the day on.
    while (shownDay && *shownDay == day) {
      co_await eng::WaitSeconds{2};
      seconds = passed();
      if (seconds / 86400 != day) break;
    }
    shownDay = seconds / 86400;
    partites = static_cast<int32_t>(std::ceil(Rate(type, *shownDay).value_or(0)));
    if (spui) spui->SetInfo(icon, partites, pd->BasicData.Oil());
    co_await eng::NextFrame{};
  }
}

void UI_Trade::CloseUI() {
  // The helicopter screen that sets flag 2 brings its own return.
  const uint8_t from = flag;
  if (from == 0) {
    RetrunMain();
    return;
  }
  Close();
  if (from != 1) return;
  // Back into the fight the display paused for the trade.
  UIManager* ui = Globals::MUIManager.Get();
  if (IFightView* fight = ui ? ui->GetUI<IFightView>() : nullptr) {
    fight->UpdateResInfo();
    fight->PasueGame(false);
  }
}

/*
 * Shows what oil buys and sends the trade. FreshUI starts the routine DA, which works out the rate
 * of the chosen good, stores it in partites and hands icon, rate and oil cap to the panel, at the
 * start and again when the game day changes. The panel caps the entered amount and shows its
 * yield; ClickTrade reads that amount back and sends it once the player confirms. The server's
 * reply and the close button both end in CloseUI, where the flag picks the way out.
 */
#include "ui/social/UI_Trade.h"

#include <algorithm>
#include <cmath>

#include "battle/FightHooks.h"
#include "config/CashTradeConfig.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/UI_AirportRemould.h"

using namespace eng::ui;

MF_COMPONENT(SPUI_Trade);
MF_SCREEN(UI_Trade);

namespace {
// Tuning parameter of the base rate, by trade type.
int32_t RatePara(int32_t type) {
  // Zero doubles as "cannot be traded": Rate returns null and DA stops on it. A type added here
  // needs its row in kGoods too, or ClickTrade finds no good and asks nothing.
  switch (type) {
    case 1: return 1604;
    case 3: return 1602;
    case 4: return 1603;
    case 5: return 1605;
    default: return 0;
  }
}

// What a good's trade asks and sends: its confirm text ({0} the oil, {1}
// what it buys) and the server's number of the good.
struct Good {
  int32_t type;
  int32_t confirmText;
  uint8_t serverType;
};
// The screen's numbers and the server's differ: type 1 goes out as 3, type 3 as 1.
constexpr Good kGoods[] = {{1, 1002206, 3}, {3, 1002204, 1}, {4, 1002205, 2}, {5, 1002207, 4}};

const Good* GoodOf(int32_t type) {
  for (const Good& g : kGoods)
    if (g.type == type) return &g;
  return nullptr;
}

constexpr int32_t kParaQuickAdds = 1601;

// The sum comes in as 64 bits, so 2,000,000,000 plus 2,000,000,000 is cut to the cap instead of
// overflowing. Only the upper side is limited.
int32_t CapAt(int64_t v, int32_t cap) { return static_cast<int32_t>(std::min<int64_t>(v, cap)); }
}  // namespace

void SPUI_Trade::InitializeSPUI() {
  BT_Close = Node("Anchor_Center/BT_Close");
  BT_Trade = Node("Anchor_Center/BT_Trade");
  BT_Reset = Node("Anchor_Center/BT_Reset");
  Pfb = Node("Anchor_Center/GD/Item");
  Input = Widget<UIInput>("Anchor_Center/Input");
  SP_Icon = Widget<UISprite>("Anchor_Center/SP_L");
  LB_Val = Widget<UILabel>("Anchor_Center/LB_Up");
  LB_Left = Widget<UILabel>("Anchor_Center/LB/Label");
  OnClick(BT_Reset, &SPUI_Trade::Reset);
  if (Input) Input->onChange.Add(eng::WeakBind(this, &SPUI_Trade::OnInputChange));
}

int32_t SPUI_Trade::FieldAmount() const {
  int32_t v = 0;
  // An empty or foreign field is no amount.
  if (!Input || !numtext::TryParseInt32(Input->value(), v)) return 0;
  return v;
}

void SPUI_Trade::OnInputChange() {
  int32_t v = FieldAmount();
  if (v > MaxOil) {
    v = MaxOil;
    if (Input) Input->SetValue(std::to_string(MaxOil));  // raises this again, now within the cap
  }
  if (LB_Left) LB_Left->SetText(std::to_string(int64_t{v} * Val));
}

void SPUI_Trade::AddAmount(int32_t amount) {
  // Near the cap a button adds only what still fits: 100 plus 100 under a cap of 120 gives 120.
  currentVal = CapAt(int64_t{currentVal} + amount, MaxOil);
  if (Input) Input->SetValue(std::to_string(currentVal));
  if (LB_Left) LB_Left->SetText(std::to_string(int64_t{currentVal} * Val));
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

// The result is not rounded here; DA rounds it up. Only type 1 takes the day's factor: a base of
// 12.5 on a day with factor 1.2 gives 15.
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

uint8_t UI_Trade::ServerType(int32_t type) {
  const Good* good = GoodOf(type);
  return good ? good->serverType : 0;
}

void UI_Trade::InitializeUI() {
  spui = View<SPUI_Trade>();
  if (spui) {
    OnClick(spui->BT_Close, &UI_Trade::CloseUI);
    OnClick(spui->BT_Trade, &UI_Trade::ClickTrade);
  }
  sb_freshTrade = EventManager::Subscribe(EventNames::Other::Trade, this, &UI_Trade::OnTradeReply);
  BuildQuickAdds();
}

void UI_Trade::BuildQuickAdds() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  eng::Object* pfb = spui ? spui->Pfb : nullptr;
  if (!tables || !pfb) return;
  const std::string pieces = tables->GetFuncParaString(kParaQuickAdds).value_or("");
  eng::Object* grid = pfb->Parent();
  size_t from = 0;
  // "<=" lets the piece after the last comma through: for "10,100" from goes 0, 3, 7 and stops
  // past the size of 6. A trailing comma leaves an empty piece, which is logged and skipped.
  while (from <= pieces.size()) {
    const size_t comma = std::min(pieces.find(',', from), pieces.size());
    const std::string piece = pieces.substr(from, comma - from);
    from = comma + 1;
    int32_t amount = 0;
    if (!numtext::TryParseInt32(piece, amount) || amount <= 0) {
      eng::Log::Error("UI_Trade: quick-add \"" + piece + "\" of tuning parameter 1601 is no amount of oil");
      continue;
    }
    eng::Object* bt = eng::Instantiate(pfb, grid);
    // The name carries the amount: ClickAdd parses it back, so it has to stay a plain number.
    bt->SetName(piece);
    bt->transform().localScale = pfb->transform().localScale;
    if (UILabel* label = spui->Widget<UILabel>("Label", bt)) label->SetText("X" + piece);
    bt->SetActive(true);
    OnClick(bt, &UI_Trade::ClickAdd);
  }
  if (auto* g = grid->GetComponent<UIGrid>()) g->Reposition();
}

void UI_Trade::ClickAdd(eng::Object* button) {
  int32_t amount = 0;
  if (button && spui && numtext::TryParseInt32(button->Name(), amount)) spui->AddAmount(amount);
}

void UI_Trade::ClickTrade() {
  if (!spui) return;
  const int32_t amount = spui->FieldAmount();
  if (amount < 1) return;
  // Asked of the player data again, since the panel's MaxOil dates from the last SetInfo and oil
  // may have been spent since.
  if (PlayerData::Instance()->BasicData.Oil() < amount) {
    if (UIManager* ui = Globals::MUIManager.Get()) ui->CreatMessageLabel("Oil");
    return;
  }
  const Good* good = GoodOf(TradeType);
  if (!good) return;  // said when the rate was asked for
  const uint8_t serverType = good->serverType;
  const std::string text = FormatText(Language::Instance.GetWord(good->confirmText),
                                      {std::to_string(amount), std::to_string(int64_t{amount} * partites)});
  UIManager* ui = Globals::MUIManager.Get();
  if (!ui) return;
  // The callback holds copies of the number and the amount, so what is sent is what the text
  // showed even if the field changes meanwhile, and it needs nothing of this screen.
  ui->CreatMBSuerDo(
      [serverType, amount](eng::Object*) {
        eng::Log::Info("trade amount=" + std::to_string(amount));
        NetSender::Instance()->OnTrade(serverType, amount);
      },
      text, 0);
}

void UI_Trade::OnTradeReply() {
  // The reply carries no result: it is taken as it comes.
  Reset();
  CloseUI();
}

void UI_Trade::FreshUI(int32_t tp) {
  Reset();
  // Two running loops would both write partites and the panel, each for its own good.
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
  // Empty on the first pass, so the rate is shown at once; after that the inner loop polls every
  // two seconds until the day differs from this one.
  std::optional<int32_t> shownDay;
  for (;;) {
    // Whole days since the start: 86,399 seconds is day 0, 86,400 is day 1.
    const int32_t day = seconds / 86400;
    // Game time: a fight paused for trading does not move the day on.
    while (shownDay && *shownDay == day) {
      co_await eng::WaitSeconds{2};
      seconds = passed();
      if (seconds / 86400 != day) break;
    }
    shownDay = seconds / 86400;
    // Rounded up to whole units: 12.1 shows and trades as 13. With no rate it is 0.
    partites = static_cast<int32_t>(std::ceil(Rate(type, *shownDay).value_or(0)));
    if (spui) spui->SetInfo(icon, partites, pd->BasicData.Oil());
    co_await eng::NextFrame{};
  }
}

void UI_Trade::CloseUI() {
  sb_freshTrade.Reset();
  // Copied first because it is still needed after Close.
  const uint8_t from = flag;
  if (from == 0) {
    RetrunMain();
    return;
  }
  if (from == 2) {
    UIManager* ui = Globals::MUIManager.Get();
    if (UI_AirportRemould* plane = ui ? ui->GetUI<UI_AirportRemould>() : nullptr) plane->SetPlanInfo();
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

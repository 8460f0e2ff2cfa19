#pragma once
// The trade screen: oil into money, food, bullets or plane oil. The opener
// names the good (FreshUI) and sets the close flag, which decides where
// closing goes. The player types the oil to spend or adds it with the
// quick-add buttons (tuning parameter 1601, "10,100,..."), capped at the oil
// held; a confirmed trade is request 101 with the server's number of the
// good, and its reply ("Other.Trade", no result) closes the screen.
#include <cstdint>
#include <optional>
#include <string>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

namespace eng::ui {
class UIInput;
class UILabel;
class UISprite;
}  // namespace eng::ui

class SPUI_Trade : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  // The good's icon, the units one oil buys and the cap of the entered amount.
  void SetInfo(const std::string& icon, int32_t val, int32_t maxOil);
  // The entry back to nothing: field and yield "0".
  void Reset();
  // A quick-add button of `amount` oil: adds to the running sum, capped.
  void AddAmount(int32_t amount);
  // The field changed: capped at MaxOil, its yield shown.
  void OnInputChange();
  // The field as a whole number; empty or not a number counts as 0.
  int32_t FieldAmount() const;

  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Trade = nullptr;
  eng::Object* BT_Reset = nullptr;
  eng::Object* Pfb = nullptr;
  eng::ui::UIInput* Input = nullptr;
  eng::ui::UISprite* SP_Icon = nullptr;
  eng::ui::UILabel* LB_Val = nullptr;
  eng::ui::UILabel* LB_Left = nullptr;
  int32_t MaxOil = 0;
  int32_t Val = 0;
  int32_t currentVal = 0;
};

class UI_Trade : public UI_Logic, public ITradeView {
 public:
  static constexpr const char* ClassName = "UI_Trade";
  // Units of the good one oil buys, rounded up; money also by the day's
  // factor. Null for a type that cannot be traded.
  static std::optional<float> Rate(int32_t type, int32_t day);

  void InitializeUI() override;
  // Clears the entry and keeps the rate of `tp` shown (1 money, 3 food,
  // 4 bullets, 5 plane oil), following the day.
  void FreshUI(int32_t tp) override;
  void Reset();
  // Back to the map (flag 0), into the paused fight (1), the helicopter
  // screen refreshed (2), or a plain close (any other flag).
  void CloseUI();
  // A quick-add button, named after its amount.
  void ClickAdd(eng::Object* button);
  // Checks the oil and asks to confirm the trade.
  void ClickTrade();
  // The server number of a trade type (1 food, 2 bullets, 3 money, 4 plane
  // oil); 0 for none.
  static uint8_t ServerType(int32_t type);

  SPUI_Trade* spui = nullptr;
  uint8_t TradeType = 0;
  int32_t partites = 0;
  Subscription sb_freshTrade;

 private:
  void BuildQuickAdds();
  void OnTradeReply();
  eng::Routine DA(int32_t type);
  eng::RoutineHandle rateRoutine_;
};

#pragma once
// Gift-code exchange: the player types a code, the client checks only that
// it is long enough and sends it; the server decides what it pays. Opened by
// the settings screen's store button in builds that use gift codes.
#include <cstdint>
#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIInput;
}

class SPUI_Exchange : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  eng::Object* BT_Close = nullptr;
  eng::Object* BT_Sure = nullptr;
  eng::ui::UIInput* Input = nullptr;
};

class UI_Exchange : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Exchange";
  void InitializeUI() override;
  // Empty: 1004804; four characters or fewer: 1004805; else sent as typed.
  void OnClickBTSure();
  // The server's answer; the items are credited before it arrives.
  void OnGetGift(uint8_t result, const EventNames::ItemCounts& items);
  // The reward pop-up's close: this screen, then the settings screen below.
  void BackToMain(eng::Object* obj);
  void OnClickBTClose();

  SPUI_Exchange* spui = nullptr;
  Subscription sb_FreshSign;
};

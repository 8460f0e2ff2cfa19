#pragma once
// The fight display. The battle subscribes to its events.
#include "platform/ui/event.h"
#include "ui/framework/UI_Logic.h"

class UI_Fight : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Fight";
  void InitializeUI() override {}

  eng::ui::Event<bool> ClickPause;
  // Raises the display's own pause event.
  void PasueGame(bool pause) { ClickPause(pause); }
};

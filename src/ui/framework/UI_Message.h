#pragma once
// The message layer: toasts and message boxes hang here. Open for the whole run.
#include "ui/framework/UI_Logic.h"

class UI_Message : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Message";
  void InitializeUI() override { AwaysExits = true; }
};

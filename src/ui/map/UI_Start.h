#pragma once
// The start screen: update check, table loading and login start from here.
#include "ui/framework/UI_Logic.h"

class UI_Start : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Start";
  void InitializeUI() override {}
};

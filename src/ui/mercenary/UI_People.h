#pragma once
// The refuge's people screen, opened from the map's people button.
// For now it shows its title and closes back to the map.
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class SPUI_People : public SPUI_Panel {
 public:
  void InitializeSPUI() override;

  eng::Object* BT_Close = nullptr;
};

class UI_People : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_People";
  void InitializeUI() override;
  void ClickClose();

  SPUI_People* spui = nullptr;
};

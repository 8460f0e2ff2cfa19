#pragma once
// The collection screen, as the map opens it with no call: its title and the close button
// back to the map.
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class SPUI_Collection : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  eng::Object* BT_Close = nullptr;
};

class UI_Collection : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Collection";
  void InitializeUI() override;
  // Closes the screen and shows the map again.
  void ClickClose() { RetrunMain(); }
  SPUI_Collection* spui = nullptr;
};

#pragma once
// The radio, as the map opens it with no call: its title and the close button
// back to the map.
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class SPUI_Radio : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  eng::Object* BT_Close = nullptr;
};

class UI_Radio : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Radio";
  void InitializeUI() override;
  // Closes the screen and shows the map again.
  void OnClickClose() { RetrunMain(); }
  SPUI_Radio* spui = nullptr;
};

#pragma once
// Which local notifications the game schedules when it goes to the
// background. Every click stores at once; the screen keeps nothing itself.
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIToggle;
}

class SPUI_PushSetting : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  eng::ui::UIToggle* TG_Trained = nullptr;
  eng::ui::UIToggle* TG_Explored = nullptr;
  eng::ui::UIToggle* TG_Healed = nullptr;
  eng::ui::UIToggle* TG_RandomEvent = nullptr;
  eng::ui::UIToggle* TG_Zombies = nullptr;
  eng::ui::UIToggle* TG_FindOil = nullptr;
  eng::ui::UIToggle* TG_OilExploited = nullptr;
  eng::ui::UIToggle* TG_RefugeUpdated = nullptr;
  eng::Object* BT_Close = nullptr;
};

class UI_PushSetting : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_PushSetting";
  void InitializeUI() override;
  // The toggles from the stored flags; the random-event toggle keeps the template's state.
  void SetToggleState();
  // Each flips its flag (not read from the toggle) and writes the settings file.
  void PushTrained();
  void PushExplored();
  void PushHealed();
  void PushRandomEvent() {}
  void PushZombies();
  void PushFindOil();
  void PushOilExploited();
  void PushRefugeUpdated();
  void ClickClose() { Close(); }

  SPUI_PushSetting* spui = nullptr;
};

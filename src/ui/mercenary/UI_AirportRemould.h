#pragma once
// The armed helicopter's upgrade screen, opened from the map's airport button.
// For now it shows its title and closes back to the map.
#include <cstdint>

#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UI_Logic.h"

class SPUI_AirportRemould : public SPUI_Panel {
 public:
  void InitializeSPUI() override;

  eng::Object* BT_Close = nullptr;
};

class UI_AirportRemould : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_AirportRemould";
  void InitializeUI() override;
  // 1: opened from the backpack, which closing shows again.
  void ComePage(int32_t flag) { _flag = flag; }
  void ClickClose();

  SPUI_AirportRemould* spui = nullptr;
  int32_t _flag = 0;
};

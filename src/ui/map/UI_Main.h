#pragma once
// The world map screen.
#include "ui/framework/UI_Logic.h"

class UI_Main : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Main";
  void InitializeUI() override {}
  // Builds the map after the login hand-over; counted until the map itself lands.
  void InitGameMap() { ++gameMapInits; }
  int gameMapInits = 0;
  // With false only dragging the map works: taps on points, events and oil wells are off.
  void EnableResPointEventOil(bool enable) { resPointEventOilEnabled = enable; }
  bool resPointEventOilEnabled = true;
};

#pragma once
// The world map screen.
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UI_Logic.h"

class UI_Main : public UI_Logic, public IMapView {
 public:
  static constexpr const char* ClassName = "UI_Main";
  void InitializeUI() override {}
  // Builds the map after the login hand-over; counted until the map itself lands.
  void InitGameMap() { ++gameMapInits; }
  int gameMapInits = 0;
  void EnableResPointEventOil(bool enable) override { resPointEventOilEnabled = enable; }
  bool resPointEventOilEnabled = true;
};

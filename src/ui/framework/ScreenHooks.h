#pragma once
// What the lower layers ask of particular screens, without their headers.
// Each interface names the screen that implements it (ClassName), so
//   ui->AddUI<IMapView>([](IMapView* map) { map->EnableResPointEventOil(true); });
//   if (IMapView* map = ui->GetUI<IMapView>()) map->EnableResPointEventOil(false);
//   ui->DeleteUI<IMapView>();
// open, find and close that screen by name through the screen registry
// (UIManager.h). A new hook is a few lines here and the screen's `override`s.
// The hooks the core drives (the download and loading screens, the waiting
// overlay) are declared beside the screen manager's interface in the core.
#include "core/ScreenManager.h"

// The world map screen, as the screen manager and the screen bases see it.
class IMapView {
 public:
  static constexpr const char* ClassName = "UI_Main";
  virtual ~IMapView() = default;
  // With false only dragging the map works: taps on points, events and oil wells are off.
  virtual void EnableResPointEventOil(bool enable) = 0;
};

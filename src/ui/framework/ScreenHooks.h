#pragma once
// What the lower layers ask of particular screens, without their headers.
// Each interface names the screen that implements it (ClassName), so
//   ui->AddUI<IUpgradeView>([](IUpgradeView* v) { v->UI_ShowInitializing(); });
//   if (ILoadingView* l = ui->GetUI<ILoadingView>()) l->SetValue(0.5f);
//   ui->DeleteUI<IUpgradeView>();
// open, find and close that screen by name through the screen registry
// (UIManager.h). A new hook is a few lines here and the screen's `override`s.
#include <cstdint>
#include <functional>

// The download screen, driven by the start-up update check.
class IUpgradeView {
 public:
  static constexpr const char* ClassName = "UI_Upgrade";
  virtual ~IUpgradeView() = default;
  virtual void UI_ShowInitializing() = 0;
  virtual void UI_ShowDownloading() = 0;
  // 0..1.
  virtual void UI_ShowProgress(float val) = 0;
  // Bytes.
  virtual void ShowSize(int64_t nowSize, int64_t allSize) = 0;
};

// The loading screen shown while scenes change.
class ILoadingView {
 public:
  static constexpr const char* ClassName = "UI_Loading";
  virtual ~ILoadingView() = default;
  // Adds an action run once the bar is full and the screen has closed; sets the target.
  virtual void SetLoad(std::function<void()> afterLoad, float val) = 0;
  // The loader's reported fraction, 0..1; the bar follows it.
  virtual void SetValue(float val) = 0;
};

// The waiting overlay over every screen.
class IWaitingOverlay {
 public:
  static constexpr const char* ClassName = "UI_WaiteLoading";
  virtual ~IWaitingOverlay() = default;
  // Hides the overlay and draws it `time` seconds later.
  virtual void ShowLoading(float time) = 0;
};

// The world map screen, as the screen manager and the screen bases see it.
class IMapView {
 public:
  static constexpr const char* ClassName = "UI_Main";
  virtual ~IMapView() = default;
  // With false only dragging the map works: taps on points, events and oil wells are off.
  virtual void EnableResPointEventOil(bool enable) = 0;
};

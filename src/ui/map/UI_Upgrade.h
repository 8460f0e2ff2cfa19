#pragma once
// The download screen: one progress bar and one label, driven by the
// start-up update check and by the map's district download.
#include <cstdint>
#include <string>

#include "platform/routine.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIProgressBar;
class UILabel;
}  // namespace eng::ui

class UI_Upgrade : public UI_Logic, public IUpgradeView {
 public:
  static constexpr const char* ClassName = "UI_Upgrade";
  void InitializeUI() override;

  void UI_ShowInitializing() override;
  void UI_ShowDownloading() override;
  void UI_ShowProgress(float val) override;
  void ShowSize(int64_t nowSize, int64_t allSize) override;
  // Text 1003908 and "(now/total)" in the unit the total calls for.
  static std::string FormatSize(int64_t allsize, int64_t currentsize, std::string& sb);

  // In-game district download: follows DownloadManager until it is complete
  // (back to the map) or fails (a retry-or-cancel box).
  void DownloadInGame();
  void DownloadError();
  void StartDown(eng::Object* go);
  void CancleDown(eng::Object* go);

  eng::Object* FR_Upgrade = nullptr;
  eng::ui::UIProgressBar* PB_Upgrade = nullptr;
  eng::ui::UILabel* LB_Upgrade = nullptr;
  std::string sb;
  eng::Object* BT_EnterGame = nullptr;  // not set by anything

 private:
  void SetLabel(const std::string& text);
  eng::Routine CheckLoading();
  eng::RoutineHandle checkLoading_;
};

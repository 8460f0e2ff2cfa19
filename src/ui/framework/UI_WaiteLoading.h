#pragma once
// The waiting overlay: a dark mask ("MaskBlack") and a moving indicator
// ("root") that appear only after a short delay, so quick replies never
// flash it. Stays alive between uses.
#include "ui/framework/UI_Logic.h"

class UI_WaiteLoading : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_WaiteLoading";
  void InitializeUI() override;
  // Hides the mask and the indicator, then shows both after `time` seconds
  // of real time (a paused game still shows that it waits).
  void ShowLoading(float time);
  // Whether the mask and the indicator are visible now.
  bool Visible() const;

 private:
  eng::Routine ShowAfter(double seconds);
  void SetParts(bool on);
  eng::RoutineHandle showRoutine_;
};

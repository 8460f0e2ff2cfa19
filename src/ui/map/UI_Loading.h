#pragma once
// The loading screen shown while scenes change. Its bar follows the loader's
// reported fraction by at most 0.008 per physics step; at the end it closes
// itself and runs the after-load actions, in the order they were added.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/routine.h"
#include "platform/ui/event.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UI_Logic.h"

namespace eng::ui {
class UIProgressBar;
class UILabel;
}  // namespace eng::ui

class UI_Loading : public UI_Logic, public ILoadingView {
 public:
  using VoidDelegate = std::function<void()>;
  static constexpr const char* ClassName = "UI_Loading";

  void InitializeUI() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetLoad(VoidDelegate afterLoad, float val) override;
  void SetValue(float val) override { persent = val; }
  void SetSize(int64_t cur, int64_t all);
  static std::string FormatSize(int64_t currentsize, int64_t allsize);
  eng::Routine HideMask(float time);

  eng::ui::UIProgressBar* Bar = nullptr;
  eng::Object* Bus = nullptr;
  eng::ui::UILabel* label = nullptr;
  eng::ui::UILabel* LB_Size = nullptr;
  float persent = 0;
  float addValPerFrame = 0.008f;
  eng::RoutineHandle routine;
  std::string sb;
  eng::ui::Event<> EAfterLoad;

 private:
  void SetVal(float val);
  eng::Routine BarRoutine();
  eng::Routine LabelRoutine();
};

// A simpler loading view that no screen opens: its bar creeps toward the target.
class SPUI_Loading : public SPUI_Panel {
 public:
  void InitializeSPUI() override;
  // The bar routine starts when the view wakes.
  void Awake() override;
  eng::Routine HideMask(float time);

  eng::Object* FR_Loading = nullptr;
  eng::ui::UIProgressBar* Bar = nullptr;
  float persent = 0;

 private:
  eng::Routine Creep();
  float own_ = 0;
};

class UI_Load : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Load";
  void InitializeUI() override {}
};

/*
 * Moves a loading bar towards a target fraction and finishes the load once the bar has caught up.
 * SetLoad queues an action and sets the target, and BarRoutine, started on enable, steps the bar
 * there through SetVal, then closes the screen and runs the queued actions. SPUI_Loading is a
 * separate view whose bar trails its own target.
 */
#include "ui/map/UI_Loading.h"

#include <algorithm>
#include <string_view>

#include "core/Registration.h"
#include "platform/ui/ui.h"
#include "ui/framework/ScreenRegistry.h"

using eng::Object;
using namespace eng::ui;

MF_SCREEN(UI_Loading);
MF_COMPONENT(SPUI_Loading);
static_assert(std::string_view(UI_Loading::ClassName) == ILoadingView::ClassName);

void UI_Loading::InitializeUI() {
  Bar = Widget<UIProgressBar>("Anchor_Bottom/ProgressBar");
  Bus = Node("Anchor_Bottom/Thumb");
  label = Widget<UILabel>("Anchor_Bottom/LB");
  LB_Size = Widget<UILabel>("Anchor_Bottom/LB_Size");
  if (Bar) Bar->SetValue(0);
  StartRoutine(LabelRoutine());
}

void UI_Loading::OnEnable() { routine = StartRoutine(BarRoutine()); }

// Emptying the bar here keeps it in step with BarRoutine, which counts from 0 again on the next
// enable.
void UI_Loading::OnDisable() {
  if (routine) StopRoutine(routine);
  routine = {};
  if (Bar) Bar->SetValue(0);
}

void UI_Loading::SetLoad(VoidDelegate afterLoad, float val) {
  EAfterLoad.Add(std::move(afterLoad));
  persent = val;
}

void UI_Loading::SetSize(int64_t cur, int64_t all) {
  sb = FormatSize(cur, all);
  if (LB_Size) LB_Size->SetText(sb);
}

std::string UI_Loading::FormatSize(int64_t currentsize, int64_t allsize) {
  if (allsize < 1024) return "(" + std::to_string(currentsize) + "Bytes/" + std::to_string(allsize) + "Bytes)";
  // The unit of both numbers follows the amount loaded, not the total: 524288 of 5242880 bytes
  // reads (512KB/5120KB). Division drops the remainder.
  if (currentsize >= 1048576)
    return "(" + std::to_string(currentsize / 1048576) + "M/" + std::to_string(allsize / 1048576) + "M)";
  return "(" + std::to_string(currentsize / 1024) + "KB/" + std::to_string(allsize / 1024) + "KB)";
}

eng::Routine UI_Loading::HideMask(float time) { co_await eng::WaitSeconds{time}; }

void UI_Loading::SetVal(float val) {
  if (!Bar) return;
  Bar->SetValue(Bar->value() + val);
  if (Bus) {
    // The thumb waits at x -236 until the bar passes 0.17 and reaches 318 at a full bar; 0.585
    // gives t 0.5 and x 41.
    const float t = std::clamp((Bar->value() - 0.17f) / 0.83f, 0.0f, 1.0f);
    Bus->transform().localPosition = {t * 554 - 236, 170, 0};
  }
}

// A target of 1 takes about 125 steps of 0.008 from empty, so a load that is already done still
// waits for the bar.
eng::Routine UI_Loading::BarRoutine() {
  float own = 0;
  co_await eng::WaitPhysicsStep{};
  for (;;) {
    if (own < persent) {
      SetVal(addValPerFrame);
      own = std::min(persent, own + addValPerFrame);
    } else if (own >= 1) {
      // The actions may open screens or load scenes: take them before closing.
      eng::ui::Event<> actions = EAfterLoad;
      Close();
      actions();
      co_return;
    }
    co_await eng::WaitPhysicsStep{};
  }
}

eng::Routine UI_Loading::LabelRoutine() {
  static const char* const kTexts[] = {"Loading", "Loading.", "Loading..", "Loading..."};
  for (int i = 1;; i = (i + 1) % 4) {
    co_await eng::WaitSeconds{0.3};
    if (label) label->SetText(kTexts[i]);
  }
}

// ---- SPUI_Loading ----

void SPUI_Loading::InitializeSPUI() {
  FR_Loading = Node("Anchor_Center/FR_Loading");
  Bar = Widget<UIProgressBar>("Anchor_Bottom/ProgressBar");
}

void SPUI_Loading::Awake() {
  SPUI_Panel::Awake();
  StartRoutine(Creep());
}

eng::Routine SPUI_Loading::Creep() {
  while (persent < 1) {
    // The bar rests once the gap is 0.1 or less: for a target of 0.5 it stops between 0.4 and
    // 0.4066.
    if (persent - own_ > 0.1f) {
      own_ += 0.0066f;
      if (Bar) Bar->SetValue(Bar->value() + 0.0066f);
      co_await eng::WaitPhysicsStep{};
    } else {
      co_await eng::NextFrame{};
    }
  }
}

eng::Routine SPUI_Loading::HideMask(float time) {
  co_await eng::WaitSeconds{time};
  if (FR_Loading) FR_Loading->SetActive(false);
}

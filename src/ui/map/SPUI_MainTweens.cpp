/*
 * Fades a widget's colour over time with one coroutine, Blend, which the three starters feed with
 * different start colours and delays. The widget is held weakly and looked up again after each
 * wait, so one destroyed midway ends the fade instead of being written to.
 */
#include <algorithm>
#include <optional>

#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "ui/map/SPUI_Main.h"

namespace {
constexpr eng::Color kFromBlack{45 / 255.0f, 45 / 255.0f, 45 / 255.0f, 128 / 255.0f};

eng::Color Lerp(eng::Color a, eng::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

eng::Routine SPUI_Main::Blend(eng::Weak<eng::ui::UIWidget> widget, std::optional<eng::Color> from, eng::Color to,
                              float time, double wait, eng::Weak<eng::Object> hideObj) {
  if (wait > 0) {
    co_await eng::WaitSeconds{wait};
    if (auto* o = hideObj.Get()) o->SetActive(false);
  }
  auto* w = widget.Get();
  if (!w) co_return;
  // Read only after the wait, so a delayed blend starts from whatever colour an earlier one left.
  // Exact black is first swapped for kFromBlack.
  if (!from) {
    if (w->color == eng::Color::Black()) w->color = kFromBlack;
    from = w->color;
  }
  w->color = *from;
  double passed = 0;
  while (passed <= time) {
    passed += eng::Time::DeltaTime();
    // The last step may pass `time`; the colour never overshoots `to`.
    const float t = time > 0 ? static_cast<float>(std::min(passed / time, 1.0)) : 1.0f;
    if (!(w = widget.Get())) co_return;
    w->color = Lerp(*from, to, t);
    co_await eng::NextFrame{};
  }
  if ((w = widget.Get())) w->color = to;
}

eng::RoutineHandle SPUI_Main::TweenColor(eng::ui::UIWidget* widget, eng::Color from, eng::Color to, float time) {
  if (!widget) return {};
  return StartRoutine(Blend(widget, from, to, time, 0, nullptr));
}

eng::RoutineHandle SPUI_Main::TweenColor(eng::ui::UIWidget* widget, eng::Color to, float time) {
  if (!widget) return {};
  return StartRoutine(Blend(widget, std::nullopt, to, time, 0, nullptr));
}

eng::RoutineHandle SPUI_Main::TweenColorWhite(eng::ui::UIWidget* widget, eng::Color to, float time,
                                              eng::Object* hideObj) {
  if (!widget) return {};
  // The time serves as both delay and length: with 2, hideObj is hidden after 2 seconds and the
  // fade then takes 2 more.
  return StartRoutine(Blend(widget, std::nullopt, to, time, time, hideObj));
}

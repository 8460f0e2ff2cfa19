/*
 * Plays the reload ring step by step and then fades it out. Configure stores the part paths, so it
 * has to come before Awake, which resolves them and collects the tweens. Reload resets everything
 * and sets `playing`; from then on FixedUpdate advances the ring until it is full and hands over
 * to the tweens and HideLater.
 */
#include "ui/battle/SPUI_FightReload.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/config.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tweener.h"

using eng::Color;
using eng::Object;
using namespace eng::ui;

MF_COMPONENT(SPUI_FightReload);

void SPUI_FightReload::Configure(const nlohmann::json& fields) {
  cfg::Read(fields, "BG", bgPath_);
  cfg::Read(fields, "Arror", arrorPath_);
  cfg::Read(fields, "Full", fullPath_);
}

void SPUI_FightReload::Awake() {
  auto part = [this](const std::string& path, const char* field) -> Object* {
    if (!path.empty()) return Node(path);
    eng::Log::Error(ScreenName() + ": the reload ring's template names no \"" + field + "\"");
    return nullptr;
  };
  BG = part(bgPath_, "BG");
  Arror = part(arrorPath_, "Arror");
  Full = part(fullPath_, "Full");
  // Emptied first so that a repeated Awake does not list a tween twice.
  alpList.clear();
  for (Object* part : {BG, Arror, Full})
    if (auto* tween = part ? Widget<TweenAlpha>(".", part) : nullptr) alpList.push_back(tween);
  bg = Full ? Widget<UISprite>(".", Full) : nullptr;
}

void SPUI_FightReload::Reload() {
  // A hide still pending from the last ring would otherwise switch this one off midway.
  StopRoutine(hide_);
  hide_ = {};
  GetObject()->SetActive(true);
  if (bg) bg->SetFillAmount(1);
  if (Arror) Arror->transform().localEulerAngles = {0, 0, 0};
  // 2 s at 50 steps a second gives 100 steps.
  allfream = static_cast<int32_t>(time * kStepsPerSecond);
  // Stopped before the tints below, because a fade still running would write its alpha over them.
  for (TweenAlpha* t : alpList) t->SetEnabled(false);
  auto tint = [](Object* part, Color c) {
    if (auto* w = part ? part->GetComponent<UIWidget>() : nullptr) w->color = c;
  };
  tint(BG, Color{1, 1, 1, 0.5f});
  tint(Arror, Color::White());
  tint(Full, Color::White());
  i = 0;
  playing = true;
}

void SPUI_FightReload::FixedUpdate() {
  if (!playing) return;
  ++i;
  // A ring of no steps is full at once rather than dividing by zero.
  const float f = allfream > 0 ? static_cast<float>(i) / static_cast<float>(allfream) : 1.0f;
  if (f >= 1) {
    playing = false;
    for (TweenAlpha* t : alpList) {
      // Read before the rewind, which puts the old start value back.
      const float alpha = t->value();
      t->ResetToBeginning();
      // Fading from the current alpha avoids a jump, as the background stands at half alpha and
      // the other parts at full.
      t->from = alpha;
      t->to = 0;
      t->duration = kFadeSeconds;
      t->SetEnabled(true);
    }
    hide_ = StartRoutine(HideLater());
  }
  // Also reached on the last step, which leaves the ring at exactly full.
  Turn(f);
}

void SPUI_FightReload::Turn(float f) {
  if (bg) bg->SetFillAmount(f);
  // Negative angles turn clockwise: step 25 of 100 gives a quarter fill and -90 degrees.
  if (Arror) Arror->transform().localEulerAngles = {0, 0, -360 * f};
}

eng::Routine SPUI_FightReload::HideLater() {
  co_await eng::WaitSeconds{kHideAfter};
  GetObject()->SetActive(false);
}

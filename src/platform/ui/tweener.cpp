/*
 * Moves a factor between 0 and 1 frame by frame, shapes it and turns it into a property of an
 * object. Update advances the factor, Sample applies the easing method and then the optional
 * curve, and the subclass's OnUpdate blends its two ends and writes the result. The static Begin
 * functions take the current value as the start, set the target and call Restart, so a running
 * tween can be redirected without a jump. The widget helpers at the end do not use these
 * components: they build library tweens on weak widget pointers.
 */
#include "platform/ui/tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui/config.h"

namespace eng::ui {

// Set only while onFinished runs, so a handler shared by several tweens can tell which one ended.
UITweener* UITweener::current = nullptr;

void UITweener::Configure(const nlohmann::json& fields) {
  cfg::ReadEnabled(fields, *this);
  cfg::ReadEnum(fields, "method", method,
                {{"Linear", Method::Linear},
                 {"EaseIn", Method::EaseIn},
                 {"EaseOut", Method::EaseOut},
                 {"EaseInOut", Method::EaseInOut},
                 {"BounceIn", Method::BounceIn},
                 {"BounceOut", Method::BounceOut}});
  cfg::ReadEnum(fields, "style", style, {{"Once", Style::Once}, {"Loop", Style::Loop}, {"PingPong", Style::PingPong}});
  cfg::Read(fields, "ignoreTimeScale", ignoreTimeScale);
  cfg::Read(fields, "delay", delay);
  cfg::Read(fields, "duration", duration);
  cfg::Read(fields, "tweenGroup", tweenGroup);
  cfg::ReadCurve(fields, "animationCurve", animationCurve);
}

void UITweener::Sample(float factor, bool isFinished) {
  constexpr float pi = 3.14159265358979f;
  float v = std::clamp(factor, 0.0f, 1.0f);
  switch (method) {
    case Method::Linear: break;
    case Method::EaseIn: v = 1 - std::sin(0.5f * pi * (1 - v)); break;
    case Method::EaseOut: v = std::sin(0.5f * pi * v); break;
    case Method::EaseInOut: v = v - std::sin(2 * pi * v) / (2 * pi); break;
    case Method::BounceIn: v = Evaluate(Ease::InBounce, v); break;
    case Method::BounceOut: v = Evaluate(Ease::OutBounce, v); break;
  }
  // The curve is fed the eased value, so method and curve add up. The result is not clamped again:
  // a curve that goes above 1 carries a position past its target.
  OnUpdate(animationCurve.empty() ? v : animationCurve.Evaluate(v), isFinished);
}

void UITweener::Update() {
  double dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  const double time = ignoreTimeScale ? Time::UnscaledTime() : Time::Now();
  // The clock is read here rather than when the tween is enabled, so the delay counts from the
  // first update. With dt at 0 a tween without delay shows its start value for one frame.
  if (!started_) {
    started_ = true;
    startTime_ = time + delay;
    dt = 0;
  }
  // Nothing is sampled during the delay, so the property keeps whatever value it had. The small
  // tolerance keeps rounding from costing an extra frame.
  if (time + 1e-9 < startTime_) return;
  // With a start time of 10.5, a frame at 10.53 with a dt of 0.1 advances by 0.03 only.
  dt = std::min(dt, time - startTime_);  // the part of this frame after the delay
  const double perSecond = duration > 0 ? 1.0 / duration : 1000.0;
  factor_ += (forward_ ? perSecond : -perSecond) * dt;
  if (style == Style::Loop) {
    // Keeps the fraction in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      // Reflects at the end so that the overshoot is not lost: 1.2 becomes 0.8, now moving
      // backward. Below 0 the same happens the other way, -0.2 becoming 0.2.
      factor_ = 1 - (factor_ - std::floor(factor_));
      forward_ = !forward_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      forward_ = !forward_;
    }
  }
  // The end depends on the direction, so a Once tween played forward with its factor already at 1
  // finishes again on its next update. The tolerance absorbs the rounding of many added steps.
  const bool done = style == Style::Once &&
                    (duration <= 0 || (forward_ && factor_ >= 1 - 1e-9) || (!forward_ && factor_ <= 1e-9));
  if (!done) {
    Sample(static_cast<float>(factor_), false);
    return;
  }
  factor_ = std::clamp(factor_, 0.0, 1.0);
  if (duration <= 0) factor_ = forward_ ? 1 : 0;
  Sample(static_cast<float>(factor_), true);
  // Disabled before the handlers run, so a handler may call Play or Toggle on this tween;
  // disabling afterwards would stop it again.
  SetEnabled(false);
  // Saved and restored because a handler may cause another tween to finish inside this call.
  UITweener* saved = current;
  current = this;
  onFinished();
  current = saved;
}

// Keeps the factor and the start time, so a stopped tween goes on from where it stands and does
// not wait for its delay again.
void UITweener::Play(bool forward) {
  forward_ = forward;
  SetEnabled(true);
}

void UITweener::Toggle() {
  // At factor 0 the result is forward whatever the direction was, since there is nothing to play
  // back. At 0.4 it simply flips.
  forward_ = !(factor_ > 0 && forward_);
  SetEnabled(true);
}

// Writes the start value at once, even on a disabled tween, and does not enable it; a Play call is
// still needed.
void UITweener::ResetToBeginning() {
  started_ = false;
  factor_ = forward_ ? 0 : 1;
  Sample(static_cast<float>(factor_), false);
}

// Replaces the configured style and direction but leaves method, delay, curve and the onFinished
// handlers alone. Subclasses must set both ends first, because a duration of zero samples the end
// value right here. That path disables the tween without raising onFinished.
void UITweener::Restart(float seconds) {
  duration = seconds;
  started_ = false;
  factor_ = 0;
  forward_ = true;
  style = Style::Once;
  if (seconds <= 0) {
    Sample(1, true);
    SetEnabled(false);
  } else {
    SetEnabled(true);
  }
}

namespace {
// A reused component keeps settings and handlers from its earlier use, and a second Begin takes
// over the running tween instead of adding a rival.
template <class T>
T* GetOrAdd(Object* obj) {
  if (auto* t = obj->GetComponent<T>()) return t;
  return obj->AddComponent<T>();
}
}  // namespace

// ---- Position ----

void TweenPosition::Configure(const nlohmann::json& fields) {
  UITweener::Configure(fields);
  cfg::ReadVec3(fields, "from", from);
  cfg::ReadVec3(fields, "to", to);
  cfg::Read(fields, "worldSpace", worldSpace);
}

Vec3 TweenPosition::value() const { return worldSpace ? transform().Position() : transform().localPosition; }

void TweenPosition::SetValue(Vec3 v) {
  if (worldSpace) transform().SetPosition(v);
  else transform().localPosition = v;
}

TweenPosition* TweenPosition::Begin(Object* obj, float duration, Vec3 pos, bool worldSpace) {
  if (!obj) return nullptr;
  auto* t = GetOrAdd<TweenPosition>(obj);
  // Must come before value(), which reads the position in the space this flag selects.
  t->worldSpace = worldSpace;
  t->from = t->value();
  t->to = pos;
  t->Restart(duration);
  return t;
}

// ---- Scale, rotation ----

void TweenScale::Configure(const nlohmann::json& fields) {
  UITweener::Configure(fields);
  cfg::ReadVec3(fields, "from", from);
  cfg::ReadVec3(fields, "to", to);
}

TweenScale* TweenScale::Begin(Object* obj, float duration, Vec3 scale) {
  if (!obj) return nullptr;
  auto* t = GetOrAdd<TweenScale>(obj);
  t->from = t->value();
  t->to = scale;
  t->Restart(duration);
  return t;
}

void TweenRotation::Configure(const nlohmann::json& fields) {
  UITweener::Configure(fields);
  cfg::ReadVec3(fields, "from", from);
  cfg::ReadVec3(fields, "to", to);
}

// The angles are blended as plain numbers, not along the shorter arc: from 350 to 10 the halfway
// value is 180.
TweenRotation* TweenRotation::Begin(Object* obj, float duration, Vec3 euler) {
  if (!obj) return nullptr;
  auto* t = GetOrAdd<TweenRotation>(obj);
  t->from = t->value();
  t->to = euler;
  t->Restart(duration);
  return t;
}

// ---- Alpha, colour ----

void TweenAlpha::Configure(const nlohmann::json& fields) {
  UITweener::Configure(fields);
  cfg::Read(fields, "from", from);
  cfg::Read(fields, "to", to);
}

// Looks for the widget before the panel, the same order as SetValue, so that the value read is the
// one later written. With neither present it reports opaque.
float TweenAlpha::value() const {
  if (auto* w = GetObject()->GetComponent<UIWidget>()) return w->Alpha();
  if (auto* p = GetObject()->GetComponent<UIPanel>()) return p->alpha;
  return 1;
}

void TweenAlpha::SetValue(float a) {
  if (auto* w = GetObject()->GetComponent<UIWidget>()) w->SetAlpha(a);
  else if (auto* p = GetObject()->GetComponent<UIPanel>()) p->alpha = a;
}

TweenAlpha* TweenAlpha::Begin(Object* obj, float duration, float alpha) {
  if (!obj) return nullptr;
  auto* t = GetOrAdd<TweenAlpha>(obj);
  t->from = t->value();
  t->to = alpha;
  t->Restart(duration);
  return t;
}

void TweenColor::Configure(const nlohmann::json& fields) {
  UITweener::Configure(fields);
  cfg::ReadColor(fields, "from", from);
  cfg::ReadColor(fields, "to", to);
}

Color TweenColor::value() const {
  if (auto* w = GetObject()->GetComponent<UIWidget>()) return w->color;
  return Color::White();
}

void TweenColor::SetValue(Color c) {
  if (auto* w = GetObject()->GetComponent<UIWidget>()) w->color = c;
}

TweenColor* TweenColor::Begin(Object* obj, float duration, Color color) {
  if (!obj) return nullptr;
  auto* t = GetOrAdd<TweenColor>(obj);
  t->from = t->value();
  t->to = color;
  t->Restart(duration);
  return t;
}

// ---- Library helpers ----

namespace Tweens {

// The tween may outlive the widget, so both lambdas check the weak pointer: reading then gives 0
// and writing does nothing. A null widget still yields a tween, one without a target.
TweenPtr Fade(UIWidget* widget, float alpha, double duration) {
  Weak<UIWidget> w(widget);
  TweenPtr t = eng::Tweens::To([w] { return w ? w->Alpha() : 0.0f; },
                               [w](float a) {
                                 if (auto* x = w.Get()) x->SetAlpha(a);
                               },
                               alpha, duration);
  if (widget) t->SetTarget(widget->GetObject());
  return t;
}

// Works like Fade, with white as the colour read once the widget is gone.
TweenPtr ColorTo(UIWidget* widget, Color color, double duration) {
  Weak<UIWidget> w(widget);
  TweenPtr t = eng::Tweens::To([w] { return w ? w->color : Color::White(); },
                               [w](Color c) {
                                 if (auto* x = w.Get()) x->color = c;
                               },
                               color, duration);
  if (widget) t->SetTarget(widget->GetObject());
  return t;
}

}  // namespace Tweens

}  // namespace eng::ui

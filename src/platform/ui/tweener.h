#pragma once
// Widget tweens: components that play a value from `from` to `to`.
//
// An enabled tween plays; a "Once" tween disables itself at the end and
// raises onFinished. PlayForward/PlayReverse set the direction and enable it;
// ResetToBeginning rewinds to the start of the current direction (and
// re-applies the delay); Begin re-targets a tween from the current value.
// The first Update after a reset applies the start value without advancing.
// Tweens ignore the time scale by default (ignoreTimeScale), so interface
// effects go on while the game is paused.
#include <vector>

#include "platform/color.h"
#include "platform/curve.h"
#include "platform/tween.h"
#include "platform/ui/core.h"

namespace eng::ui {

class UITweener : public Component {
 public:
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
  enum class Style { Once, Loop, PingPong };

  Method method = Method::Linear;
  Style style = Style::Once;
  bool ignoreTimeScale = true;
  float delay = 0;
  float duration = 1;
  int tweenGroup = 0;
  // Optional curve over the eased factor (0..1); empty: the factor itself.
  AnimationCurve animationCurve;
  Event<> onFinished;
  static UITweener* current;

  void Configure(const nlohmann::json& fields) override;
  void Update() override;

  float tweenFactor() const { return static_cast<float>(factor_); }
  void SetTweenFactor(float f) { factor_ = f; }
  bool IsForward() const { return forward_; }
  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  // Plays the other way from where it stands.
  void Toggle();
  void ResetToBeginning();
  // Applies the value at a factor (0..1) without playing.
  void Sample(float factor, bool isFinished);
  virtual void SetStartToCurrentValue() = 0;
  virtual void SetEndToCurrentValue() = 0;
  virtual const char* Kind() const = 0;

 protected:
  virtual void OnUpdate(float value, bool isFinished) = 0;
  // Shared part of the static Begin helpers: a Once tween from now.
  void Restart(float seconds);

 private:
  double factor_ = 0;
  bool forward_ = true;
  bool started_ = false;
  double startTime_ = 0;
};

class TweenPosition final : public UITweener {
 public:
  Vec3 from{}, to{};
  bool worldSpace = false;
  void Configure(const nlohmann::json& fields) override;
  Vec3 value() const;
  void SetValue(Vec3 v);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  const char* Kind() const override { return "TweenPosition"; }
  // Plays from the current position to `pos` over `duration` seconds.
  static TweenPosition* Begin(Object* obj, float duration, Vec3 pos, bool worldSpace = false);

 protected:
  void OnUpdate(float v, bool) override { SetValue(from * (1 - v) + to * v); }
};

class TweenScale final : public UITweener {
 public:
  Vec3 from{1, 1, 1}, to{1, 1, 1};
  void Configure(const nlohmann::json& fields) override;
  Vec3 value() const { return transform().localScale; }
  void SetValue(Vec3 v) { transform().localScale = v; }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  const char* Kind() const override { return "TweenScale"; }
  static TweenScale* Begin(Object* obj, float duration, Vec3 scale);

 protected:
  void OnUpdate(float v, bool) override { SetValue(from * (1 - v) + to * v); }
};

class TweenRotation final : public UITweener {
 public:
  Vec3 from{}, to{};  // Euler degrees
  void Configure(const nlohmann::json& fields) override;
  Vec3 value() const { return transform().localEulerAngles; }
  void SetValue(Vec3 v) { transform().localEulerAngles = v; }
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  const char* Kind() const override { return "TweenRotation"; }
  static TweenRotation* Begin(Object* obj, float duration, Vec3 euler);

 protected:
  void OnUpdate(float v, bool) override { SetValue(from * (1 - v) + to * v); }
};

// Alpha of the widget on the object, or of its panel when it has no widget.
class TweenAlpha final : public UITweener {
 public:
  float from = 1, to = 1;
  void Configure(const nlohmann::json& fields) override;
  float value() const;
  void SetValue(float a);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  const char* Kind() const override { return "TweenAlpha"; }
  static TweenAlpha* Begin(Object* obj, float duration, float alpha);

 protected:
  void OnUpdate(float v, bool) override { SetValue(from + (to - from) * v); }
};

// Colour of the widget on the object.
class TweenColor final : public UITweener {
 public:
  Color from = Color::White(), to = Color::White();
  void Configure(const nlohmann::json& fields) override;
  Color value() const;
  void SetValue(Color c);
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  const char* Kind() const override { return "TweenColor"; }
  static TweenColor* Begin(Object* obj, float duration, Color color);

 protected:
  void OnUpdate(float v, bool) override { SetValue(Color::Lerp(from, to, v)); }
};

// Library tweens on widgets (bound to the widget's object).
namespace Tweens {
TweenPtr Fade(UIWidget* widget, float alpha, double duration);
TweenPtr ColorTo(UIWidget* widget, Color color, double duration);
}  // namespace Tweens

}  // namespace eng::ui

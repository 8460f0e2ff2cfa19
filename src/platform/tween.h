#pragma once
// The tweening library: moves, scales, rotations, fades and any float,
// vector or colour property over time, with easing, delays, loops and
// completion callbacks.
//
//   eng::TweenPtr t = eng::Tweens::LocalMoveY(obj, 7.5f, 2.0);   // starts playing
//   t->SetEase(eng::Ease::OutQuad).SetDelay(0.5).OnComplete([] { ... });
//   t->Kill();                                                   // stops without completing
//
// Tweens advance once per frame, after the Update callbacks and before the
// routines (see Engine::Step), on scaled time unless SetUnscaled(true): an
// unscaled tween goes on while the time scale is 0. A tween made during a
// frame first advances in the next one. The start value is read when the
// delay ends. A tween bound to an object (every helper below binds its
// object; SetTarget for others) dies quietly when that object is destroyed.
#include <functional>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/object.h"

namespace eng {

class Renderer;

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};
// Eased fraction of t in 0..1.
float Evaluate(Ease ease, float t);

// Restart: each loop starts over; Yoyo: every other loop runs backwards.
enum class LoopType { Restart, Yoyo };

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  // Settings (chainable).
  Tween& SetEase(Ease e);
  Tween& SetDelay(double seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: for ever
  Tween& SetUnscaled(bool unscaled);
  Tween& SetTarget(Object* target);
  Tween& SetAutoKill(bool autoKill);  // false: stays (paused at the end) after completing
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);  // after each loop
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // Control.
  void Play();
  void Pause();
  // Back to the start (values included), paused.
  void Rewind();
  // From the start again, playing.
  void Restart();
  // Jumps to the end, runs the completion callback and (with auto-kill) dies.
  void Complete();
  // Stops it for good; with `complete` the end values and the completion
  // callback come first.
  void Kill(bool complete = false);

  // State.
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  double Duration() const { return duration_; }
  double Elapsed() const { return elapsed_; }  // within the current loop, delay excluded
  int CompletedLoops() const { return completedLoops_; }
  Ease GetEase() const { return ease_; }
  bool Unscaled() const { return unscaled_; }
  Object* Target() const { return target_.Get(); }

  // Builds a tween from a start-capturing hook and an apply hook taking the
  // eased fraction (which may overshoot 0..1 with Back eases). Prefer the
  // helpers in Tweens.
  static TweenPtr Create(double duration, std::function<void()> capture, std::function<void(float)> apply);

 private:
  friend class TweenRunner;
  Tween() = default;
  // Advances by dt seconds; false once dead.
  bool Advance(double dt);
  void ApplyAt(double elapsed, int loop);
  void Finish();

  double duration_ = 0;
  double delay_ = 0;
  double delayLeft_ = 0;
  double elapsed_ = 0;
  int loops_ = 1;
  int completedLoops_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false;
  bool autoKill_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool hasTarget_ = false;
  uint64_t createdFrame_ = 0;
  Weak<Object> target_;
  std::function<void()> capture_;
  std::function<void(float)> apply_;
  std::function<void()> onStart_, onUpdate_, onStep_, onComplete_, onKill_;
};

namespace Tweens {
// Any property, through a getter and a setter.
TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, double duration);
TweenPtr To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, double duration);
TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color end, double duration);

// Transforms (bound to the object).
TweenPtr Move(Object* obj, Vec3 world, double duration);
TweenPtr MoveX(Object* obj, float x, double duration);
TweenPtr MoveY(Object* obj, float y, double duration);
TweenPtr LocalMove(Object* obj, Vec3 local, double duration);
TweenPtr LocalMoveX(Object* obj, float x, double duration);
TweenPtr LocalMoveY(Object* obj, float y, double duration);
TweenPtr LocalMoveZ(Object* obj, float z, double duration);
TweenPtr Scale(Object* obj, Vec3 scale, double duration);
TweenPtr Scale(Object* obj, float scale, double duration);
TweenPtr LocalRotate(Object* obj, Vec3 eulerDegrees, double duration);

// A material colour's alpha (the rest of the colour as it is when the fade
// starts), bound to the renderer's object; nothing once the renderer is gone.
TweenPtr FadeAlpha(Renderer* renderer, float alpha, double duration, std::string property = "_Color");

// Calls `fn` after `delay` seconds.
TweenPtr DelayedCall(double delay, std::function<void()> fn);

// Kills every tween bound to `target`; returns how many.
int Kill(Object* target, bool complete = false);
void KillAll(bool complete = false);
// Tweens alive (playing or paused).
size_t ActiveCount();
}  // namespace Tweens

}  // namespace eng

/*
 * Animates values by turning elapsed time into an eased fraction and passing it to an apply
 * function. Tween::Create adds the tween to TweenRunner, which advances the playing ones after
 * each update and drops the killed ones. The capture function runs when the delay is over, so a
 * start value is the one found when the motion begins. The helpers in Tweens supply the capture
 * and apply pairs. Callbacks may kill or create tweens, so loops that run them use a snapshot of
 * the list, and killed_ is checked again after callbacks.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"

namespace eng {

float Evaluate(Ease ease, float t) {
  constexpr float pi = 3.14159265358979f;
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  t = std::clamp(t, 0.0f, 1.0f);
  // Four parabolas that meet at height 1. At x = 2 / d1, for example, the second gives 0.5 * 0.5 +
  // 0.75 = 1, and the last one reaches 0.015625 + 0.984375 = 1 at x = 1.
  auto outBounce = [](float x) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (x < 1 / d1) return n1 * x * x;
    if (x < 2 / d1) {
      x -= 1.5f / d1;
      return n1 * x * x + 0.75f;
    }
    if (x < 2.5f / d1) {
      x -= 2.25f / d1;
      return n1 * x * x + 0.9375f;
    }
    x -= 2.625f / d1;
    return n1 * x * x + 0.984375f;
  };
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The two halves mirror each other and meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 1
    // - 0.25 / 2 = 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    // Each half is a bounce at double speed and half height: t = 0.25 gives (1 - outBounce(0.5)) /
    // 2 = (1 - 0.765625) / 2, about 0.117.
    case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  // A value without a case above is treated as linear.
  return t;
}

// Engine-owned list of live tweens, advanced once per frame.
class TweenRunner final : public EngineService {
 public:
  void OnAfterUpdate() override {
    const auto& clock = Engine::Current().clock();
    // A callback may create a tween and so grow the list during the loop. The copy keeps the
    // iteration valid and each tween alive until the pass ends.
    std::vector<TweenPtr> snapshot = tweens;
    for (const TweenPtr& t : snapshot) {
      // A callback of an earlier tween in this pass may have killed this one.
      if (t->killed_) continue;
      if (t->createdFrame_ == clock.frameCount) continue;  // made this frame
      // hasTarget_ tells a tween that never had a target, which runs on, from one whose target is
      // gone. Kill(false) runs OnKill but not OnComplete.
      if (t->hasTarget_ && !t->target_) {
        t->Kill(false);
        continue;
      }
      if (!t->playing_ || t->complete_) continue;
      const double dt = t->unscaled_ ? clock.unscaledDeltaTime : clock.deltaTime;
      try {
        t->Advance(dt);
      } catch (const std::exception& e) {
        // An exception from a callback ends this tween alone; the rest of the pass goes on.
        Log::Error(std::string("tween: ") + e.what());
        t->Kill(false);
      }
    }
    // Killed tweens leave the list only here. A completed tween without auto-kill stays, so it can
    // be restarted.
    std::erase_if(tweens, [](const TweenPtr& t) { return t->killed_; });
  }
  std::vector<TweenPtr> tweens;
};

namespace {
TweenRunner& Runner() { return Engine::Current().Service<TweenRunner>(); }
}  // namespace

TweenPtr Tween::Create(double duration, std::function<void()> capture, std::function<void(float)> apply) {
  TweenPtr t(new Tween());
  // A negative duration becomes 0, which finishes on the first step after the delay.
  t->duration_ = std::max(0.0, duration);
  t->capture_ = std::move(capture);
  t->apply_ = std::move(apply);
  t->createdFrame_ = Engine::Current().clock().frameCount;
  // The runner shares ownership, so the tween runs on even if the caller drops the returned
  // pointer.
  Runner().tweens.push_back(t);
  return t;
}

Tween& Tween::SetEase(Ease e) {
  ease_ = e;
  return *this;
}
Tween& Tween::SetDelay(double seconds) {
  delay_ = std::max(0.0, seconds);
  // Once the tween has started, a new delay counts only from the next Rewind or Restart.
  if (!started_) delayLeft_ = delay_;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  // Negative means endless and is stored as -1; 0 is raised to 1.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}
Tween& Tween::SetTarget(Object* target) {
  target_ = target;
  hasTarget_ = target != nullptr;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  onStep_ = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  onKill_ = std::move(fn);
  return *this;
}

void Tween::Play() {
  if (!killed_) playing_ = true;
}

void Tween::Pause() { playing_ = false; }

void Tween::Rewind() {
  if (killed_) return;
  // Puts the start value back. Before the start nothing has been captured, so there is nothing to
  // restore. started_ stays set, so a restarted tween reuses its captured start and does not run
  // OnStart again.
  if (started_) ApplyAt(0, 0);
  elapsed_ = 0;
  completedLoops_ = 0;
  delayLeft_ = delay_;
  complete_ = false;
  playing_ = false;
}

void Tween::Restart() {
  if (killed_) return;
  Rewind();
  playing_ = true;
}

// Takes the time within one loop and that loop's index. Odd Yoyo loops run backwards: with a
// duration of 2, 0.5 seconds into loop 1 the fraction 0.25 becomes 0.75. It is flipped before
// easing, so the curve is retraced. A zero duration counts as the end, which avoids dividing by
// zero.
void Tween::ApplyAt(double elapsed, int loop) {
  double f = duration_ > 0 ? std::clamp(elapsed / duration_, 0.0, 1.0) : 1.0;
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) f = 1 - f;
  if (apply_) apply_(Evaluate(ease_, static_cast<float>(f)));
  if (onUpdate_) onUpdate_();
}

void Tween::Finish() {
  // The flags are set before OnComplete so that the callback sees a finished tween. killed_ is
  // tested after it, so a Kill made inside the callback does not run OnKill twice.
  complete_ = true;
  playing_ = false;
  if (onComplete_) onComplete_();
  if (autoKill_ && !killed_) {
    killed_ = true;
    if (onKill_) onKill_();
  }
}

// Returns false once the tween is killed.
bool Tween::Advance(double dt) {
  if (killed_ || !playing_ || complete_) return !killed_;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 1e-9) return true;
    // Time beyond the delay goes to the motion: with 0.3 left and a step of 0.5, dt becomes 0.2.
    // The tolerance above can leave a tiny negative dt, which the clamp in ApplyAt absorbs.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  if (!started_) {
    // Set first, so a Complete or Kill(true) from within these callbacks does not capture again.
    started_ = true;
    if (capture_) capture_();
    if (onStart_) onStart_();
    if (killed_) return false;
  }
  elapsed_ += dt;
  // Handled apart because the loop below would never use up any time. Endless counts as one loop
  // here. The last loop's index decides the final value, so two Yoyo loops end at the start.
  if (duration_ <= 0) {
    completedLoops_ = loops_ < 0 ? 1 : loops_;
    ApplyAt(1, completedLoops_ - 1);
    Finish();
    return !killed_;
  }
  // One long step can cover several loops: duration 1, three loops and a step of 2.5 give two
  // OnStepComplete calls, then ApplyAt(0.5, 2). The last loop calls OnComplete instead of
  // OnStepComplete. The small tolerance stops rounding from delaying the end by a frame.
  while (elapsed_ + 1e-9 >= duration_) {
    ++completedLoops_;
    if (loops_ >= 0 && completedLoops_ >= loops_) {
      ApplyAt(duration_, completedLoops_ - 1);
      Finish();
      return !killed_;
    }
    elapsed_ -= duration_;
    // The tolerance lets in a time just short of the duration, which the subtraction would leave
    // below zero.
    if (elapsed_ < 0) elapsed_ = 0;
    if (onStep_) onStep_();
    if (killed_) return false;
  }
  ApplyAt(elapsed_, completedLoops_);
  return !killed_;
}

void Tween::Complete() {
  if (killed_ || complete_) return;
  if (!started_) {
    started_ = true;
    // The start value must be captured even when the tween is skipped to its end; OnStart is not
    // called on this path.
    if (capture_) capture_();
  }
  // An endless tween ends with the loop it is in, so a Yoyo one stops at whichever end that loop
  // leads to.
  completedLoops_ = loops_ < 0 ? completedLoops_ + 1 : loops_;
  ApplyAt(duration_, completedLoops_ - 1);
  Finish();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !complete_) {
    if (!started_) {
      started_ = true;
      if (capture_) capture_();
    }
    // An endless tween takes the end value of loop 0 here, whatever loop it is in. A finite one
    // takes its last loop, so an even number of Yoyo loops ends at the start value.
    ApplyAt(duration_, loops_ < 0 ? 0 : loops_ - 1);
    complete_ = true;
    if (onComplete_) onComplete_();
    // OnComplete may have killed the tween, and OnKill has then already run.
    if (killed_) return;
  }
  // Set before OnKill, so a nested Kill returns at once.
  killed_ = true;
  playing_ = false;
  if (onKill_) onKill_();
}

namespace Tweens {

TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, double duration) {
  // Shared by both functions: capture writes it and apply reads it. From 2 to 10, a fraction of
  // 0.25 sets 2 + 8 * 0.25 = 4.
  auto start = std::make_shared<float>(0.0f);
  return Tween::Create(
      duration, [get, start] { *start = get ? get() : 0.0f; },
      [set, start, end](float f) {
        if (set) set(*start + (end - *start) * f);
      });
}

TweenPtr To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, double duration) {
  auto start = std::make_shared<Vec3>();
  return Tween::Create(
      duration, [get, start] { *start = get ? get() : Vec3{}; },
      [set, start, end](float f) {
        if (set) set(*start + (end - *start) * f);
      });
}

TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color end, double duration) {
  auto start = std::make_shared<Color>();
  return Tween::Create(
      duration, [get, start] { *start = get ? get() : Color{}; },
      [set, start, end](float f) {
        if (set) set(Color::Lerp(*start, end, f));
      });
}

namespace {
// A vector tween on one object, with a getter and a setter over its transform.
TweenPtr OnObject(Object* obj, Vec3 (*get)(Object*), void (*set)(Object*, Vec3), std::function<Vec3(Vec3)> endFrom,
                  double duration) {
  // A weak handle, so both functions do nothing once the object is gone.
  Weak<Object> w(obj);
  auto start = std::make_shared<Vec3>();
  auto end = std::make_shared<Vec3>();
  TweenPtr t = Tween::Create(
      duration,
      [w, get, start, end, endFrom] {
        if (Object* o = w.Get()) {
          *start = get(o);
          *end = endFrom(*start);
        }
      },
      [w, set, start, end](float f) {
        if (Object* o = w.Get()) set(o, *start + (*end - *start) * f);
      });
  // Lets the runner end the tween when the object goes, and lets Tweens::Kill find it.
  t->SetTarget(obj);
  return t;
}
Vec3 GetLocal(Object* o) { return o->transform().localPosition; }
void SetLocal(Object* o, Vec3 v) { o->transform().localPosition = v; }
Vec3 GetWorld(Object* o) { return o->transform().Position(); }
void SetWorld(Object* o, Vec3 v) { o->transform().SetPosition(v); }
Vec3 GetScale(Object* o) { return o->transform().localScale; }
void SetScale(Object* o, Vec3 v) { o->transform().localScale = v; }
Vec3 GetEuler(Object* o) { return o->transform().localEulerAngles; }
void SetEuler(Object* o, Vec3 v) { o->transform().localEulerAngles = v; }
}  // namespace

TweenPtr Move(Object* obj, Vec3 world, double d) {
  return OnObject(obj, GetWorld, SetWorld, [world](Vec3) { return world; }, d);
}
TweenPtr MoveX(Object* obj, float x, double d) {
  // The end keeps the captured y and z, and each step writes all three coordinates, so the other
  // axes are held at their start values while this runs.
  return OnObject(obj, GetWorld, SetWorld, [x](Vec3 s) { return Vec3{x, s.y, s.z}; }, d);
}
TweenPtr MoveY(Object* obj, float y, double d) {
  return OnObject(obj, GetWorld, SetWorld, [y](Vec3 s) { return Vec3{s.x, y, s.z}; }, d);
}
TweenPtr LocalMove(Object* obj, Vec3 local, double d) {
  return OnObject(obj, GetLocal, SetLocal, [local](Vec3) { return local; }, d);
}
TweenPtr LocalMoveX(Object* obj, float x, double d) {
  return OnObject(obj, GetLocal, SetLocal, [x](Vec3 s) { return Vec3{x, s.y, s.z}; }, d);
}
TweenPtr LocalMoveY(Object* obj, float y, double d) {
  return OnObject(obj, GetLocal, SetLocal, [y](Vec3 s) { return Vec3{s.x, y, s.z}; }, d);
}
TweenPtr LocalMoveZ(Object* obj, float z, double d) {
  return OnObject(obj, GetLocal, SetLocal, [z](Vec3 s) { return Vec3{s.x, s.y, z}; }, d);
}
TweenPtr Scale(Object* obj, Vec3 scale, double d) {
  return OnObject(obj, GetScale, SetScale, [scale](Vec3) { return scale; }, d);
}
TweenPtr Scale(Object* obj, float scale, double d) { return Scale(obj, Vec3{scale, scale, scale}, d); }
TweenPtr LocalRotate(Object* obj, Vec3 euler, double d) {
  // Angles are blended as plain numbers, not by the shorter way round: from 350 to 10, the halfway
  // value is 180.
  return OnObject(obj, GetEuler, SetEuler, [euler](Vec3) { return euler; }, d);
}

TweenPtr FadeAlpha(Renderer* renderer, float alpha, double duration, std::string property) {
  Weak<Renderer> w(renderer);
  auto start = std::make_shared<float>(1.0f);
  TweenPtr t = Tween::Create(
      duration,
      [w, start, property] {
        if (Renderer* r = w.Get()) *start = r->material().GetColor(property).a;
      },
      [w, start, alpha, property](float f) {
        Renderer* r = w.Get();
        if (!r) return;
        // The colour is read afresh at each step, so changes made elsewhere to red, green or blue
        // are kept.
        Color c = r->material().GetColor(property);
        c.a = *start + (alpha - *start) * f;
        r->material().SetColor(property, c);
      });
  // The target is the renderer's object, so killing that object's tweens includes the fade.
  t->SetTarget(renderer ? renderer->GetObject() : nullptr);
  return t;
}

TweenPtr DelayedCall(double delay, std::function<void()> fn) {
  // With no duration there is nothing to animate: the end of the delay leads straight to
  // OnComplete. The runner skips tweens made in the current frame, so even a zero delay waits for
  // a later one.
  TweenPtr t = Tween::Create(0, nullptr, nullptr);
  t->SetDelay(delay).SetEase(Ease::Linear).OnComplete(std::move(fn));
  return t;
}

int Kill(Object* target, bool complete) {
  // Without this, null would match the tweens that have no target.
  if (!target) return 0;
  int n = 0;
  std::vector<TweenPtr> snapshot = Runner().tweens;
  for (const TweenPtr& t : snapshot)
    if (t->IsActive() && t->Target() == target) {
      t->Kill(complete);
      ++n;
    }
  return n;
}

void KillAll(bool complete) {
  // A copy, because OnComplete and OnKill may add tweens; those are not killed by this call.
  std::vector<TweenPtr> snapshot = Runner().tweens;
  for (const TweenPtr& t : snapshot) t->Kill(complete);
}

size_t ActiveCount() {
  const auto& list = Runner().tweens;
  // The list size would be too high, since killed tweens stay in it until the runner's next pass.
  return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const TweenPtr& t) { return t->IsActive(); }));
}

}  // namespace Tweens

}  // namespace eng

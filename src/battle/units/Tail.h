#pragma once
// Tracers of shots: a streak from the muzzle toward the point that was hit.
// It leaves a gap at both ends, flies at 2.5 x the weapon's range per second,
// fades to half alpha in its second quarter and out in its last, and turns
// its object off when it arrives. Launchers take a tracer from the pool, call
// SetPos and give it back 2 s later; a tracer never returns itself.
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

class ITail {
 public:
  virtual ~ITail() = default;
  virtual eng::Vec3 FromPos() const = 0;
  virtual void FromPos(eng::Vec3 v) = 0;
  virtual eng::Vec3 ToPos() const = 0;
  virtual void ToPos(eng::Vec3 v) = 0;
  // Starts a flight; draws nothing when `toPos` lies less than 3 units ahead
  // of `fromPos` in x, and stays put (active) when `fromPos` is the origin.
  virtual void SetPos(eng::Vec3 fromPos, eng::Vec3 toPos, float attackRange) = 0;
};

// The behaviour both tracer kinds share.
class TracerFlight : public eng::Component, public ITail {
 public:
  // Units per second of flight for each unit of the weapon's range.
  static constexpr float kSpeedPerRange = 2.5f;

  eng::TweenPtr twn;   // movement
  eng::TweenPtr twn1;  // fade to half
  eng::TweenPtr twn2;  // fade out

  eng::Vec3 FromPos() const override { return fromPos_; }
  void FromPos(eng::Vec3 v) override { fromPos_ = v; }
  eng::Vec3 ToPos() const override { return toPos_; }
  void ToPos(eng::Vec3 v) override { toPos_ = v; }
  void SetPos(eng::Vec3 fromPos, eng::Vec3 toPos, float attackRange) override;

  // Shows (false) or hides (true) the tracer's own object.
  void HideChild(bool hide);
  // Turns the object off after `time` seconds of scaled time.
  eng::Routine Hide(float time);

  void OnDisable() override;
  void OnDestroy() override { KillTweens(); }

  // The current flight, for diagnostics and tests: moving, the target given,
  // where the streak ends and its length in seconds (0 before any flight).
  bool flying() const { return twn && twn->IsPlaying(); }
  eng::Vec3 aimedAt() const { return aimedAt_; }
  eng::Vec3 flightEnd() const { return flightEnd_; }
  float flightSeconds() const { return flightSeconds_; }

 private:
  void KillTweens();
  eng::Vec3 fromPos_{}, toPos_{};
  eng::Vec3 aimedAt_{};
  eng::Vec3 flightEnd_{};
  float flightSeconds_ = 0;
  eng::RoutineHandle hiding_{};
};

// A bullet's tracer.
class Tail final : public TracerFlight {
 public:
  static constexpr const char* ClassName = "Tail";
};

// A crossbow bolt's tracer; it flies exactly like a bullet's.
class ArrowTail final : public TracerFlight {
 public:
  static constexpr const char* ClassName = "ArrowTail";
};

namespace flight {
// Local Euler angles (degrees) that turn the +x axis onto `dir`; none for a
// zero vector.
bool AnglesAlong(eng::Vec3 dir, eng::Vec3& angles);
}  // namespace flight

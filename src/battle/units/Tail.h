#pragma once
// Tracers of shots: a streak from the muzzle toward the target that flies at
// a speed set by the weapon's range and fades.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

class ITail {
 public:
  virtual ~ITail() = default;
  // Shows nothing when `to` lies less than 3 units ahead of `form` in x.
  virtual void SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) = 0;

  // A flying streak reaches the end of a full-range shot in this time.
  static constexpr float FullRangeSeconds = 0.1f;
  // What the streak is doing, for the renderer and the tests.
  bool flying() const { return flying_; }
  eng::Vec3 from() const { return from_; }
  eng::Vec3 to() const { return to_; }

 protected:
  // Starts the flight on `self`; `faceFlight` turns it along the segment.
  void Launch(eng::Component& self, eng::Vec3 form, eng::Vec3 to, float attackRange, bool faceFlight);
  // Back in the pool mid-flight: the routine is gone, so is the streak.
  void Landed() { flying_ = false; }

 private:
  eng::Routine Fly(eng::Component& self, float seconds);
  eng::RoutineHandle flight_{};
  bool flying_ = false;
  eng::Vec3 from_{}, to_{};
};

// A bullet's tracer.
class Tail : public eng::Component, public ITail {
 public:
  static constexpr const char* ClassName = "Tail";
  void SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) override;
  void OnDisable() override { Landed(); }
};

// A crossbow bolt's tracer.
class ArrowTail : public eng::Component, public ITail {
 public:
  static constexpr const char* ClassName = "ArrowTail";
  void SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) override;
  void OnDisable() override { Landed(); }
};

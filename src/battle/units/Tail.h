#pragma once
// Tracers of shots: a streak from the muzzle toward the target that flies at
// a speed set by the weapon's range and fades.
#include "platform/math.h"
#include "platform/object.h"

class ITail {
 public:
  virtual ~ITail() = default;
  // Shows nothing when `to` lies less than 3 units ahead of `form` in x.
  virtual void SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) = 0;
};

// A bullet's tracer.
class Tail : public eng::Component, public ITail {
 public:
  static constexpr const char* ClassName = "Tail";
  void SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) override;
};

// A crossbow bolt's tracer.
class ArrowTail : public eng::Component, public ITail {
 public:
  static constexpr const char* ClassName = "ArrowTail";
  void SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) override;
};

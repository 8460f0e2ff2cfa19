#include "battle/units/Tail.h"

#include <algorithm>
#include <cmath>

#include "core/Registration.h"
#include "platform/engine.h"

MF_COMPONENT(Tail);
MF_COMPONENT(ArrowTail);

namespace {
// A target closer than this ahead of the muzzle would flash inside the hero.
constexpr float kMinAhead = 3.0f;
}  // namespace

void ITail::Launch(eng::Component& self, eng::Vec3 form, eng::Vec3 to, float attackRange, bool faceFlight) {
  if (flying_) self.StopRoutine(flight_);
  Landed();
  from_ = form;
  to_ = to;
  if (to.x - form.x < kMinAhead) return;
  self.transform().SetPosition(form);
  if (faceFlight) {
    // The bolt lies along x; turn it in the x-y plane toward the target.
    const eng::Vec3 d = to - form;
    const float degrees = std::atan2(d.y, d.x) * 57.2957795f;
    self.transform().localEulerAngles = eng::Vec3{0, 0, degrees};
  }
  // Speed scales with the weapon's range, so every weapon's streak crosses
  // its full range in the same time; a zero range still gets one step.
  const float speed = std::max(attackRange, 0.0f) / FullRangeSeconds;
  const float length = eng::Vec3::Distance(form, to);
  const float seconds = speed > 0 ? length / speed : 0;
  flying_ = true;
  flight_ = self.StartRoutine(Fly(self, seconds));
}

eng::Routine ITail::Fly(eng::Component& self, float seconds) {
  double t = 0;
  while (true) {
    co_await eng::WaitPhysicsStep{};
    t += eng::Time::FixedDeltaTime();
    const float s = seconds > 0 ? static_cast<float>(std::min(1.0, t / seconds)) : 1.0f;
    self.transform().SetPosition(from_ + (to_ - from_) * s);
    if (s >= 1.0f) break;
  }
  // Arrived: the streak fades out; the pool takes the object back later.
  flying_ = false;
}

void Tail::SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) { Launch(*this, form, to, attackRange, false); }

void ArrowTail::SetPos(eng::Vec3 form, eng::Vec3 to, float attackRange) { Launch(*this, form, to, attackRange, true); }

#include "battle/units/Tail.h"

#include <cmath>
#include <set>

#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(Tail);
MF_COMPONENT(ArrowTail);

namespace {

// A target closer than this ahead of the muzzle would flash inside the hero.
constexpr float kMinAhead = 3.0f;
constexpr double kRadToDeg = 57.29577951308232;

}  // namespace

namespace flight {
bool AnglesAlong(eng::Vec3 dir, eng::Vec3& angles) {
  const float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  if (flat == 0 && dir.y == 0) return false;
  // Pitch about z first, then heading about y (the engine applies Z, X, Y).
  const double pitch = std::atan2(dir.y, flat) * kRadToDeg;
  const double yaw = flat > 0 ? std::atan2(-dir.z, dir.x) * kRadToDeg : 0.0;
  angles = eng::Vec3{0, static_cast<float>(yaw), static_cast<float>(pitch)};
  return true;
}
}  // namespace flight

void TracerFlight::KillTweens() {
  for (eng::TweenPtr* t : {&twn, &twn1, &twn2}) {
    if (*t) (*t)->Kill(false);
    t->reset();
  }
}

void TracerFlight::SetPos(eng::Vec3 fromPos, eng::Vec3 toPos, float attackRange) {
  // A pooled tracer taken again before its last flight ended starts clean.
  KillTweens();
  if (hiding_) StopRoutine(hiding_);
  hiding_ = {};
  eng::Object* self = GetObject();
  aimedAt_ = toPos;
  const eng::Vec3 dir = toPos - fromPos;
  if (dir.x < kMinAhead) {
    self->SetActive(false);
    return;
  }
  self->SetActive(true);
  if (fromPos == eng::Vec3{}) return;

  const float r = eng::Random::Range(0.1f, 0.2f);
  const eng::Vec3 start = fromPos + dir * r;
  const eng::Vec3 end = toPos - dir * r;
  const float len = eng::Vec3::Distance(start, end);
  transform().localEulerAngles = {};
  transform().localPosition = start;
  // One unit short in x and flat in z: the streak leans a little more than
  // the line it follows, as the art expects.
  eng::Vec3 angles;
  if (flight::AnglesAlong({dir.x - 1, dir.y, 0}, angles)) transform().localEulerAngles = angles;

  const float speed = attackRange * kSpeedPerRange;
  // A zero range would never arrive: it lands on the next frame instead.
  const float d = speed > 0 && std::isfinite(len / speed) ? len / speed : 0.0f;
  flightEnd_ = end;
  flightSeconds_ = d;
  twn = eng::Tweens::Move(self, end, d);
  twn->SetEase(eng::Ease::Linear);
  auto* mesh = self->GetComponent<eng::MeshRenderer>();
  if (!mesh) {
    static std::set<std::string> reported;
    if (reported.insert(self->Name()).second)
      eng::Log::Error("tracer \"" + self->Name() + "\" has no mesh renderer to fade");
  } else {
    twn1 = eng::Tweens::FadeAlpha(mesh, 0.5f, d * 0.25, "_TintColor");
    twn1->SetEase(eng::Ease::Linear).SetDelay(d * 0.25);
    twn2 = eng::Tweens::FadeAlpha(mesh, 0.0f, d * 0.25, "_TintColor");
    twn2->SetEase(eng::Ease::Linear).SetDelay(d * 0.75);
    // Closing the fight display kills them with every other screen tween.
    if (UIManager* ui = Globals::MUIManager.Get()) {
      ui->AddTweener(twn1);
      ui->AddTweener(twn2);
    }
  }
  hiding_ = StartRoutine(Hide(d));
}

void TracerFlight::HideChild(bool hide) { GetObject()->SetActive(!hide); }

eng::Routine TracerFlight::Hide(float time) {
  co_await eng::WaitSeconds{time};
  GetObject()->SetActive(false);
}

void TracerFlight::OnDisable() {
  hiding_ = {};
  // Only when the component itself is switched off: an object leaving the
  // hierarchy is already hidden.
  if (GetObject()->ActiveInHierarchy()) GetObject()->SetActive(false);
  transform().localEulerAngles = {};
}

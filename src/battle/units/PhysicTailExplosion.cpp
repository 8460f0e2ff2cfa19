/*
 * Flies two kinds of projectile along a computed arc and reports the landing through
 * AfterExplosion. StartBomb gets the flight time from MeetTime, derives the gravity and the
 * sideways speed from it, and starts a routine that places the object on each physics step.
 * PhysicTailExplosion ends in Land and later switches itself off. SplitPhysicTailExplosion starts
 * one MoveToTarget per entry of targets, and the first to arrive reports for them all. explorPos
 * and the handlers should be set before StartBomb, which reads the one and may land within the
 * call.
 */
#include "battle/units/PhysicTailExplosion.h"

#include <cmath>
#include <set>

#include "battle/units/Tail.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"

MF_COMPONENT(PhysicTailExplosion);
MF_COMPONENT(SplitPhysicTailExplosion);

namespace {

// Seconds each effect plays before it goes back to its pool.
constexpr float kBlastSeconds = 8;
constexpr float kSplitSeconds = 4;
constexpr float kWarheadBlastSeconds = 5;
// A landed projectile switches itself off after this long.
constexpr double kLandedSeconds = 6;

bool Named(const eng::Object* o, const char* part) { return o->Name().find(part) != std::string::npos; }

void ShowMesh(eng::Object* o, bool show) {
  if (auto* mesh = o->GetComponent<eng::MeshRenderer>()) mesh->SetEnabled(show);
}

// Shows a pooled effect at `at` for `seconds`.
void PoolEffect(const std::string& path, eng::Vec3 at, float seconds) {
  if (path.empty()) return;
  ResourceManager* pools = Globals::MResourceManager.Get();
  if (!pools) return;
  // The return to the pool is booked as soon as the effect appears, so no caller has to keep track
  // of it.
  if (std::shared_ptr<MPoolObject> eft = pools->PoolCreateObject(path, at)) pools->PoolDeleteObject(eft, seconds);
}

// When AnglesAlong finds no angles for the step, the object keeps the rotation it had.
void Face(eng::Transform& t, eng::Vec3 step) {
  eng::Vec3 angles;
  if (flight::AnglesAlong(step, angles)) t.localEulerAngles = angles;
}

// Runs every handler of a copy, so a handler may change the list.
void Raise(const std::vector<LiuDanOver>& handlers, const eng::Object* who) {
  if (handlers.empty()) {
    // Launchers always add one; a throw without is only a picture.
    static std::set<std::string> reported;
    // The set remembers names, so a projectile name is warned about once, not at each landing.
    if (reported.insert(who->Name()).second)
      eng::Log::Warning("projectile \"" + who->Name() + "\" landed with nobody to tell");
    return;
  }
  const std::vector<LiuDanOver> run = handlers;
  for (const LiuDanOver& h : run)
    if (h) h();
}

double Now() { return eng::Time::TimeSinceLevelLoad(); }

// The arc's gravity that brings a throw from `fromY` to `floorY` at time T.
float ArcGravity(float vy, float T, float fromY, float floorY) { return 2 * (vy * T - (floorY - fromY)) / (T * T); }

// The position comes from the elapsed time, not from the previous position, so a long step stays
// on the same curve and no error builds up.
eng::Vec3 ArcAt(eng::Vec3 from, eng::Vec3 V, float g, float t) {
  return {from.x + V.x * t, from.y + V.y * t - 0.5f * g * t * t, from.z + V.z * t};
}

}  // namespace

namespace flight {
float MeetTime(float fromX, float vx, float zombiePosX, float zombieSpeed) {
  // From x = -3 at speed 8 toward a zombie at 7 walking at 2, t = 10 / 10 = 1 s, and both are then
  // at x = 5. A zero divisor gives infinity or NaN, which the next test rejects.
  const float t = (zombiePosX - fromX) / (vx + zombieSpeed);
  if (std::isfinite(t) && t > 0) return t;
  return static_cast<float>(eng::Time::FixedDeltaTime());
}
}  // namespace flight

// ---- The thrown projectile ----

void PhysicTailExplosion::StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX, float zombieSpeed,
                                    const std::string& expEffect) {
  GetObject()->SetActive(true);
  explorEffect = expEffect;
  // Also ends the wait that follows an earlier landing, which would otherwise switch the
  // projectile off during the new flight.
  StopAllRoutines();
  landed_ = false;
  const float T = flight::MeetTime(fromPos.x, speed.x, zombiePosX, zombieSpeed);
  // Solves fromY + vy * T - g * T * T / 2 = floorY for g. From height 0 to -1.706 with vy = 4 and
  // T = 1, g = 2 * 5.706 = 11.412. The launch speed is kept and gravity is fitted to the meeting
  // time.
  g = ArcGravity(speed.y, T, fromPos.y, explorPos.y);
  // The depth is covered evenly over T, so x, y and z reach the aim together.
  const eng::Vec3 V{speed.x, speed.y, (explorPos.z - fromPos.z) / T};
  to_ = eng::Vec3{fromPos.x + speed.x * T, explorPos.y, explorPos.z};
  StartRoutine(StartMove(fromPos, to_, V));
  // The landing test made inside StartMove's first step still used the
  // default radius.
  eng::Object* self = GetObject();
  if (Named(self, "youtong") || Named(self, "Doll")) backRoation = true;
  // The radius is squared: 0.25 stands for 0.5 and 0.16 for 0.4, against 0.2 by default.
  if (Named(self, "youtong")) sqrFloor = 0.25f;
  if (Named(self, "Doll")) sqrFloor = 0.16f;
}

eng::Routine PhysicTailExplosion::StartMove(eng::Vec3 fromPos, eng::Vec3 to, eng::Vec3 V) {
  const double start = Now();
  currentPos = fromPos;
  eng::Vec3 previous{1, 0, 0};
  transform().SetPosition(currentPos);
  // The height test catches a step that jumps past the landing radius. A throw that starts at or
  // below the floor skips the loop and lands at once.
  while ((currentPos - to).SqrMagnitude() > sqrFloor && currentPos.y > to.y) {
    const float t = static_cast<float>(Now() - start);
    previous = currentPos;
    currentPos = ArcAt(fromPos, V, g, t);
    transform().SetPosition(currentPos);
    eng::Vec3 step = currentPos - previous;
    // Barrels and dolls tumble: they tilt up while they fall.
    if (backRoation) step.y = -step.y;
    Face(transform(), step);
    co_await eng::WaitPhysicsStep{};
  }
  Land();
  // The object stays active with its mesh hidden meanwhile; disabling the component then runs
  // OnDisable, which switches the object off.
  co_await eng::WaitSeconds{kLandedSeconds};
  SetEnabled(false);
}

void PhysicTailExplosion::Land() {
  // Set before the handlers run, so one that asks landed() gets true.
  landed_ = true;
  eng::Object* self = GetObject();
  Raise(AfterExplosion, self);
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("SoundBlast");
  // Placed at the aim and not at currentPos, since the flight may stop up to the landing radius
  // away from it.
  PoolEffect(explorEffect, to_, kBlastSeconds);
  if (Named(self, "youtong") && self->ChildCount() > 0) self->Child(0)->SetActive(false);
  ShowMesh(self, false);
  if (Named(self, "huojian_dantou")) {
    for (eng::Object* child : self->Children()) {
      if (child->Name() == "huojian_yan") {
        // Stopping the emission lets particles already in the air live out their time;
        // deactivating the child would make them vanish.
        if (auto* ps = child->GetComponent<eng::ParticleSystem>()) ps->SetEmission(false);
      } else {
        child->SetActive(false);
      }
    }
  }
}

void PhysicTailExplosion::OnEnable() {
  eng::Object* self = GetObject();
  // Other projectiles need nothing here, because OnDisable has already restored their mesh and
  // first child.
  if (!Named(self, "huojian_dantou")) return;
  ShowMesh(self, true);
  for (eng::Object* child : self->Children())
    if (child->Name() == "huojian_yan")
      if (auto* ps = child->GetComponent<eng::ParticleSystem>()) ps->SetEmission(true);
}

void PhysicTailExplosion::OnDisable() {
  eng::Object* self = GetObject();
  // Switched off by its own routine: the object goes too. Leaving the
  // hierarchy (the pool taking it back) has already hidden it.
  if (self->ActiveInHierarchy()) self->SetActive(false);
  // From here on, what Land hid is shown again for the next throw. The "huojian_yan" child is left
  // out because Land did not deactivate it; OnEnable turns its emission back on.
  if (Named(self, "huojian_dantou")) {
    ShowMesh(self, true);
    for (eng::Object* child : self->Children())
      if (child->Name() != "huojian_yan") child->SetActive(true);
    return;
  }
  if (Named(self, "youtong") && self->ChildCount() > 0) self->Child(0)->SetActive(true);
  ShowMesh(self, true);
}

// ---- The splitting projectile ----

std::vector<eng::Vec3> SplitPhysicTailExplosion::StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX,
                                                           float zombieSpeed, const std::string& midEft,
                                                           const std::string& expEffect, const std::string& danTou) {
  GetObject()->SetActive(true);
  time = flight::MeetTime(fromPos.x, speed.x, zombiePosX, zombieSpeed);
  midEffect = midEft;
  explorEffect = expEffect;
  danTouEffect = danTou;
  g = ArcGravity(speed.y, time, fromPos.y, explorPos.y);
  const eng::Vec3 V{speed.x, speed.y, (explorPos.z - fromPos.z) / time};
  // The targets are added after this start. That is in time, because StartMove waits for at least
  // one physics step before it reads them.
  StartRoutine(StartMove(fromPos, V));
  const float x = fromPos.x + speed.x * time;
  // For a throw from x = -3 at speed 8 over 1 s, x is 5 and d is 2, so the warheads aim at 3, 5
  // and 7.
  const float d = speed.x * time * 0.25f;
  targets.push_back({x - d, explorPos.y, explorPos.z});
  targets.push_back({x, explorPos.y, explorPos.z});
  targets.push_back({x + d, explorPos.y, explorPos.z});
  return targets;
}

eng::Routine SplitPhysicTailExplosion::StartMove(eng::Vec3 fromPos, eng::Vec3 V) {
  const double start = Now();
  currentPos = fromPos;
  float t = 0;
  // t still holds the previous step's time here, so the split comes on the first step past two
  // thirds of the flight: after 0.6 s when time is 0.9.
  while (t <= time * 2 / 3) {
    t = static_cast<float>(Now() - start);
    const eng::Vec3 previous = currentPos;
    currentPos = ArcAt(fromPos, V, g, t);
    transform().SetPosition(currentPos);
    Face(transform(), currentPos - previous);
    co_await eng::WaitPhysicsStep{};
  }
  const eng::Vec3 midPos = transform().Position();
  PoolEffect(midEffect, midPos, kSplitSeconds);
  // The list may grow while the body flies (another StartBomb); split onto
  // what it holds now.
  const std::vector<eng::Vec3> points = targets;
  for (const eng::Vec3& p : points) StartRoutine(MoveToTarget(midPos, p, V));
  // Only the mesh is hidden. The object has to stay active, since the warhead routines run on it.
  ShowMesh(GetObject(), false);
}

eng::Routine SplitPhysicTailExplosion::MoveToTarget(eng::Vec3 from, eng::Vec3 to, eng::Vec3 V) {
  ResourceManager* pools = Globals::MResourceManager.Get();
  // May be empty when there is no manager or no template name. The loop below still runs, so the
  // landing is timed and reported without a visible warhead.
  const eng::Weak<eng::Object> head(
      pools && !danTouEffect.empty() ? pools->CreatObjectAtWord(danTouEffect, from, {}) : nullptr);
  if (head) warheads_.push_back(head);
  // Same guard as the main flight: a warhead that cannot reach its point
  // still lands on the next step.
  float t1 = (to.x - from.x) / V.x;
  // In the example above the split is near x = 2.33, so the warheads need about 0.08, 0.33 and
  // 0.58 s: the nearest lands first.
  if (!std::isfinite(t1) || t1 <= 0) t1 = static_cast<float>(eng::Time::FixedDeltaTime());
  const float vy = (to.y - from.y) / t1;
  transform().SetPosition(from);
  const double start = Now();
  eng::Vec3 pos = from;
  float t = 0;
  while (t <= t1) {
    t = static_cast<float>(Now() - start);
    const eng::Vec3 previous = pos;
    pos = {from.x + V.x * t, from.y + vy * t - 0.5f * g * t * t, from.z + V.z * t};
    if (eng::Object* h = head.Get()) {
      h->transform().SetPosition(pos);
      Face(h->transform(), pos - previous);
    }
    co_await eng::WaitPhysicsStep{};
  }
  if (eng::Object* h = head.Get()) {
    // Deactivated before it is destroyed, so warheadsFlying stops counting it at once even if the
    // handle still resolves.
    h->SetActive(false);
    eng::Destroy(h);
  }
  // Looked up again because the manager may have gone during the flight.
  ResourceManager* landPools = Globals::MResourceManager.Get();
  std::shared_ptr<MPoolObject> blast =
      landPools && !explorEffect.empty() ? landPools->PoolCreateObject(explorEffect, to) : nullptr;
  // The first warhead to arrive runs the handlers; the flag keeps the others from running them
  // again.
  if (!over) {
    over = true;
    Raise(AfterExplosion, GetObject());
  }
  if (blast && landPools) landPools->PoolDeleteObject(blast, kWarheadBlastSeconds);
}

size_t SplitPhysicTailExplosion::warheadsFlying() const {
  size_t n = 0;
  for (const auto& w : warheads_)
    if (eng::Object* o = w.Get(); o && o->ActiveSelf()) ++n;
  return n;
}

void SplitPhysicTailExplosion::OnDestroy() {
  for (const auto& w : warheads_)
    if (eng::Object* o = w.Get()) eng::DestroyImmediate(o);
  warheads_.clear();
}

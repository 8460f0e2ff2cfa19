#include "battle/units/PhysicTailExplosion.h"

#include <cmath>
#include <memory>

#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "platform/engine.h"

MF_COMPONENT(PhysicTailExplosion);
MF_COMPONENT(SplitPhysicTailExplosion);

namespace {

// Float flight times against the engine's double clock.
constexpr double kTimeSlack = 1e-6;

// Explosion effects play out in this time before they go back to the pool.
constexpr float kEffectSeconds = 2.0f;

void ShowEffect(const std::string& path, eng::Vec3 at) {
  if (path.empty()) return;
  ResourceManager* pools = Globals::MResourceManager.Get();
  if (!pools) return;
  if (std::shared_ptr<MPoolObject> eft = pools->PoolCreateObject(path, at)) pools->PoolDeleteObject(eft, kEffectSeconds);
}

// The arc starts and ends at the launch height: with vertical speed vy and
// flight time T the gravity that brings it back is 2 vy / T.
eng::Vec3 ArcPoint(eng::Vec3 from, eng::Vec3 speed, float seconds, float t) {
  const float g = 2 * speed.y / seconds;
  return eng::Vec3{from.x + speed.x * t, from.y + speed.y * t - 0.5f * g * t * t, from.z};
}

// Calls each handler once; a handler may replace the list while it runs.
void RunOnce(std::vector<std::function<void()>>& handlers) {
  std::vector<std::function<void()>> run;
  run.swap(handlers);
  for (auto& h : run)
    if (h) h();
}

}  // namespace

float PhysicTailExplosion::FlightTime(float fromX, float vx, float zombiePosX, float zombieSpeed) {
  const float t = (zombiePosX - fromX) / (vx + zombieSpeed);
  if (std::isfinite(t) && t > 0) return t;
  return static_cast<float>(eng::Time::FixedDeltaTime());
}

void PhysicTailExplosion::StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX, float zombieSpeed,
                                    const std::string& expEffect) {
  StopAllRoutines();
  landed_ = false;
  const float seconds = FlightTime(fromPos.x, speed.x, zombiePosX, zombieSpeed);
  landing_ = ArcPoint(fromPos, speed, seconds, seconds);
  transform().SetPosition(fromPos);
  StartRoutine(Fly(fromPos, speed, seconds, expEffect));
}

eng::Routine PhysicTailExplosion::Fly(eng::Vec3 from, eng::Vec3 speed, float seconds, std::string expEffect) {
  double t = 0;
  while (t + kTimeSlack < seconds) {
    co_await eng::WaitPhysicsStep{};
    t += eng::Time::FixedDeltaTime();
    transform().SetPosition(ArcPoint(from, speed, seconds, static_cast<float>(std::min<double>(t, seconds))));
  }
  transform().SetPosition(landing_);
  landed_ = true;
  ShowEffect(expEffect, landing_);
  RunOnce(AfterExplosion);
}

std::vector<eng::Vec3> SplitPhysicTailExplosion::StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX,
                                                           float zombieSpeed, const std::string& midEft,
                                                           const std::string& expEffect, const std::string& danTou) {
  StopAllRoutines();
  landed_ = false;
  const float seconds = PhysicTailExplosion::FlightTime(fromPos.x, speed.x, zombiePosX, zombieSpeed);
  const eng::Vec3 aim = ArcPoint(fromPos, speed, seconds, seconds);
  const float quarter = (aim.x - fromPos.x) / 4;
  std::vector<eng::Vec3> points{aim, aim - eng::Vec3{quarter, 0, 0}, aim + eng::Vec3{quarter, 0, 0}};
  transform().SetPosition(fromPos);
  StartRoutine(Fly(fromPos, speed, seconds, points, midEft, expEffect, danTou));
  return points;
}

eng::Routine SplitPhysicTailExplosion::Fly(eng::Vec3 from, eng::Vec3 speed, float seconds,
                                           std::vector<eng::Vec3> points, std::string midEft, std::string expEffect,
                                           std::string danTou) {
  // Up to the top of the arc as one shell, then it splits: the outer
  // warheads fall from there to their own points in the same remaining time.
  const float half = seconds / 2;
  double t = 0;
  while (t + kTimeSlack < half) {
    co_await eng::WaitPhysicsStep{};
    t += eng::Time::FixedDeltaTime();
    transform().SetPosition(ArcPoint(from, speed, seconds, static_cast<float>(std::min<double>(t, half))));
  }
  const eng::Vec3 top = ArcPoint(from, speed, seconds, half);
  ShowEffect(midEft, top);
  ResourceManager* pools = Globals::MResourceManager.Get();
  std::vector<std::shared_ptr<MPoolObject>> heads;
  for (size_t i = 1; i < points.size() && pools && !danTou.empty(); ++i)
    if (auto head = pools->PoolCreateObject(danTou, top)) heads.push_back(head);
  while (t + kTimeSlack < seconds) {
    co_await eng::WaitPhysicsStep{};
    t += eng::Time::FixedDeltaTime();
    const float s = half > 0 ? static_cast<float>(std::min<double>(1.0, (t - half) / half)) : 1.0f;
    const auto fall = [&](eng::Vec3 to) {
      eng::Vec3 p = top + (to - top) * s;
      p.y = top.y + (to.y - top.y) * s * s;  // falling, not gliding
      return p;
    };
    transform().SetPosition(fall(points[0]));
    for (size_t i = 0; i < heads.size(); ++i)
      if (eng::Object* o = heads[i]->obj.Get()) o->transform().SetPosition(fall(points[i + 1]));
  }
  transform().SetPosition(points[0]);
  for (auto& head : heads)
    if (pools) pools->PoolDeleteObject(head, 0);
  for (const eng::Vec3& p : points) ShowEffect(expEffect, p);
  landed_ = true;
  RunOnce(AfterExplosion);
}

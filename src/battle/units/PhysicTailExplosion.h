#pragma once
// Thrown projectiles. Both fly a ballistic arc timed to meet a zombie walking
// toward the thrower and come down at the lane floor's height and depth
// (explorPos.y, explorPos.z). They only draw and time the flight: the
// launcher deals the damage from its AfterExplosion handlers. Everything
// moves on physics steps, so a paused battle freezes them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

using LiuDanOver = std::function<void()>;

namespace flight {
// T = (zombiePosX - fromX) / (vx + zombieSpeed): when the throw meets the
// zombie. A throw that can never meet it (behind, parallel, or not a number)
// gets one physics step, so it still lands and reports.
float MeetTime(float fromX, float vx, float zombiePosX, float zombieSpeed);
}  // namespace flight

// A grenade, a barrel, a doll or a rocket head, chosen by the object's name.
class PhysicTailExplosion : public eng::Component {
 public:
  static constexpr const char* ClassName = "PhysicTailExplosion";
  using LiuDanOver = ::LiuDanOver;

  // Handlers called, in order, once the projectile lands.
  std::vector<LiuDanOver> AfterExplosion;
  float g = 8;
  eng::Vec3 explorPos{0, -1.706f, 4.485f};
  std::string explorEffect = "Effects/T_baozha_liudan";
  float sqrFloor = 0.04f;  // squared landing radius
  bool backRoation = false;
  eng::Vec3 currentPos{};

  // `speed` is the launch velocity (vx, vy); the zombie walks toward -x.
  void StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX, float zombieSpeed,
                 const std::string& expEffect);
  eng::Routine StartMove(eng::Vec3 fromPos, eng::Vec3 to, eng::Vec3 V);

  void OnEnable() override;
  void OnDisable() override;

  // Landed (AfterExplosion raised) since the last StartBomb.
  bool landed() const { return landed_; }
  // Where the current throw comes down.
  eng::Vec3 landingPoint() const { return to_; }

 private:
  void Land();
  bool landed_ = false;
  eng::Vec3 to_{};
};

// Hero 1021's carrier: two thirds of the way it splits into three warheads
// that land a quarter of the flight short of the aim, on it and beyond it.
class SplitPhysicTailExplosion : public eng::Component {
 public:
  static constexpr const char* ClassName = "SplitPhysicTailExplosion";
  using LiuDanOver = ::LiuDanOver;

  std::vector<LiuDanOver> AfterExplosion;
  float g = 8;
  eng::Vec3 explorPos{0, -1.706f, 4.485f};
  std::string explorEffect, danTouEffect, midEffect;
  float time = 0;  // flight time to the aim
  std::vector<eng::Vec3> targets;
  eng::Vec3 currentPos{};
  bool over = false;  // AfterExplosion raised

  // Returns `targets`, to which this call appended the three impact points.
  std::vector<eng::Vec3> StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX, float zombieSpeed,
                                   const std::string& midEft, const std::string& expEffect,
                                   const std::string& danTou);
  eng::Routine StartMove(eng::Vec3 fromPos, eng::Vec3 V);
  eng::Routine MoveToTarget(eng::Vec3 from, eng::Vec3 to, eng::Vec3 V);

  // Warheads die with their carrier rather than hang in the air.
  void OnDestroy() override;

  bool landed() const { return over; }
  // Warheads still in the air.
  size_t warheadsFlying() const;

 private:
  std::vector<eng::Weak<eng::Object>> warheads_;
};

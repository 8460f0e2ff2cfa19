#pragma once
// Thrown projectiles: a grenade that lands on the lane line where its zombie
// will be, and one that splits into three warheads.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

class PhysicTailExplosion : public eng::Component {
 public:
  static constexpr const char* ClassName = "PhysicTailExplosion";
  using LiuDanOver = std::function<void()>;
  // Called once when it lands.
  std::vector<LiuDanOver> AfterExplosion;
  // Launches from `fromPos` with the 2D velocity `speed` (x, y) so that it
  // lands where a zombie at `zombiePosX` walking at `zombieSpeed` will be,
  // and shows `expEffect` there.
  void StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX, float zombieSpeed,
                 const std::string& expEffect);
  // The flight time until the zombie and the projectile meet: one physics
  // step when the zombie cannot be reached (not a finite time above 0).
  static float FlightTime(float fromX, float vx, float zombiePosX, float zombieSpeed);
  bool landed() const { return landed_; }
  eng::Vec3 landingPoint() const { return landing_; }

 private:
  eng::Routine Fly(eng::Vec3 from, eng::Vec3 speed, float seconds, std::string expEffect);
  bool landed_ = false;
  eng::Vec3 landing_{};
};

class SplitPhysicTailExplosion : public eng::Component {
 public:
  static constexpr const char* ClassName = "SplitPhysicTailExplosion";
  using LiuDanOver = std::function<void()>;
  std::vector<LiuDanOver> AfterExplosion;
  // Returns the three landing points: the aimed x, and that x minus and plus
  // a quarter of the horizontal flight distance.
  std::vector<eng::Vec3> StartBomb(eng::Vec3 fromPos, eng::Vec3 speed, float zombiePosX, float zombieSpeed,
                                   const std::string& midEft, const std::string& expEffect,
                                   const std::string& danTou);
  bool landed() const { return landed_; }

 private:
  eng::Routine Fly(eng::Vec3 from, eng::Vec3 speed, float seconds, std::vector<eng::Vec3> points,
                   std::string midEft, std::string expEffect, std::string danTou);
  bool landed_ = false;
};

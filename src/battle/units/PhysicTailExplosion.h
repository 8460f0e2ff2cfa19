#pragma once
// Thrown projectiles: a grenade that lands on the lane line where its zombie
// will be, and one that splits into three warheads.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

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
};

#pragma once
// Clips the particles of an achievement effect to a band of height: the
// shader of each particle renderer drops what lies outside [_MinY, _MaxY].
//
// Template fields: "p1" .. "p4", the paths (from this object) of the four
// particle systems; each needs a ParticleSystemRenderer on its object.
#include <array>
#include <string>

#include "platform/object.h"

namespace eng {
class ParticleSystem;
}

class AchievementParticle : public eng::Component {
 public:
  static constexpr const char* ClassName = "AchievementParticle";
  static constexpr float kMinY = 999.3f;
  static constexpr float kMaxY = 1000.3f;

  void Configure(const nlohmann::json& fields) override;
  void Awake() override;

  eng::Weak<eng::ParticleSystem> p1, p2, p3, p4;
  float miny = 0;
  float maxy = 0;

 private:
  std::array<std::string, 4> paths_;
};

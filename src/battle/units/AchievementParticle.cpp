/*
 * Resolves four configured paths to particle systems when the object wakes, then writes the height
 * limits into each renderer's material. The paths must be configured before Awake, since they are
 * looked up only there. A faulty entry is logged and skipped, so the others still get their
 * limits.
 */
#include "battle/units/AchievementParticle.h"

#include <nlohmann/json.hpp>

#include "core/Registration.h"
#include "platform/effects.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/ui/config.h"

MF_COMPONENT(AchievementParticle);

namespace {

constexpr std::array<const char*, 4> kFields = {"p1", "p2", "p3", "p4"};

}  // namespace

void AchievementParticle::Configure(const nlohmann::json& fields) {
  for (size_t i = 0; i < kFields.size(); ++i) eng::ui::cfg::Read(fields, kFields[i], paths_[i]);
}

void AchievementParticle::Awake() {
  miny = kMinY;
  maxy = kMaxY;
  // Same order as kFields and paths_, because one index serves all three.
  eng::Weak<eng::ParticleSystem>* systems[] = {&p1, &p2, &p3, &p4};
  for (size_t i = 0; i < kFields.size(); ++i) {
    const std::string where = GetObject()->Name() + "." + kFields[i];
    eng::Object* obj = paths_[i].empty() ? nullptr : GetObject()->Find(paths_[i]);
    eng::ParticleSystem* ps = obj ? obj->GetComponent<eng::ParticleSystem>() : nullptr;
    if (!ps) {
      eng::Log::Error("AchievementParticle: " + where + " names no particle system (\"" + paths_[i] + "\")");
      continue;
    }
    *systems[i] = ps;
    auto* renderer = obj->GetComponent<eng::ParticleSystemRenderer>();
    if (!renderer) {
      eng::Log::Error("AchievementParticle: " + where + " (\"" + paths_[i] + "\") has no particle renderer");
      // The system's handle is already stored here; only the height limits are not applied.
      continue;
    }
    renderer->material().SetFloat("_MinY", miny);
    renderer->material().SetFloat("_MaxY", maxy);
  }
}

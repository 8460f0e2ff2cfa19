#include "battle/units/HPBar.h"

#include <algorithm>
#include <cmath>

#include "core/Registration.h"
#include "platform/engine.h"

MF_COMPONENT(HPBar);

namespace {

constexpr float kEaseRate = 5.0f;  // the gap closes by this share per second

}  // namespace

void HPBar::HpCeiling(int32_t v) { ceiling_ = std::max(0, v); }

void HPBar::Hp(int32_t v) { hp_ = std::max(0, v); }

void HPBar::Update() {
  const float target = ceiling_ > 0 ? std::clamp(static_cast<float>(hp_) / static_cast<float>(ceiling_), 0.0f, 1.0f) : 0.0f;
  const float dt = static_cast<float>(eng::Time::DeltaTime());
  const float keep = std::exp(-kEaseRate * dt);
  shown_ = target + (shown_ - target) * keep;
  if (std::fabs(shown_ - target) < 0.001f) shown_ = target;
}

// (unit bar: scaffolding until the bubbles are written)
void HPBar::CreatEmotion(const std::string&) {}
void HPBar::CreatEmotionAc(const std::string&) {}

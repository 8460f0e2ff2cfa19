#include "ui/framework/PolyPlane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Registration.h"

MF_COMPONENT(PolyPlane);

void PolyPlane::CreateMesh(int count, float radius, eng::Color color) {
  count_ = std::max(count, 0);
  radius_ = radius;
  color_ = color;
  values_.assign(static_cast<size_t>(count_), 1.0f);
  SetList();
}

void PolyPlane::SetSectionValue(int index, float value) {
  if (index < 0 || index >= count_) return;
  values_[static_cast<size_t>(index)] = std::clamp(value, 0.0f, 1.0f);
}

void PolyPlane::SetList() {
  vertices_.clear();
  vertices_.push_back({0, 0, 0});
  for (int i = 0; i < count_; ++i) {
    const double a = 2 * std::numbers::pi * i / count_;
    const float r = radius_ * values_[static_cast<size_t>(i)];
    vertices_.push_back({static_cast<float>(std::sin(a)) * r, static_cast<float>(std::cos(a)) * r, 0});
  }
  ++rebuilds_;
}

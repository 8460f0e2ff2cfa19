#include "battle/units/Number3D.h"

#include "core/Registration.h"

MF_COMPONENT(Number3D);

namespace {

constexpr size_t kKeptLabels = 32;

}  // namespace

void Number3D::Creat3DLabel(int32_t num, int32_t type, bool mirror) {
  if (labels_.size() == kKeptLabels) labels_.erase(labels_.begin());
  labels_.push_back({num, type, mirror});
}

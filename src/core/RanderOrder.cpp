#include "core/RanderOrder.h"

#include "platform/renderer.h"

void RanderOrder::Start() {
  if (auto* renderer = GetObject()->GetComponent<eng::Renderer>()) renderer->sortingOrder = 1;
}

/*
 * Sets sortingOrder to 1 at start; an object without a renderer is left alone.
 */
#include "core/RanderOrder.h"

#include "core/Registration.h"
#include "platform/renderer.h"

MF_COMPONENT(RanderOrder);

void RanderOrder::Start() {
  if (auto* renderer = GetObject()->GetComponent<eng::Renderer>()) renderer->sortingOrder = 1;
}

#pragma once
// Placed in templates: draws its object's renderer above the default order.
#include "platform/object.h"

class RanderOrder : public eng::Component {
 public:
  void Start() override;
};

#pragma once
// What a drawn object exposes to game code: its draw order among siblings.
#include "platform/object.h"

namespace eng {

class Renderer : public Component {
 public:
  // Template field: "sortingOrder".
  void Configure(const nlohmann::json& fields) override;
  // Higher orders draw on top within the same layer.
  int sortingOrder = 0;
};

}  // namespace eng

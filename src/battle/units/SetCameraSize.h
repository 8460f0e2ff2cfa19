#pragma once
// Fits the viewport of the camera on the same object to 16:9, with bars
// above and below on a relatively higher screen and left and right on a
// wider one.
#include "platform/object.h"

class SetCameraSize : public eng::Component {
 public:
  void Awake() override { SetCamera(); }
  // Fits the viewport to the screen; nothing when the screen has the size
  // fitted last.
  void SetCamera();

  int LastHeight = 0;
  int LastWidth = 0;
};

#pragma once
// The battle camera that the player drags sideways along the battlefield.
#include "platform/object.h"

class CameraMove : public eng::Component {
 public:
  static inline eng::Weak<CameraMove> _instance;
  void Awake() override { _instance = this; }

  bool down = false;  // a drag is in progress
  bool canMove() const { return canMove_; }
  // Forbidding the drag also ends one in progress.
  void canMove(bool v) {
    canMove_ = v;
    if (!v) down = false;
  }

 private:
  bool canMove_ = true;
};

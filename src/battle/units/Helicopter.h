#pragma once
// The armed helicopter of a battle.
#include "platform/object.h"

class Helicopter : public eng::Component {
 public:
  bool pause = false;  // the gun holds fire while set
};

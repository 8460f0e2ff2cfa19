#pragma once
// One mercenary of the player.
#include <cstdint>

#include "config/MercenaryConfig.h"

class MercenaryData {
 public:
  int32_t ID = 0;
  // The mercenary's table row; its Name is the localised name.
  const MercenaryConfig::MercenaryObject* mercenary = nullptr;
};

#pragma once
// The betting rules (a manager of the holder). The battle fills the tallies
// the bet questions are about.
#include <cstdint>

#include "platform/object.h"

class GambleManager : public eng::Component {
 public:
  // Money, food and bullets of the last battle, for the bet's result text.
  int32_t DropMoneyNum = 0;
  int32_t DropFoodNum = 0;
  int32_t DropAmmoNum = 0;
  // Male and female zombies spawned in the current fight.
  int32_t ManNum = 0;
  int32_t WomanNum = 0;
};

#pragma once
// The betting screen: the question of the coming fight, its two sides with
// their bettors, the player's stake and Fight; after the fight, the outcome
// and the payouts.
#include <cstdint>

#include "ui/framework/UI_Logic.h"

class SPUI_Gamble;

class UI_Gamble : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Gamble";

  void InitializeUI() override;
  // Bet mode (false) or result mode (true).
  void SetUIState(bool isAccount);
  // (betting screen: further members here)
};

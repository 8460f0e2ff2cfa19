#pragma once
// The betting screen: the question of the coming fight, its two sides with
// their bettors, the player's stake and Fight; after the fight, the outcome
// and the payouts.
#include <cstdint>
#include <set>

#include "ui/framework/UI_Logic.h"

class GamblingConfig;
class IBetting;
class MercenaryConfig;
class MercenaryEffectConfig;
class SPUI_Gamble;

class UI_Gamble : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Gamble";

  void InitializeUI() override;
  // Bet mode (false) or result mode (true).
  void SetUIState(bool isAccount);

  // Rebuilds the bettor rows from the bet; PlayerSide follows the player's entry.
  void SetHero();
  // A side button: no bet opens the stake picker, the side already bet on
  // withdraws the bet.
  void ClickBet(eng::Object* go);
  // The picker's OK: a stake above 0 is placed on the side last pressed.
  void ClickBetOK();
  // Updates the open pre-battle screen's bet button and closes.
  void ClickClose();
  // Closes and presses the open pre-battle screen's Fight.
  void ClickFight();

  SPUI_Gamble* spui = nullptr;
  MercenaryEffectConfig* mercenaryEftCfg = nullptr;
  MercenaryConfig* mercenaryCfg = nullptr;
  GamblingConfig* GamblingCfg = nullptr;
  int32_t PlayerSide = -1;  // the player's bet: -1 none, 1 left, 0 right
  uint8_t tempSide = 0;     // the side button last pressed: 1 left, 0 right

 private:
  // The betting service; logged once per screen when none is installed.
  IBetting* Betting();
  bool missingLogged_ = false;
  std::set<int32_t> unnamed_;  // bettors without table rows, said once each
};

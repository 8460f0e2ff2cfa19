#pragma once
// The battle settlement: opened by the battle core once the server answered
// the result, handed the heroes and items with SetInformation. Shows the
// outcome, the experience, the items and a red secondary point's score with
// its rank; opens the bet's result outside the endless mode. OK (Back) tears
// the fight down and returns, by fight type, to the map (resource point), to
// the endless pre-battle screen or to the random event.
//
// OK takes no tap until SetInformation has run: before it the screen does not
// know where to return, and leaving would strand the player in the fight
// scene without its display.
#include <cstdint>
#include <vector>

#include "battle/FightHooks.h"
#include "core/EventManager.h"
#include "ui/framework/UI_Logic.h"

class IBetting;
class SPUI_Account;

class UI_Account : public UI_Logic, public IAccountView {
 public:
  static constexpr const char* ClassName = "UI_Account";
  // The endless plaza's district, where the pre-battle screen reopens.
  static constexpr int32_t kUnlimitedPoint = 3000016;

  // Binds the buttons, sets up the bet button, listens for the rank and
  // stops the battle camera's drag.
  void InitializeUI() override;
  // Once, right after the screen opened. `fightType` is the EFightType:
  // 1 endless, 2 resource point, 3 random event.
  void SetInformation(const std::vector<AccountHeroRow>& mylist, const std::vector<AccountItemRow>& mitemlist,
                      bool win, int32_t lastRec, int32_t nowRec, int32_t fightType) override;
  // "ResPointRankInfo.Account": the player's best rank at the point.
  void SetRankInfo(int32_t rank);
  // OK: ends the battle, closes this screen and the fight display and loads
  // the empty scene, then returns by fight type.
  void Back();
  // The bet button: the betting screen in result mode.
  void GambleResult();

  SPUI_Account* spui = nullptr;
  Subscription sb_refreshMyRank;
  int32_t fightType = 0;  // 0 until SetInformation

 private:
  // The betting rules; logged once per screen when none is installed.
  IBetting* Betting();
  bool missingBettingLogged_ = false;
  bool leaving_ = false;  // Back ran
};

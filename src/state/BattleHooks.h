#pragma once
// The running battle as the client state's handlers see it, without the
// battle's headers. `BattleManager` implements it; the composition root
// (app/ManagersRoot.h) installs the singleton before main runs. Without it a
// handler treats the fight as one over a resource point and says so once, and
// the screen manager sees no fight.
#include "net/messages/FightType.h"

class IBattleState {
 public:
  virtual ~IBattleState() = default;
  // The kind of the fight set up last.
  virtual EFightType CurrentFightType() const = 0;
  // The fight itself is being fought (not its set-up or settlement).
  virtual bool Fighting() const = 0;

  static IBattleState* Get() { return installed_; }
  static void Install(IBattleState* battle) { installed_ = battle; }

 private:
  static inline IBattleState* installed_ = nullptr;
};

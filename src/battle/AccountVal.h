#pragma once
// The score of one battle at a red secondary point: the damage the units
// really dealt against what they should have dealt and the bullets spent,
// with a per-unit breakdown for the designers.
#include <cstdint>
#include <functional>
#include <string>

#include "core/OrderedMap.h"

class AccountVal {
 public:
  struct DesingerHero {
    int32_t AcrualDMG = 0;
    float TheroyDMG = 0;
    float Effect() const { return TheroyDMG > 0 ? static_cast<float>(AcrualDMG) / TheroyDMG : 0; }
  };

  // Where the live score goes (the fight display installs it); empty while
  // no display is up. Receives the score and whether it is a new record.
  static std::function<void(int32_t score, bool isNew)>& RecordDisplay();

  // `can`: the point is a red secondary one; `best` its record so far.
  AccountVal(bool can, int32_t best);

  float pramAccount = 0;  // P2302
  float pramHeli = 0;     // P2301
  float ammoCostFix = 1;  // P2304
  int32_t BestRecord = 0;
  bool CanUse = false;
  float TheoryDMG = 0;
  float ActualDMG = 0;
  float SinglePlaneActualDMG = 0;
  // Keys: the hero's EHero name ("Hero1001"), "Helicopter", "SignalPlane".
  OrderedMap<std::string, DesingerHero> DesingerHeroList;

  void AddHeroTheoryDMG(float dmg, const std::string& name);
  // flag 1 also books the damage as the single plane's.
  void AddAcrualDMG(int32_t dmg, int32_t flag, const std::string& name);
  void AddBmoberTheoryDMG(float dmg);

  // The score: cube of the damage dealt x P2302 / theory / (offset + bullets
  // spent), 0 before any theoretical damage.
  int32_t FinalRecord() const;
  int32_t LastRecord() const { return BestRecord; }
  // Shows the current score when the score is in use.
  void GetFinal() const;
  std::string ShowDesignerResult() const;
};

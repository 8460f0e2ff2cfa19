#pragma once
// The current battle's parameters: a singleton.
#include <cstdint>

enum class EBattleState : int32_t { NONE = 0, INTI = 1, FIGHTING = 2, ACCOUNT = 3 };

class BattleManager {
 public:
  static BattleManager* Instance();

  // True at construction and after a battle; false while one runs.
  bool isOver = true;
  EBattleState BattleState = EBattleState::NONE;

 private:
  BattleManager() = default;
};

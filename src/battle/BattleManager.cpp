#include "battle/BattleManager.h"

BattleManager* BattleManager::Instance() {
  static BattleManager instance;
  return &instance;
}

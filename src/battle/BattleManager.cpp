/*
 * Holds the one shared battle state, resets it, and passes a pause on to the fight display, the
 * camera and the helicopter, skipping whichever is absent.
 */
#include "battle/BattleManager.h"

#include "battle/FightHooks.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Helicopter.h"
#include "core/Globals.h"
#include "ui/framework/UIManager.h"

BattleManager* BattleManager::Instance() {
  static BattleManager instance;
  return &instance;
}

void BattleManager::RestBattleParams() {
  BattleState = EBattleState::INTI;
  isPause = false;
  isOver = false;
  AmmoCostAll = 0;
}

void BattleManager::PauseBattle(bool yes) {
  if (UIManager* ui = Globals::MUIManager.Get()) {
    if (IFightView* fight = ui->GetUI<IFightView>()) fight->PasueGame(yes);
  }
  if (CameraMove* cam = CameraMove::_instance.Get()) {
    if (yes) cam->down = false;
    // The camera is told whether it may move, hence the inverted flag.
    cam->canMove(!yes);
  }
  if (Helicopter* heli = MHelicopter.Get()) heli->pause = yes;
}

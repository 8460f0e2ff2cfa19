#pragma once
// The current battle's parameters and live components: a plain singleton that
// outlives the fight scene and every restart, reset field by field.
#include <cstdint>
#include <memory>

#include "net/messages/FightType.h"
#include "platform/object.h"
#include "state/BattleHooks.h"

class Battle;
class MonsterManager;
class NormalStageData;
class AirplaneData;
class Helicopter;
class SignalPlane;
class AccountVal;

// Values are fixed: the server and other screens use them.
enum class EBattleState : int32_t { NONE = 0, INTI = 1, FIGHTING = 2, ACCOUNT = 3 };
enum class EFightMapType : int32_t { RedSecondary = 1, RedMain = 2, Green = 3, Unlimited = 4, RandomEvent = 5 };

class BattleManager final : public IBattleState {
 public:
  // The one instance, made on first use and never replaced.
  static BattleManager* Instance();

  eng::Weak<Battle> MBattle;
  eng::Weak<MonsterManager> MMonsterManager;
  std::shared_ptr<NormalStageData> MStageData;
  std::shared_ptr<AirplaneData> SignalPlaneData;  // none when the battle has no support planes
  eng::Weak<Helicopter> MHelicopter;
  eng::Weak<SignalPlane> MSignalPlane;
  std::shared_ptr<AccountVal> MAccountVa;
  bool AttackedOnce = false;  // a new best score counts as a record only then
  bool IsWild = false;        // helicopter and signal bomb only in wild districts
  float FCfactor = 0;
  EFightType FightType = EFightType::RESOURCE_POINT;
  EFightMapType FightMapType = EFightMapType::RedSecondary;
  EBattleState BattleState = EBattleState::NONE;
  int32_t AmmoCostAll = 0;
  int32_t ResPointID = 0;
  bool isPause = false;
  // True at construction and after a battle; false while one runs.
  bool isOver = true;

  // Prepares for a new battle; the components and stage data stay until the
  // next set-up overwrites them.
  void RestBattleParams();
  // Pauses or resumes from outside the battle controller: the fight display's
  // pause event, the camera's drag and the helicopter.
  void PauseBattle(bool yes);

  EFightType CurrentFightType() const override { return FightType; }
  bool Fighting() const override { return BattleState == EBattleState::FIGHTING; }

 private:
  BattleManager() = default;
};

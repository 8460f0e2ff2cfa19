#pragma once
// The armed helicopter of a battle: called from its base by the fight
// display's button, it hovers over the field and fires its gun while the
// player holds a finger on the field (manual attack) or on its own
// (automatic attack). Every state burns fuel per second of scaled time; it
// turns home by itself while the fuel still covers the way, and the battle's
// end reports the fuel used.
//
// Time: flight, fuel and the forced-rage wait run on scaled time (a pause
// stops them); the manual attack runs on unscaled time and waits on `pause`;
// the automatic attack runs on scaled time and waits on `pause` too.
// Flight and gun live in Helicopter.cpp and HelicopterGun.cpp.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/BattleEnums.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace eng {
class Animation;
class ParticleSystem;
}  // namespace eng
class IFightView;
class Monster;
class MPoolObject;
class UI_Logic;

// Values are fixed: the display's button reads them.
enum class EHelicopterState : int32_t {
  CantCall = 0,
  Waite = 1,
  Coming = 2,
  Floating = 3,
  PreAttack = 4,
  Attacking = 5,
  AutoAttacking = 6,
  AttackLater = 7,
  Going = 8,
  LackGoing = 9,
};

class Helicopter : public eng::Component {
 public:
  static constexpr const char* ClassName = "Helicopter";
  static constexpr const char* ModelPath = "Weapon/APQ";
  static constexpr const char* HeadShotEffect = "Effects/jiangshi_baotou";
  static constexpr const char* HitEffect = "Effects/jiangshi_beiji_APQ";
  static constexpr float PointerAim = -100;  // GetRX / GetAnageZ: aim from the pointer

  // ---- Geometry ----
  float midLineX = 4.485f;  // depth (z) of the battlefield's middle line
  float midLineY = -1.706f;  // ground height there
  float dis = 0;             // z from the main camera to midLineX
  eng::Vec3 gunOrigin{-4.58f, 4.33f, 4.485f};  // last sampled gun pivot position
  float k = 0, b = 0;        // ground height at depth z = k * z + b
  float rangeX = 0.3f;       // half width of a shot's scatter

  // ---- Stats (read at start for plane 1's level) ----
  float critlcalRate = 0;
  float PlaneFuel = 0;
  float StartPlaneFuel = 0;
  int32_t Level = 0;
  float ReadyTime = 0;  // seconds between base and field
  uint32_t FuelTank = 0;
  int32_t Attack = 0;
  int32_t Hit = 0;
  int32_t Critical = 0;
  int32_t HeadShot = 0;
  float Penetration = 0;
  float AtkSpd = 0;  // shots per second
  int32_t AmmoConsume = 0;
  float ConsumeFuel_Fly = 0, ConsumeFuel_Hang = 0, ConsumeFuel_Attack = 0;
  int32_t MaxLv = 10;
  int32_t MinAutoLevel = 1;
  int32_t AverageAmount = 1;
  float val_criticalC = 1, val_hitC = 1, val_headshotC1 = 1, val_headshotC2 = 1;
  float atkSpace = 1;  // seconds between shots

  // ---- Live state ----
  bool pause = false;  // set by the battle core and the tutorial
  float rot_x = 0;     // barrel spin, degrees per frame
  float maxRotation = 10;  // spin at which firing begins
  float TrailSpeed = 15;
  EHelicopterState HelicopterState = EHelicopterState::CantCall;
  bool ATUO_ATTACK = false;
  eng::RoutineHandle routineAuto;
  bool fromGround = true;
  int32_t callCount = 0;  // sorties that left the base and reached the field
  int32_t shotsFired = 0;  // shots of this battle, hit or miss, for the runner's report
  float OilCostPerSec = 0;
  float ANIMATION_START_LENGTH = 3.1f;
  float timeInWay = 0;  // seconds of flight from the base; negative while going home

  // ---- Model ----
  eng::Weak<eng::Object> PlaneMode;
  eng::Weak<eng::Animation> PlaneAnimation;
  eng::Weak<eng::Object> GunLR, GunUD, GunRotation, GunFireEftPoint, GunFirePoint;
  eng::Weak<eng::ParticleSystem> AmmoDrop;
  std::shared_ptr<MPoolObject> KuoSanEft;
  eng::RoutineHandle routine;  // dust hiding
  eng::RoutineHandle hidegun;  // gun lowering

  void Start() override;
  void OnDestroy() override;

  // ---- Called from outside ----
  // The display's helicopter button: calls it in Waite or Going, else sends it home.
  void OnClickShowPlane();
  // The display's automatic-attack toggle.
  void OnClickAutoPlane();
  // Once, at the battle's end: stops everything and reports the fuel used,
  // the way home of a helicopter still out included.
  void AccountGame();
  bool accounted() const { return accounted_; }
  // The tutorial's forced rage: after the time the helicopter needs to be
  // over the field less tuning parameter 1104, MonsterManager::ForeceRage.
  eng::Routine IEForceRage();
  void StartRage();
  // False when plane 1 or its level row is missing: the helicopter stays at
  // its base for the whole battle.
  bool hasStats() const { return hasStats_; }

  // ---- Flight ----
  void ChangeState(EHelicopterState state);
  void BackAirport();
  void LackOil();
  void SetPlaneAnimationState(int32_t state);
  void ShowKuoSan();
  void HideKuoSan();

  // ---- Gun ----
  bool CheckClick() const;
  // x of the aim point on the ground line; `autoStartPosX` unless it is PointerAim.
  float GetRX(float autoStartPosX);
  // Signed angle in degrees that turns the gun onto its aim point.
  float GetAnageZ(float autoStartPosX);
  void Fire(float rx);
  EAttackType HitMonster(Monster* monster, int32_t& dmg);
  float GetHitRate(float enemyDodgeValue) const;
  float GetHeadShotRate(float monsterMaxHp, float shield) const;
  int32_t GetHitVal(float shield) const;
  float TheoryDMG() const;
  static std::string GetEffects(EAttackType attackTpye);

 private:
  IFightView* UIFight() const;
  float OilCost(EHelicopterState state) const;
  bool ReadStats();
  void BuildModel();
  void HookView();
  void ChooseByFuel();
  void AllowCameraMove(bool can) const;
  // Turn rate that swings the gun through `angle` during the spin-up.
  float TurnRate(float angle) const;
  void SpinBarrel() const;
  void TurnPivot(float degrees) const;
  void SetCasings(bool on) const;
  void PuffSmoke() const;
  eng::Vec3 PivotPosition() const;

  eng::Routine UpdatePlaneOil();
  eng::Routine Coming();
  eng::Routine Going();
  eng::Routine QueueIdle();
  eng::Routine LowerGun();
  eng::Routine HideDust();
  eng::Routine WaiteClick();
  eng::Routine CheckPress();
  eng::Routine AutoAttack();

  eng::RoutineHandle flight_;  // the coming or going routine
  eng::RoutineHandle idle_;    // the hover clip after the arrival
  eng::Weak<UI_Logic> view_;
  uint64_t callHandler_ = 0, autoHandler_ = 0;
  bool accounted_ = false;
  bool hasStats_ = false;
};

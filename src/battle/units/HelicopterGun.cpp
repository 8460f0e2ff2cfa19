// The helicopter's gun: the press rules of the manual attack, the automatic
// sweep, aiming, one shot and the hit roll.
#include <algorithm>
#include <cmath>

#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Tail.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/ui/core.h"
#include "state/PlayerData.h"

namespace {

constexpr const char* kAttackLoop = "SoundThePlaneAttack";
constexpr float kSpinPerSecond = 10;
// Counted in unscaled time, so slowed or sped-up play doesn't change how long a finger must rest.
constexpr double kHoldSeconds = 0.2;
// Both limits are squared because PressDriftSq skips the square root: a drift of 12 by 16 pixels
// gives 400, exactly the limit and still accepted.
constexpr float kHoldSlopSq = 20 * 20;   // pixels a press may drift before it spins up
constexpr float kSpinSlopSq = 70 * 70;   // and while it spins up
constexpr float kFieldMinX = 0, kFieldMaxX = 15;
constexpr float kRadToDeg = 57.29578f;
constexpr float kMuzzleSeconds = 1, kTracerSeconds = 2, kHoleSeconds = 2, kSmokeSeconds = 4;
const eng::Vec3 kCameraAim{0, 0.8f, 22.70826f};  // x follows the aim

float Dt() { return static_cast<float>(eng::Time::DeltaTime()); }
float RealDt() { return static_cast<float>(eng::Time::UnscaledDeltaTime()); }
bool Held() { return eng::Input::GetMouseButton(0); }
float PressDriftSq(eng::Vec2 from) { return (eng::Input::MousePosition() - from).SqrMagnitude(); }

// Each call draws a new depth, so the lane GetAnageZ turns towards and the lane Fire shoots at are
// independent.
float LaneDepth() {
  return eng::Random::Range(NormalStageData::ZombieLine7.z, NormalStageData::ZombieLine1.z);
}

// Unsigned angle between two plane vectors, degrees.
float Angle(eng::Vec2 a, eng::Vec2 b) {
  const float la = a.Magnitude(), lb = b.Magnitude();
  if (la <= 0 || lb <= 0) return 0;
  // Rounding can push the cosine of two parallel vectors just past 1, where acos would return NaN.
  const float c = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

// World euler angles for an object whose ancestors turn about z only (the gun chain).
void SetWorldEuler(eng::Object* o, eng::Vec3 world) {
  // Summing Euler angles up the chain is valid only because the ancestors share one rotation axis.
  // With parents adding up to 30 degrees about z, a wanted world angle of -50 becomes a local -80.
  eng::Vec3 parents{};
  for (eng::Object* p = o->Parent(); p; p = p->Parent()) parents = parents + p->transform().localEulerAngles;
  o->transform().localEulerAngles = world - parents;
}

}  // namespace

// ---- Small pieces -------------------------------------------------------------------------------

eng::Vec3 Helicopter::PivotPosition() const {
  eng::Object* p = GunUD.Get();
  return p ? p->transform().Position() : gunOrigin;
}

// The spin-up has left / kSpinPerSecond seconds to go, and the turn must finish in that time. This
// relies on maxRotation being equal to kSpinPerSecond: for 30 degrees, a spin of 0 gives 30
// degrees per second for one second, a spin of 5 gives 60 for half a second.
float Helicopter::TurnRate(float angle) const {
  // With no spin-up left the shot itself points the gun.
  const float left = maxRotation - rot_x;
  return left > 1e-3f ? angle * maxRotation / left : 0;
}

void Helicopter::SpinBarrel() const {
  // rot_x is the step added per call, not the barrel's angle, so the attack loops call this once
  // per frame.
  if (eng::Object* r = GunRotation.Get()) r->transform().localEulerAngles.x += rot_x;
}

void Helicopter::TurnPivot(float degrees) const {
  if (eng::Object* p = GunUD.Get()) p->transform().localEulerAngles.z += degrees;
}

void Helicopter::SetCasings(bool on) const {
  if (eng::ParticleSystem* ps = AmmoDrop.Get()) ps->SetEmission(on);
}

void Helicopter::PuffSmoke() const {
  ResourceManager* rm = Globals::MResourceManager.Get();
  eng::Object* at = GunFireEftPoint.Get();
  if (!rm || !at) return;
  // The smoke hangs under the muzzle point and so follows the gun until the pool takes it back.
  auto smoke = rm->PoolCreateObjectLocal(FightEffects::APQ_Yan, at, {}, {});
  if (!smoke) return;
  if (eng::Object* o = smoke->obj.Get()) o->transform().localScale = {1, 1, 1};
  rm->PoolDeleteObject(smoke, kSmokeSeconds);
}

std::string Helicopter::GetEffects(EAttackType attackTpye) {
  // Normal, critical and missed shots all share HitEffect.
  return attackTpye == EAttackType::HeadShot ? HeadShotEffect : HitEffect;
}

// ---- Manual attack ------------------------------------------------------------------------------

bool Helicopter::CheckClick() const {
  // Coming is accepted so that a press made during the approach counts; CheckPress then holds it
  // until the helicopter floats.
  if (HelicopterState != EHelicopterState::Coming && HelicopterState != EHelicopterState::Floating) return false;
  if (!eng::Input::GetMouseButtonDown(0)) return false;
  return !eng::ui::UICamera::RaycastAll(eng::Input::MousePosition());
}

// The idle half of the manual attack. It hands a press to CheckPress and ends, and CheckPress
// starts it again on both of its exits, so the two take turns instead of running side by side.
eng::Routine Helicopter::WaiteClick() {
  bool hidAtSpinDown = false, hidAtRest = false;
  bool spunDown = false;
  while (true) {
    if (CheckClick()) {
      StartRoutine(CheckPress());
      co_return;
    }
    while (pause) co_await eng::NextFrame{};
    // During an automatic attack rot_x belongs to AutoAttack, which is raising it; slowing the
    // barrel here would work against its spin-up.
    if (HelicopterState != EHelicopterState::AutoAttacking) {
      if (rot_x > 0) {
        if (!hidAtSpinDown) {
          hidAtSpinDown = true;
          if (IFightView* view = UIFight()) {
            view->HidePointer(false);
            view->PointerAnimation(false);
          }
        }
        // A full spin of 10 takes about a second to run down. The last step may leave rot_x
        // slightly below zero, which CheckPress clears at the next press.
        rot_x -= kSpinPerSecond * RealDt();
        SpinBarrel();
        spunDown = true;
      }
      // spunDown keeps a routine that began with the barrel at rest from hiding the pointer for no
      // reason.
      if (spunDown && rot_x <= 0 && !hidAtRest) {
        hidAtRest = true;
        if (IFightView* view = UIFight()) view->HidePointer(false);
      }
    }
    co_await eng::NextFrame{};
  }
}

// A press passes three stages: 0.2 seconds of holding within 20 pixels, a spin-up of about a
// second within 70 pixels, then fire until release. Both drift limits are measured from pressAt,
// not from the previous frame.
eng::Routine Helicopter::CheckPress() {
  const eng::Vec2 pressAt = eng::Input::MousePosition();
  // Must come before TurnRate, which reads rot_x to work out the remaining spin-up time.
  rot_x = 0;
  const float turnRate = TurnRate(GetAnageZ(PointerAim));
  double hold = 0;
  bool firstShown = false;
  bool attack = false;
  while (Held()) {
    while ((pause || HelicopterState != EHelicopterState::Floating) && Held()) co_await eng::NextFrame{};
    if (hold < kHoldSeconds) {
      while (hold < kHoldSeconds) {
        hold += eng::Time::UnscaledDeltaTime();
        co_await eng::NextFrame{};
        if (PressDriftSq(pressAt) > kHoldSlopSq) {
          if (IFightView* view = UIFight()) view->HidePointer(false);
          break;
        }
      }
      // Drifting away before the time is up leaves hold below the limit, and that is how the inner
      // break also ends the press.
      if (hold < kHoldSeconds) break;
    }
    co_await eng::NextFrame{};
    // The automatic attack may have taken over during the frame just waited; from then on it alone
    // drives the spin and the pivot.
    if (HelicopterState == EHelicopterState::AutoAttacking) break;
    if (!firstShown) {
      firstShown = true;
      if (IFightView* view = UIFight()) {
        view->ShowPointer(pressAt);
        view->PointerAnimation(true);
      }
    }
    rot_x += kSpinPerSecond * RealDt();
    SpinBarrel();
    TurnPivot(turnRate * RealDt());
    if (PressDriftSq(pressAt) > kSpinSlopSq) {
      if (IFightView* view = UIFight()) {
        view->PointerAnimation(false);
        view->HidePointer(false);
      }
      break;
    }
    if (rot_x > maxRotation) {
      attack = true;
      break;
    }
  }
  // rot_x is left as it is, so the new WaiteClick lets a half-spun barrel run down.
  if (!attack) {
    StartRoutine(WaiteClick());
    co_return;
  }

  if (IFightView* view = UIFight()) view->HidePointer(true);
  AllowCameraMove(false);
  ChangeState(EHelicopterState::Attacking);
  float fireTimer = 0;
  // Starting at -1 makes the first shot immediate. With atkSpace 0.25, a timer of 0.016 fires and
  // sets shots to 1, so the next shot waits until the timer passes 0.25. After a long frame that
  // takes the timer to 1.1, shots becomes 5 and a single shot is fired; the skipped ones are not
  // made up.
  float shots = -1;
  SetCasings(true);
  if (SoundManager* sm = Globals::MSoundManager.Get()) sm->PlayBGM2(kAttackLoop);
  while (Held() && HelicopterState == EHelicopterState::Attacking) {
    while (pause) co_await eng::NextFrame{};
    const float aimX = GetRX(PointerAim);
    if (eng::Camera* cam = eng::Camera::Main()) {
      eng::Transform& t = cam->GetObject()->transform();
      // Scales the aim range 0 to 15 down to a camera range of 0 to 7.
      const eng::Vec3 to{aimX * 7 / 15, kCameraAim.y, kCameraAim.z};
      const eng::Vec3 d = to - t.Position();
      const float len = d.Magnitude();
      // Moves at most 0.1 units per frame and lands exactly on the target once within that
      // distance, so the camera doesn't swing past it.
      t.SetPosition(len <= 0.1f ? to : t.Position() + d * (0.1f / len));
    }
    fireTimer += RealDt();
    if (fireTimer > shots * atkSpace) {
      if (AmmoConsume >= PlayerData::Instance()->BasicData.Bullets()) {
        if (IFightView* view = UIFight()) view->PointOutBulletEmpty();
        break;
      }
      shots = std::ceil(fireTimer / atkSpace);
      Fire(aimX);
    }
    SpinBarrel();
    co_await eng::NextFrame{};
  }
  if (SoundManager* sm = Globals::MSoundManager.Get()) sm->StopBGM2();
  SetCasings(false);
  // A helicopter already on its way home must keep that state; setting Floating here would undo
  // the return.
  if (!(HelicopterState == EHelicopterState::Going || HelicopterState == EHelicopterState::LackGoing)) {
    ChangeState(EHelicopterState::Floating);
    // An automatic attack that took over this one sees Floating and stops;
    // with the switch still on, it starts again rather than stay off.
    if (ATUO_ATTACK) {
      StopRoutine(routineAuto);
      routineAuto = StartRoutine(AutoAttack());
    }
  }
  PuffSmoke();
  AllowCameraMove(true);
  if (IFightView* view = UIFight()) view->HidePointer(false);
  StartRoutine(WaiteClick());
}

// ---- Automatic attack ---------------------------------------------------------------------------

void Helicopter::OnClickAutoPlane() {
  // The display locks the toggle below the level; a stray event must not bypass it.
  if (Level < MinAutoLevel) return;
  ATUO_ATTACK = !ATUO_ATTACK;
  if (ATUO_ATTACK) {
    // Stopping the old routine first keeps two sweeps from running at once.
    StopRoutine(routineAuto);
    routineAuto = StartRoutine(AutoAttack());
    return;
  }
  // A stopped routine doesn't reach its own closing lines, so the sound, casings and smoke are
  // dealt with here.
  StopRoutine(routineAuto);
  routineAuto = {};
  if (SoundManager* sm = Globals::MSoundManager.Get()) sm->StopBGM2();
  // In other states, such as a flight home, the state isn't the automatic attack's to change.
  if (HelicopterState == EHelicopterState::AutoAttacking) {
    // What the routine's own end does: no casings left falling, a puff of smoke.
    SetCasings(false);
    PuffSmoke();
    ChangeState(EHelicopterState::Floating);
  }
}

eng::Routine Helicopter::AutoAttack() {
  // Attacking is accepted too: the switch to AutoAttacking below ends CheckPress's firing loop,
  // whose condition requires Attacking.
  while (HelicopterState != EHelicopterState::Floating && HelicopterState != EHelicopterState::Attacking)
    co_await eng::NextFrame{};
  float aimX = eng::Random::Range(kFieldMinX, kFieldMaxX);
  // Added once per frame rather than per second: with atkSpace 0.25 the aim moves 0.125 units each
  // frame, also between shots.
  float step = atkSpace * 0.5f;
  // When a manual attack has already brought the barrel to full spin, the rate is 0 and firing
  // starts on the first pass below.
  const float turnRate = TurnRate(GetAnageZ(aimX));
  ChangeState(EHelicopterState::AutoAttacking);
  float fireTimer = 0, shots = -1;
  bool firing = false;
  while (HelicopterState == EHelicopterState::AutoAttacking) {
    while (pause) co_await eng::NextFrame{};
    // The state may have changed during the pause, for example to Going, so it is tested again
    // before anything moves.
    if (HelicopterState != EHelicopterState::AutoAttacking) break;
    rot_x += kSpinPerSecond * Dt();
    SpinBarrel();
    TurnPivot(turnRate * Dt());
    if (rot_x > maxRotation) {
      SetCasings(true);
      if (SoundManager* sm = Globals::MSoundManager.Get()) sm->PlayBGM2(kAttackLoop);
      firing = true;
      break;
    }
    co_await eng::NextFrame{};
  }
  if (firing) {
    while (HelicopterState == EHelicopterState::AutoAttacking) {
      while (pause) co_await eng::NextFrame{};
      if (HelicopterState != EHelicopterState::AutoAttacking) break;
      fireTimer += Dt();
      // Testing the direction of step as well stops it from flipping back and forth while the aim
      // is still outside the field.
      if ((aimX > kFieldMaxX && step > 0) || (aimX < kFieldMinX && step < 0)) step = -step;
      aimX += step;
      if (fireTimer > shots * atkSpace) {
        shots = std::ceil(fireTimer / atkSpace);
        Fire(aimX);
      }
      SpinBarrel();
      co_await eng::NextFrame{};
    }
    if (SoundManager* sm = Globals::MSoundManager.Get()) sm->StopBGM2();
    SetCasings(false);
  }
  PuffSmoke();
}

// ---- Aiming ---------------------------------------------------------------------------------

float Helicopter::GetRX(float autoStartPosX) {
  // The exact comparison works because PointerAim is passed as the constant itself and lies far
  // outside the field's 0 to 15.
  if (autoStartPosX != PointerAim) return autoStartPosX;
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) return std::clamp(gunOrigin.x, kFieldMinX, kFieldMaxX);
  const eng::Vec2 m = eng::Input::MousePosition();
  const eng::Ray ray = cam->ScreenPointToRay({m.x, m.y, 0});
  if (std::fabs(ray.direction.z) < 1e-6f) return std::clamp(gunOrigin.x, kFieldMinX, kFieldMaxX);
  // Dividing by the direction's z makes the ray advance by exactly dis in depth, whatever its
  // slant.
  const eng::Vec3 p = ray.GetPoint(dis / ray.direction.z);
  const float drop = std::min(gunOrigin.y, p.y) - gunOrigin.y;
  // A point level with or above the pivot never reaches the ground: aim at
  // the far end of the field on its side.
  if (drop > -1e-4f) return p.x >= gunOrigin.x ? kFieldMaxX : kFieldMinX;
  // Extends the line from the pivot through p down to the ground. With the pivot at (-4.58, 4.33)
  // and p at (0.42, 2.33), drop is -2 and x is -4.58 + 6.036 * 5 / 2, about 10.51.
  const float x = gunOrigin.x + (midLineY - gunOrigin.y) * (p.x - gunOrigin.x) / drop;
  return std::clamp(x, kFieldMinX, kFieldMaxX);
}

float Helicopter::GetAnageZ(float autoStartPosX) {
  // Sampled first because GetRX and the target vector below both start from gunOrigin.
  gunOrigin = PivotPosition();
  const float x = autoStartPosX == PointerAim ? GetRX(PointerAim) : autoStartPosX;
  const float zr = LaneDepth();
  const eng::Vec2 target{x, k * zr + b};
  eng::Object* pivot = GunUD.Get();
  if (!pivot) return 0;
  // The pivot's local x axis turned into world space is where the gun points now.
  const eng::Vec3 axis = pivot->transform().Rotation().Rotate({1, 0, 0});
  eng::Vec2 c{axis.x, axis.y};
  eng::Vec2 d = target - eng::Vec2{gunOrigin.x, gunOrigin.y};
  if (c.Magnitude() <= 0 || d.Magnitude() <= 0) return 0;
  c = c * (1 / c.Magnitude());
  d = d * (1 / d.Magnitude());
  // Comparing x gives the right sign while both directions point downwards: from straight down to
  // 45 degrees right of it, x grows and the turn is +45.
  return Angle(c, d) * (d.x - c.x >= 0 ? 1.0f : -1.0f);
}

// ---- One shot -------------------------------------------------------------------------------

void Helicopter::Fire(float rx) {
  ++shotsFired;
  gunOrigin = PivotPosition();
  BattleManager* bm = BattleManager::Instance();
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  // Has to stay ahead of the next line; after the deduction the same expression would subtract the
  // cost twice.
  if (IFightView* view = UIFight()) view->UpdateBulltes(basic.Bullets() - AmmoConsume);
  basic.Bullets(basic.Bullets() - AmmoConsume);
  bm->AmmoCostAll += AmmoConsume;

  const float zr = LaneDepth();
  const float dx = eng::Random::Range(-rangeX, rangeX);
  // Angle is unsigned and the ground lies below the pivot, hence the minus below. From (-4.58,
  // 4.33) to x = 5 on the ground it is about 32.2 degrees, so the gun is set to -32.2. Scatter is
  // left out, so the barrel doesn't show it.
  const float angle = Angle({1, 0}, eng::Vec2{rx, midLineY} - eng::Vec2{gunOrigin.x, gunOrigin.y});
  const eng::Vec3 aim{0, 0, -angle};
  if (eng::Object* pivot = GunUD.Get()) SetWorldEuler(pivot, aim);

  ResourceManager* rm = Globals::MResourceManager.Get();
  if (rm) {
    if (eng::Object* at = GunFireEftPoint.Get()) {
      if (auto fx = rm->PoolCreateObject(FightEffects::APQ_Qianghuo, at->transform().Position())) {
        if (eng::Object* o = fx->obj.Get()) SetWorldEuler(o, aim);
        rm->PoolDeleteObject(fx, kMuzzleSeconds);
      }
    }
  }
  // Read after the pivot was turned, so the tracer starts from the muzzle's new place.
  const eng::Vec3 muzzle = GunFirePoint.Get() ? GunFirePoint.Get()->transform().Position() : gunOrigin;
  const float x = rx + dx;
  // The shot covers the last fifth of its horizontal path: from a muzzle at -4 to x = 6, the range
  // searched for a monster is 4 to 6.
  const float minX = x - (x - muzzle.x) / 5;
  MonsterManager* mm = bm->MMonsterManager.Get();
  Monster* target = mm ? mm->HelicopterGetMonster(minX, x) : nullptr;

  auto tracer = [&](eng::Vec3 to) {
    if (!rm) return;
    auto t = rm->PoolCreateObject(FightEffects::APQ_Dandao, muzzle);
    if (!t) return;
    if (eng::Object* o = t->obj.Get())
      if (ITail* tail = o->GetComponent<Tail>()) tail->SetPos(muzzle, to, TrailSpeed);
    rm->PoolDeleteObject(t, kTracerSeconds);
  };

  if (target) {
    int32_t dmg = 0;
    const EAttackType result = HitMonster(target, dmg);
    const eng::Vec3 hitPoint = target->GetBloodPointWithTpye(result, false);
    target->MonsterBeHit(nullptr, result, dmg, GetEffects(result), hitPoint, nullptr, Monster::EBeHitType::Default, 2);
    tracer(hitPoint);
    if (AccountVal* score = bm->MAccountVa.get()) score->AddHeroTheoryDMG(TheoryDMG(), "Helicopter");
    return;
  }
  // Without a target the bullet lands at random within the same stretch that was searched.
  const float gx = eng::Random::Range(minX, x);
  const float gy = k * zr + b;
  tracer({gx, gy, zr});
  if (rm)
    if (auto hole = rm->PoolCreateObject(FightEffects::APQ_Dimian, {gx, gy + 0.05f, zr}))
      rm->PoolDeleteObject(hole, kHoleSeconds);
}

// ---- Hit roll -------------------------------------------------------------------------------

EAttackType Helicopter::HitMonster(Monster* monster, int32_t& dmg) {
  dmg = 0;
  const std::shared_ptr<MonsterData> data = monster ? monster->monsterData : nullptr;
  if (!data) return EAttackType::Miss;
  EAttackType result = EAttackType::Miss;
  const float r = eng::Random::Value();
  if (r <= GetHitRate(static_cast<float>(data->Dodge()))) {
    const float r2 = eng::Random::Value();
    const float h = GetHeadShotRate(static_cast<float>(data->MaxHP()), static_cast<float>(data->Shield()));
    // One roll is split into bands, headshot first. With h 0.2 and critlcalRate 0.1, below 0.2 is
    // a headshot, 0.2 up to 0.3 a critical, the rest normal; a large h therefore eats into the
    // critical band.
    result = r2 < h                  ? EAttackType::HeadShot
             : r2 < critlcalRate + h ? EAttackType::Critical
                                     : EAttackType::Normal;
  }
  // Rolled for a miss as well, so callers must tell a miss by the returned type and not by dmg
  // being zero.
  dmg = GetHitVal(static_cast<float>(data->Shield()));
  if (result == EAttackType::Critical) dmg *= 2;
  return result;
}

float Helicopter::GetHitRate(float enemyDodgeValue) const {
  const float d = static_cast<float>(Hit) - enemyDodgeValue;
  // Not capped at 1: anything above simply hits every time, as the roll is compared with it.
  return d < 0 ? 0 : d * val_hitC;
}

float Helicopter::GetHeadShotRate(float monsterMaxHp, float shield) const {
  const float a = std::max(0.1f, (100 - (shield - Penetration)) / 100) * static_cast<float>(Attack);
  // A monster whose full health doesn't exceed the reduced attack is a certain headshot; returning
  // here also keeps the divisor below positive.
  if (monsterMaxHp - a <= 0) return 1;
  return std::min(1.0f, a * val_headshotC1 * (static_cast<float>(HeadShot) + val_headshotC2) * 2 / (monsterMaxHp - a));
}

int32_t Helicopter::GetHitVal(float shield) const {
  // Penetration can cancel the shield but adds no bonus, and at least a tenth of the attack gets
  // through. Shield 60 with penetration 20 gives 0.6, so an attack of 100 deals 54 to 66.
  const float f = shield - Penetration < 0 ? 1 : (100 - (shield - Penetration)) / 100;
  return static_cast<int32_t>(std::ceil(eng::Random::Range(0.9f, 1.1f) * static_cast<float>(Attack) * std::max(f, 0.1f)));
}

// An average that ignores the monster's dodge and shield, so it is the same for each shot in a
// battle while the stats stand. A critlcalRate of 0.2 with ach 2 scales the attack by 1.2.
float Helicopter::TheoryDMG() const {
  const float ach = PlayerData::Instance()->Achievement.AchivementCritical;
  return static_cast<float>(Hit) * val_hitC *
         (static_cast<float>(Attack) * (critlcalRate * (ach - 1) + 1) +
          (static_cast<float>(HeadShot) + val_headshotC2) * val_headshotC1) *
         static_cast<float>(AverageAmount);
}

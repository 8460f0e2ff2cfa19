/*
 * Runs the armed helicopter of a fight, from its level's figures and model to its flights, fuel
 * and final settlement. The routines share a state and a signed clock, timeInWay: Coming runs it
 * up to ReadyTime, Going negates it and runs it up to 0, so either can take over halfway.
 * ChangeState sets the state's fuel rate and updates the fight display; UpdatePlaneOil burns at
 * that rate every frame and sends the helicopter home when fuel runs low. AccountGame stops the
 * routines and settles the fuel once.
 */
#include "battle/units/Helicopter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/CameraMove.h"
#include "config/ArmedHelicopterConfig.h"
#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Logic.h"

MF_COMPONENT(Helicopter);

namespace {

constexpr int32_t kPlaneId = 1;  // the armed helicopter in the airport record
constexpr eng::Vec3 kModelPosition{-9.5f, 20, 8};
constexpr eng::Vec3 kDustPosition{-7.83f, -1.706f, 4.485f};
constexpr double kDustStepSeconds = 0.5;
const eng::Vec3 kGunRestDirection{1, -0.8f, 0};

float Dt() { return static_cast<float>(eng::Time::DeltaTime()); }

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }
// Reads as 0 while there is no table manager, so a caller that divides by a parameter checks it
// first, as Start does with AtkSpd.
float Param(int32_t id) {
  DataTableManager* t = Tables();
  return t ? t->GetFuncPara(id) : 0;
}
int32_t ParamInt(int32_t id) {
  DataTableManager* t = Tables();
  return t ? t->GetFuncParaInt(id) : 0;
}

// Both states fly home, but LackGoing takes no call and is left out of the fuel checks.
bool Away(EHelicopterState s) { return s == EHelicopterState::Going || s == EHelicopterState::LackGoing; }

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------

void Helicopter::Start() {
  if (eng::Camera* cam = eng::Camera::Main()) dis = midLineX - cam->GetObject()->transform().Position().z;
  const eng::Vec3 l1 = NormalStageData::ZombieLine1, l7 = NormalStageData::ZombieLine7;
  k = (l1.y - l7.y) / (l1.z - l7.z);
  b = l1.y - k * l1.z;
  StartRoutine(WaiteClick());
  // The order matters: the tank size read here caps the fuel, and the view is hooked before
  // ChooseByFuel, whose ChangeState sets the view's button.
  hasStats_ = ReadStats();
  if (hasStats_) {
    atkSpace = AtkSpd > 0 ? 1 / AtkSpd : 1;
    critlcalRate = static_cast<float>(Critical) * val_criticalC;
    const float oil = static_cast<float>(PlayerData::Instance()->BasicData.PlaneOil());
    // With 500 oil and a tank of 300 the fight starts on 300. StartPlaneFuel keeps that figure for
    // AccountGame to measure the use against.
    PlaneFuel = StartPlaneFuel = std::min(oil, static_cast<float>(FuelTank));
  }
  BuildModel();
  HookView();
  ChooseByFuel();
  IFightView* view = UIFight();
  if (view && FuelTank > 0) {
    // The mark is the share of the tank a round trip burns, the limit ChooseByFuel tests: 2 fuel a
    // second, 10 s each way and a tank of 200 put it at 0.2.
    view->UISetHeliTag(ConsumeFuel_Fly * 2 * ReadyTime / static_cast<float>(FuelTank));
    view->UIUpdateOilVal(PlaneFuel / static_cast<float>(FuelTank));
  }
  if (hasStats_) StartRoutine(UpdatePlaneOil());
}

// On false, ChooseByFuel settles on CantCall and Start leaves the fuel routine out.
bool Helicopter::ReadStats() {
  const auto& planes = PlayerData::Instance()->AirportData.Planes;
  const auto plane = planes.find(kPlaneId);
  if (plane == planes.end()) {
    eng::Log::Warning("Helicopter: the airport record has no plane 1; the helicopter cannot be called");
    return false;
  }
  Level = plane->second.Level;
  DataTableManager* tables = Tables();
  const ArmedHelicopterConfig* rows = tables ? tables->GetConfig<ArmedHelicopterConfig>() : nullptr;
  const ArmedHelicopterConfig::ArmedHelicopterObject* row = rows ? rows->GetConfigElementByID(Level) : nullptr;
  // MaxOil goes into an unsigned field and later divides the fuel for the display's bar, so zero
  // and negative tanks are refused here.
  if (!row || row->MaxOil <= 0) {
    eng::Log::Warning("Helicopter: no ArmedHelicopterConfig row with a fuel tank for level " + std::to_string(Level) +
                      "; the helicopter cannot be called");
    return false;
  }
  ReadyTime = static_cast<float>(row->ReadyTime);
  FuelTank = static_cast<uint32_t>(row->MaxOil);
  Attack = row->Atk;
  MaxLv = ParamInt(1811);
  const bool top = Level >= MaxLv;
  Hit = ParamInt(top ? 1813 : 1806);
  Critical = ParamInt(top ? 1814 : 1807);
  HeadShot = ParamInt(top ? 1815 : 1808);
  MinAutoLevel = ParamInt(1817);
  ConsumeFuel_Attack = static_cast<float>(ParamInt(1804));
  ConsumeFuel_Hang = static_cast<float>(ParamInt(1816));
  ConsumeFuel_Fly = static_cast<float>(ParamInt(1803));
  AmmoConsume = ParamInt(1812);
  AtkSpd = Param(1805) * Param(3);
  Penetration = Param(1809);
  AverageAmount = ParamInt(2303);
  val_criticalC = Param(2);
  val_hitC = Param(3);
  val_headshotC1 = Param(5);
  val_headshotC2 = Param(6);
  return true;
}

void Helicopter::BuildModel() {
  ResourceManager* rm = Globals::MResourceManager.Get();
  eng::Object* model = rm ? rm->CreatObjectAtWorld(ModelPath, kModelPosition, {}) : nullptr;
  if (!model) return;  // the resource manager has said what is missing
  PlaneMode = model;
  if (auto* audio = model->GetComponent<eng::AudioSource>())
    if (SoundManager* sm = Globals::MSoundManager.Get()) sm->SetSoundClipVal(audio, "SoundCallThePlane");
  PlaneAnimation = model->GetComponent<eng::Animation>();
  // Gun parts are found by child index, not by name, so the order of children in the model is part
  // of the contract. A missing part is only logged and its handle stays empty.
  eng::Object* lr = model->Child(0);
  eng::Object* ud = lr ? lr->Child(0) : nullptr;
  eng::Object* rot = ud ? ud->Child(0) : nullptr;
  eng::Object* casings = lr ? lr->Child(1) : nullptr;
  GunLR = lr;
  GunUD = ud;
  GunRotation = rot;
  GunFirePoint = rot ? rot->Child(0) : nullptr;
  GunFireEftPoint = rot ? rot->Child(1) : nullptr;
  AmmoDrop = casings ? casings->GetComponent<eng::ParticleSystem>() : nullptr;
  if (!GunFirePoint.Get() || !GunFireEftPoint.Get() || !AmmoDrop.Get())
    eng::Log::Error(std::string("Helicopter: \"") + ModelPath + "\" lacks a gun part (mount/pivot/barrel/muzzle/casings)");
}

void Helicopter::HookView() {
  UIManager* ui = Globals::MUIManager.Get();
  IFightView* view = ui ? ui->GetUI<IFightView>() : nullptr;
  view_ = dynamic_cast<UI_Logic*>(view);
  if (!view) return;
  // The view's events may outlive this component, so the handlers hold it weakly and do nothing
  // once it is gone.
  eng::Weak<Helicopter> self(this);
  callHandler_ = view->ECallHelicopter.Add([self] {
    if (Helicopter* h = self.Get()) h->OnClickShowPlane();
  });
  autoHandler_ = view->EAutoAttack.Add([self] {
    if (Helicopter* h = self.Get()) h->OnClickAutoPlane();
  });
}

void Helicopter::OnDestroy() {
  if (IFightView* view = UIFight()) {
    view->ECallHelicopter.Remove(callHandler_);
    view->EAutoAttack.Remove(autoHandler_);
  }
  ResourceManager* rm = Globals::MResourceManager.Get();
  // The dust came from the pool and goes back to it; the model was created outright and is
  // destroyed.
  if (rm && KuoSanEft) rm->PoolDeleteObject(KuoSanEft, 0);
  KuoSanEft.reset();
  if (eng::Object* model = PlaneMode.Get()) eng::Destroy(model);
}

// The screen is held weakly and cast anew at each use, so callers must test the result for null.
IFightView* Helicopter::UIFight() const {
  UI_Logic* screen = view_.Get();
  return screen ? dynamic_cast<IFightView*>(screen) : nullptr;
}

void Helicopter::ChooseByFuel() {
  // Fuel must cover the way out and back, with no hover time counted: at 10 s each way and 2 a
  // second, exactly 40 is enough.
  const bool enough = hasStats_ && PlaneFuel >= 2 * ReadyTime * ConsumeFuel_Fly;
  ChangeState(enough ? EHelicopterState::Waite : EHelicopterState::CantCall);
}

// ---- States and fuel ----------------------------------------------------------------------

float Helicopter::OilCost(EHelicopterState state) const {
  switch (state) {
    case EHelicopterState::Coming:
    case EHelicopterState::Going:
    case EHelicopterState::LackGoing: return ConsumeFuel_Fly;
    case EHelicopterState::Floating:
    case EHelicopterState::AttackLater: return ConsumeFuel_Hang;
    case EHelicopterState::PreAttack:
    case EHelicopterState::Attacking:
    case EHelicopterState::AutoAttacking: return ConsumeFuel_Attack;
    default: return 0;
  }
}

// The seconds sent to the view depend on the sign of timeInWay at the call. Coming and Going are
// entered before their routine negates the clock. With ReadyTime 10, a recall 3 s from home passes
// -3 + 10 = 7, and turning back 4 s out passes 4.
void Helicopter::ChangeState(EHelicopterState state) {
  HelicopterState = state;
  OilCostPerSec = OilCost(state);
  int32_t button = 2;
  float rest = 0;
  switch (state) {
    case EHelicopterState::CantCall:
    case EHelicopterState::LackGoing: button = 0, rest = -timeInWay; break;
    case EHelicopterState::Waite: button = 1; break;
    case EHelicopterState::Coming: button = 3, rest = timeInWay + ReadyTime; break;
    case EHelicopterState::Going: button = 1, rest = timeInWay; break;
    default: break;
  }
  if (IFightView* view = UIFight()) view->UISetButtonState(button, rest);
  if (state == EHelicopterState::Floating) EventManager::Notify(EventNames::Guidance::HelicopterArrived);
  if (state == EHelicopterState::Attacking) EventManager::Notify(EventNames::Guidance::HilicopterStartAttack);
}

void Helicopter::AllowCameraMove(bool can) const {
  if (CameraMove* cam = CameraMove::_instance.Get()) cam->canMove(can);
}

eng::Routine Helicopter::UpdatePlaneOil() {
  while (PlaneFuel > 0) {
    const EHelicopterState s = HelicopterState;
    if (s != EHelicopterState::CantCall && s != EHelicopterState::Waite) {
      PlaneFuel -= OilCostPerSec * Dt();
      if (s != EHelicopterState::LackGoing) {
        // On the way home timeInWay is minus the seconds left, so this is the fuel for turning
        // round now: with ReadyTime 10 and 4 s left, 6 s out again plus 10 s back make 16 s. With
        // no more than that, the helicopter can't be recalled.
        if (s == EHelicopterState::Going && PlaneFuel <= (2 * ReadyTime + timeInWay) * ConsumeFuel_Fly) {
          AllowCameraMove(true);
          LackOil();
        } else if (PlaneFuel <= ReadyTime * ConsumeFuel_Fly) {
          // What is left pays for one full flight at most, so staying longer would eat into the
          // way home.
          AllowCameraMove(true);
          BackAirport();
        }
      }
      if (IFightView* view = UIFight(); view && FuelTank > 0)
        view->UIUpdateOilVal(PlaneFuel / static_cast<float>(FuelTank));
    }
    co_await eng::NextFrame{};
  }
}

// ---- Flight ------------------------------------------------------------------------------

void Helicopter::OnClickShowPlane() {
  const EHelicopterState s = HelicopterState;
  // The display disables the button in these two; a stray call must not send
  // a grounded helicopter on a flight it has no fuel for.
  if (s == EHelicopterState::CantCall || s == EHelicopterState::LackGoing) return;
  if (s == EHelicopterState::Waite || s == EHelicopterState::Going) {
    // The state is set before the routine starts, because Coming gives up when it finds another
    // one. Stopping the old flight keeps two routines from advancing timeInWay together.
    ChangeState(EHelicopterState::Coming);
    StopRoutine(flight_);
    flight_ = StartRoutine(Coming());
  } else {
    BackAirport();
  }
}

void Helicopter::BackAirport() {
  if (IFightView* view = UIFight()) view->HidePointer(false);
  // Starting Going again on the way home would negate the clock once more: -4 would become 4, and
  // the flight would count as finished at once.
  if (HelicopterState == EHelicopterState::Waite || HelicopterState == EHelicopterState::Going) return;
  ChangeState(EHelicopterState::Going);
  HideKuoSan();
  StopRoutine(flight_);
  flight_ = StartRoutine(Going());
}

void Helicopter::LackOil() {
  if (HelicopterState != EHelicopterState::Going) BackAirport();
  // The Going routine keeps running, since Away accepts LackGoing too; only recalls are shut off
  // until it lands.
  ChangeState(EHelicopterState::LackGoing);
}

eng::Routine Helicopter::Coming() {
  // The flight can't be shorter than the arrival clip. The raised value stays in the member, so
  // later fuel limits use it too.
  ReadyTime = std::max(ReadyTime, ANIMATION_START_LENGTH);
  // A recall 3 s from home turns -3 into 3, leaving ReadyTime - 3 to fly; from the ground the
  // clock is 0 and the whole way remains.
  timeInWay = -timeInWay;
  while (timeInWay < ReadyTime && HelicopterState == EHelicopterState::Coming) {
    // Starts the arrival clip ANIMATION_START_LENGTH before the end so that both finish together;
    // a recall with less than that left starts it at once.
    if (timeInWay >= ReadyTime - ANIMATION_START_LENGTH) {
      SetPlaneAnimationState(0);
      break;
    }
    co_await eng::NextFrame{};
    timeInWay += Dt();
  }
  if (HelicopterState == EHelicopterState::Coming) ShowKuoSan();
  while (timeInWay < ReadyTime && HelicopterState == EHelicopterState::Coming) {
    co_await eng::NextFrame{};
    timeInWay += Dt();
  }
  if (HelicopterState != EHelicopterState::Coming) co_return;
  ChangeState(EHelicopterState::Floating);
  // Only flights that began on the ground count as calls; a recall on the way home doesn't.
  if (fromGround) {
    ++callCount;
    fromGround = false;
  }
  if (IFightView* view = UIFight()) view->UIShowAuto(true, Level >= MinAutoLevel, MinAutoLevel);
  timeInWay = ReadyTime;
}

eng::Routine Helicopter::Going() {
  if (IFightView* view = UIFight()) view->UIShowAuto(false, Level >= MinAutoLevel, MinAutoLevel);
  SetPlaneAnimationState(1);
  timeInWay = -timeInWay;
  while (timeInWay < 0 && Away(HelicopterState)) {
    co_await eng::NextFrame{};
    timeInWay += Dt();
  }
  if (!Away(HelicopterState)) co_return;
  // The clock is cleared first because ChooseByFuel may enter CantCall, which reports -timeInWay
  // to the view.
  timeInWay = 0;
  ChangeState(EHelicopterState::Waite);
  fromGround = true;
  ChooseByFuel();
}

void Helicopter::SetPlaneAnimationState(int32_t state) {
  eng::Animation* anim = PlaneAnimation.Get();
  if (state == 0) {
    StopRoutine(hidegun);
    hidegun = {};
    if (!anim) return;
    anim->CrossFade("Start2", 0.1);
    StopRoutine(idle_);
    idle_ = StartRoutine(QueueIdle());
    return;
  }
  // Turned back before the arrival clip began, there is no animation to fade from and the gun is
  // left as it is.
  if (!anim || !anim->IsPlaying()) return;
  anim->CrossFade("End2", 0.1);
  StopRoutine(hidegun);
  hidegun = StartRoutine(LowerGun());
}

eng::Routine Helicopter::QueueIdle() {
  // The arrival runs once, then the hover loops.
  while (true) {
    co_await eng::NextFrame{};
    eng::Animation* anim = PlaneAnimation.Get();
    // A change of clip, such as the departure's, ends this wait, so the hover can't cut in on the
    // way home.
    if (!anim || anim->CurrentClip() != "Start2") co_return;
    if (!anim->IsPlaying()) break;
  }
  if (eng::Animation* anim = PlaneAnimation.Get()) anim->CrossFade("Idle2", 0.1);
}

eng::Routine Helicopter::LowerGun() {
  eng::Object* pivot = GunUD.Get();
  if (!pivot) co_return;
  // Pivots turn about z only, so the rotation that puts the pivot's x axis on
  // the rest direction is a turn by the difference of the two angles.
  const eng::Vec3 from = pivot->transform().Rotation().Rotate({1, 0, 0});
  const float startZ = pivot->transform().localEulerAngles.z;
  // The rest direction lies at about -38.7 degrees, so a level gun turns by that much, half of it
  // after 0.5 s. The whole turn takes one second whatever its size.
  const float turn = (std::atan2(kGunRestDirection.y, kGunRestDirection.x) - std::atan2(from.y, from.x)) * 57.29578f;
  float t = 0;
  while (true) {
    t = std::min(1.0f, t + Dt());
    if (eng::Object* p = GunUD.Get()) p->transform().localEulerAngles.z = startZ + turn * t;
    if (t >= 1) co_return;
    co_await eng::NextFrame{};
  }
}

void Helicopter::ShowKuoSan() {
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!KuoSanEft && rm) KuoSanEft = rm->PoolCreateObject(FightEffects::APQ_KuoSan, kDustPosition);
  eng::Object* dust = KuoSanEft ? KuoSanEft->obj.Get() : nullptr;
  // A newly made effect needs no switching on; the children are turned on again only once
  // HideKuoSan has set this routine.
  if (!routine || !dust) return;
  StopRoutine(routine);
  for (eng::Object* child : dust->Children()) {
    if (auto* ps = child->GetComponent<eng::ParticleSystem>())
      ps->SetEmission(true);
    else
      child->SetActive(true);
  }
}

void Helicopter::HideKuoSan() {
  if (!KuoSanEft || !KuoSanEft->obj.Get()) return;
  StopRoutine(routine);
  routine = StartRoutine(HideDust());
}

// Switches off one child per step, so three go at 0, 0.5 and 1 s. The effect is looked up again
// after each wait because it may have gone meanwhile.
eng::Routine Helicopter::HideDust() {
  eng::Weak<eng::Object> dust = KuoSanEft ? KuoSanEft->obj.Get() : nullptr;
  for (size_t i = 0; dust.Get() && i < dust.Get()->ChildCount(); ++i) {
    eng::Object* child = dust.Get()->Child(i);
    if (auto* ps = child->GetComponent<eng::ParticleSystem>())
      ps->SetEmission(false);
    else
      child->SetActive(false);
    co_await eng::WaitSeconds{kDustStepSeconds};
  }
}

// ---- Forced rage and settlement ---------------------------------------------------------------

eng::Routine Helicopter::IEForceRage() {
  // Rage comes parameter 1104 seconds before arrival: from the ground with ReadyTime 10 and a lead
  // of 3 it waits 7 s. A result of 0 or less starts it at once.
  const float wait = ReadyTime + timeInWay - Param(1104);
  if (wait > 0) co_await eng::WaitSeconds{wait};
  if (MonsterManager* mm = BattleManager::Instance()->MMonsterManager.Get()) mm->ForeceRage();
}

void Helicopter::StartRage() { StartRoutine(IEForceRage()); }

void Helicopter::AccountGame() {
  if (accounted_) return;
  accounted_ = true;
  if (SoundManager* sm = Globals::MSoundManager.Get()) sm->StopBGM2();
  StopAllRoutines();
  // Charges the flight home that is still to come; fabs covers both signs of the clock. Starting
  // on 100 with 60 left, 5 s out at 2 a second, 50 remain and 50 are used. A shortfall counts as
  // an empty tank, so the use never exceeds the starting fuel.
  const float remaining = PlaneFuel - std::fabs(timeInWay) * ConsumeFuel_Fly;
  const int32_t used = static_cast<int32_t>(StartPlaneFuel - std::max(0.0f, remaining));
  NetSender::Instance()->OnUpdateFightOilPlane(kPlaneId, used);
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.PlaneOil(std::max(0, basic.PlaneOil() - used));
}

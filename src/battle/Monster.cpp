/*
 * Runs a pooled zombie from spawn to its return to the pool. InitZombie resets the state and
 * starts two routines: healing, and an entry idle that hands over to Walk, which in turn hands
 * over to Daze or Attack. Hits enter at MonsterBeHit, pass through HitParts and BeAttack, and
 * reach the health in DesHp; BeAttack then calls Dead, which stops every routine before it starts
 * the fade. The routines share `pause_`, `beHit` and `asleep_`. A sleeping wait relies on being
 * woken by a pause, a new clip or the lanes, so a change that affects it must go through WakeDaze.
 */
#include "battle/Monster.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/AccountVal.h"
#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/HeroFightData.h"
#include "battle/MonsterManager.h"
#include "battle/units/HPBar.h"
#include "battle/units/Hero.h"
#include "battle/units/Number3D.h"
#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/tween.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(Monster);

namespace {

// Compared with `==`, so the delegate in FrowardZombieXpos has to return exactly this value to
// report an empty lane ahead.
constexpr float kNoZombieAhead = -1000;
constexpr const char* kDazeEffect = "Effects/biaoqing_xuerou";
constexpr const char* kBigDropEffect = "Effects/T_dabao";

ResourceManager* Pools() { return Globals::MResourceManager.Get(); }

double StepLength() { return eng::Time::FixedDeltaTime(); }

uint64_t StepCount() { return eng::Engine::Current().clock().physicsSteps; }

// Blood points by number: head 0..2, waist 3..5, legs 6..7.
constexpr std::array<const char*, 8> kBloodPoints = {
    "z_tou/BloodPoint0", "z_tou/BloodPoint1", "z_tou/BloodPoint2", "z_yao/BloodPoint3",
    "z_yao/BloodPoint4", "z_yao/BloodPoint5", "z_gen/BloodPoint6", "z_gen/BloodPoint7"};

}  // namespace

// Takes what stays the same for the object's whole life. The helper components are added here and
// not in InitZombie, which runs at each reuse and would add them again.
void Monster::Awake() {
  anim = GetObject()->GetComponent<eng::Animation>();
  mumber3d = GetObject()->AddComponent<Number3D>();
  UI3D = GetObject()->AddComponent<HPBar>();
  for (AnimationStruct* clip : {&AS_AttackA, &AS_AttackB1, &AS_AttackB2, &AS_AttackC, &AS_Walk, &AS_Idle1, &AS_Idle2,
                                &AS_BeHit, &AS_Die1, &AS_Die2, &AS_Die3}) {
    clip->length = anim ? static_cast<float>(anim->ClipLength(clip->name)) : 0;
    clip->index = anim ? anim->ClipIndex(clip->name) : -1;
  }
  if (!anim) eng::Log::Error("zombie " + GetObject()->Name() + " has no Animation");
  gen = GetObject()->Find("z_gen");
  if (DataTableManager* tables = Globals::MDataTableManager.Get()) {
    // Both are chances compared with a random draw. Without the tables they stay 0 and the zombie
    // makes no idle or spawn sound.
    ZombieSoundStart = tables->GetFuncPara(2401);
    ZombieSoundWaite = tables->GetFuncPara(2402);
  }
}

void Monster::InitZombie(int32_t id, bool upSide, ZombieDead Edead, FrowardZombie fZombieX, float fcP,
                         std::shared_ptr<MPoolObject> pooled) {
  // Comes before the reset, so no routine of a former life acts on the new state.
  StopAllRoutines();
  RestSkillPrams();
  EFT_Rage = nullptr;
  pause_ = false;
  asleep_ = false;

  EDead = std::move(Edead);
  FrowardZombieXpos = std::move(fZombieX);
  isUpSide = upSide;
  // Gives 1.2 to 1.92, a distance of its own for each zombie: a draw of 0.5 makes 1.2 + 0.5 * 1.2
  // = 1.8.
  intervalDis = 1.2f + eng::Random::Range(0.0f, 0.6f) * 1.2f;
  GetObject()->SetTag("Monster");

  // Must exist before the routines below start: Heal ends at once when it finds no data.
  monsterData = std::make_shared<MonsterData>(id, fcP);
  ZombieParm = fcP;

  speed = monsterData->Speed();
  // Undoes the clip speed that Rage may have left in a former life.
  if (anim) anim->SetSpeed(AS_Walk.name, 1);
  // Zombies advance toward smaller x, hence the minus sign; the distance checks below count on
  // this direction.
  zombieSpeed = {-speed, 0, 0};

  maxHp = monsterData->MaxHP();
  monsterData->HP(maxHp);
  exp_ = monsterData->Exp();
  // The bar shows from the first hit on; a body back from the pool died, so
  // its bar is marked dead and shows that hit's value at once.
  if (UI3D) UI3D->HpCeiling(static_cast<float>(maxHp));

  routinAniDaze = StartRoutine(StartDaze());
  StartRoutine(Heal());
  // A copy of the health that DesHp keeps in step. It outlives `monsterData`, which DeadRoutine
  // drops, so routines can still tell that the zombie is dead.
  HP = monsterData->HP();
  res = std::move(pooled);
  PlaceShadow();

  // A body that faded in a former life is visible again.
  for (eng::Renderer* r : GetObject()->GetComponentsInChildren<eng::Renderer>(true))
    r->material().color(eng::Color::White());
  if (!monsterData->Sound_1.empty() && eng::Random::Value() < ZombieSoundStart) PlaySound(monsterData->Sound_1);
}

void Monster::PlaySound(const std::string& name) const {
  if (SoundManager* s = Globals::MSoundManager.Get()) s->PlaySound(name);
}

// ---------------------------------------------------------------- movement

void Monster::DazeEffect() {
  if (!(eng::Random::Value() > 0)) return;
  ResourceManager* pools = Pools();
  if (!pools) return;
  auto fx = pools->PoolCreateObjectLocal(kDazeEffect, GetObject(), {0, 0.026f, 0}, {});
  if (!fx) return;
  if (eng::Object* o = fx->obj.Get(); o && o->ChildCount() > 0)
    if (auto* r = o->Child(0)->GetComponent<eng::Renderer>()) r->material().color(eng::Color::White());
  pools->PoolDeleteObject(fx, 2);
}

// The entrance: one full Idle2 clip, then Idle1 for a random time, then Walk. Its handle sits in
// `routinAniDaze`, so WakeDaze and BeBroke reach it just as they reach Daze.
eng::Routine Monster::StartDaze() {
  DazeEffect();
  PlayAnimtion(AS_Idle2, 0.3f);
  do {
    co_await eng::WaitPhysicsStep{ClipSleep(AS_Idle2)};
    // A sleep that simply runs out does not pass through WakeDaze, so the flag is cleared here as
    // well.
    asleep_ = false;
  } while (isPlayAni(AS_Idle2));
  PlayAnimtion(AS_Idle1, 0);
  // Zombies spawned together set off at different moments. With steps of 0.02 s, a draw of 0.05
  // waits three steps.
  const double d = eng::Random::Value();
  for (double waited = 0; waited < d; waited += StepLength()) co_await eng::WaitPhysicsStep{};
  routinAniWalk = StartRoutine(Walk());
}

eng::Routine Monster::Walk() {
  PlayAnimtion(AS_Walk, 0.3f);
  for (;;) {
    // A flinch starts a new Walk when its clip ends, so this one has to end and not move the body
    // beneath it.
    if (beHit) co_return;
    // Tested before the hero, so a zombie too close to the one ahead waits even with a hero in
    // reach.
    if (CloseToForwardZombie()) {
      routinAniDaze = StartRoutine(Daze());
      co_return;
    }
    // Attack_a is played to its end as a wind-up; Attack then looks for the hero again, as it may
    // have gone meanwhile.
    if (FindHero()) {
      PlayAnimtion(AS_AttackA, 0.3f);
      do {
        co_await eng::WaitPhysicsStep{};
      } while (isPlayAni(AS_AttackA));
      routinAniAttack = StartRoutine(Attack());
      co_return;
    }
    co_await eng::WaitPhysicsStep{};
    transform().SetPosition(transform().Position() + zombieSpeed * static_cast<float>(StepLength()));
    // Needed after each move: a zombie waiting behind may be asleep on the assumption that nothing
    // ahead has changed.
    if (MonsterManager* lanes = spawnedBy.Get()) lanes->WakeBehind(this);
  }
}

// Repeats Idle2 and then two to three seconds of Idle1 until the way opens. The way is looked at
// during Idle1 alone, so a gap that opens during Idle2 is used once that clip ends.
eng::Routine Monster::Daze() {
  for (;;) {
    if (monsterData && !monsterData->Sound_2.empty() && eng::Random::Value() < ZombieSoundWaite)
      PlaySound(monsterData->Sound_2);
    DazeEffect();
    PlayAnimtion(AS_Idle2, 0.3f);
    do {
      // The loop also holds on `pause_`, because a pause stops the player and the clip would
      // otherwise count as finished.
      co_await eng::WaitPhysicsStep{ClipSleep(AS_Idle2)};
      asleep_ = false;
    } while (pause_ || isPlayAni(AS_Idle2));
    PlayAnimtion(AS_Idle1, 0);
    double t = 0;
    const double T = eng::Random::Range(2.0f, 3.0f);
    // Asleep only once a look found the way still shut: whatever changed
    // since (the clip before did not look) wakes it.
    bool shut = false;
    // Step number of the last look, used to make up for slept steps. Last look at step 100 and
    // awake at 110: the loop below adds nine step lengths and the normal addition the tenth. Awake
    // at 101, the loop adds none.
    uint64_t looked = StepCount();
    for (;;) {
      co_await eng::WaitPhysicsStep{shut ? IdleSleep(t, T) : 0};
      asleep_ = false;
      // The steps slept through were unpaused, with nothing ahead changed:
      // each only added its length.
      for (const uint64_t now = StepCount(); ++looked < now;) t += StepLength();
      // Paused steps neither look ahead nor count toward `T`.
      if (pause_) continue;
      if (CanReWalk()) {
        routinAniWalk = StartRoutine(Walk());
        co_return;
      }
      shut = true;
      t += StepLength();
      if (t > T) {
        PlayAnimtion(AS_Idle2, 0);
        break;
      }
    }
  }
}

// Each round looks for the hero anew, calls `monsterAttack` at the start of the blow and then
// waits out the clip. With no hero in reach, Attack_c closes the attack and Walk decides what
// comes next.
eng::Routine Monster::Attack() {
  StopRoutine(routinAniWalk);
  for (;;) {
    while (pause_) co_await eng::WaitPhysicsStep{};
    if (FindHero()) {
      if (monsterAttack) monsterAttack(this);
      // When the zombie has no health left after the callback, a new blow would replace its death
      // clip.
      if (HP <= 0) co_return;
      const AnimationStruct& blow = eng::Random::Value() < 0.7f ? AS_AttackB1 : AS_AttackB2;
      PlayAnimtion(blow, 0);
      do {
        co_await eng::WaitPhysicsStep{};
      } while (pause_ || isPlayAni(blow));
    } else {
      PlayAnimtion(AS_AttackC, 0);
      do {
        co_await eng::WaitPhysicsStep{};
      } while (pause_ || isPlayAni(AS_AttackC));
      routinAniWalk = StartRoutine(Walk());
      co_return;
    }
  }
}

// Takes the body over from whichever movement routine runs, which is why the three handles must be
// current. It resumes with Walk whatever was interrupted; Walk finds its own way back to waiting
// or attacking.
eng::Routine Monster::BeBroke() {
  beHit = true;
  StopRoutine(routinAniDaze);
  StopRoutine(routinAniAttack);
  StopRoutine(routinAniWalk);
  PlayAnimtion(AS_BeHit, 0.1f);
  do {
    co_await eng::WaitPhysicsStep{};
  } while (isPlayAni(AS_BeHit));
  beHit = false;
  routinAniWalk = StartRoutine(Walk());
}

// When the idle wait may next look, at the current step: a pause, the lanes
// (at any change of the zombie ahead) or this time wakes it. The time is a
// step or more before the one at which `t`, a step's length added each
// step, would pass `T`. Zero, every step, without the lanes' word.
double Monster::IdleSleep(double t, double T) {
  asleep_ = false;
  if (pause_ || !AheadFromLanes()) return 0;
  const eng::Engine::Clock& clock = eng::Engine::Current().clock();
  if (!clock.inPhysics || clock.fixedDeltaTime <= 0) return 0;
  // With `t` 0.1, `T` 2.51 and steps of 0.02, 120.5 steps remain, so `left` is 119 and the wake is
  // due 117.5 steps from now. The half step keeps the due time between two steps, where rounding
  // cannot change which step wakes.
  const double left = std::floor((T - t) / clock.fixedDeltaTime) - 1;
  // A `left` of 1 would give a time half a step in the past.
  if (left < 2) return 0;
  asleep_ = true;
  return clock.fixedTime + (left - 1.5) * clock.fixedDeltaTime;
}

// When a wait for the end of `clip` may next look, at the current step. The
// clip's time moves at each frame's update by that frame's scaled time, as
// the clock does; at a step the clock already holds the frame's time and the
// clip not yet, so the sleep ends the longest frame and a step early. A
// pause or a clip the zombie plays wakes it. Zero, every step, when the clip
// is not playing or the zombie is not the lanes'.
double Monster::ClipSleep(const AnimationStruct& clip) {
  asleep_ = false;
  if (pause_ || !anim || clip.index < 0 || !anim->IsCurrentClip(clip.index) || !anim->IsPlaying() ||
      !AheadFromLanes())
    return 0;
  // The clip's playback speed; this local hides the member of the same name, which is the walking
  // speed.
  const double speed = anim->Speed(clip.name);
  if (!(speed > 0)) return 0;
  const eng::Engine::Clock& clock = eng::Engine::Current().clock();
  // At time 10 with one second of clip left at speed 1, a longest frame of 0.1 and a step of 0.02,
  // the sleep ends at 10.88. From there on the due time no longer lies ahead and the wait looks at
  // each step.
  const double due = clock.time + (anim->CurrentLength() - anim->Time()) / speed -
                     clock.maximumDeltaTime * clock.timeScale - clock.fixedDeltaTime;
  if (!clock.inPhysics || !(due > clock.time)) return 0;
  asleep_ = true;
  return due;
}

bool Monster::AheadFromLanes() const {
  using Ahead = float (*)(Monster*);
  // Recognises the lanes' delegate only when it is stored as the plain function pointer. The same
  // call wrapped in a lambda would fail this test, and the waits would go back to looking at each
  // step.
  const Ahead* f = FrowardZombieXpos.target<Ahead>();
  return f && *f == &MonsterManager::AheadOf && spawnedBy.Get();
}

bool Monster::CloseToForwardZombie() {
  fX = FrowardZombieXpos ? FrowardZombieXpos(this) : kNoZombieAhead;
  if (fX == kNoZombieAhead) return false;
  return transform().Position().x - fX < intervalDis;
}

// Asks for a wider gap than the one that stops a walk. With `intervalDis` 1.5 and the tolerance
// 0.5, a walker stops below 1.5 and sets off again above 2.0; in between it keeps doing what it
// does, so it does not flicker between the two.
bool Monster::CanReWalk() {
  fX = FrowardZombieXpos ? FrowardZombieXpos(this) : kNoZombieAhead;
  if (fX == kNoZombieAhead) return true;
  return transform().Position().x - fX > intervalDis + intervalDisTolerance;
}

// Picks one candidate by slot order and tests the range for that one alone: if the first living
// hero is out of reach, no other is tried.
Hero* Monster::GetEnemy() const {
  Battle* battle = BattleManager::Instance()->MBattle.Get();
  if (!battle || !monsterData) return nullptr;
  static constexpr std::array<int32_t, 5> kUpSide = {0, 1, 2, 3, 4};
  // The lower side prefers slot 1 to 0 and falls back on slot 3, where the upper side falls back
  // on 4.
  static constexpr std::array<int32_t, 5> kDownSide = {1, 0, 2, 4, 3};
  const auto& order = isUpSide ? kUpSide : kDownSide;
  auto heroAt = [&](int32_t slot) -> Hero* {
    auto it = battle->mercenarys.find(slot);
    return it == battle->mercenarys.end() ? nullptr : it->second.Get();
  };
  Hero* candidate = nullptr;
  for (size_t i = 0; i < 4 && !candidate; ++i) {
    Hero* h = heroAt(order[i]);
    if (h && h->mercenaryData() && h->mercenaryData()->HP() > 0) candidate = h;
  }
  // The last slot stands in even for a fallen hero, so the blow still lands.
  if (!candidate) candidate = heroAt(order[4]);
  if (!candidate) return nullptr;
  const float own = transform().Position().x;
  const float hx = candidate->transform().Position().x;
  // The hero must still lie ahead. With a range of 2 and the zombie at 5, a hero at 3.5 is
  // reached; one at 5.5 has been passed and is not.
  return own - hx < monsterData->AttackRange() && own > hx ? candidate : nullptr;
}

// ------------------------------------------------------------------ looks

// The shadow stands under "z_gen"; the clips only time the body and never
// move it, so the place taken at the spawn holds for the zombie's life.
void Monster::PlaceShadow() {
  AddEffect(Effect::ShdowEffect, GetObject());
  // AddEffect returns nothing and may store an empty entry, so the result is looked up and
  // checked.
  auto it = effectObjs.find(Effect::ShdowEffect);
  eng::Object* s = it != effectObjs.end() && it->second ? it->second->obj.Get() : nullptr;
  if (!s) return;
  s->transform().localScale = {0.01f, 0.01f, 0.01f};
  s->transform().localPosition = {gen ? gen->transform().localPosition.x : 0, 0, 0};
}

eng::Routine Monster::Heal() {
  if (!monsterData || monsterData->Recover() <= 0) co_return;
  const auto sinceLoad = [] { return static_cast<int64_t>(eng::Time::TimeSinceLevelLoad()); };
  auto second = sinceLoad();
  for (;;) {
    // Asleep until the physics step that begins the next whole second since
    // the scene loaded; paused, or woken a hair early, it looks each step.
    const double loaded = eng::Time::Now() - eng::Time::TimeSinceLevelLoad();
    // With the scene loaded at 40 and `second` at 7, the sleep lasts until 48.
    co_await eng::WaitPhysicsStep{loaded + static_cast<double>(second + 1)};
    while (pause_ || !monsterData || sinceLoad() == second) co_await eng::WaitPhysicsStep{};
    // Takes the present second, not the next one in line, so time spent paused is not healed
    // afterwards.
    second = sinceLoad();
    const int32_t max = monsterData->MaxHP();
    const int32_t hp = monsterData->HP();
    // Recover is a share of the maximum per second: with 200 at most and 0.25, a health of 120
    // becomes 170, while 180 would give 230 and is cut to 200.
    const auto healed = static_cast<int32_t>(static_cast<float>(max) * monsterData->Recover() + static_cast<float>(hp));
    // Healing is negative damage; without a hero nobody is credited.
    DesHp(-(std::min(healed, max) - hp), nullptr);
  }
}

// Works from the table speed, so calls do not build up: at a base of 2, Rage(1.5) gives 3 however
// often it is called, and Rage(1) restores 2 and turns the effect off.
void Monster::Rage(float speedMtp) {
  RageEFT(speedMtp > 1);
  if (anim) anim->SetSpeed(AS_Walk.name, speedMtp);
  speed = (monsterData ? monsterData->Speed() : 0) * speedMtp;
  zombieSpeed = {-speed, 0, 0};
}

void Monster::RageEFT(bool yes) {
  if (yes) {
    AddEffect(Effect::RageEffect, GetObject()->Find("z_yao"));
    auto it = effectObjs.find(Effect::RageEffect);
    EFT_Rage = it != effectObjs.end() && it->second ? it->second->obj.Get() : nullptr;
  }
  if (!EFT_Rage) return;
  // Switching off stops the emission but leaves the effect attached, so the next rage can use it
  // again.
  for (eng::Object* child : EFT_Rage->Children())
    if (auto* ps = child->GetComponent<eng::ParticleSystem>()) ps->SetEmission(yes);
}

void Monster::ShowGoodEffect() {
  if (ResourceManager* pools = Pools())
    if (auto fx = pools->PoolCreateObject(kBigDropEffect, transform().Position())) pools->PoolDeleteObject(fx, 5);
  for (eng::Renderer* r : GetObject()->GetComponentsInChildren<eng::Renderer>(true)) r->SetEnabled(false);
}

// Keeps one effect per path: a second call while the first still has its object does nothing, and
// an entry whose object is gone is replaced.
void Monster::AddEffect(const std::string& path, eng::Object* parent) {
  auto it = effectObjs.find(path);
  if (it != effectObjs.end() && it->second && it->second->obj.Get()) return;
  ResourceManager* pools = Pools();
  if (!pools) return;
  effectObjs[path] = pools->PoolCreateObjectLocal(path, parent, {}, {});
}

void Monster::RemoveEffect(const std::string& path, float time) {
  auto it = effectObjs.find(path);
  if (it == effectObjs.end()) return;
  // The copy keeps the entry alive after the erase below.
  std::shared_ptr<MPoolObject> entry = it->second;
  effectObjs.erase(it);
  eng::Object* obj = entry ? entry->obj.Get() : nullptr;
  if (!obj) {
    eng::Log::Error("===" + path);
    return;
  }
  // Detached so that it no longer follows the zombie during the `time` it has left.
  obj->SetParent(nullptr);
  if (ResourceManager* pools = Pools()) pools->PoolDeleteObject(entry, time);
}

void Monster::PlayDamageEffect(const std::string& name, eng::Vec3 targetPos) {
  if (name.empty()) return;
  ResourceManager* pools = Pools();
  if (!pools) return;
  if (auto fx = pools->PoolCreateObject(name, targetPos)) pools->PoolDeleteObject(fx, 2);
}

void Monster::PlayAnimtion(const AnimationStruct& clip, float fadeTime) {
  // Recorded even without a player, since ending a pause starts this clip again.
  currentAnimation = clip;
  // A sleeping wait was timed for the clip that is now being replaced.
  WakeDaze();
  if (!anim) return;
  if (fadeTime <= 0) {
    anim->Stop();
    anim->Play(clip.name);
  } else {
    anim->CrossFade(clip.name, fadeTime);
  }
}

bool Monster::isPlayAni(const std::string& name) const {
  return anim && anim->CurrentClip() == name && anim->Time() < anim->ClipLength(name);
}

bool Monster::isPlayAni(const AnimationStruct& clip) const {
  if (clip.index < 0) return isPlayAni(clip.name);  // not a clip of the model at the wake
  return anim && anim->IsCurrentClip(clip.index) && anim->Time() < anim->CurrentLength();
}

void Monster::pause(bool v) {
  // A second pause would otherwise overwrite the saved clip time with that of a stopped player.
  if (v == pause_) return;
  pause_ = v;
  // Called after the flag is set, so the woken wait sees the new state and polls while the pause
  // lasts.
  WakeDaze();
  if (!anim) return;
  if (v) {
    aniPauseTime = static_cast<float>(anim->Time());
    anim->Stop();
  } else {
    anim->Play(currentAnimation.name);
    anim->SetTime(aniPauseTime);
  }
}

void Monster::Hero1010Tag(float parm, const std::string& effect) {
  // A factor on the damage in BeAttack; 1 leaves it unchanged.
  hero1010Tag = parm;
  AddEffect(effect, GetObject());
}

void Monster::Hero1008Tag(const std::string& effect) {
  BeHero1008Tag = true;
  AddEffect(effect, GetObject());
}

// ------------------------------------------------------------------ damage

void Monster::MonsterBeHit(Hero* hero, EAttackType attackType, int32_t value, const std::string& effect,
                           eng::Vec3 hitPos, const std::vector<float>* attackTimes, EBeHitType beHitType,
                           int32_t flag) {
  if (!GetObject()->ActiveInHierarchy()) return;
  if (AccountVal* score = BattleManager::Instance()->MAccountVa.get()) {
    // The score gets the whole value at once, before `hero1010Tag` scales it, the health caps it
    // or its parts land.
    if (flag == 0 && hero && hero->heroFightData())
      score->AddAcrualDMG(value, 0, EHeroName(hero->heroFightData()->Hero));
    else if (flag == 2)
      score->AddAcrualDMG(value, 2, "Helicopter");
    score->GetFinal();
  }
  // A null and an empty list both mean a single immediate blow, which also keeps HitParts from
  // dividing by zero. The list is copied, as the routine may outlast the caller's.
  const bool timed = attackTimes && !attackTimes->empty();
  StartRoutine(HitParts(hero, attackType, value, effect, hitPos, timed ? *attackTimes : std::vector<float>{}, timed,
                        beHitType));
}

eng::Routine Monster::HitParts(eng::Weak<Hero> hero, EAttackType attackType, int32_t value, std::string effect,
                               eng::Vec3 hitPos, std::vector<float> attackTimes, bool timed, EBeHitType beHitType) {
  // A body in its death clip does not flinch; a stunned one stays stunned.
  if (beHitType == EBeHitType::BeBroke && HP > 0 && !isStunned) {
    // A new flinch replaces one still running; otherwise both would start a Walk.
    StopRoutine(routinBeBroke_);
    routinBeBroke_ = StartRoutine(BeBroke());
  }
  if (!timed) {
    BeAttack(hero.Get(), attackType, value, effect, hitPos);
  } else {
    const auto k = static_cast<int32_t>(attackTimes.size());
    // The last part takes the remainder: 100 over three delays lands as 33, 33 and 34.
    const int32_t part = value / k;
    for (int32_t i = 0; i < k; ++i) {
      co_await eng::WaitSeconds{attackTimes[static_cast<size_t>(i)]};
      BeAttack(hero.Get(), attackType, i == k - 1 ? value - (k - 1) * part : part, effect, hitPos);
    }
  }
  // A hit that leaves the zombie standing sets off the effect its skill prepared.
  if (HP > 0 && monsterData && beHitType == EBeHitType::Dizzy) StartHero1017();
  // Health is tested again because the blows above may have killed the zombie.
  if (HP > 0 && monsterData && beHitType == EBeHitType::Lighting) {
    lightningDamage = value;
    hero1025Skill.burnVal = value;
    ShowHero1025Buff();
  }
}

void Monster::BeAttack(Hero* hero, EAttackType attackType, int32_t value, const std::string& effect, eng::Vec3 pos) {
  // The fraction is dropped: 15 at a factor of 1.5 becomes 22.
  if (hero1010Tag != 1) value = static_cast<int32_t>(static_cast<float>(value) * hero1010Tag);
  // Parts still arriving after the health is gone have no effect.
  if (!monsterData || monsterData->HP() <= 0) return;
  // Capped so that the label shows the health really lost: 50 against 30 left counts as 30.
  int32_t dmg = std::min(monsterData->HP(), value);
  switch (attackType) {
    case EAttackType::Miss:
      if (mumber3d) mumber3d->Creat3DLabel(0, 0, false);
      return;
    case EAttackType::Normal:
    case EAttackType::Critical:
      PlaySound("SoundNormal");
      DesHp(dmg, hero);
      // DesHp does not start the death itself, so it is done here, with the clip chosen by the
      // kind of hit.
      if (monsterData && monsterData->HP() <= 0) Dead(attackType == EAttackType::Normal ? AS_Die1 : AS_Die2);
      break;
    case EAttackType::HeadShot:
      PlaySound("SoundHeadShot");
      // A head shot takes all the remaining health, whatever `value` was.
      dmg = monsterData->HP();
      DesHp(dmg, hero);
      Dead(AS_Die3);
      break;
  }
  if (mumber3d) mumber3d->Creat3DLabel(-dmg, static_cast<int32_t>(attackType), false);
  PlayDamageEffect(effect, pos);
}

// A negative `hp` heals. The check at the top lets the health cross zero once per life, so a kill
// is counted once.
void Monster::DesHp(int32_t hp, Hero* hero) {
  if (!monsterData || monsterData->HP() <= 0) return;
  monsterData->HP(monsterData->HP() - hp);
  HP = monsterData->HP();
  if (UI3D) UI3D->Hp(static_cast<float>(HP));
  if (HP <= 0 && hero)
    if (HeroFightData* fd = hero->heroFightData(); fd && fd->Statisitcs) ++fd->Statisitcs->killNum;
}

eng::Vec3 Monster::GetBloodPoint(int32_t point) const {
  // A number out of range, like a point the model lacks, gives the zero vector, not a position on
  // the body.
  if (point < 0 || point >= static_cast<int32_t>(kBloodPoints.size())) return {};
  eng::Object* p = GetObject()->Find(kBloodPoints[static_cast<size_t>(point)]);
  return p ? p->transform().Position() : eng::Vec3{};
}

eng::Vec3 Monster::GetBloodPointWithTpye(EAttackType type, bool heroUpside) {
  // A head shot, or a hero on the upper side firing at a zombie on the lower, strikes the head
  // points. The reverse strikes waist or legs, and on the same side any point will do.
  if (type == EAttackType::HeadShot || (heroUpside && !isUpSide)) return GetBloodPoint(eng::Random::Range(0, 3));
  if (!heroUpside && isUpSide) return GetBloodPoint(eng::Random::Range(3, 8));
  return GetBloodPoint(eng::Random::Range(0, 8));
}

// ------------------------------------------------------------------- death

void Monster::Dead(const AnimationStruct& ani) {
  // Has to precede the start of DeadRoutine, which it would otherwise stop too.
  StopAllRoutines();
  // Called while `monsterData` still exists, so the callback can read it.
  if (EDead) EDead(this);
  GetObject()->SetTag("Untagged");
  transform().SetPosition(transform().Position() + eng::Vec3{0, 0, 0.1f});
  int64_t drops = 0;  // the counts are the server's: a sum of two can pass 2^31
  for (const auto& d : monster_.DropItem) drops += d.count;
  // With BigDrop at 100, drops of 60 and 50 leave here, without death clip, fade or return to the
  // pool; a sum of exactly 100 goes on.
  if (drops > PlayerData::Instance()->DataReadOnly.BigDrop) return;  // the burst hid the body for good
  if (ResourceManager* pools = Pools())
    for (auto it = effectObjs.rbegin(); it != effectObjs.rend(); ++it)
      if (it->second) pools->PoolDeleteObject(it->second, 0);
  effectObjs.clear();
  // Pointed into one of the effects just handed back.
  EFT_Rage = nullptr;
  StartRoutine(DeadRoutine(ani));
}

// Takes the clip by value, so the routine owns its copy across the waits.
eng::Routine Monster::DeadRoutine(AnimationStruct ani) {
  PlayAnimtion(ani, 0);
  co_await eng::WaitSeconds{ani.length};
  // From here on the data is null, so whatever runs later must check it; `HP` stays at zero or
  // below.
  monsterData.reset();
  UIManager* ui = Globals::MUIManager.Get();
  for (eng::Renderer* r : GetObject()->GetComponentsInChildren<eng::Renderer>(true)) {
    if (!r->material().HasProperty("_Color")) continue;
    // Starts at about half opacity and fades to nothing in 1.5 s, which leaves half a second
    // before the body goes back to the pool.
    r->material().color(eng::Color::FromBytes(255, 255, 255, 128));
    eng::TweenPtr fade = eng::Tweens::FadeAlpha(r, 0, 1.5);
    if (ui) ui->AddTweener(fade);
  }
  co_await eng::WaitSeconds{2};
  if (ResourceManager* pools = Pools()) pools->PoolDeleteObject(res, 0);
}

// The lasting effects hero skills leave on a zombie: two burns, a bleed, a
// damage mark, a stun, a chain lightning and a drop tag. Their ticks go
// straight to the hit points: they count kills, add nothing to the score
// and roll nothing.
#include <string>

#include "battle/BattleManager.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/units/Hero.h"
#include "battle/units/Number3D.h"
#include "core/ResourceManager.h"
#include "platform/effects.h"
#include "platform/engine.h"

namespace {

double StepLength() { return eng::Time::FixedDeltaTime(); }

// The hero's n-th extra skill effect, or empty when it has none.
std::string ExtraEffect(const Hero* hero, size_t n) {
  const HeroFightData* fd = hero ? hero->heroFightData() : nullptr;
  return fd && fd->SkillEffectExtra.size() > n ? fd->SkillEffectExtra[n] : std::string();
}

// Steps counted rather than summed, so the ticks fall on whole intervals.
class Ticks {
 public:
  // One more physics step: the whole intervals it completed.
  int64_t Step(double stepLength, float interval) {
    ++steps_;
    // An interval of zero or less gives no ticks, yet the step is still counted, so Elapsed goes
    // on and a burn can end.
    if (!(interval > 0)) return 0;
    // With steps of 0.25 s and an interval of 1 s, steps 4 and 8 each return 1. An interval of
    // 0.125 s returns 2 at each step, so ticks shorter than a step are not lost.
    const auto n = static_cast<int64_t>(static_cast<double>(steps_) * stepLength / interval);
    const int64_t due = n - last_;
    last_ = n;
    return due > 0 ? due : 0;
  }
  double Elapsed(double stepLength) const { return static_cast<double>(steps_) * stepLength; }

 private:
  int64_t steps_ = 0;
  int64_t last_ = 0;
};

// A damage tick straight to the hit points; true when it killed.
bool TickDamage(Monster& m, int32_t dmg, Hero* hero) {
  m.DesHp(dmg, hero);
  if (m.HP > 0) return false;
  m.Dead(m.AS_Die1);
  return true;
}

}  // namespace

// The routines can end at a death with their flags still set; LightningRoutine, for one, leaves
// lightningRuns true when its tick kills. Without this reset a reused zombie would refuse a new
// chain or stun, or add a new burn to one that no longer runs.
void Monster::RestSkillPrams() {
  beHit = false;
  BeHero1008Tag = false;
  isLightning = false;
  lightningRuns = false;
  lightningDamage = 0;
  hero1025Skill = Hero1025SkillData{};
  beHero1017HitTime = 0;
  isStunned = false;
  hero1010Tag = 1;
  Hero1011BloodingTimes = 0;
  isHero1012Buring = false;
  Hero1012BuringTime = 0;
  isBuringByHero1014 = false;
  Hero1014BuringTime = 0;
}

// ------------------------------------------------------------------- burns

void Monster::Hero1012Burn(float allTime, float intervalTime, int32_t burnVal, Hero* hero) {
  // A second hit only lengthens the running burn; its interval, damage, hero and effect are
  // dropped. A burn of 3 s hit again with 2 s lasts 5 s from its own start.
  if (isHero1012Buring) {
    Hero1012BuringTime += allTime;
    return;
  }
  StartRoutine(BurnRoutine(false, allTime, intervalTime, burnVal, hero, ExtraEffect(hero, 1)));
}

void Monster::Hero1014Burn(float allTime, float intervalTime, int32_t burnVal, Hero* hero) {
  if (isBuringByHero1014) {
    Hero1014BuringTime += allTime;
    return;
  }
  StartRoutine(BurnRoutine(true, allTime, intervalTime, burnVal, hero, ExtraEffect(hero, 0)));
}

eng::Routine Monster::BurnRoutine(bool byHero1014, float allTime, float intervalTime, int32_t burnVal,
                                  eng::Weak<Hero> hero, std::string path) {
  if (HP <= 0 || !monsterData) co_return;
  // References to the members, not copies: the loop compares the length anew at each step, which
  // is how time added by a later hit reaches a burn that is already running.
  bool& burning = byHero1014 ? isBuringByHero1014 : isHero1012Buring;
  float& length = byHero1014 ? Hero1014BuringTime : Hero1012BuringTime;
  length = allTime;
  burning = true;
  ShowBurnEffect(true, path);
  Ticks ticks;
  for (;;) {
    co_await eng::WaitPhysicsStep{};
    // Tested before the step is counted, so a tick due at the very end still lands. With a length
    // of 1 s, steps of 0.25 s and an interval of 0.5 s, damage falls at steps 2 and 4 and the
    // fifth step ends the burn.
    if (!(static_cast<double>(length) > ticks.Elapsed(StepLength()))) {
      burning = false;
      ShowBurnEffect(false, path);
      co_return;
    }
    // Skipping the count while paused freezes both the ticks and the burn's elapsed time.
    if (pause_) continue;
    if (byHero1014 && HP <= 0) co_return;
    const int64_t due = ticks.Step(StepLength(), intervalTime);
    if (due == 0) continue;
    if (HP <= 0) co_return;
    const auto dmg = static_cast<int32_t>(due * burnVal);
    // The label comes before the damage because a killing tick leaves the routine right after it.
    if (mumber3d) mumber3d->Creat3DLabel(-dmg, static_cast<int32_t>(EAttackType::Normal), false);
    if (TickDamage(*this, dmg, hero.Get())) co_return;
  }
}

void Monster::ShowBurnEffect(bool show, const std::string& effect) {
  if (effect.empty()) return;  // a hero without the burn's look still burns
  if (show) {
    // Emission is switched on again explicitly because hiding switches it off, and an effect
    // object taken up once more would otherwise show nothing.
    AddEffect(effect, GetObject()->Find("z_yao"));
    auto it = effectObjs.find(effect);
    if (eng::Object* fx = it != effectObjs.end() && it->second ? it->second->obj.Get() : nullptr)
      for (eng::Object* child : fx->Children())
        if (auto* ps = child->GetComponent<eng::ParticleSystem>()) ps->SetEmission(true);
    return;
  }
  auto it = effectObjs.find(effect);
  if (it == effectObjs.end()) return;
  if (eng::Object* fx = it->second ? it->second->obj.Get() : nullptr)
    for (eng::Object* child : fx->Children())
      if (auto* ps = child->GetComponent<eng::ParticleSystem>()) ps->SetEmission(false);
  // New particles have been stopped above; the delay lets those already in the air play out before
  // the effect goes.
  RemoveEffect(effect, 3);
}

// ------------------------------------------------------------------- bleed

void Monster::Hero1011Dmg(float times, float intervalTime, int32_t burnVal, Hero* hero) {
  // This counter holds ticks, not seconds: 3 left plus a new hit of 2 makes 5. As with the burns,
  // the later hit's interval, damage and hero are dropped.
  if (Hero1011BloodingTimes > 0) {
    Hero1011BloodingTimes += times;
    return;
  }
  StartRoutine(BleedRoutine(times, intervalTime, burnVal, hero));
}

eng::Routine Monster::BleedRoutine(float times, float intervalTime, int32_t burnVal, eng::Weak<Hero> hero) {
  if (HP <= 0 || !monsterData) co_return;
  // Set before the first wait, so a further hit finds a positive count and adds to it instead of
  // starting a second bleed.
  Hero1011BloodingTimes = times;
  if (!(Hero1011BloodingTimes > 0)) co_return;
  Ticks ticks;
  for (;;) {
    co_await eng::WaitPhysicsStep{};
    if (!(Hero1011BloodingTimes > 0)) co_return;
    if (pause_) continue;
    const int64_t due = ticks.Step(StepLength(), intervalTime);
    if (due == 0) continue;
    if (HP <= 0) co_return;
    if (TickDamage(*this, static_cast<int32_t>(due * burnVal), hero.Get())) co_return;
    // A fraction still earns a whole tick: 2.5 runs through 1.5 and 0.5 to -0.5, which makes
    // three.
    Hero1011BloodingTimes -= 1;
  }
}

// -------------------------------------------------------------------- stun

void Monster::BeHero1017Hit(float time, const std::string& effect) {
  Effect::Hero1017Effect = effect;
  // The time is only stored here. StartHero1017 begins the stun that uses it up, so this call has
  // to come first.
  beHero1017HitTime += time;
}

void Monster::StartHero1017() {
  AddEffect(Effect::Hero1017Effect, GetObject());
  // A stun that runs already reads the added time at its next step.
  if (isStunned) return;
  StartRoutine(StunRoutine());
}

eng::Routine Monster::StunRoutine() {
  isStunned = true;
  beHit = true;
  // All four movement routines are stopped before the hit clip plays; one left running could
  // change the clip or move the zombie during the stun.
  StopRoutine(routinAniDaze);
  StopRoutine(routinAniAttack);
  StopRoutine(routinAniWalk);
  StopRoutine(routinBeBroke_);
  PlayAnimtion(AS_BeHit, 0.1f);
  double t = 0;
  for (;;) {
    co_await eng::WaitPhysicsStep{};
    if (!isPlayAni(AS_BeHit)) break;
    // The hit clip counts toward the stun: 2 s with a clip of 0.5 s leaves 1.5 s of idling. A stun
    // shorter than the clip still lasts until the clip is over.
    t += StepLength();
  }
  PlayAnimtion(AS_Idle1, 0.3f);
  while (t < static_cast<double>(beHero1017HitTime)) {
    co_await eng::WaitPhysicsStep{};
    t += StepLength();
  }
  // Cleared once used up, or the next stun would add its time to this one's.
  beHero1017HitTime = 0;
  RemoveEffect(Effect::Hero1017Effect, 0);
  beHit = false;
  isStunned = false;
  // The stun stopped the walk itself, so it has to start it again; the stored handle lets the next
  // hit stop it.
  routinAniWalk = StartRoutine(Walk());
}

// --------------------------------------------------------------- lightning

void Monster::SetHero1025Buff(int32_t times, float intervalTime, int32_t burnVal, float rate, float rateDecrease,
                              float range, Hero* hero) {
  // Replaces the whole set. A running chain uses the new interval, damage and rate from its next
  // read, but keeps the number of ticks it took at its start.
  hero1025Skill = Hero1025SkillData{times, intervalTime, burnVal, rate, rateDecrease, range, hero};
}

void Monster::ShowHero1025Buff() {
  isLightning = true;
  // One chain per zombie: a further hit only refreshes its parameters.
  if (lightningRuns) return;
  StartRoutine(LightningRoutine());
}

void Monster::SendLightning(int32_t times, float intervalTime, int32_t burnVal, float rate, float rateDecrease,
                            float range, Hero* hero) {
  MonsterManager* lanes = BattleManager::Instance()->MMonsterManager.Get();
  Monster* m = lanes ? lanes->RandomOneFormZomibe(this, range) : nullptr;
  if (!m || m->isLightning || !(rate > eng::Random::Value())) return;
  // Only the receiver gets the lowered rate: 0.8 with a factor of 0.5 passes on 0.4, and that
  // zombie passes on 0.2. The sender keeps its own rate for its later ticks.
  m->SetHero1025Buff(times, intervalTime, burnVal, rate * rateDecrease, rateDecrease, range, hero);
  m->ShowHero1025Buff();
}

eng::Routine Monster::LightningRoutine() {
  lightningRuns = true;
  if (const std::string first = ExtraEffect(hero1025Skill.hero.Get(), 0); !first.empty())
    Effect::Hero1025Effect = first;
  // The path is shared by all zombies and another hero may overwrite it, so this chain keeps a
  // copy to remove the same effect it added.
  const std::string effect = Effect::Hero1025Effect;
  isLightning = true;
  AddEffect(effect, GetObject());
  for (int32_t count = hero1025Skill.times; count > 0; --count) {
    double t = 0;
    while (t < static_cast<double>(hero1025Skill.intervalTime)) {
      co_await eng::WaitPhysicsStep{};
      t += StepLength();
    }
    if (!monsterData) co_return;
    // Copied so that the damage and the jump of one tick use the same values even if the set is
    // replaced in between.
    const Hero1025SkillData own = hero1025Skill;
    DesHp(own.burnVal, own.hero.Get());
    if (HP <= 0) {
      Dead(AS_Die1);
      co_return;
    }
    // Reached only when the zombie outlives the tick, so a killing tick passes nothing on. With
    // times at 3 there are up to three hits and three chances to jump.
    SendLightning(own.times, own.intervalTime, own.burnVal, own.rate, own.rateDecrease, own.range, own.hero.Get());
  }
  isLightning = false;
  lightningRuns = false;
  RemoveEffect(effect, 0);
}

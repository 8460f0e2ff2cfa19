// The timed skill buffs. Each runs on real time, so a paused battle does not
// stretch them; a second call while one runs only restarts its countdown.
#include <cmath>
#include <string>
#include <utility>

#include "battle/HeroFightData.h"
#include "battle/units/EmotionBuff.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

// Kept in double seconds, so that small differences stay exact after a long uptime.
double Now() { return eng::Time::RealtimeSinceStartup(); }

}  // namespace

// The multipliers stay raised until Run makes its next check, finds the start time at 0 and
// divides them out. The flag lets others tell this early end from a buff that ran its time, which
// does not set it.
void EmotionBuff::RemoveHero1016Buff() {
  hero1016BuffEnded_ = true;
  startTimeHero1016Skill = 0;
}

// `startTime` must refer to one of the static start times: the routine keeps the reference and
// reads it every frame, long after this call has returned.
void EmotionBuff::Start(double& startTime, FightDatas datas, float time, std::vector<Factor> factors) {
  // The running routine keeps its own `time`, so the new one is ignored as well: a 5 second buff
  // called again at second 3 ends at second 8.
  if (startTime != 0) {
    startTime = Now();
    return;
  }
  // The routine runs on a component, so without a keeper nothing could ever take the factors off
  // again.
  if (!instance_) {
    eng::Log::Error("a skill buff was asked for with no buff keeper in the battle");
    return;
  }
  // A factor is divided out again at the end: 0 could never be undone.
  for (const Factor& f : factors)
    if (!std::isfinite(f.value) || f.value == 0) {
      eng::Log::Error("a skill buff was asked for with the factor " + std::to_string(f.value) + "; not applied");
      return;
    }
  instance_->StartRoutine(Run(startTime, std::move(datas), time, std::move(factors)));
}

// The lists are taken by value because the routine outlives its caller. The shared pointers also
// keep the fight data alive until the factors are divided out; null entries are skipped both
// times.
eng::Routine EmotionBuff::Run(double& startTime, FightDatas datas, float time, std::vector<Factor> factors) {
  for (const auto& d : datas)
    if (d)
      for (const Factor& f : factors) ((*d).*f.set)(((*d).*f.get)() * f.value);
  startTime = Now();
  // A start time of 0 means the buff was ended early: stop at this check
  // rather than measuring from the application's start.
  while (startTime != 0 && time > Now() - startTime) co_await eng::NextFrame{};
  startTime = 0;
  for (const auto& d : datas)
    if (d)
      for (const Factor& f : factors) ((*d).*f.set)(((*d).*f.get)() / f.value);
}

// Adds amounts instead of multiplying factors, so an amount of 0 can be undone and needs no check.
// A rate of 0.1 raised by 0.3 stands at 0.4 and drops back by the same 0.3.
eng::Routine EmotionBuff::Run1009(std::shared_ptr<HeroFightData> data, float time, float rdcDmg, float rfcDmg) {
  if (data) {
    data->DmgReduceRate += rdcDmg;
    data->DmgRfcRate += rfcDmg;
  }
  startTimeHero1009Skill = Now();
  while (startTimeHero1009Skill != 0 && time > Now() - startTimeHero1009Skill) co_await eng::NextFrame{};
  startTimeHero1009Skill = 0;
  if (data) {
    data->DmgReduceRate -= rdcDmg;
    data->DmgRfcRate -= rfcDmg;
  }
}

void EmotionBuff::SetHero1002SkillBuff(const FightDatas& datas, float time, float hitVal) {
  Start(startTimeHero1002Skill, datas, time, {{&HeroFightData::HitRateBuff, &HeroFightData::HitRateBuff, hitVal}});
}

void EmotionBuff::SetHero1024SkillBuff(const FightDatas& datas, float time, float atkVal) {
  Start(startTimeHero1024Skill, datas, time, {{&HeroFightData::AttackBuff, &HeroFightData::AttackBuff, atkVal}});
}

void EmotionBuff::SetHero1016SkillBuff(const FightDatas& datas, float time, float cirRate, float ackMup) {
  // Only a fresh start clears the flag; a call that merely restarts the timer leaves it alone.
  if (startTimeHero1016Skill == 0) hero1016BuffEnded_ = false;
  Start(startTimeHero1016Skill, datas, time,
        {{&HeroFightData::CriticalBuff, &HeroFightData::CriticalBuff, cirRate},
         {&HeroFightData::AttackBuff, &HeroFightData::AttackBuff, ackMup}});
}

void EmotionBuff::SetHero1004SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float atkVal) {
  // A single hero goes in as a list of one, so Start and Run serve both forms.
  Start(startTimeHero1004Skill, {data}, time, {{&HeroFightData::AttackBuff, &HeroFightData::AttackBuff, atkVal}});
}

void EmotionBuff::SetHero1018SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float hitVal) {
  Start(startTimeHero1018Skill, {data}, time, {{&HeroFightData::HitRateBuff, &HeroFightData::HitRateBuff, hitVal}});
}

void EmotionBuff::SetHero1015SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float hitVal,
                                       float attackVal) {
  Start(startTimeHero1015Skill, {data}, time,
        {{&HeroFightData::HitRateBuff, &HeroFightData::HitRateBuff, hitVal},
         {&HeroFightData::AttackBuff, &HeroFightData::AttackBuff, attackVal}});
}

void EmotionBuff::SetHero1009SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float rdcDmg,
                                       float rfcDmg) {
  // The same restart rule as in Start, repeated because these amounts are added and cannot pass
  // through it as factors.
  if (startTimeHero1009Skill != 0) {
    startTimeHero1009Skill = Now();
    return;
  }
  if (!instance_) {
    eng::Log::Error("a skill buff was asked for with no buff keeper in the battle");
    return;
  }
  instance_->StartRoutine(Run1009(data, time, rdcDmg, rfcDmg));
}

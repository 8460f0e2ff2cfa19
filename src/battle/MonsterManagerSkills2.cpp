// The unique skills of heroes 1013 to 1025: their targets, brackets, bombs,
// zones and routines. Every hit goes through the hit roll.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/SkillSupport.h"
#include "state/NormalStageData.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/Hero.h"
#include "battle/units/PhysicTailExplosion.h"
#include "battle/units/Tail.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/MercenaryData.h"
#include "state/WeaponData.h"

namespace {

using namespace skill;

ResourceManager* Pools() { return Globals::MResourceManager.Get(); }

// The x of the hero's station, from which the skills here measure their reach.
float SlotX(const Hero* hero) { return NormalStageData::McyPos(hero->pos()).x; }

}  // namespace

// ---- Hero 1013: each zombie of the front lane gets the decay once more ----

void MonsterManager::Hero1013Skill(Hero* hero) {
  HeroFightData* data = hero->heroFightData();
  if (!data) return;
  const float decay = SkillParms(*data).F(2);
  const std::vector<Monster*> targets = FindFistLine(SlotX(hero), data->AttackRange);
  const float before = data->AttackBuff();
  for (size_t i = 0; i < targets.size(); ++i) {
    // The factor shrinks step by step along the lane, while the first zombie takes it whole: with
    // a decay of 0.5 the blows go out at 1, 0.5 and 0.25 times the hero's factor.
    if (i >= 1) data->AttackBuff(data->AttackBuff() * decay);
    AttackMethod2(hero, targets[i]);
  }
  // Put back the value itself: dividing by decay^n would drift.
  data->AttackBuff(before);
}

// ---- Hero 1014: a thrown fire bomb that leaves a burning zone ----

void MonsterManager::Hero1014Skill(Hero* hero) {
  HeroFightData* data = hero->heroFightData();
  ResourceManager* pools = Pools();
  if (!data || !pools) return;
  const SkillParms f(*data);
  // The times are given in thousandths of a second and turned into seconds here, so 3000 becomes
  // 3.
  const float radius = f.F(1), attack = f.F(2), burnLength = f.F(3) / 1000, tick = f.F(4) / 1000,
              burnFactor = f.F(5), life = f.F(6) / 1000;
  const float x = SlotX(hero);
  eng::Vec3 aim{};
  float aimSpeed = 0;
  const std::vector<Monster*> targets = RandomOneMonster(x + miniLine, radius, aim, aimSpeed, x + data->AttackRange);

  auto res = pools->PoolCreateObject(Extra(*data, 1), hero->GetSkillFirePos());
  eng::Object* obj = res ? res->obj.Get() : nullptr;
  // Without a projectile the skill ends here, with neither a blast nor a burning zone.
  if (!obj) return;
  obj->transform().localScale = {186.3f, 186.3f, 186.3f};
  PhysicTailExplosion* bomb = FreshProjectile<PhysicTailExplosion>(obj);
  eng::Weak<MonsterManager> self(this);
  eng::Weak<Hero> caster(hero);
  // Everything the landing needs is copied in, because this method has long returned by then. The
  // zombies, the hero and the manager are held weakly and checked again.
  bomb->AfterExplosion.push_back([self, caster, held = Hold(targets), aim, radius, attack, burnLength, tick,
                                  burnFactor, life] {
    MonsterManager* lanes = self.Get();
    Hero* h = caster.Get();
    if (!lanes || !h || !h->heroFightData()) return;
    HeroFightData& d = *h->heroFightData();
    {
      // The attack factor covers the blast and the first burn only. The block closes the bracket
      // before the zone is made, so burns from the zone use the hero's hit value without it.
      AttackBracket bracket(d, attack);
      for (const eng::Weak<Monster>& w : held) {
        Monster* m = Standing(w);
        if (!m) continue;
        lanes->AttackMethod(h, m, true, nullptr, Monster::EBeHitType::Default);
        if (!Standing(w)) continue;  // the roll felled it
        const int32_t burn = static_cast<int32_t>(std::trunc(d.GetHitVal(ShieldOf(*m), true) * burnFactor));
        m->Hero1014Burn(burnLength, tick, burn, h);
      }
    }
    Hero1014Bomb zone;
    // The zone lies at the aim point found at the throw and stays there.
    zone.pos = aim;
    zone.startTime = static_cast<float>(eng::Time::TimeSinceLevelLoad());
    zone.keepTime = life;
    zone.radius = radius;
    zone.intervalTime = tick;
    zone.allTime = burnLength;
    zone.dmgmutp = burnFactor;
    zone.hero = h;
    lanes->hero1014BombList.push_back(zone);
    Play("SoundBurning", life);
    // Only the zone that makes the list non-empty starts the routine. A second one that lands
    // while the first still burns is served by the routine already running.
    if (lanes->hero1014BombList.size() == 1) lanes->StartRoutine(lanes->CountHero1014Skill(h));
  });
  const float vx = eng::Random::Range(8.0f, 9.0f);
  const float vy = eng::Random::Range(6.0f, 8.0f);
  bomb->StartBomb(hero->GetSkillFirePos(), {vx, vy, 0}, aim.x, aimSpeed, Extra(*data, 2));
  pools->PoolDeleteObject(res, 7);
}

// Goes through all burning zones once a frame, drops those whose time is up and sets the zombies
// inside the others alight. It ends when the list is empty.
eng::Routine MonsterManager::CountHero1014Skill(eng::Weak<Hero> hero) {
  while (!hero1014BombList.empty()) {
    const float now = static_cast<float>(eng::Time::TimeSinceLevelLoad());
    for (auto it = hero1014BombList.begin(); it != hero1014BombList.end();) {
      // A zone that starts at 12 seconds and keeps for 5 goes in the first frame after 17.
      if (now - it->startTime > it->keepTime) {
        it = hero1014BombList.erase(it);
        continue;
      }
      Hero* owner = it->hero.Get();
      HeroFightData* d = owner ? owner->heroFightData() : nullptr;
      // A zone whose hero is gone burns nobody, but stays in the list until its time is up.
      if (d) {
        const Hero1014Bomb zone = *it;
        for (Monster* m : AllZombies()) {
          if (!m->monsterData) continue;
          const eng::Vec3 p = m->transform().Position();
          const float dx = p.x - zone.pos.x, dy = p.y - zone.pos.y, dz = p.z - zone.pos.z;
          // Compares squares, which saves a root, and counts all three axes. With a radius of 2,
          // offsets of 1, 1 and 1 give 3, below 4 and so inside; a distance of exactly 2 is
          // outside.
          if (dx * dx + dy * dy + dz * dz >= zone.radius * zone.radius) continue;
          const int32_t burn =
              static_cast<int32_t>(std::trunc(zone.dmgmutp * d->GetHitVal(ShieldOf(*m), true)));
          // Called again every frame for each zombie inside, with the full burn length each time.
          m->Hero1014Burn(zone.allTime, zone.intervalTime, burn, hero.Get());
        }
      }
      ++it;
    }
    co_await eng::NextFrame{};
  }
}

// ---- Buffs: 1015 own, 1016 the others, 1018 own, 1024 everyone ----

void MonsterManager::Hero1015Skill(Hero* hero) {
  if (!hero->heroFightData()) return;
  const SkillParms f(*hero->heroFightData());
  EmotionBuff::SetHero1015SkillBuff(hero->FightData(), f.F(1) / 1000, f.F(2), f.F(3));
}

void MonsterManager::Hero1016Skill(Hero* hero, float time) {
  HeroFightData* data = hero->heroFightData();
  if (!data) return;
  const SkillParms f(*data);
  const std::string effect = Extra(*data, 0);
  EmotionBuff::FightDatas others;
  for (Hero* h : AllHeroes()) {
    // The singer helps the others only, so it gets neither the effect nor the buff.
    if (h == hero) continue;
    h->AddBuffEffect(effect, time);
    others.push_back(h->FightData());
  }
  // The caller's time also sets how long the effect and the song last, so the three end together.
  EmotionBuff::SetHero1016SkillBuff(others, time, f.F(2), f.F(3));
  Play("SoundSinging", time);
}

void MonsterManager::Hero1018Skill(Hero* hero) {
  if (!hero->heroFightData()) return;
  const SkillParms f(*hero->heroFightData());
  // This row gives its duration in seconds and its factor in thousandths.
  EmotionBuff::SetHero1018SkillBuff(hero->FightData(), f.F(2), f.F(1) / 1000);
}

void MonsterManager::Hero1024Skill(Hero* hero) {
  HeroFightData* data = hero->heroFightData();
  if (!data) return;
  const SkillParms f(*data);
  const std::string effect = Extra(*data, 0);
  EmotionBuff::FightDatas all;
  for (Hero* h : AllHeroes()) {
    h->ShowSkillEffect(effect);
    all.push_back(h->FightData());
  }
  // The second parameter is the duration in thousandths of a second and the first is the factor,
  // passed on unscaled.
  EmotionBuff::SetHero1024SkillBuff(all, f.F(2) / 1000, f.F(1));
}

// ---- Hero 1017: a ground slam that stuns around its station ----

void MonsterManager::Hero1017Skill(Hero* hero) {
  HeroFightData* data = hero->heroFightData();
  if (!data) return;
  const SkillParms f(*data);
  const float radius = f.F(1), stun = f.F(2) / 1000, attack = f.F(3);
  const std::string effect = Extra(*data, 0);
  // Zombies are searched around the hero's station, not around where its body may stand at the
  // moment.
  const std::vector<Monster*> targets = Hero1017AOE(NormalStageData::McyPos(hero->pos()), radius);
  {
    AttackBracket bracket(*data, attack);
    for (const eng::Weak<Monster>& w : Hold(targets)) {
      Monster* m = Standing(w);
      if (!m) continue;
      // The stun comes before the blow, because the blow may fell the zombie and m is not used
      // after it.
      m->BeHero1017Hit(stun, effect);
      AttackMethod(hero, m, true, nullptr, Monster::EBeHitType::Dizzy);
    }
  }
  Play("SoundShakeLand");
}

// ---- Hero 1019: three blows on the front lane over 1.6 s ----

void MonsterManager::Hero1019Skill(Hero* hero) {
  if (!hero->heroFightData()) return;
  const float mitp = SpanFactor(hero->heroFightData()->Hero, SkillParms(*hero->heroFightData()).F(1));
  // The routine deals the blows over time, so this call returns at once with nothing hit yet.
  StartRoutine(IHero1019Skill(hero, {0.2133f, 0.5f, 0.875f}, mitp));
}

eng::Routine MonsterManager::IHero1019Skill(eng::Weak<Hero> hero, std::vector<float> times, float mitp) {
  if (!hero.Get() || !hero->heroFightData()) co_return;
  // Held so the factor comes off even when the hero falls mid-run.
  const std::shared_ptr<HeroFightData> data = hero->FightData();
  data->AttackBuff(data->AttackBuff() * mitp);
  for (const float t : times) {
    // The times are waits between blows, not moments from the start, so the blows fall at about
    // 0.21, 0.71 and 1.59 seconds.
    co_await eng::WaitSeconds{t};
    Hero* h = hero.Get();
    // Leaves the loop instead of the routine, so the factor is still taken off below.
    if (!h) break;
    // The lane is searched afresh for each blow, so a zombie that arrives between two blows is hit
    // by the later one.
    for (Monster* m : FindFistLine(SlotX(h), data->AttackRange))
      if (m->monsterData) AttackMethod(h, m, true, &times, Monster::EBeHitType::Default);
  }
  // Divided out, not restored from a saved value, because a buff may have changed the factor
  // during the waits and a saved value would wipe that out.
  data->AttackBuff(data->AttackBuff() / mitp);
}

// ---- Hero 1021: a carrier that splits into warheads ----

void MonsterManager::Hero1021Skill(Hero* hero) {
  HeroFightData* data = hero->heroFightData();
  ResourceManager* pools = Pools();
  if (!data || !pools) return;
  const SkillParms f(*data);
  const float attack = f.F(1), minX = f.F(2), radius = f.F(3);
  eng::Vec3 aim{};
  float aimSpeed = 0;
  // Only the aim and its speed are used here. The zombies to hit are looked up at the landing,
  // around each warhead's point.
  RandomOneMonster(minX, aim, aimSpeed, -1);
  eng::Object* carrier = pools->CreatObjectAtWord(Extra(*data, 0), {100, 100, 100}, {});
  if (!carrier) return;
  auto* split = carrier->AddComponent<SplitPhysicTailExplosion>();
  // Returns the points of the warheads, which the handler below uses as the centres of its blasts.
  const std::vector<eng::Vec3> points = split->StartBomb(hero->GetFirePos(false), {8, 5.4f, 0}, aim.x, aimSpeed,
                                                         Extra(*data, 2), Extra(*data, 1), Extra(*data, 0));
  eng::Weak<MonsterManager> self(this);
  eng::Weak<Hero> caster(hero);
  eng::Weak<eng::Object> made(carrier);
  // The first warhead down raises the handler at 3/4 of the flight; the last
  // lands at 5/4. The carrier owns the warheads, so it stays until then.
  const float linger = split->time * 0.75f + 1.0f;
  // With a flight time of 2 seconds the handler runs at 1.5 and the last warhead lands at 2.5. The
  // carrier lingers for 2.5 seconds after the handler, well past that landing.
  split->AfterExplosion.push_back([self, caster, made, points, attack, radius, linger] {
    // The carrier is no pooled object: it goes once its warheads are down.
    if (eng::Object* o = made.Get()) eng::Destroy(o, linger);
    // The carrier's removal is set up before these checks, so it goes even when the hero has
    // fallen.
    MonsterManager* lanes = self.Get();
    Hero* h = caster.Get();
    if (!lanes || !h || !h->heroFightData()) return;
    AttackBracket bracket(*h->heroFightData(), attack);
    // Each point is searched by itself, so a zombie within reach of two points takes two blows.
    for (const eng::Vec3& p : points)
      for (const eng::Weak<Monster>& w : Hold(lanes->GetMonsterByPoint(p, radius)))
        if (Monster* m = Standing(w)) lanes->AttackMethod(h, m, true, nullptr, Monster::EBeHitType::Default);
  });
}

// ---- Hero 1022: a barrage of shells ----

void MonsterManager::Hero1022Skill(Hero* hero, float time) { StartRoutine(IHero1022Skill(hero, time)); }

// Fires the shells one after another with a random pause after each. The parameters are read once
// at the start, so a change to them does not affect a barrage under way.
eng::Routine MonsterManager::IHero1022Skill(eng::Weak<Hero> hero, float /*time*/) {
  if (!hero.Get() || !hero->heroFightData()) co_return;
  const SkillParms f(*hero->heroFightData());
  const int32_t shells = f.I(1);
  const float factor = f.F(2), radius = f.F(3), minX = f.F(4);
  const std::string shell = Extra(*hero->heroFightData(), 0), blast = Extra(*hero->heroFightData(), 1);
  eng::Weak<MonsterManager> self(this);
  for (int32_t i = 0; i < shells; ++i) {
    // The barrage stops with its hero. Shells already in the air check the hero for themselves
    // when they land.
    if (!hero.Get()) co_return;
    eng::Vec3 aim{};
    float aimSpeed = 0;
    // Each shell picks its own targets and aim, so the barrage follows the zombies as they move
    // and fall.
    const std::vector<Monster*> targets = RandomOneMonster(minX, radius, aim, aimSpeed, -1);
    ResourceManager* pools = Pools();
    auto res = pools ? pools->PoolCreateObject(shell, {-1000, -1000, -1000}) : nullptr;
    eng::Object* obj = res ? res->obj.Get() : nullptr;
    // Shells come in from the left at a random distance and height, fast and flat, not from the
    // hero's gun.
    const eng::Vec3 from{eng::Random::Range(-20.0f, -10.0f), eng::Random::Range(3.7f, 7.0f), 0};
    const float vx = eng::Random::Range(18.0f, 20.0f);
    const float vy = eng::Random::Range(2.0f, 3.0f);
    // A shell that cannot be made is skipped, but its pause is still waited out and the others
    // follow.
    if (obj) {
      PhysicTailExplosion* bomb = FreshProjectile<PhysicTailExplosion>(obj);
      bomb->AfterExplosion.push_back([self, hero, held = Hold(targets), factor] {
        MonsterManager* lanes = self.Get();
        Hero* h = hero.Get();
        if (!lanes || !h || !h->heroFightData()) return;
        // Opened for each landing by itself, so the factor is not left on between shells.
        AttackBracket bracket(*h->heroFightData(), factor);
        for (const eng::Weak<Monster>& w : held)
          if (Monster* m = Standing(w)) lanes->AttackMethod(h, m, true, nullptr, Monster::EBeHitType::Default);
      });
      bomb->StartBomb(from, {vx, vy, 0}, aim.x, aimSpeed, blast);
      pools->PoolDeleteObject(res, 17);
    }
    // Paused frames do not count toward the gap between shells.
    const float gap = eng::Random::Range(0.0f, 2.0f);
    float waited = 0;
    // The wait ends with the first frame that reaches the gap: a gap of 0.05 at 0.02 a frame takes
    // three frames, and a gap of 0 does not wait at all.
    while (waited < gap) {
      co_await eng::NextFrame{};
      if (!battlePause) waited += static_cast<float>(eng::Time::DeltaTime());
    }
  }
}

// ---- Hero 1023: two guns, a hit factor held over a run of uses ----

void MonsterManager::Hero1023Skill(Hero* hero) {
  HeroFightData* data = hero->heroFightData();
  if (!data) return;
  const SkillParms f(*data);
  const float hit = SpanFactor(data->Hero, f.F(1));
  // With a run of 3, the first use puts the factor on and leaves the count at 2, the second leaves
  // 1, and the third reaches 0 and takes the factor off again. The next use starts a new run.
  if (hero1023SkillCount <= 0) {
    // A run of no uses would never come back to 0 and keep the factor.
    hero1023SkillCount = std::max(1, f.I(2));
    data->HitRateBuff(data->HitRateBuff() * hit);
  }
  --hero1023SkillCount;
  // Every way out of a use ends the run when the count is spent, so the
  // factor never stays on, nor compounds over runs.
  auto endOfUse = [&] {
    if (hero1023SkillCount == 0) data->HitRateBuff(data->HitRateBuff() / hit);
  };
  const float x = SlotX(hero);
  const std::string trace = WeaponTrace(hero);
  // Fires one shot and tells whether there was anything to fire at. A miss counts as a shot and
  // draws its tracer to the point of the miss; false means no target, and the caller then shows no
  // flash.
  auto gun = [&]() {
    eng::Vec3 missPoint{};
    bool missed = false;
    Monster* m = ChongFengQiang3(x, data->AttackRange, &missPoint, &missed);
    const eng::Vec3 from = hero->GetFirePos(false);
    if (m) {
      // The blow is dealt while the arguments are worked out, and the point it returns is where
      // the tracer ends.
      Tracer(hero, trace, from, AttackMethod(hero, m, true, nullptr, Monster::EBeHitType::Default));
      return true;
    }
    if (missed) {
      Tracer(hero, trace, from, missPoint);
      return true;
    }
    return false;
  };
  if (!gun()) return endOfUse();
  Play("SoundRifle");
  Muzzle(Extra(*data, 0), hero->GetFirePos(false));
  // The second gun searches again after the first has hit, so it can turn to another zombie if the
  // first one fell.
  if (!gun()) return endOfUse();
  Muzzle(Extra(*data, 0), hero->GetFirePos(true));
  endOfUse();
}

// ---- Hero 1025: chain lightning from the first zombie in reach ----

void MonsterManager::Hero1025Skill(Hero* hero) {
  HeroFightData* data = hero->heroFightData();
  if (!data) return;
  const SkillParms f(*data);
  const eng::Vec3 from = hero->GetFirePos(false);
  Muzzle(Extra(*data, 1), from);
  if (Monster* m = FirstMonsterInAttackRange(SlotX(hero), data->AttackRange)) {
    // The chain is written onto the zombie before the Lighting blow, so its settings are there
    // when that blow arrives.
    Monster::Hero1025SkillData& chain = m->hero1025Skill;
    chain.times = f.I(2);
    chain.intervalTime = f.F(1) / 1000;
    chain.burnVal = 0;
    chain.rate = f.F(3);
    chain.rateDecrease = f.F(4);
    chain.range = f.F(6);
    chain.hero = hero;
    const eng::Vec3 point = m->GetBloodPoint(eng::Random::Range(0, 3));
    Tracer(hero, Extra(*data, 2), from, point);
    // Saved and put back as it was, so the skill's factor covers this one blow and leaves no
    // rounding behind: 1.5 at a skill factor of 2 goes out at 3 and returns to 1.5.
    const float before = data->AttackBuff();
    data->AttackBuff(before * f.F(5));
    AttackMethod(hero, m, true, nullptr, Monster::EBeHitType::Lighting);
    data->AttackBuff(before);
  }
  // Outside the branch, so the sound plays even when no zombie is in reach.
  Play("SoundElectricShock");
}

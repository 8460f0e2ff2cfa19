// The skill dispatcher and the skills of heroes 1001-1012. Every hit goes
// through the hit roll or the hit hand-over, so marks, shields and the
// statistics treat skill damage like any shot.
#include <cmath>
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
#include "state/HelpUtil.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/MercenaryData.h"

namespace {

using namespace skill;

// Lanes are numbered from 1 to 7, not from 0.
constexpr int kFirstLane = 1, kLaneCount = 7;

// A pooled effect at `at`, given back after `seconds`.
std::shared_ptr<MPoolObject> PooledAt(const std::string& path, eng::Vec3 at, float seconds) {
  // Returns null when there is no pool, no path or no object; the skills here ignore the result,
  // so a missing effect does not stop them.
  ResourceManager* resources = Globals::MResourceManager.Get();
  if (!resources || path.empty()) return nullptr;
  auto obj = resources->PoolCreateObject(path, at);
  if (obj) resources->PoolDeleteObject(obj, seconds);
  return obj;
}

// One full blow of the hero against this zombie's shield, cut to a whole number. It dereferences
// m, so callers check the zombie first.
int32_t BlowDamage(HeroFightData& data, const Monster* m) {
  return static_cast<int32_t>(data.GetHitVal(ShieldOf(*m), true));
}

// A thrown bomb: a fresh projectile behaviour on a pooled projectile, landing
// where the aimed zombie will be; `onLand` runs once on landing.
void ThrowBomb(const std::string& path, eng::Vec3 from, eng::Vec3 velocity, const eng::Vec3& aim, float aimSpeed,
               std::function<void()> onLand) {
  // If the pool or the projectile is missing, onLand does not run, and the skill then deals no
  // damage at all.
  ResourceManager* resources = Globals::MResourceManager.Get();
  if (!resources) return;
  auto shell = resources->PoolCreateObject(path);
  eng::Object* o = shell ? shell->obj.Get() : nullptr;
  if (!o) {
    eng::Log::Error("no projectile " + path + " for a skill bomb");
    return;
  }
  auto* bomb = FreshProjectile<PhysicTailExplosion>(o);
  // Added before StartBomb, so the landing handler is in place when the flight begins.
  bomb->AfterExplosion.push_back(std::move(onLand));
  bomb->StartBomb(from, velocity, aim.x, aimSpeed, "Effects/T_baozha_liudan");
  resources->PoolDeleteObject(shell, 7);
}

}  // namespace

// Counts the skill first, then sends the hero to the method for its number. Numbers outside 1001
// to 1025 are only counted, and so is 1020, whose part is the sharing of blows in MonsterAttack.
// The time argument matters only to 1009, 1016 and 1022, the others take theirs from the hero's
// own parameters.
void MonsterManager::HeroSkill(Hero* hero, int32_t name, float time) {
  ++skillCount;
  if (name < 1001 || name > 1025 || name == 1020) return;
  // Counted all the same: the count is the battle's, not the hero's.
  if (!hero) return;
  // Checked here once for every skill; several of the methods below dereference the fight data
  // without a test of their own, so they must be reached through this dispatcher.
  if (!hero->heroFightData()) {
    eng::Log::Error("skill " + std::to_string(name) + " raised by a hero without fight data");
    return;
  }
  switch (name) {
    case 1001: Hero1001Skill(hero); break;
    case 1002: Hero1002Skill(hero); break;
    case 1003: Hero1003Skill(hero); break;
    case 1004: Hero1004Skill(hero); break;
    case 1005: Hero1005Skill(hero); break;
    case 1006: Hero1006Skill(hero); break;
    case 1007: Hero1007Skill(hero); break;
    case 1008: Hero1008Skill(hero); break;
    case 1009: Hero1009Skill(hero, time); break;
    case 1010: Hero1010Skill(hero); break;
    case 1011: Hero1011Skill(hero); break;
    case 1012: Hero1012Skill(hero); break;
    case 1013: Hero1013Skill(hero); break;
    case 1014: Hero1014Skill(hero); break;
    case 1015: Hero1015Skill(hero); break;
    case 1016: Hero1016Skill(hero, time); break;
    case 1017: Hero1017Skill(hero); break;
    case 1018: Hero1018Skill(hero); break;
    case 1019: Hero1019Skill(hero); break;
    case 1021: Hero1021Skill(hero); break;
    case 1022: Hero1022Skill(hero, time); break;
    case 1023: Hero1023Skill(hero); break;
    case 1024: Hero1024Skill(hero); break;
    case 1025: Hero1025Skill(hero); break;
    default: break;
  }
}

void MonsterManager::Hero1001Skill(Hero* hero) {
  HeroFightData& data = *hero->heroFightData();
  const SkillParms p(data);
  const float x = NormalStageData::McyPos(hero->pos()).x;
  const std::vector<float> times = {0.5f, 1.125f};
  // Every zombie from the hero's station out to its range is hit, not just the nearest.
  const std::vector<Monster*> targets = FindAllMonster(x, data.AttackRange);
  // Lives to the end of the method, so the skill's attack factor covers every blow of the loop.
  AttackBracket bracket(data, p.F(1));
  for (Monster* m : targets) AttackMethod(hero, m, true, &times, Monster::EBeHitType::BeBroke);
}

void MonsterManager::Hero1002Skill(Hero* hero) {
  const SkillParms p(*hero->heroFightData());
  EmotionBuff::FightDatas datas;
  // The caster is not filtered out, unlike in skill 1016. Every hero shows its own skill effect,
  // and the buff is then set once for the whole list.
  for (Hero* h : AllHeroes()) {
    h->ShowSkillEffect(h->heroFightData()->SkillEffect);
    datas.push_back(h->FightData());
  }
  EmotionBuff::SetHero1002SkillBuff(datas, p.Ms(2), p.F(1));
}

void MonsterManager::Hero1003Skill(Hero* hero) {
  const HeroFightData& data = *hero->heroFightData();
  const eng::Vec3 fire = hero->GetFirePos(false);
  // The flash comes before the search for a target, so the skill is seen even when there is no
  // zombie to hit.
  Muzzle(Extra(data, 0), fire);
  Monster* m = FindFirstZombie();
  if (!m) return;
  const eng::Vec3 point = m->GetBloodPoint(eng::Random::Range(0, 3));
  Tracer(hero, WeaponTrace(hero), fire, point);
  // The damage is all the HP the zombie has left, handed over directly instead of through the roll
  // in AttackMethod.
  HeroHitMonster(m, hero, EAttackType::HeadShot, m->HP, data.HeadShotEffect, point, nullptr,
                 Monster::EBeHitType::Default);
}

void MonsterManager::Hero1004Skill(Hero* hero) {
  const SkillParms p(*hero->heroFightData());
  EmotionBuff::SetHero1004SkillBuff(hero->FightData(), p.Ms(2), p.F(1));
}

void MonsterManager::Hero1005Skill(Hero* hero) {
  const HeroFightData& data = *hero->heroFightData();
  const eng::Vec3 fire = hero->GetFirePos(false);
  Muzzle(data.FireEffect, fire);
  const float x = NormalStageData::McyPos(hero->pos()).x;
  eng::Vec3 aim;
  float aimSpeed = 0;
  // The targets are chosen at the throw and held weakly, because some may be gone when the bomb
  // lands. The search runs from miniLine past the station to the end of the range.
  const auto targets =
      Hold(RandomOneMonster(x + miniLine, data.ExplotionRadius, aim, aimSpeed, x + data.AttackRange));
  // Both speeds are drawn anew for each throw, so the arcs differ from one bomb to the next.
  const float vx = eng::Random::Range(8.0f, 9.0f);
  const float vy = eng::Random::Range(8.0f, 9.0f);
  eng::Weak<MonsterManager> self(this);
  eng::Weak<Hero> thrower(hero);
  ThrowBomb("Effects/LiuDanTou", fire, eng::Vec3{vx, vy, 0}, aim, aimSpeed, [self, thrower, targets] {
    MonsterManager* lanes = self.Get();
    Hero* h = thrower.Get();
    // If the manager or the thrower is gone by the landing, the bomb still bursts but nobody is
    // hit.
    if (!lanes || !h) return;
    for (const auto& t : targets)
      if (Monster* m = t.Get()) lanes->AttackMethod(h, m, true, nullptr, Monster::EBeHitType::Default);
  });
}

void MonsterManager::Hero1006Skill(Hero* hero) {
  HeroFightData& data = *hero->heroFightData();
  const SkillParms p(data);
  const eng::Vec3 fire = hero->GetFirePos(false);
  Muzzle(Extra(data, 0), fire);
  const std::string tracer = Extra(data, 1);
  const float x = NormalStageData::McyPos(hero->pos()).x;
  const std::vector<Monster*> targets = FindAllMonster(x, data.AttackRange);
  // Indexed directly by lane number, so it has eight slots and slot 0 stays empty.
  bool laneHit[kFirstLane + kLaneCount] = {};
  {
    // The inner block closes the bracket as soon as the blows are done; the tracers drawn
    // afterwards need no attack factor.
    AttackBracket bracket(data, p.F(1));
    for (Monster* m : targets) {
      const eng::Vec3 at = AttackMethod(hero, m, true, nullptr, Monster::EBeHitType::Default);
      const int32_t lane = m->Path();
      // Every target is hit, but each lane gets one tracer, to the first target found in it. With
      // targets in lanes 2, 2 and 5, two tracers go to zombies here and the loop below draws lanes
      // 1, 3, 4, 6 and 7.
      if (lane < kFirstLane || lane >= kFirstLane + kLaneCount || laneHit[lane]) continue;
      laneHit[lane] = true;
      Tracer(hero, tracer, fire, at);
    }
  }
  for (int32_t lane = kFirstLane; lane < kFirstLane + kLaneCount; ++lane) {
    if (laneHit[lane]) continue;
    const eng::Vec3 line = NormalStageData::LinePos(lane);
    // A lane without a target gets a tracer to the far end of the range, so all seven lanes show a
    // shot.
    Tracer(hero, tracer, fire, eng::Vec3{x + data.AttackRange, line.y, line.z});
  }
}

void MonsterManager::Hero1007Skill(Hero* hero) {
  HeroFightData& data = *hero->heroFightData();
  const SkillParms p(data);
  const eng::Vec3 fire = hero->GetFirePos(false);
  Muzzle(Extra(data, 0), fire);
  Monster* m = FindFirstZombie();
  if (!m) return;
  const float r = eng::Random::Value();
  const int32_t index = eng::Random::Range(0, 3);
  // Fetched before the hit, because the tracer that ends here is drawn only after the zombie may
  // have fallen.
  const eng::Vec3 point = m->GetBloodPoint(index);
  // The first parameter is the chance of a killing head shot: at 0.3, a draw of 0.2 takes all
  // remaining HP and a draw of 0.3 gives the double hit instead.
  if (p.F(1) > r) {
    HeroHitMonster(m, hero, EAttackType::HeadShot, m->HP, data.HeadShotEffect, point, nullptr,
                   Monster::EBeHitType::Default);
  } else {
    // The hit value is cut to a whole number before it is doubled, so 50.9 becomes 100, not 101.
    const int32_t dmg = 2 * static_cast<int32_t>(data.GetHitVal(ShieldOf(*m), false));
    HeroHitMonster(m, hero, EAttackType::Critical, dmg, data.HeadShotEffect, point, nullptr,
                   Monster::EBeHitType::Default);
  }
  Tracer(hero, WeaponTrace(hero), fire, point);
}

void MonsterManager::Hero1008Skill(Hero* hero) { TagDropMonster(Extra(*hero->heroFightData(), 0)); }

void MonsterManager::Hero1009Skill(Hero* hero, float time) {
  const SkillParms p(*hero->heroFightData());
  // The duration comes from the caller, not from the parameters, and the buff goes to this hero
  // alone, as a list of one.
  EmotionBuff::SetHero1009SkillBuff({hero->FightData()}, time, p.F(2), p.F(3));
}

void MonsterManager::Hero1010Skill(Hero* hero) {
  const SkillParms p(*hero->heroFightData());
  TagMonster(p.I(1), p.F(2), hero);
  Play("SoundDebuff");
}

void MonsterManager::Hero1011Skill(Hero* hero) {
  HeroFightData& data = *hero->heroFightData();
  const SkillParms p(data);
  const std::string trap = Extra(data, 0);
  const float x = NormalStageData::McyPos(hero->pos()).x;
  eng::Vec3 aim;
  const std::vector<Monster*> targets = RandomOneMonster(x, p.F(1), aim, x + data.AttackRange);
  if (targets.empty()) {
    // With nobody in reach the trap still appears, at a random spot within range, but does no
    // damage.
    PooledAt(trap, eng::Vec3{eng::Random::Range(x, x + data.AttackRange), -1.706f, 4.485f}, 3);
  } else {
    PooledAt(trap, eng::Vec3{aim.x, -1.706f, 4.485f}, 3);
    const float hits = p.F(5);
    const float tick = p.Ms(4);
    AttackBracket bracket(data, p.F(2));
    // The first blow may fell a zombie, so the targets are held weakly and looked up again before
    // the lasting damage is set.
    for (const auto& t : Hold(targets)) {
      Monster* m = t.Get();
      if (!m || !m->monsterData) continue;
      AttackMethod(hero, m, true, nullptr, Monster::EBeHitType::Default);
      if (!t.Get()) continue;
      // Worked out while the bracket is still open. With a blow of 33 and 2.5 hits, 82 is passed
      // as the damage and 2 as the count, since both are cut to whole numbers.
      const auto dmg = static_cast<int32_t>(std::trunc(static_cast<float>(BlowDamage(data, m)) * hits));
      m->Hero1011Dmg(static_cast<float>(static_cast<int32_t>(hits)), tick, dmg, hero);
    }
  }
  Play("SoundTrap");
}

void MonsterManager::Hero1012Skill(Hero* hero) {
  const HeroFightData& data = *hero->heroFightData();
  const SkillParms p(data);
  // Read at the throw and copied into the landing handler, so the bomb keeps the values it was
  // thrown with.
  const float radius = p.F(1), factor = p.F(2), burn = p.Ms(3), tick = p.Ms(4), burnFactor = p.F(5);
  const float x = NormalStageData::McyPos(hero->pos()).x;
  eng::Vec3 aim;
  float aimSpeed = 0;
  const auto targets = Hold(RandomOneMonster(x + miniLine, radius, aim, aimSpeed, x + data.AttackRange));
  const float vx = eng::Random::Range(6.0f, 8.0f);
  const float vy = eng::Random::Range(4.0f, 6.0f);
  eng::Weak<MonsterManager> self(this);
  eng::Weak<Hero> thrower(hero);
  ThrowBomb(Extra(data, 0), hero->GetFirePos(false), eng::Vec3{vx, vy, 0}, aim, aimSpeed,
            [=] {
              MonsterManager* lanes = self.Get();
              Hero* h = thrower.Get();
              if (!lanes || !h || !h->heroFightData()) return;
              HeroFightData& d = *h->heroFightData();
              // Opened at the landing and not at the throw, so the factor does not touch the shots
              // the hero fires while the bomb is in the air.
              AttackBracket bracket(d, factor);
              for (const auto& t : targets) {
                Monster* m = t.Get();
                if (!m || !m->monsterData) continue;
                lanes->AttackMethod(h, m, true, nullptr, Monster::EBeHitType::Default);
                // The blow may have felled the zombie, and only one still there is set alight.
                if (!t.Get()) continue;
                const auto dmg =
                    static_cast<int32_t>(std::trunc(static_cast<float>(BlowDamage(d, m)) * burnFactor));
                // The burn damage is one blow times burnFactor, taken under the same bracket as
                // the blow: 40 at a factor of 0.5 gives 20.
                m->Hero1012Burn(burn, tick, dmg, h);
              }
            });
}

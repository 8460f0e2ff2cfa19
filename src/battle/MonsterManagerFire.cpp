// Hit resolution and hero fire: every shot and melee blow of a hero, the
// roll that decides miss, hit, critical or head shot, and the grenade.
#include <memory>
#include <string>
#include <vector>

#include "battle/AccountVal.h"
#include "battle/BattleEnums.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/PhysicTailExplosion.h"
#include "battle/units/Tail.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/PlayerData.h"

namespace {

// Both times are delays handed to PoolDeleteObject, counted from the moment the object is
// launched.
constexpr float kTracerSeconds = 2.0f;
constexpr float kGrenadeSeconds = 7.0f;
constexpr int32_t kHero1012 = 1012;
// Lane numbers index the shotgun's hitLane array directly, so that array has kLastLane + 1 slots
// and slot 0 stays unused.
constexpr int32_t kFirstLane = 1;
constexpr int32_t kLastLane = 7;
const char* const kGrenadeShell = "Effects/LiuDanTou";
const char* const kGrenadeBlast = "Effects/T_baozha_liudan";

void Sound(const std::string& name) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(name);
}

// The pointer is borrowed from the player's mercenary record. It is null when the hero has no
// record or the record has no weapon, so callers must test it.
const WeaponData* WeaponOf(int32_t hero) {
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  const auto it = mercenaries.find(hero);
  return it != mercenaries.end() ? it->second.weapon.get() : nullptr;
}

// A pooled tracer from `from` to `to`, back in its pool after two seconds.
void Tracer(const std::string& path, eng::Vec3 from, eng::Vec3 to, float range) {
  // An empty path never reaches the pool; it ends in the logged error. Callers roll the hit while
  // building the arguments, so a tracer that can't be made costs the picture but not the damage.
  ResourceManager* pools = Globals::MResourceManager.Get();
  std::shared_ptr<MPoolObject> res = pools && !path.empty() ? pools->PoolCreateObject(path, from) : nullptr;
  eng::Object* obj = res ? res->obj.Get() : nullptr;
  if (!obj) {
    eng::Log::Error("no tracer could be made from \"" + path + "\"");
    return;
  }
  // Two unrelated behaviours can drive a tracer, and both are used through ITail. Tail is tried
  // first, ArrowTail only when it is absent.
  ITail* tail = obj->GetComponent<Tail>();
  if (!tail) tail = obj->GetComponent<ArrowTail>();
  if (tail)
    tail->SetPos(from, to, range);
  else
    eng::Log::Error("tracer \"" + path + "\" has no tracer behaviour");
  // This runs even when no behaviour was found, so a faulty prefab still returns to its pool.
  pools->PoolDeleteObject(res, kTracerSeconds);
}

// The grenade launcher's throw; its targets are fixed at launch.
void ThrowGrenade(MonsterManager& lanes, Hero* hero, const HeroFightData& data, float x, eng::Vec3 firePos) {
  // Hero 1012 throws the model of its own weapon without the launcher sound; other heroes fire the
  // shared shell with it.
  const bool ownWeapon = data.Hero == kHero1012;
  if (!ownWeapon) Sound("SoundGrenadeLauncher");
  eng::Vec3 aim{};
  float aimSpeed = 0;
  // The search window runs from x + miniLine to x + AttackRange. The query also fills in the aim
  // point and the target's speed, which stay zero if it sets nothing. An empty list does not stop
  // the throw.
  const std::vector<Monster*> targets = lanes.RandomOneMonster(x + lanes.miniLine, data.ExplotionRadius, aim, aimSpeed,
                                                         x + data.AttackRange);
  std::string shell = kGrenadeShell;
  if (ownWeapon) {
    const WeaponData* weapon = WeaponOf(data.Hero);
    shell = "Weapon/" + (weapon ? weapon->ResName() : std::string());
  }
  ResourceManager* pools = Globals::MResourceManager.Get();
  std::shared_ptr<MPoolObject> res = pools ? pools->PoolCreateObject(shell, firePos) : nullptr;
  eng::Object* obj = res ? res->obj.Get() : nullptr;
  if (!obj) {
    eng::Log::Error("no grenade could be made from \"" + shell + "\"");
    return;
  }
  // A reused shell must not keep the handler, and so the targets, of its last throw.
  // Gone now, not at the end of the frame: its switch-off hides the object,
  // which must not catch the new throw in flight.
  for (PhysicTailExplosion* old : obj->GetComponents<PhysicTailExplosion>()) {
    old->AfterExplosion.clear();
    eng::DestroyImmediate(old);
  }
  PhysicTailExplosion* bomb = obj->AddComponent<PhysicTailExplosion>();
  // The explosion comes some time after this function returns, so the handler holds weak
  // references to the zombies, the manager and the hero, and resolves them only when it runs.
  const std::vector<eng::Weak<Monster>> fixed(targets.begin(), targets.end());
  eng::Weak<MonsterManager> self(&lanes);
  eng::Weak<Hero> thrower(hero);
  bomb->AfterExplosion.push_back([self, thrower, fixed] {
    MonsterManager* owner = self.Get();
    if (!owner) return;
    std::vector<Monster*> alive;
    for (const auto& m : fixed)
      if (Monster* zombie = m.Get()) alive.push_back(zombie);
    // If the hero is gone by now, thrower gives null and AttackMethod logs an error for each
    // zombie without dealing damage.
    owner->MosterBomb(alive, thrower.Get());
  });
  const float vx = eng::Random::Range(8.0f, 9.0f);
  const float vy = eng::Random::Range(8.0f, 9.0f);
  // The handler is attached before the launch, so the blast cannot come ahead of it. Only the x of
  // the aim point is passed, along with the target's speed.
  bomb->StartBomb(firePos, eng::Vec3{vx, vy, 0}, aim.x, aimSpeed, kGrenadeBlast);
  pools->PoolDeleteObject(res, kGrenadeSeconds);
}

}  // namespace

// Two separate rolls decide the outcome: r1 settles hit or miss, then r2 splits the hits into
// stacked bands. With a head shot rate of 0.1 and a critical rate of 0.2, an r2 of 0.05 is a head
// shot, 0.25 a critical and 0.6 a normal hit.
eng::Vec3 MonsterManager::AttackMethod(Hero* hero, Monster* monster, bool normalAttack,
                                       const std::vector<float>* times, Monster::EBeHitType beHitType) {
  // Some callers pass a query's result straight in, so a null monster is an ordinary case here:
  // nothing is rolled, and attackTpye keeps its previous value.
  if (!monster || !monster->monsterData) return {};
  const HeroFightData* data = hero ? hero->heroFightData() : nullptr;
  if (!data) {
    eng::Log::Error("a hit roll without a hero's fight data");
    return {};
  }
  const bool isMelee = !normalAttack;
  const MonsterData& zombie = *monster->monsterData;
  const float shield = static_cast<float>(zombie.monster.Shield);

  EAttackType outcome = EAttackType::Miss;
  const float r1 = eng::Random::Range(0.0f, 1.0f);
  if (r1 <= data->GetHitRate(static_cast<float>(zombie.monster.Dodge), isMelee)) {
    const float hs = data->GetHeadShotRate(static_cast<float>(zombie.MaxHP()), shield);
    const float r2 = eng::Random::Range(0.0f, 1.0f);
    if (r2 < hs)
      outcome = EAttackType::HeadShot;
    else if (r2 < hs + data->CritlcalRate())
      outcome = EAttackType::Critical;
    else
      outcome = EAttackType::Normal;
  }
  // Misses are stored too. When one shot rolls on several zombies, only the last outcome remains.
  attackTpye = outcome;
  const int32_t v = data->GetHitVal(shield, isMelee);

  // A miss keeps the base value as its damage; the outcome passed beside it is what marks it as a
  // miss.
  int32_t damage = v;
  std::string effect;
  switch (outcome) {
    case EAttackType::HeadShot:
      // A head shot takes all remaining HP whatever the weapon's strength. With 340 HP and a hit
      // value of 25, a head shot deals 340, a critical 50 and a normal hit 25.
      damage = monster->HP;
      effect = isMelee ? data->MeleeHeadShotEffect : data->HeadShotEffect;
      break;
    case EAttackType::Critical:
      damage = 2 * v;
      effect = isMelee ? data->MeleeCriticalEffect : data->CriticalEffect;
      break;
    case EAttackType::Normal: effect = isMelee ? data->MeleeNormalAttackEffect : data->NormalAttackEffect; break;
    case EAttackType::Miss: break;
  }
  const bool heroUpside = hero->pos() == 1 || hero->pos() == 4;
  const eng::Vec3 point = monster->GetBloodPointWithTpye(outcome, heroUpside);
  // Theory damage is added once per roll, misses included, so a shot that rolls on three zombies
  // adds it three times.
  if (AccountVal* score = BattleManager::Instance()->MAccountVa.get())
    score->AddHeroTheoryDMG(data->TheoryDMG(isMelee), EHeroName(data->Hero));
  HeroHitMonster(monster, hero, outcome, damage, effect, point, times, beHitType);
  return point;
}

// Uses the same two-step roll as AttackMethod, always with ranged values. The effect does not
// depend on the outcome, and the hit point is fixed at 2 units above the zombie's position.
eng::Vec3 MonsterManager::AttackMethod2(Hero* hero, Monster* monster) {
  if (!monster || !monster->monsterData) return {};
  const HeroFightData* data = hero ? hero->heroFightData() : nullptr;
  if (!data) {
    eng::Log::Error("a skill shot without a hero's fight data");
    return {};
  }
  const MonsterData& zombie = *monster->monsterData;
  const float shield = static_cast<float>(zombie.monster.Shield);
  EAttackType outcome = EAttackType::Miss;
  if (eng::Random::Range(0.0f, 1.0f) <= data->GetHitRate(static_cast<float>(zombie.monster.Dodge), false)) {
    const float hs = data->GetHeadShotRate(static_cast<float>(zombie.MaxHP()), shield);
    const float r2 = eng::Random::Range(0.0f, 1.0f);
    outcome = r2 < hs                            ? EAttackType::HeadShot
              : r2 < hs + data->CritlcalRate() ? EAttackType::Critical
                                               : EAttackType::Normal;
  }
  attackTpye = outcome;
  const int32_t v = data->GetHitVal(shield, false);
  const int32_t damage = outcome == EAttackType::HeadShot ? monster->HP : outcome == EAttackType::Critical ? 2 * v : v;
  const std::string effect = data->SkillEffectExtra.empty() ? std::string() : data->SkillEffectExtra.front();
  const eng::Vec3 point = monster->transform().Position() + eng::Vec3{0, 2, 0};
  HeroHitMonster(monster, hero, outcome, damage, effect, point, nullptr, Monster::EBeHitType::Default);
  return point;
}

// The parameter attackTpye hides the member of the same name, so a hit decided elsewhere leaves
// the stored latest outcome untouched.
void MonsterManager::HeroHitMonster(Monster* monster, Hero* hero, EAttackType attackTpye, int32_t dmg,
                                    const std::string& effect, eng::Vec3 dmgPos, const std::vector<float>* times,
                                    Monster::EBeHitType beHitType) {
  if (!monster) return;
  // The hit is delivered before any statistics are looked up, so a hit without a hero, or from one
  // without statistics, still reaches the zombie. The last argument is 1 only when there is no
  // hero.
  monster->MonsterBeHit(hero, attackTpye, dmg, effect, dmgPos, times, beHitType, hero ? 0 : 1);
  const HeroFightData* data = hero ? hero->heroFightData() : nullptr;
  MercenaryData::MercenaryStatisitcs* stats = data ? data->Statisitcs.get() : nullptr;
  if (!stats) return;
  // The record takes the damage as rolled, which may exceed the HP the zombie had left.
  if (attackTpye == EAttackType::Critical && dmg > stats->maxCIR) stats->maxCIR = dmg;
  if (attackTpye == EAttackType::HeadShot) ++stats->headShotCount;
}

// Each zombie gets its own roll, so one blast can miss one target and head-shot the next.
void MonsterManager::MosterBomb(const std::vector<Monster*>& tagets, Hero* hero) {
  // Zombies are pooled, never destroyed mid-fight: one that is gone has
  // lost its record, and the roll skips it.
  for (Monster* m : tagets)
    if (m) AttackMethod(hero, m, true, nullptr, Monster::EBeHitType::Default);
}

void MonsterManager::HeroFire(Hero* hero, bool normalAttack) {
  const HeroFightData* data = hero ? hero->heroFightData() : nullptr;
  if (!data) {
    eng::Log::Error("a hero without fight data fired");
    return;
  }
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  // Ammo is charged once per shot, before any target is sought, however many zombies are hit.
  // Melee blows cost nothing. With too few bullets, say 3 left at a cost of 5, nothing is deducted
  // and the shot goes on.
  if (normalAttack && data->AmmoCost >= 1 && basic.Bullets() >= data->AmmoCost) {
    // The view gets the reduced total while the stored count is still the old one; swapping these
    // two lines would show the cost subtracted twice.
    if (IFightView* view = uiFight()) view->UpdateBulltes(basic.Bullets() - data->AmmoCost);
    basic.Bullets(basic.Bullets() - data->AmmoCost);
    BattleManager::Instance()->AmmoCostAll += data->AmmoCost;
    if (AccountVal* score = BattleManager::Instance()->MAccountVa.get()) score->GetFinal();
  }
  const WeaponData* weapon = WeaponOf(data->Hero);
  const std::string tracePath = weapon ? weapon->TraceEffect() : std::string();
  // Target ranges are measured from the x of the hero's position slot, while tracers start at the
  // muzzle point firePos.
  const float x = NormalStageData::McyPos(hero->pos()).x;
  const eng::Vec3 firePos = hero->GetFirePos(false);
  const float range = data->AttackRange;
  // Returns the point where the hit shows, which the cases below use as the end of the tracer.
  const auto roll = [&](Monster* m) { return AttackMethod(hero, m, true, nullptr, Monster::EBeHitType::Default); };

  if (!normalAttack) {
    Sound("SoundPunch");
    // A melee blow reaches as far as meleeThreshold, not the weapon's AttackRange, and draws no
    // tracer.
    if (Monster* target = FirstMonsterInAttackRange(x, meleeThreshold))
      AttackMethod(hero, target, false, nullptr, Monster::EBeHitType::Default);
    return;
  }

  using AttackType = WeaponData::EWeaponAttackType;
  switch (data->AttackType) {
    case AttackType::ChonFeng:
    case AttackType::ChonFeng2: {
      Sound("SoundRifle");
      eng::Vec3 missPoint{};
      bool missed = false;
      // A miss reported by the query only draws a tracer to the miss point. AttackMethod is not
      // called, so no theory damage is added and attackTpye does not change.
      if (Monster* m = ChongFengQiang3(x, range, &missPoint, &missed))
        Tracer(tracePath, firePos, roll(m), range);
      else if (missed)
        Tracer(tracePath, firePos, missPoint, range);
      break;
    }
    case AttackType::ShouQiang: {
      Sound("SoundPistol");
      // This target query takes no range; the weapon's range goes only to the tracer.
      Tracer(tracePath, firePos, roll(FindFirstZombie()), range);
      break;
    }
    case AttackType::Dao: {
      Sound(data->WeaponeShowType == WeaponData::EWeaponType::Bang ? "SoundBluntWeaponAttack"
                                                                   : "SoundSharpWeaponAttack");
      // Although it draws no tracer, this weapon rolls as a normal attack, so it uses the ranged
      // hit rate, hit value and effects rather than the melee ones.
      for (Monster* m : FindFistLine(x, range)) roll(m);
      break;
    }
    case AttackType::XianDan: {
      Sound("SoundShotGun");
      bool hitLane[kLastLane + 1] = {};
      for (Monster* m : FindFistInEachLine(x, range)) {
        // The lane is read before the roll, so it cannot depend on what the hit does to the
        // zombie.
        const int32_t lane = m->Path();
        Tracer(tracePath, firePos, roll(m), range);
        if (lane >= kFirstLane && lane <= kLastLane) hitLane[lane] = true;
      }
      // Lanes without a target still get a tracer, flying to the end of the range 1.5 above the
      // lane's line. With targets in lanes 2 and 5, the other five lanes are filled in here.
      for (int32_t lane = kFirstLane; lane <= kLastLane; ++lane) {
        if (hitLane[lane]) continue;
        const eng::Vec3 line = NormalStageData::LinePos(lane);
        Tracer(tracePath, firePos, eng::Vec3{x + range, line.y + 1.5f, line.z}, range);
      }
      break;
    }
    // Nothing is rolled at this point; the damage comes from the explosion handler, and
    // ThrowGrenade plays its own sound.
    case AttackType::LiuDan: ThrowGrenade(*this, hero, *data, x, firePos); break;
    case AttackType::JuJi: {
      Sound("SoundSniper");
      Tracer(tracePath, firePos, roll(FindFirstTypeMonster(x, range, MonsterData::EShieldType::Heavy)), range);
      break;
    }
    case AttackType::GongNu: {
      Sound("SoundBow");
      Tracer(tracePath, firePos, roll(FindFirstTypeMonster(x, range, MonsterData::EShieldType::Light)), range);
      break;
    }
    // The ammo has already been charged by the time an unknown type is logged here.
    default:
      eng::Log::Error("hero " + std::to_string(data->Hero) + " fired a weapon of unknown attack type " +
                      std::to_string(static_cast<int32_t>(data->AttackType)));
      break;
  }
}


// What the lanes do to the heroes and to themselves as a whole: a zombie's
// blow (the shield's counter-blow, heavy blows, hero 1020's share), the rage
// that speeds every zombie, and the bomber's row of bombs.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/units/Hero.h"
#include "battle/units/PhysicTailExplosion.h"
#include "config/DataTableManager.h"
#include "config/PlaneConfig.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/RandomHelper.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

// One key for the looped rage sound; RageRoutine starts and stops the loop with it, so both calls
// have to use the same name.
constexpr const char* kRageLoop = "SoundMaleZombie";
constexpr float kEffectLife = 2;
constexpr float kBombLife = 7;

DataTableManager* Tables() { return Globals::MDataTableManager.Get(); }

// Plays nothing when there is no sound manager, so the battle code can call it without a check.
void Play(const std::string& name) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(name);
}

// A short-lived effect at a point; heroes without the effect show nothing.
void EffectAt(const std::string& path, eng::Vec3 at) {
  if (path.empty()) return;
  ResourceManager* pools = Globals::MResourceManager.Get();
  if (!pools) return;
  if (auto fx = pools->PoolCreateObject(path, at)) pools->PoolDeleteObject(fx, kEffectLife);
}

// Reads the n-th extra effect path. Missing fight data or a list that is too short gives an empty
// path, which EffectAt turns into no effect, so callers need not check the length.
std::string Extra(const HeroFightData* fd, size_t n) {
  return fd && fd->SkillEffectExtra.size() > n ? fd->SkillEffectExtra[n] : std::string();
}

// The zombie table names its blow effects bare; their templates live under Effects/.
std::string BlowEffect(const std::optional<TableText>& name) {
  return name && !name->empty() ? "Effects/" + name->str() : std::string();
}

}  // namespace

// ---- A zombie's blow ---------------------------------------------------------

void MonsterManager::MonsterAttack(Monster* monster) {
  // Takes one of three ways: a shielded hero takes a reduced blow and strikes back, an unshared
  // blow lands whole, and a shared one is split with hero 1020. The blow is dropped if the zombie
  // has no data or no enemy.
  if (!monster || !monster->monsterData) return;
  Hero* h = monster->GetEnemy();
  HeroFightData* fd = h ? h->heroFightData() : nullptr;
  if (!h) return;
  DataTableManager* tables = Tables();
  // Without the tables the factor is 1, so a heavy blow then does the damage of a normal one.
  const float heavyFactor = tables ? tables->GetFuncPara(12) : 1;
  const MonsterData& data = *monster->monsterData;
  const int32_t a = data.Attack();
  const std::string normalEffect = BlowEffect(data.monsterEffect.NormalAttackEffect);

  // This branch returns before the heavy roll and the sharing, so a blow on a shield is neither
  // heavy nor split with hero 1020.
  if (fd && fd->DmgReduceRate > 0) {
    Play("SoundZombieAttackShield");
    EffectAt(Extra(fd, 0), h->transform().Position());
    // With an attack of 100 and a reduction rate of 0.25 the hero takes 75; fractions are cut off.
    h->AttackByZombie(static_cast<int32_t>(static_cast<float>(a) * (1 - fd->DmgReduceRate)), false, normalEffect);
    // The saved factor comes back exactly, even for a reflection rate of 0.
    const float attackBuff = fd->AttackBuff();
    // The counter-blow runs between the two writes of the attack factor. With a factor of 1.5 and
    // a reflection rate of 0.5 it goes out at 0.75, then 1.5 is put back.
    fd->AttackBuff(attackBuff * fd->DmgRfcRate);
    AttackMethod(h, monster, true, nullptr, Monster::EBeHitType::Default);
    fd->AttackBuff(attackBuff);
    EffectAt(Extra(fd, 1), monster->transform().Position());
    return;
  }

  Play("SoundZombieAttack");
  const float r = RandomHelper::Random(0.0f, 1.0f);
  Hero* sharer = hero1020.Get();
  // A blow on hero 1020 itself is not shared, or it would be struck twice by the same blow.
  const bool share = hero1020Share > 0 && sharer && sharer != h;
  // HeavyHit is a chance from 0 to 1: at 0.2, a roll of 0.15 is heavy and a roll of 0.2 is not.
  const bool heavy = r < data.HeavyHit;
  const int32_t d = heavy ? static_cast<int32_t>(heavyFactor * static_cast<float>(a)) : a;
  const std::string effect = heavy ? BlowEffect(data.monsterEffect.HeavyAttackEffect) : normalEffect;
  if (!share) {
    h->AttackByZombie(d, heavy, effect);
    return;
  }
  const float s = hero1020Share;
  // Both parts are cut to whole numbers separately. A blow of 150 with a share of 0.25 gives 112
  // here and 37 to hero 1020, so one point is lost to rounding.
  h->AttackByZombie(static_cast<int32_t>((1 - s) * static_cast<float>(d)), heavy, effect);
  const HeroFightData* sharerData = sharer->heroFightData();
  EffectAt(Extra(sharerData, 1), h->transform().Position());
  // The sharer's part is passed as a normal blow with the normal effect, even when the struck hero
  // took a heavy one.
  sharer->AttackByZombie(static_cast<int32_t>(static_cast<float>(d) * s), false, normalEffect);
  EffectAt(Extra(sharerData, 2), sharer->transform().Position());
}

// ---- Rage ------------------------------------------------------------------------

void MonsterManager::CheckRage(int32_t g) {
  // The chance g counts in ten-thousandths: 2500 is about one in four, and 0 or less starts no
  // rage.
  if (eng::Random::Range(0, 10000) >= g) return;
  DataTableManager* tables = Tables();
  const std::optional<std::string> text = tables ? tables->GetFuncParaString(1802) : std::nullopt;
  int32_t seconds = 0;
  try {
    seconds = RandomHelper::FormatDropAmount(text.value_or(""));
  } catch (const std::invalid_argument&) {
    eng::Log::Error("rage length (parameter 1802) \"" + text.value_or("") + "\" is not three numbers: no rage");
    return;
  }
  // A new roll during a rage only lengthens it: 10 seconds plus 8 make 18. The running routine
  // reads AllRageTime again each frame, so a second routine is started only from the None state.
  AllRageTime += seconds;
  if (RageState == ERageState::None) StartRoutine(RageRoutine());
}

eng::Routine MonsterManager::RageRoutine() {
  // The state leaves None before the two-second warning, so a CheckRage during the warning adds
  // time instead of starting another routine.
  RageState = ERageState::PreRage;
  if (IFightView* view = uiFight()) view->ShowPreFight(true);
  co_await eng::WaitSeconds{2};
  RageState = ERageState::Raging;
  if (IFightView* view = uiFight()) view->ShowPreFight(false);
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlayLoopSound(kRageLoop);
  DataTableManager* tables = Tables();
  // Has to be set before RageAllZombie, because RageOneZombie hands this field to each zombie.
  RageSpeedMtp = tables ? tables->GetFuncPara(1801) : 1;
  RageAllZombie();
  for (;;) {
    IFightView* view = uiFight();
    // The rage ends when its time is used up or when the fight view is gone; both ways run the
    // clean-up below the loop.
    if (!(PassRageTime < static_cast<float>(AllRageTime)) || !view) break;
    PassRageTime += static_cast<float>(eng::Time::DeltaTime());
    // Cutting the passed time to whole seconds rounds the remaining time up: of 10 seconds, 0.4
    // passed shows 10 and 9.7 passed shows 1.
    view->SetRageProgress(AllRageTime - static_cast<int32_t>(PassRageTime), AllRageTime);
    co_await eng::NextFrame{};
  }
  // Both clocks go back to 0 along with the state, because CheckRage adds to AllRageTime and a
  // leftover would lengthen the next rage.
  RageState = ERageState::None;
  AllRageTime = 0;
  PassRageTime = 0;
  RageOffAllZombie();
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->StopLoopSound(kRageLoop);
}

// Applies whatever factor is current, which is 1 again after RageOffAllZombie.
void MonsterManager::RageOneZombie(Monster* mo) {
  if (mo) mo->Rage(RageSpeedMtp);
}

void MonsterManager::RageAllZombie() {
  for (Monster* m : AllZombies()) RageOneZombie(m);
}

void MonsterManager::RageOffAllZombie() {
  // Resetting the field as well as the zombies means that a later RageOneZombie passes on normal
  // speed.
  RageSpeedMtp = 1;
  for (Monster* m : AllZombies()) m->Rage(1);
}

// ---- Air strike --------------------------------------------------------------------

eng::Routine MonsterManager::StartPlane() {
  DataTableManager* tables = Tables();
  const PlaneConfig* planes = tables ? tables->GetConfig<PlaneConfig>() : nullptr;
  int32_t bombCount = 0;
  float radius = 0, dmgP = 0;
  bool read = false;
  try {
    if (planes) {
      const auto& count = planes->GetConfigElementByID(10);
      const auto& blast = planes->GetConfigElementByID(11);
      const auto& damage = planes->GetConfigElementByID(7);
      // All three cells must be present and parse as numbers. One bad cell leaves read false, and
      // no bomb is dropped with half-read settings.
      read = count && blast && damage && numtext::TryParseInt32(count->view(), bombCount) &&
             numtext::TryParseFloat(blast->view(), radius) && numtext::TryParseFloat(damage->view(), dmgP);
    }
  } catch (const std::out_of_range&) {
    read = false;
  }
  if (!read) {
    eng::Log::Error("the bomber's settings (plane rows 7, 10 and 11) are missing or not numbers: no strike");
    co_return;
  }
  const float minX = planes->MinX, maxX = planes->MaxX;
  for (int32_t i = 0; i < bombCount; ++i) {
    // The wait grows with the bomb's index, so the gaps widen: bombs 0, 1, 2 and 3 fall at about
    // 0, 0.1, 0.3 and 0.6 seconds.
    if (i > 0) co_await eng::WaitSeconds{0.1 * i};
    DabaoZha(minX, maxX, radius, bombCount, i, dmgP, nullptr);
  }
}

// Picks the point and the targets at the release, but deals the damage only when the shell lands.
// Zombies that walk into the blast meanwhile are not hit, and chosen ones are hit wherever they
// are by then.
void MonsterManager::DabaoZha(float minX, float maxX, float explotionRadius, int32_t bombCount, int32_t i, float dmgP,
                              const std::vector<float>* times) {
  eng::Vec3 point{};
  // Held weakly with the life they had at the release: a target may die, and
  // its pooled body even spawn again, before the bomb lands.
  struct Target {
    eng::Weak<Monster> zombie;
    std::weak_ptr<MonsterData> life;
  };
  std::vector<Target> targets;
  // RandomOnePoint also fills in point, which the throw below needs. It gets the bomb's number
  // counted from 1, so index 0 is passed as 1.
  for (Monster* m : RandomOnePoint(minX, maxX, explotionRadius, bombCount, i + 1, point))
    if (m->monsterData) targets.push_back({m, m->monsterData});

  ResourceManager* pools = Globals::MResourceManager.Get();
  // Made far outside the field and brought to its real start by StartBomb.
  std::shared_ptr<MPoolObject> bomb =
      pools ? pools->PoolCreateObject(FightEffects::PlaneEffectBomb, eng::Vec3{-1000, -1000, -1000}) : nullptr;
  eng::Object* obj = bomb ? bomb->obj.Get() : nullptr;
  if (!obj) {
    eng::Log::Error(std::string("the bomb ") + FightEffects::PlaneEffectBomb + " could not be made: bomb " +
                    std::to_string(i) + " falls nowhere");
    return;
  }
  // Gone now: a switch-off at the end of the frame would hide the new bomb.
  for (PhysicTailExplosion* old : obj->GetComponents<PhysicTailExplosion>()) eng::DestroyImmediate(old);
  for (SplitPhysicTailExplosion* old : obj->GetComponents<SplitPhysicTailExplosion>()) eng::DestroyImmediate(old);
  auto* shell = obj->AddComponent<PhysicTailExplosion>();
  // The handler runs long after this call has returned, so it keeps its own copy of the times
  // instead of the caller's pointer.
  std::optional<std::vector<float>> parts;
  if (times) parts = *times;
  shell->AfterExplosion.push_back([targets, dmgP, parts]() {
    // Looked up on landing, not captured, so a manager that has gone by then simply means no
    // damage.
    MonsterManager* lanes = BattleManager::Instance()->MMonsterManager.Get();
    for (const Target& t : targets) {
      Monster* target = t.zombie.Get();
      const std::shared_ptr<MonsterData> life = t.life.lock();
      // A pooled body that has spawned again carries other monster data, so comparing the data
      // tells the chosen zombie from a new one in the same body.
      if (!lanes || !target || !life || target->monsterData != life || target->HP <= 0) continue;
      // The attacker is null because no hero dealt this hit. Damage is worked out for each target
      // from its own ZombieParm and cut to a whole number.
      lanes->HeroHitMonster(target, nullptr, EAttackType::Normal,
                            static_cast<int32_t>(dmgP * target->ZombieParm), "Effects/beiji",
                            target->GetBloodPointWithTpye(EAttackType::Normal, false), parts ? &*parts : nullptr,
                            Monster::EBeHitType::Default);
    }
  });
  // The shell starts one unit left of the point at height 11 and drifts right: for a point at x =
  // 5 it starts at x = 4.
  shell->StartBomb(eng::Vec3{point.x - 1, 11, 0}, eng::Vec3{0.4f, 0, 0}, point.x, 0,
                   FightEffects::PlaneEffectExpilotion);
  pools->PoolDeleteObject(bomb, kBombLife);
}

// The hero's combat loop: clip queue, decision, firing and skill rolls.
//
// Both loops resume on physics steps and count time in whole steps of the
// engine's fixed length; the firing and skill routines wait scaled seconds.
// All of them are routines of the hero, so Dead() (StopAllRoutines) and the
// hero's destruction end them, and a shot or skill still waiting is never
// raised.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "battle/HeroFightData.h"
#include "battle/SkillSupport.h"
#include "battle/units/Hero.h"
#include "config/MercenaryEffectConfig.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/MercenaryData.h"
#include "state/WeaponData.h"

namespace {

constexpr int32_t kHero1003 = 1003;
constexpr int32_t kHero1005 = 1005;
constexpr int32_t kHero1008 = 1008;
constexpr int32_t kHero1009 = 1009;
constexpr int32_t kHero1016 = 1016;
constexpr int32_t kHero1020 = 1020;
constexpr int32_t kHero1023 = 1023;

constexpr const char* kTriggerEffect = "Effects/T_teji_chufa";
constexpr float kTriggerEffectSeconds = 2;
constexpr float kMuzzleSeconds = 1;
// Repeat counts come from the tables and size the clip queue: beyond this a
// row is wrong, and taking it as written would fill memory with clips.
constexpr int32_t kMaxRepeats = 100;

bool RepeatsSkillB(int32_t id) { return id == kHero1003 || id == kHero1005 || id == kHero1009 || id == kHero1016; }
// Heroes whose one skill call covers every repeat of the skill clip.
bool SpansRepeats(int32_t id) { return id == kHero1009 || id == kHero1016; }

int32_t ClampRepeats(int32_t value, int32_t id, const char* what) {
  if (value >= 0 && value <= kMaxRepeats) return value;
  const int32_t kept = std::clamp(value, 0, kMaxRepeats);
  eng::Log::Error("hero " + std::to_string(id) + ": " + what + " " + std::to_string(value) + " is out of 0.." +
                  std::to_string(kMaxRepeats) + "; " + std::to_string(kept) + " is used");
  return kept;
}

// The models already reported as lacking their reload clips, once each per run.
class ModelsWithoutReload final : public eng::EngineService {
 public:
  std::unordered_set<std::string> reported;
};

// A reload on a model without its clips: one step of no clip, as long as
// the reload time.
bool IsBareReload(const AnimationStruct& step) { return step.name.empty() && step.length > 0; }

eng::Object* FindByName(eng::Object* root, std::string_view name) {
  if (!root || name.empty()) return nullptr;
  for (eng::Object* child : root->Children()) {
    if (child->Name() == name) return child;
    if (eng::Object* deeper = FindByName(child, name)) return deeper;
  }
  return nullptr;
}

float StepLength() { return static_cast<float>(eng::Time::FixedDeltaTime()); }
// Float noise in a timer must not cost a whole physics step.
constexpr float kTimerSlack = 1e-4f;

// Table and clip seconds are decimals held in floats; the float's binary
// excess over the decimal would cost a whole frame in a scaled wait.
double Decimal(float seconds) { return std::round(static_cast<double>(seconds) * 1e6) / 1e6; }
eng::WaitSeconds Wait(float seconds) { return eng::WaitSeconds{Decimal(seconds)}; }

// The hero's timing row; none leaves every delay at 0.
const MercenaryEffectConfig::MercenaryEffectObject* TimingRow(const Hero& hero) {
  const MercenaryData* data = hero.mercenaryData();
  return data ? data->mercenaryEffect : nullptr;
}

}  // namespace

// ---- Set-up ------------------------------------------------------------------

void Hero::StartLoops() {
  const int32_t id = heroFightData_->Hero;
  // The skill fields are read once, so a wrong row is reported once.
  if (RepeatsSkillB(id))
    skillRepeats_ = ClampRepeats(skill::SkillParms(*heroFightData_).I(1), id, "skill repeat count");
  if (id == kHero1023) burstShots_ = ClampRepeats(skill::SkillParms(*heroFightData_).I(2) / 2, id, "skill burst");
  const WeaponData* weapon = mercenaryData_->weapon.get();
  const int32_t reload = weapon ? weapon->ReloadTime() : 0;
  reloadSteps_ = reload > 0 ? ClampRepeats(reload, id, "reload step count") : 0;
  if (reloadSteps_ > 0 && AS_Reload1B.name.empty() && anim_) {  // without a clip player there is no model
    const std::string model = mercenaryData_->ResName();
    if (eng::Engine::Current().Service<ModelsWithoutReload>().reported.insert(model).second)
      eng::Log::Error("hero " + std::to_string(id) + ": the model " + model +
                      " has no reload clips (Reload_001_b); each reload lasts the reload time, " +
                      std::to_string(mercenaryData_->reloadTime()) + " s, without a clip");
  }
  StartRoutine(AnimationLoop());
  if (id != kHero1020) StartRoutine(SkillLoop());
}

int32_t Hero::HeroId() const { return heroFightData_ ? heroFightData_->Hero : 0; }

bool Hero::ClipPlaying() const {
  const eng::Animation* a = anim_.Get();
  return a && a->IsPlaying();
}

void Hero::PlayClip(const std::string& name) {
  if (eng::Animation* a = anim_.Get()) a->Play(name);
}

void Hero::StopClip() {
  if (eng::Animation* a = anim_.Get()) a->Stop();
}

Hero::EState Hero::AskTarget() { return findMonster ? findMonster(this) : EState::Idle; }

// ---- Animation loop -------------------------------------------------------------

eng::Routine Hero::AnimationLoop() {
  bool idle = false;
  float timer = 0;
  for (;;) {
    // A clip other than idle plays to its end or until it is stopped.
    if (ClipPlaying() && !idle) {
      co_await eng::WaitPhysicsStep{};
      continue;
    }
    if (AnimationQueue.empty()) {
      GetTargetEnemy();
      co_await eng::WaitPhysicsStep{};
      continue;
    }
    current = AnimationQueue.front();
    AnimationQueue.pop_front();
    idle = current.name == AS_Idle.name;

    if (IsBareReload(current)) {
      // Nothing is played; the clip under it (idle, when any) may be cut after.
      LoopSkill = false;
      co_await Wait(current.length);
      idle = true;
      continue;
    }

    if (current.name == AS_AttackB.name) {
      // The gap before the shot, in whole steps: shots lie AttackSpace apart
      // however short the shot clip is.
      LoopSkill = true;
      const float space = heroFightData_->AttackSpace();
      if (AS_AttackB.length < space) {
        while (timer + kTimerSlack < space - AS_AttackB.length) {
          timer += StepLength();
          co_await eng::WaitPhysicsStep{};
        }
      }
      timer = 0;
      PlayClip(current.name);
      StartRoutine(StartFire(true));
    } else if (current.name == AS_MeleeB.name) {
      LoopSkill = false;
      StartRoutine(StartFire(false));
      PlayClip(current.name);
      const float space = heroFightData_->MeleeAttackSpace();
      while (timer + kTimerSlack < space && ClipPlaying()) {
        timer += StepLength();
        co_await eng::WaitPhysicsStep{};
      }
      timer = 0;
      StopClip();
    }

    if (HeroId() == kHero1023 && current.name == AS_SkillB.name) {
      // Each skill shot is held for exactly AttackSpace.
      LoopSkill = false;
      PlayClip(current.name);
      while (timer + kTimerSlack < heroFightData_->AttackSpace()) {
        timer += StepLength();
        co_await eng::WaitPhysicsStep{};
      }
      timer = 0;
      StopClip();
      co_await eng::WaitPhysicsStep{};
      continue;
    }

    LoopSkill = false;
    // A clip already playing goes on; the strike stopped above starts again
    // and is waited out without a second strike.
    const eng::Animation* a = anim_.Get();
    if (!(a && a->IsPlaying(current.name))) PlayClip(current.name);
    co_await eng::WaitPhysicsStep{};
  }
}

// ---- Decision -------------------------------------------------------------------

void Hero::GetTargetEnemy() {
  if (skillNum > 0) {
    PlaySkill();
    // Hero 1023's burst that ended in PlaySkill has already set it to 0.
    if (skillNum > 0) --skillNum;
    return;
  }
  FindMonster();
  switch (currentState) {
    case EState::Melee: PlayMelee(); break;
    case EState::Attack: {
      if (reloadSteps_ <= 0 || clip > 0) {
        PlayAttack();
      } else {
        PlayRelaod();
        // Full from the moment the reload is queued; a hit during it empties it again.
        clip = mercenaryData_->weapon->Cartridge();
        HideHero1011Arrow();
      }
      break;
    }
    case EState::Idle: PlayIdle(); break;
  }
}

void Hero::FindMonster() { currentState = AskTarget(); }

void Hero::PlayAttack() {
  if (current != AS_Idle && current != AS_Reload2C && current != AS_MeleeB) {
    AnimationQueue.push_back(AS_AttackB);  // already in the firing stance
  } else {
    AnimationQueue.push_back(current == AS_MeleeB ? AS_MeleeC : AS_AttackA);
    AnimationQueue.push_back(AS_AttackB);
  }
  CheckMood(false);  // every queued shot is one mood check
}

void Hero::PlayMelee() {
  if (current != AS_MeleeB && current != AS_BeHit) AnimationQueue.push_back(AS_MeleeA);
  AnimationQueue.push_back(AS_MeleeB);
}

void Hero::PlayRelaod() {
  const WeaponData* weapon = mercenaryData_->weapon.get();
  if (!weapon) return;
  using Type = WeaponData::EWeaponType;
  const Type type = weapon->WeaponType();
  const char* sound = nullptr;
  if (type == Type::ChonFeng || type == Type::JuJi || type == Type::ShouQiang) sound = "SoundReload";
  if (type == Type::XianDan) sound = "SoundShotGunAfterAttack";
  if (sound)
    if (SoundManager* sounds = Globals::MSoundManager.Get()) sounds->PlaySound(sound);

  const bool fromIdle = current == AS_Idle;
  if (current == AS_MeleeB) AnimationQueue.push_back(AS_MeleeC);
  if (AS_Reload1B.name.empty()) {  // reported when the loops started
    AnimationQueue.push_back(AnimationStruct{"", std::max(mercenaryData_->reloadTime(), StepLength())});
    return;
  }
  AnimationQueue.push_back(fromIdle ? AS_Reload2A : AS_Reload1A);
  for (int32_t i = 0; i < reloadSteps_; ++i) AnimationQueue.push_back(fromIdle ? AS_Reload2B : AS_Reload1B);
  AnimationQueue.push_back(fromIdle ? AS_Reload2C : AS_Reload1C);
}

void Hero::PlayIdle() {
  if (current.name == AS_Idle.name) return;  // the idle clip goes on
  HideHero1011Arrow();
  if (current.name != AS_Reload2C.name) PlayClip(AS_AttackC.name);  // not queued: current stays
  AnimationQueue.push_back(AS_Idle);
}

void Hero::PlaySkill() {
  if (const auto& stats = mercenaryData_->StatisitcsData) ++stats->skillCount;
  const auto* row = TimingRow(*this);
  float wait = row ? row->SkillDelay : 0.0f;
  float lead = 0;
  if (current == AS_MeleeB) {
    AnimationQueue.push_back(AS_MeleeC);
    wait += AS_MeleeC.length;
    lead = AS_MeleeC.length;
  } else if (current == AS_Idle) {
    AnimationQueue.push_back(AS_AttackA);
    wait += AS_AttackA.length;
    lead = AS_AttackA.length;
  }
  if (current != AS_SkillB) {
    AnimationQueue.push_back(AS_SkillA);
    wait += AS_SkillA.length;
  }
  const int32_t id = HeroId();
  if (RepeatsSkillB(id)) {
    for (int32_t i = 0; i < skillRepeats_; ++i) AnimationQueue.push_back(AS_SkillB);
    AnimationQueue.push_back(AS_SkillC);
  } else if (id == kHero1023) {
    if (AskTarget() == EState::Idle) {
      // Nobody in reach: the burst ends here, with no skill raised.
      skillNum = 0;
      AnimationQueue.push_back(AS_SkillC);
      return;
    }
    AnimationQueue.push_back(AS_SkillB);
    if (skillNum == 1) AnimationQueue.push_back(AS_SkillC);  // the burst's last shot
  } else {
    AnimationQueue.push_back(AS_SkillB);
    AnimationQueue.push_back(AS_SkillC);
  }
  // The effect delay counts the lead-in clip even when it was skipped.
  StartRoutine(Skill(wait, lead + AS_SkillA.length));
}

// ---- Skill and firing routines -------------------------------------------------------

eng::Routine Hero::Skill(float watieTime, float skillWaiteTime) {
  const int32_t id = HeroId();
  StartRoutine(SkillEffect(skillWaiteTime));
  co_await Wait(watieTime);
  if (id == kHero1003 || id == kHero1005) {
    for (int32_t i = 0; i < skillRepeats_; ++i) {
      heroSkill(this, id, 0.0f);
      co_await Wait(AS_SkillB.length);
    }
  } else if (SpansRepeats(id)) {
    heroSkill(this, id, AS_SkillB.length * static_cast<float>(skillRepeats_));
  } else {
    heroSkill(this, id, 0.0f);
  }
}

eng::Routine Hero::SkillEffect(float delay) {
  co_await Wait(delay);
  const float effectTime = SpansRepeats(HeroId())
                               ? AS_SkillC.length + AS_SkillB.length * static_cast<float>(skillRepeats_)
                               : AS_SkillA.length + AS_SkillB.length + AS_SkillC.length;
  ShowSkillEffect(static_cast<float>(Decimal(effectTime)));
}

void Hero::Fire(bool normalAttack) { StartRoutine(StartFire(normalAttack)); }

eng::Routine Hero::StartFire(bool normalAttack) {
  using AttackType = WeaponData::EWeaponAttackType;
  const auto* row = TimingRow(*this);
  co_await Wait(row ? (normalAttack ? row->Attack2Fire : row->Melee2Fire) : 0.0f);
  const WeaponData* weapon = mercenaryData_->weapon.get();
  const AttackType type = weapon ? weapon->WeaponAttackType() : AttackType{};
  if (type == AttackType::ChonFeng2) {
    if (!normalAttack) {
      heroFire(this, false);
      co_return;
    }
    // A copy: the burst keeps its waits whatever happens to the record.
    const std::vector<float> waits = mercenaryData_->MutipAttackTime;
    for (float w : waits) {
      co_await Wait(w);
      heroFire(this, true);
      ShowMuzzle(false);
      --clip;
    }
    co_return;
  }
  heroFire(this, normalAttack);
  if (!normalAttack) co_return;  // a strike spends no round and shows no flash
  --clip;
  ShowMuzzle(type == AttackType::LiuDan);
}

void Hero::ShowMuzzle(bool turned) {
  const WeaponData* weapon = mercenaryData_->weapon.get();
  const std::string path = weapon ? weapon->FireEffect() : std::string();
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (path.empty() || !rm) return;
  auto effect = rm->PoolCreateObject(path, GetFirePos(false));
  if (!effect || !effect->obj) return;  // the resource manager has logged it
  if (turned) {
    // A grenade's flash leans as the launcher does.
    eng::Object* point = FindByName(GetObject(), weapon->FireEffectPoint());
    if (eng::Object* launcher = point ? point->Parent() : nullptr)
      effect->obj->transform().localEulerAngles = launcher->transform().localEulerAngles;
  }
  rm->PoolDeleteObject(effect, kMuzzleSeconds);
}

// ---- Skill rolls ----------------------------------------------------------------------

bool Hero::RandUniqueSkill() const { return eng::Random::Value() < uniqueRate; }

eng::Routine Hero::SkillLoop() {
  const int32_t id = HeroId();
  // Doubles: a float sum of steps drifts within a long fight.
  double time = 0;
  double lastTime = 0;
  for (;;) {
    // Only fighting time counts: the wait before a shot, unpaused.
    while (pause || !LoopSkill || id == kHero1009) co_await eng::WaitPhysicsStep{};
    // Once begun, the second runs to its end.
    while (time - lastTime + kTimerSlack < 1) {
      time += StepLength();
      co_await eng::WaitPhysicsStep{};
    }
    lastTime = time;
    if (RandUniqueSkill()) {
      if (SoundManager* sounds = Globals::MSoundManager.Get()) sounds->PlaySound("SoundSkill");
      ShowTriggerEffect();
      if (id == kHero1008) {
        // The stage's allowance is used up: this trigger only shows itself.
        if (_hero1008SkillNum >= Hero1008SkillNum) co_return;
        Hero1008Show();
        ++_hero1008SkillNum;
        ++skillNum;
      } else if (id == kHero1023) {
        skillNum += burstShots_;
      } else {
        ++skillNum;
      }
    }
    co_await eng::WaitPhysicsStep{};
  }
}

void Hero::Hero1009Skill() {
  if (!RandUniqueSkill()) return;
  ShowTriggerEffect();
  ++skillNum;
}

void Hero::ShowTriggerEffect() {
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!rm) return;
  auto effect = rm->PoolCreateObjectLocal(kTriggerEffect, GetObject(), eng::Vec3{}, eng::Vec3{});
  if (effect && effect->obj) rm->PoolDeleteObject(effect, kTriggerEffectSeconds);
}

#include "battle/units/Hero.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/HPBar.h"
#include "battle/units/Number3D.h"
#include "config/DataTableManager.h"
#include "config/MercenaryEffectConfig.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/tween.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(Hero);

namespace {

constexpr uint8_t kLastHitBranch = 35;  // the tutorial that stops the hero's death
constexpr int32_t kHero1009 = 1009, kHero1011 = 1011, kHero1014 = 1014, kHero1023 = 1023;
constexpr float kSkillEffectSeconds = 7;
constexpr double kHitEffectSeconds = 1;
constexpr double kBodyFadeSeconds = 0.5;
constexpr double kBodyGoneSeconds = 1;
constexpr float kShadowScale = 0.01f;
constexpr const char* kShadowPath = "Effects/jiangshi_yinYing";
constexpr const char* kBloodNodes[3] = {"z_tou/attackedEffect0", "z_yao/attackedEffect1", "z_yao/attackedEffect2"};

// The node named `name` nearest the root (breadth first), so the model's own
// point wins over a same-named node inside a weapon model.
eng::Object* FindByName(eng::Object* root, std::string_view name) {
  if (!root || name.empty()) return nullptr;
  std::deque<eng::Object*> open(root->Children().begin(), root->Children().end());
  while (!open.empty()) {
    eng::Object* o = open.front();
    open.pop_front();
    if (o->Name() == name) return o;
    open.insert(open.end(), o->Children().begin(), o->Children().end());
  }
  return nullptr;
}

bool Under(const eng::Object* obj, const eng::Object* root) {
  for (const eng::Object* o = obj; o; o = o->Parent())
    if (o == root) return true;
  return false;
}

void PlaySound(const char* name) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound(name);
}

bool IsMeleeWeapon(const MercenaryData& m) {
  if (!m.weapon) return false;
  const auto type = m.weapon->WeaponType();
  return type == WeaponData::EWeaponType::Dao || type == WeaponData::EWeaponType::Bang;
}

const char* DeathSound(int32_t shape) {
  if (shape == 1) return "SoundMaleDie";
  if (shape == 0) return "SoundFemaleDie";
  return "SoundChildrenDie";
}

}  // namespace

Hero::Hero() = default;
Hero::~Hero() = default;

void Hero::Awake() {
  anim_ = GetObject()->GetComponent<eng::Animation>();
  damageNumber_ = GetObject()->AddComponent<Number3D>();
  hpBar_ = GetObject()->AddComponent<HPBar>();

  eng::Animation* a = anim_.Get();
  auto clipOf = [a](const char* name) {
    return AnimationStruct{name, a ? static_cast<float>(a->ClipLength(name)) : 0.0f};
  };
  auto hasClip = [a](const char* name) { return a && a->HasClip(name); };
  // Models without their own shot clips shoot with the melee ones.
  if (hasClip("Attack_001_b")) {
    AS_AttackA = clipOf("Attack_001_a");
    AS_AttackB = clipOf("Attack_001_b");
    AS_AttackC = clipOf("Attack_001_c");
  } else {
    AS_AttackA = clipOf("Attack_002_a");
    AS_AttackB = clipOf("Attack_002_b");
    AS_AttackC = clipOf("Attack_002_c");
  }
  AS_MeleeA = clipOf("Attack_002_a");
  AS_MeleeB = clipOf("Attack_002_b");
  AS_MeleeC = clipOf("Attack_002_c");
  if (hasClip("Reload_001_b")) {
    AS_Reload1A = clipOf("Reload_001_a");
    AS_Reload1B = clipOf("Reload_001_b");
    AS_Reload1C = clipOf("Reload_001_c");
    AS_Reload2A = clipOf("Reload_002_a");
    AS_Reload2B = clipOf("Reload_002_b");
    AS_Reload2C = clipOf("Reload_002_c");
  }
  if (hasClip("Skill_b")) {
    AS_SkillA = clipOf("Skill_a");
    AS_SkillB = clipOf("Skill_b");
    AS_SkillC = clipOf("Skill_c");
  }
  AS_Idle = clipOf("Idle");
  AS_BeHit = clipOf("Hit");
  AS_Die = clipOf("Die");

  // Taken once: the hero does not move during a fight.
  for (size_t i = 0; i < bloodPoints.size(); ++i) {
    eng::Object* node = GetObject()->Find(kBloodNodes[i]);
    if (!node)
      eng::Log::Warning("Hero " + GetObject()->Name() + ": the model has no " + kBloodNodes[i] +
                        "; its hits show at the hero's feet");
    bloodPoints[i] = node ? node->transform().Position() : transform().Position();
  }
  gen_ = GetObject()->Find("z_gen");
  effectPoint_ = GetObject()->Find("UniqueSkill");
  if (eng::Object* point = effectPoint_.Get()) point->SetActive(true);
}

void Hero::InitData(int32_t id) {
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(id);
  if (it == mercenaries.end()) {
    eng::Log::Error("Hero: the player has no mercenary " + std::to_string(id));
    return;
  }
  mercenaryData_ = &it->second;
  heroFightData_ = std::make_shared<HeroFightData>(it->second);
  MercenaryData& m = *mercenaryData_;

  if (DataTableManager* tables = Globals::MDataTableManager.Get()) negaitiveMoodRateMutp = tables->GetFuncPara(2001);
  if (m.StatisitcsData) m.StatisitcsData->emotionInBattle = 0;
  m.GetEmotion(positiveMood, negaitiveMood, positiveMoodRate, negaitiveMoodRate);
  // A mood still running from before the battle is not a new one.
  if (m.CurrentEmotionContinueTime > 0 && m.CurrentEmotion > 0) EmotionBuff::SetBuff(FightData(), m.CurrentEmotion, false);

  const std::string para = m.UniqueSkillPara();
  const std::string_view rate = numtext::Trim(numtext::Split(para, '|').front());
  float value = 0;
  if (numtext::TryParseFloat(rate, value) && std::isfinite(value)) {
    uniqueRate = value;
  } else {
    uniqueRate = 0;
    eng::Log::Error("Hero " + std::to_string(id) + ": the skill chance \"" + std::string(rate) +
                    "\" is not a number; the hero never uses its skill");
  }

  const std::string weapon = m.weapon ? m.weapon->ResName() : std::string();
  ResourceManager* rm = Globals::MResourceManager.Get();
  auto loadWeapon = [&](const char* holderName) -> eng::Object* {
    if (weapon.empty() || !rm) return nullptr;
    eng::Object* holder = GetObject()->Find(holderName);
    if (!holder) {
      eng::Log::Warning("Hero " + std::to_string(id) + ": the model has no \"" + holderName +
                        "\"; its weapon is not shown");
      return nullptr;
    }
    return rm->CreatObjectAtLocal("Weapon/" + weapon, holder, eng::Vec3{}, eng::Vec3{});
  };
  weaponObj_ = loadWeapon("wu_qi");
  if (id == kHero1023) weaponObj2_ = loadWeapon("wu_qi1");

  PlayStartIdle();
  StartLoops();
  if (HPBar* bar = hpBar_.Get()) bar->HpCeiling(m.HPCeiling());
  ChangeHp(0);
  StartRoutine(ShadowRoutine());
}

eng::Routine Hero::ShadowRoutine() {
  ResourceManager* rm = Globals::MResourceManager.Get();
  eng::Object* shadow = rm ? rm->CreatObjectAtLocal(kShadowPath, GetObject(), eng::Vec3{}, eng::Vec3{}) : nullptr;
  if (!shadow) co_return;  // the resource manager has logged the missing template
  shadow->SetName(shadowName);
  shadow->transform().localScale = {kShadowScale, kShadowScale, kShadowScale};
  shadow_ = shadow;
  for (;;) {
    eng::Object* s = shadow_.Get();
    if (!s) co_return;
    const eng::Object* g = gen_.Get();
    s->transform().localPosition = {g ? g->transform().localPosition.x : 0.0f, 0, 0};
    co_await eng::NextFrame{};
  }
}

void Hero::AddOneAnimation(const std::string& name, float length) { AnimationQueue.push_back({name, length}); }

void Hero::PlayStartIdle() {
  HideHero1011Arrow();
  AnimationQueue.push_back(AS_Idle);
}

eng::Object* Hero::Hero1011Arrow() {
  if (!mercenaryData_ || mercenaryData_->ID != kHero1011) return nullptr;
  const char* path = mercenaryData_->UsedWeapon.size() == 2 ? "Z_Arrow_03/Arrow" : "Z_Arrow_01_02/Arrow";
  eng::Object* arrow = GetObject()->Find(path);
  if (!arrow && !arrowMissingLogged_) {
    arrowMissingLogged_ = true;
    eng::Log::Error(std::string("Hero 1011: the model has no ") + path);
  }
  return arrow;
}

void Hero::HideHero1011Arrow() {
  if (eng::Object* arrow = Hero1011Arrow()) arrow->SetActive(clip > 0);
}

void Hero::AttackByZombie(int32_t value, bool isHeavy, const std::string& beHitEffect) {
  if (!mercenaryData_) return;  // InitData has logged the unknown mercenary
  eng::Weak<Hero> self(this);
  CheckMood(true);
  if (mercenaryData_->ID == kHero1009 && LoopSkill) Hero1009Skill();
  if (!self) return;
  if (eng::Random::Value() < mercenaryData_->DodgeRate()) return;

  // An empty clip never matches: before the loop takes its first clip
  // `current` is empty, like the clips a model lacks.
  auto is = [this](const AnimationStruct& c) { return !current.name.empty() && current == c; };
  const bool reloading = is(AS_Reload1A) || is(AS_Reload1B) || is(AS_Reload2A) || is(AS_Reload2B);
  const bool shooting = is(AS_AttackA) || is(AS_AttackB);
  int32_t type = 1;
  if (!IsMeleeWeapon(*mercenaryData_) && (reloading || shooting)) {
    if (reloading) clip = 0;  // the reload is lost; the loop reloads again
    ChangeHp(-value);
    if (!self) return;
    PlayBeHit();
    PlayDamageEffect(beHitEffect);
    type = 2;
  } else {
    ChangeHp(-value);
    if (!self) return;
    if (isHeavy) {
      PlayBeHit();
      type = 2;
    }
    PlayDamageEffect(beHitEffect);
  }
  if (Number3D* numbers = damageNumber_.Get()) numbers->Creat3DLabel(-value, type, true);
}

void Hero::ChangeHp(int32_t amount) {
  if (!mercenaryData_) return;
  const int32_t hp = mercenaryData_->HP();
  if (-static_cast<int64_t>(amount) >= hp) {
    const auto& branches = PlayerData::Instance()->Guidance.BranchRecord;
    if (auto b = branches.find(kLastHitBranch); b != branches.end() && !b->second) {
      BattleManager::Instance()->PauseBattle(true);
      if (IBattleWorld* world = IBattleWorld::Get()) world->BranchGuidance(kLastHitBranch, 0, GetObject());
      return;
    }
  }
  if (hp <= 0) return;
  mercenaryData_->HP(numtext::SaturatingAdd(hp, amount));
  const int32_t now = mercenaryData_->HP();
  if (HPBar* bar = hpBar_.Get()) bar->Hp(now);
  if (amount < 0) {
    UIManager* ui = Globals::MUIManager.Get();
    if (IFightView* view = ui ? ui->GetUI<IFightView>() : nullptr) {
      const int32_t ceiling = mercenaryData_->HPCeiling();
      view->ShowRedScreen(ceiling > 0 ? static_cast<float>(now) / static_cast<float>(ceiling) : 0.0f,
                          mercenaryData_->ID);
    }
  }
  if (mercenaryData_->HP() <= 0) Dead();
}

void Hero::Dead() {
  if (dead_) return;
  dead_ = true;
  eng::Weak<Hero> self(this);
  const MercenaryEffectConfig::MercenaryEffectObject* look = mercenaryData_->mercenaryEffect;
  PlaySound(DeathSound(look ? look->Shape : 0));
  // The effect stays where it is in the scene; the battle's 1020 update then removes it.
  if (eng::Object* fx = hero1020Effect_.Get()) fx->SetParent(nullptr, true);
  for (const auto& held : buffEffects_) {
    eng::Object* obj = held->obj.Get();
    if (!obj || !Under(obj, GetObject())) continue;  // already back in its pool
    obj->SetParent(nullptr, true);
    obj->SetActive(false);
  }
  buffEffects_.clear();
  // Skills that act on every fighting hero find them by this tag.
  GetObject()->SetTag("Untagged");
  heroDead();
  if (!self) return;
  if (eng::Object* shadow = GetObject()->Find(shadowName)) shadow->SetActive(false);
  // Hit effects still showing go back after what is left of their second,
  // now that the hero's own routines stop.
  HandOffHitEffects(false);
  StopAllRoutines();
  if (GetObject()->ActiveInHierarchy()) StartRoutine(DestroyBody(AS_Die.length + 0.1f));
}

eng::Routine Hero::DestroyBody(float time) {
  AnimationQueue.clear();
  if (eng::Animation* a = anim_.Get()) a->Stop();
  co_await eng::NextFrame{};
  if (eng::Animation* a = anim_.Get()) a->Play(AS_Die.name);
  co_await eng::WaitSeconds{time};
  UIManager* ui = Globals::MUIManager.Get();
  for (eng::Renderer* r : GetObject()->GetComponentsInChildren<eng::Renderer>(true)) {
    const char* property = r->material().HasProperty("_Color") ? "_Color" : "_TintColor";
    if (!r->material().HasProperty(property)) continue;  // nothing to fade
    eng::TweenPtr fade = eng::Tweens::FadeAlpha(r, 0, kBodyFadeSeconds, property);
    if (ui) ui->AddTweener(fade);
  }
  co_await eng::WaitSeconds{kBodyGoneSeconds};
  eng::Object* body = GetObject();
  body->SetActive(false);
  eng::Destroy(body);
}

void Hero::PlayBeHit() {
  // The body keeps its death clip, and a skill is never cut short.
  if (dead_) return;
  if (!current.name.empty() && (current == AS_SkillA || current == AS_SkillB || current == AS_SkillC)) return;
  AnimationQueue.clear();
  if (eng::Animation* a = anim_.Get()) a->Stop();
  AnimationQueue.push_back(AS_BeHit);
}

void Hero::PlayDie() {
  AnimationQueue.clear();
  StopAllRoutines();
  if (eng::Animation* a = anim_.Get()) {
    a->Stop();
    a->Play(AS_Die.name);
  }
}

eng::Vec3 Hero::GetBloodPoint() const { return bloodPoints[static_cast<size_t>(eng::Random::Range(0, 3))]; }

void Hero::PlayDamageEffect(const std::string& name) {
  if (name.empty()) return;
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!rm) return;
  auto effect = rm->PoolCreateObject(name, GetBloodPoint());
  if (!effect || !effect->obj) return;  // the resource manager has logged the missing template
  if (!GetObject()->ActiveInHierarchy()) {  // a hidden body runs no routine
    rm->PoolDeleteObject(effect, static_cast<float>(kHitEffectSeconds));
    return;
  }
  hitEffects_.push_back({effect, eng::Time::Now() + kHitEffectSeconds});
  StartRoutine(ReturnDamageEffect(effect));
}

eng::Routine Hero::ReturnDamageEffect(std::shared_ptr<MPoolObject> effect) {
  co_await eng::WaitSeconds{kHitEffectSeconds};
  std::erase_if(hitEffects_, [&](const HitEffect& h) { return h.effect == effect; });
  eng::Object* obj = effect->obj.Get();
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (rm && obj && obj->ActiveInHierarchy()) rm->PoolDeleteObject(effect, 0);
}

void Hero::HandOffHitEffects(bool now) {
  ResourceManager* rm = Globals::MResourceManager.Get();
  const double t = eng::Time::Now();
  for (const HitEffect& h : hitEffects_) {
    eng::Object* obj = h.effect->obj.Get();
    if (rm && obj && obj->ActiveInHierarchy())
      rm->PoolDeleteObject(h.effect, now ? 0.0f : static_cast<float>(std::max(0.0, h.due - t)));
  }
  hitEffects_.clear();
}

void Hero::OnDestroy() {
  HandOffHitEffects(true);
  // Detached at death, the effect is still the hero's to remove.
  if (eng::Object* fx = hero1020Effect_.Get(); fx && !Under(fx, GetObject())) eng::Destroy(fx);
}

void Hero::ShowPooled(const std::string& name, float time) {
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!rm || name.empty()) return;
  auto effect = rm->PoolCreateObjectLocal(name, effectPoint_ ? effectPoint_.Get() : GetObject(), eng::Vec3{}, eng::Vec3{});
  if (!effect || !effect->obj) return;
  // Entries whose effect went back to its pool are no longer the hero's.
  std::erase_if(buffEffects_, [this](const std::shared_ptr<MPoolObject>& e) {
    eng::Object* obj = e->obj.Get();
    return !obj || !Under(obj, GetObject());
  });
  buffEffects_.push_back(effect);
  rm->PoolDeleteObject(effect, time);
}

void Hero::AddBuffEffect(const std::string& name, float time) {
  PlaySound("SoundBuff");
  ShowPooled(name, time);
}

void Hero::RemoveBuffEffect(const std::string& name) {
  for (const auto& held : buffEffects_) {
    eng::Object* obj = held->obj.Get();
    if (obj && held->path == name && Under(obj, GetObject())) obj->SetActive(false);
  }
}

void Hero::ShowSkillEffect(const std::string& name) { ShowPooled(name, kSkillEffectSeconds); }

void Hero::ShowSkillEffect(float skillTime) {
  if (!mercenaryData_) return;
  const std::string effect = mercenaryData_->UniqueSkillEffect();
  if (!effect.empty()) ShowPooled(effect, skillTime);
}

void Hero::ShowHero1020Effect(bool show) {
  if (!show) {
    if (eng::Object* obj = hero1020Effect_.Get()) eng::Destroy(obj);
    hero1020Effect_ = nullptr;
    return;
  }
  if (hero1020Effect_) return;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const auto* config = tables ? tables->GetConfig<MercenaryEffectConfig>() : nullptr;
  const auto* row = config ? config->GetConfigElementByID(1020) : nullptr;
  if (!row || !row->UniqueSkillEffectExtra || row->UniqueSkillEffectExtra->empty()) {
    eng::Log::Error("Hero: mercenary effect 1020 has no extra effect");
    return;
  }
  const std::string_view extra = row->UniqueSkillEffectExtra->view();
  const std::string name(extra.substr(0, extra.find('|')));
  if (ResourceManager* rm = Globals::MResourceManager.Get())
    hero1020Effect_ = rm->CreatObjectAtLocal(name, GetObject(), eng::Vec3{}, eng::Vec3{});
}

eng::Vec3 Hero::GetFirePos(bool second) const {
  const eng::Object* weapon = second ? weaponObj2_.Get() : weaponObj_.Get();
  if (weapon && weapon->ChildCount() > 0) return weapon->Child(0)->transform().Position();
  std::string point;
  if (mercenaryData_ && mercenaryData_->weapon) point = mercenaryData_->weapon->FireEffectPoint();
  if (eng::Object* p = FindByName(GetObject(), point)) {
    eng::Vec3 pos = p->transform().Position();
    if (second) pos.x -= 0.1f;  // the second gun sits beside the first
    return pos;
  }
  return transform().Position();
}

eng::Vec3 Hero::GetSkillFirePos() const {
  if (heroFightData_ && heroFightData_->Hero == kHero1014) {
    if (eng::Object* tube = FindByName(GetObject(), "youtong")) return tube->transform().Position();
  }
  return GetFirePos(false);
}

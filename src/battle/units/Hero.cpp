/*
 * Gives a fighting hero its animation clips, its health and the effects shown on it. Awake gathers
 * the clips and adds the health bar and damage numbers, so it has to run before InitData, which
 * ties the hero to the player's own mercenary record. A zombie's hit then passes through the
 * health change, which writes to that record and, at zero, leads to death. Timed buff and skill
 * effects share one pooled list, which is also used to hide them early when a buff is removed or
 * the hero dies.
 */
#include "battle/units/Hero.h"

#include "battle/BattleManager.h"
#include "battle/HeroFightData.h"
#include "battle/units/HPBar.h"
#include "battle/units/Number3D.h"
#include "config/DataTableManager.h"
#include "config/MercenaryEffectConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/PlayerData.h"

MF_COMPONENT(Hero);

namespace {

constexpr uint8_t kLastHitBranch = 35;  // the tutorial that stops the hero's death
constexpr float kSkillEffectSeconds = 7;

// Searches depth first and returns the first match; root itself is not compared.
eng::Object* FindByName(eng::Object* root, std::string_view name) {
  if (!root || name.empty()) return nullptr;
  for (eng::Object* child : root->Children()) {
    if (child->Name() == name) return child;
    if (eng::Object* deeper = FindByName(child, name)) return deeper;
  }
  return nullptr;
}

// Tells whether an effect still hangs on the hero. A pooled object may have been returned and
// reused elsewhere, and then the hero must leave it alone.
bool Under(const eng::Object* obj, const eng::Object* root) {
  for (const eng::Object* o = obj; o; o = o->Parent())
    if (o == root) return true;
  return false;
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
  // Models without the first attack set use the second one, so their normal and melee attacks play
  // the same clips.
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
  // Reload and skill clips are optional; their fields keep their defaults on models that lack
  // them.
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

  gen_ = GetObject()->Find("z_gen");
  effectPoint_ = GetObject()->Find("UniqueSkill");
  // Children of an inactive object aren't shown, so effects hung here would stay invisible.
  if (eng::Object* point = effectPoint_.Get()) point->SetActive(true);
}

void Hero::InitData(int32_t id) {
  auto& mercenaries = PlayerData::Instance()->MercenaryDic;
  auto it = mercenaries.find(id);
  if (it == mercenaries.end()) {
    eng::Log::Error("Hero: the player has no mercenary " + std::to_string(id));
    return;
  }
  // Points into the player's dictionary, so health changes are made on the record itself; the
  // entry must not be removed while the hero uses it.
  mercenaryData_ = &it->second;
  heroFightData_ = std::make_shared<HeroFightData>(it->second);
  // (hero actor: steps 2-7 of InitData here)
  PlayStartIdle();
  StartLoops();
  if (HPBar* bar = hpBar_.Get()) {
    bar->HpCeiling(mercenaryData_->HPCeiling());
    bar->Hp(mercenaryData_->HP());
  }
  // (hero actor: the shadow routine starts here)
}

void Hero::AddOneAnimation(const std::string& name, float length) { AnimationQueue.push_back({name, length}); }

void Hero::PlayStartIdle() {
  HideHero1011Arrow();
  AnimationQueue.push_back(AS_Idle);
}

void Hero::HideHero1011Arrow() {}  // (hero actor: scaffolding)

void Hero::AttackByZombie(int32_t value, bool isHeavy, const std::string& beHitEffect) {
  // ChangeHp reads the record without a check, so a hero whose InitData failed has to be stopped
  // here.
  if (!mercenaryData_) return;
  ChangeHp(-value);
  PlayDamageEffect(beHitEffect);
  if (Number3D* numbers = damageNumber_.Get()) numbers->Creat3DLabel(-value, isHeavy ? 2 : 1, true);
}

void Hero::ChangeHp(int32_t amount) {
  const int32_t hp = mercenaryData_->HP();
  // A blow equal to the remaining health counts as deadly: 30 damage at 30 health. While the
  // tutorial branch is recorded but unfinished, such a blow pauses the battle and leaves the
  // health untouched.
  if (-amount >= hp) {
    const auto& branches = PlayerData::Instance()->Guidance.BranchRecord;
    if (auto b = branches.find(kLastHitBranch); b != branches.end() && !b->second) {
      BattleManager::Instance()->PauseBattle(true);
      return;
    }
  }
  // A dead hero can be neither healed nor killed again, so Dead isn't repeated by later hits.
  if (hp <= 0) return;
  mercenaryData_->HP(hp + amount);
  if (HPBar* bar = hpBar_.Get()) bar->Hp(mercenaryData_->HP());
  if (mercenaryData_->HP() <= 0) Dead();
}

void Hero::Dead() {
  dead_ = true;
  // Skills that act on every fighting hero find them by this tag.
  GetObject()->SetTag("Untagged");
  for (const auto& held : buffEffects_)
    if (eng::Object* obj = held->obj.Get(); obj && Under(obj, GetObject())) obj->SetActive(false);
  heroDead();
}

void Hero::PlayDamageEffect(const std::string& name) {
  if (name.empty()) return;
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!rm) return;
  auto effect = rm->PoolCreateObject(name, transform().Position());
  if (effect) rm->PoolDeleteObject(effect, 1);
}


void Hero::ShowPooled(const std::string& name, float time) {
  ResourceManager* rm = Globals::MResourceManager.Get();
  if (!rm || name.empty()) return;
  // Models without the UniqueSkill point carry the effect on the hero's root.
  auto effect = rm->PoolCreateObjectLocal(name, effectPoint_ ? effectPoint_.Get() : GetObject(), eng::Vec3{}, eng::Vec3{});
  if (!effect || !effect->obj) return;
  // Entries whose effect went back to its pool are no longer the hero's.
  std::erase_if(buffEffects_, [this](const std::shared_ptr<MPoolObject>& e) {
    eng::Object* obj = e->obj.Get();
    return !obj || !Under(obj, GetObject());
  });
  buffEffects_.push_back(effect);
  // The pool takes the effect back after this time even if it was hidden earlier.
  rm->PoolDeleteObject(effect, time);
}

void Hero::AddBuffEffect(const std::string& name, float time) {
  if (SoundManager* sound = Globals::MSoundManager.Get()) sound->PlaySound("SoundBuff");
  ShowPooled(name, time);
}

void Hero::RemoveBuffEffect(const std::string& name) {
  for (const auto& held : buffEffects_) {
    eng::Object* obj = held->obj.Get();
    // Only hides the effect, and does so for each one of that name; its entry stays until a later
    // ShowPooled finds it gone from the hero.
    if (obj && held->path == name && Under(obj, GetObject())) obj->SetActive(false);
  }
}

void Hero::ShowSkillEffect(const std::string& name) { ShowPooled(name, kSkillEffectSeconds); }

void Hero::ShowSkillEffect(float skillTime) {
  if (mercenaryData_) ShowPooled(mercenaryData_->UniqueSkillEffect(), skillTime);
}

void Hero::ShowHero1020Effect(bool show) {
  if (!show) {
    if (eng::Object* obj = hero1020Effect_.Get()) eng::Destroy(obj);
    hero1020Effect_ = nullptr;
    return;
  }
  // Showing it twice keeps the first effect instead of stacking a second.
  if (hero1020Effect_) return;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const auto* config = tables ? tables->GetConfig<MercenaryEffectConfig>() : nullptr;
  const auto* row = config ? config->GetConfigElementByID(1020) : nullptr;
  if (!row || !row->UniqueSkillEffectExtra || row->UniqueSkillEffectExtra->empty()) {
    eng::Log::Error("Hero: mercenary effect 1020 has no extra effect");
    return;
  }
  const std::string_view extra = row->UniqueSkillEffectExtra->view();
  // Takes the part before the first bar: "a|b" gives "a", and text without a bar is used whole.
  const std::string name(extra.substr(0, extra.find('|')));
  if (ResourceManager* rm = Globals::MResourceManager.Get())
    hero1020Effect_ = rm->CreatObjectAtLocal(name, GetObject(), eng::Vec3{}, eng::Vec3{});
}

// Prefers the first child of the held weapon model, then the point named by the weapon's data,
// then the hero's own position.
eng::Vec3 Hero::GetFirePos(bool second) const {
  eng::Object* holder = GetObject()->Find(second ? "wu_qi1" : "wu_qi");
  eng::Object* weapon = holder ? holder->Child(0) : nullptr;
  if (weapon && weapon->ChildCount() > 0) return weapon->Child(0)->transform().Position();
  std::string point;
  if (mercenaryData_ && mercenaryData_->weapon) point = mercenaryData_->weapon->FireEffectPoint();
  if (eng::Object* p = FindByName(GetObject(), point)) {
    eng::Vec3 pos = p->transform().Position();
    // The named point is the same for both hands, so the second shot is shifted slightly to keep
    // the two apart.
    if (second) pos.x -= 0.1f;
    return pos;
  }
  return transform().Position();
}

eng::Vec3 Hero::GetSkillFirePos() const {
  // This hero fires its skill from a node of its own; if the model lacks it, the normal fire
  // position is used.
  if (heroFightData_ && heroFightData_->Hero == 1014) {
    if (eng::Object* tube = FindByName(GetObject(), "youtong")) return tube->transform().Position();
  }
  return GetFirePos(false);
}

#pragma once
// A hero on the battlefield: the actor of one mercenary in a formation slot.
// This holds what the battle controller, the lanes and the zombies use of it
// now; its animation, decision, firing and skill loops come with the hero's
// own work and reach the battle only through the events below.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/IHeroPosInfo.h"
#include "platform/object.h"
#include "platform/ui/event.h"

class HeroFightData;
class HPBar;
class MercenaryData;
class MPoolObject;
class Number3D;

class Hero : public eng::Component, public IHeroPosInfo {
 public:
  static constexpr const char* ClassName = "Hero";
  // What a hero does next, as the lanes answer it.
  enum class EState : int32_t { Idle = 0, Attack = 1, Melee = 2 };

  Hero();
  ~Hero() override;

  // --- Events the battle wires -------------------------------------------
  eng::ui::Event<> heroDead;           // once, when its hit points run out
  eng::ui::Event<> Hero1008Show;       // each time hero 1008's drop skill triggers
  eng::ui::Event<Hero*, bool> heroFire;               // one shot (true) or melee blow (false)
  eng::ui::Event<Hero*, int32_t, float> heroSkill;    // hero id, duration in seconds
  std::function<EState(Hero*)> findMonster;           // asked before each action

  // --- State the battle sets ---------------------------------------------
  bool pause = false;
  int32_t Hero1008SKillNum = 0;   // the stage's allowance of hero-1008 drop lists
  int32_t _hero1008SKillNum = 0;  // triggers already used in this battle
  int32_t pos() const override { return pos_; }
  void pos(int32_t slot) { pos_ = slot; }

  // The mercenary record in the player model (map nodes are stable) and the
  // hero's battle copy of its stats; both none before InitData.
  MercenaryData* mercenaryData() const { return mercenaryData_; }
  HeroFightData* heroFightData() const override { return heroFightData_.get(); }
  const std::shared_ptr<HeroFightData>& FightData() const { return heroFightData_; }

  // Binds the actor to mercenary `id` of the player model and builds its
  // fight data; logged and left unbound when the player has no such mercenary.
  void InitData(int32_t id);

  // A zombie blow: hit points -= value; at 0 the hero dies (heroDead once).
  void AttackByZombie(int32_t value, bool isHeavy, const std::string& beHitEffect);
  bool IsDead() const { return dead_; }

  // The hero's bar and floating numbers, added when it wakes.
  HPBar* hpBar() const { return hpBar_.Get(); }
  Number3D* damageNumber() const { return damageNumber_.Get(); }
  void Awake() override;

  // --- Effects shown at the hero ------------------------------------------
  void AddBuffEffect(const std::string& name, float time);
  void RemoveBuffEffect(const std::string& name);
  void ShowHero1020Effect(bool show);
  void ShowSkillEffect(const std::string& name);
  using IHeroPosInfo::ShowSkillEffect;

  eng::Vec3 GetFirePos(bool second) const override;
  eng::Vec3 GetSkillFirePos() const override;

 private:
  // Hit points += amount, with the tutorial's stop before the last hit.
  void ChangeHp(int32_t amount);
  void Dead();
  void PlayDamageEffect(const std::string& name);
  eng::Object* EffectPoint() const;
  void ShowPooled(const std::string& name, float time);

  int32_t pos_ = 0;
  bool dead_ = false;
  MercenaryData* mercenaryData_ = nullptr;
  std::shared_ptr<HeroFightData> heroFightData_;
  eng::Weak<HPBar> hpBar_;
  eng::Weak<Number3D> damageNumber_;
  std::vector<std::shared_ptr<MPoolObject>> buffEffects_;
  eng::Weak<eng::Object> hero1020Effect_;
};

#pragma once
// A hero on the battlefield: the actor of one mercenary in a formation slot.
//
// The actor (Hero.cpp) holds the clip set, hit points, hits, dodge, death,
// the body fade, effects and fire points. The combat loop (HeroLoop.cpp)
// plays the clip queue, decides between skill, melee, shot, reload and idle,
// fires after each clip's delay and rolls once per fighting second for a
// skill. The mood check (HeroMood.cpp) runs after each queued shot and each
// zombie hit. The hero never resolves a hit: it raises heroFire / heroSkill
// and the lanes resolve them.
//
// Timing: both loops resume on physics steps, the shadow every frame, the
// firing, skill and body routines after waits in scaled seconds; at time
// scale 0 everything but the shadow stands still. Chance comes only from
// eng::Random.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/IHeroPosInfo.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/event.h"

namespace eng {
class Animation;
}
class HeroFightData;
class HPBar;
class MercenaryData;
class MPoolObject;
class Number3D;

// One clip of the hero model; empty (no name, length 0) when the model lacks it.
struct AnimationStruct {
  std::string name;
  float length = 0;
  bool operator==(const AnimationStruct&) const = default;
};

class Hero : public eng::Component, public IHeroPosInfo {
 public:
  static constexpr const char* ClassName = "Hero";
  // The lanes' answer to "what now?".
  enum class EState : int32_t { Idle = 0, Attack = 1, Melee = 2 };

  Hero();
  ~Hero() override;

  // --- Events the battle wires before InitData ----------------------------
  eng::ui::Event<> heroDead;                         // once, when its hit points run out
  eng::ui::Event<> Hero1008Show;                     // each trigger of hero 1008's skill
  eng::ui::Event<Hero*, bool> heroFire;              // a shot (true) or a melee strike (false)
  eng::ui::Event<Hero*, int32_t, float> heroSkill;   // hero id, time in seconds
  std::function<EState(Hero*)> findMonster;          // asked before each action; Idle when unset

  // --- State the battle sets ---------------------------------------------
  bool pause = false;               // the battle's pause switch; the skill loop waits on it
  int32_t Hero1008SkillNum = 0;     // the stage's allowance of hero-1008 triggers
  int32_t _hero1008SkillNum = 0;    // triggers counted so far in this battle
  int32_t pos() const override { return pos_; }
  void pos(int32_t slot) { pos_ = slot; }

  // The mercenary record in the player model (map nodes are stable) and the
  // hero's battle copy of its stats; both none before InitData.
  MercenaryData* mercenaryData() const { return mercenaryData_; }
  HeroFightData* heroFightData() const override { return heroFightData_.get(); }
  const std::shared_ptr<HeroFightData>& FightData() const { return heroFightData_; }

  // --- Clip set (filled at wake) and queue ----------------------------------
  AnimationStruct AS_AttackA, AS_AttackB, AS_AttackC;
  AnimationStruct AS_MeleeA, AS_MeleeB, AS_MeleeC;
  AnimationStruct AS_Reload1A, AS_Reload1B, AS_Reload1C;
  AnimationStruct AS_Reload2A, AS_Reload2B, AS_Reload2C;
  AnimationStruct AS_SkillA, AS_SkillB, AS_SkillC;
  AnimationStruct AS_Idle, AS_BeHit, AS_Die;
  std::deque<AnimationStruct> AnimationQueue;
  AnimationStruct current;  // the clip taken last from the queue

  // --- Fight state ---------------------------------------------------------
  bool LoopSkill = false;   // waiting out the gap before a ranged shot
  int32_t skillNum = 0;     // skill plays waiting to start
  int32_t clip = 0;         // rounds in the magazine; may fall below 0 without reloads
  float uniqueRate = 0;     // chance of one skill roll (field 0 of UniqueSkillPara)
  EState currentState = EState::Idle;
  int32_t positiveMood = 0, negaitiveMood = 0;
  float positiveMoodRate = 0, negaitiveMoodRate = 0;
  float negaitiveMoodRateMutp = 1;  // tuning parameter 2001
  std::string shadowName = "shadow";
  std::array<eng::Vec3, 3> bloodPoints{};  // world positions, taken at wake

  // Nodes found at wake / InitData; null when the model lacks them.
  eng::Animation* anim() const { return anim_.Get(); }
  eng::Object* effectPoint() const { return effectPoint_.Get(); }
  eng::Object* weaponObj() const { return weaponObj_.Get(); }
  eng::Object* weaponObj2() const { return weaponObj2_.Get(); }
  eng::Object* hero1020Effect() const { return hero1020Effect_.Get(); }
  HPBar* hpBar() const { return hpBar_.Get(); }
  Number3D* damageNumber() const { return damageNumber_.Get(); }
  bool IsDead() const { return dead_; }

  // --- The actor (Hero.cpp) -------------------------------------------------
  void Awake() override;
  // Binds the actor to mercenary `id` and starts it; logged and left unbound
  // when the player has no such mercenary.
  void InitData(int32_t id);
  // Hit points += amount, with the tutorial's stop before the last hit and death at 0.
  void ChangeHp(int32_t amount);
  void AttackByZombie(int32_t value, bool isHeavy, const std::string& beHitEffect);
  void AddOneAnimation(const std::string& name, float length);
  void PlayStartIdle();
  void PlayBeHit();
  void PlayDie();
  void PlayDamageEffect(const std::string& name);
  eng::Vec3 GetBloodPoint() const;
  void ShowSkillEffect(const std::string& name);  // 7 s under "UniqueSkill"
  void ShowSkillEffect(float skillTime);          // the mercenary's own skill effect
  using IHeroPosInfo::ShowSkillEffect;
  void AddBuffEffect(const std::string& name, float time);
  void RemoveBuffEffect(const std::string& name);
  void ShowHero1020Effect(bool show);
  void HideHero1011Arrow();
  eng::Vec3 GetFirePos(bool second) const override;
  eng::Vec3 GetSkillFirePos() const override;

  // --- Moods (HeroMood.cpp) ---------------------------------------------------
  void CheckMood(bool beAttack);
  void CreatEmotion(int32_t id);

  // --- The combat loop (HeroLoop.cpp) ------------------------------------------
  void GetTargetEnemy();
  void FindMonster();
  void PlayAttack();
  void PlayMelee();
  void PlayRelaod();
  void PlayIdle();
  void PlaySkill();
  void Fire(bool normalAttack);  // starts the firing routine
  bool RandUniqueSkill() const;
  void Hero1009Skill();

 private:
  // Hero.cpp
  void Dead();
  eng::Routine ShadowRoutine();
  eng::Routine DestroyBody(float time);
  eng::Routine ReturnDamageEffect(std::shared_ptr<MPoolObject> effect);
  void ShowPooled(const std::string& name, float time);
  // HeroLoop.cpp: started by InitData (the skill loop not for hero 1020).
  void StartLoops();
  eng::Routine AnimationLoop();
  eng::Routine SkillLoop();
  eng::Routine StartFire(bool normalAttack);
  eng::Routine Skill(float watieTime, float skillWaiteTime);
  eng::Routine SkillEffect(float delay);
  // HeroMood.cpp: gains mood `m` with `sound` (steps 1-5 of a gained mood);
  // false, with nothing changed, when the mood's row is unusable.
  bool GainMood(int32_t m, const char* sound);

  int32_t pos_ = 0;
  bool dead_ = false;
  MercenaryData* mercenaryData_ = nullptr;
  std::shared_ptr<HeroFightData> heroFightData_;
  eng::Weak<eng::Animation> anim_;
  eng::Weak<HPBar> hpBar_;
  eng::Weak<Number3D> damageNumber_;
  eng::Weak<eng::Object> effectPoint_, gen_, weaponObj_, weaponObj2_, hero1020Effect_;
  std::vector<std::shared_ptr<MPoolObject>> buffEffects_;
 public:
  // Hero 1011's loaded-arrow node: "Z_Arrow_03/Arrow" with exactly two used
  // weapons, else "Z_Arrow_01_02/Arrow"; null (logged once) when the model
  // lacks it or the hero is not 1011.
  eng::Object* Hero1011Arrow();

 private:
  struct HitEffect {  // a hit effect waiting for its give-back
    std::shared_ptr<MPoolObject> effect;
    double due = 0;  // scaled time
  };
  void OnDestroy() override;
  // Hands the waiting hit effects to the pools: after what is left of their
  // delay, or at once when `now` is set.
  void HandOffHitEffects(bool now);
  eng::Weak<eng::Object> shadow_;
  std::vector<HitEffect> hitEffects_;
  bool arrowMissingLogged_ = false;
  int32_t HeroId() const;
  bool ClipPlaying() const;  // a hero without a clip player never plays
  void PlayClip(const std::string& name);
  void StopClip();
  EState AskTarget();  // findMonster(this), Idle when unset
  void ShowMuzzle(bool turned);
  void ShowTriggerEffect();
  int32_t skillRepeats_ = 0;  // field 1 of UniqueSkillPara: heroes 1003, 1005, 1009, 1016
  int32_t burstShots_ = 0;    // field 2 / 2: hero 1023's skill shots per trigger
  int32_t reloadSteps_ = 0;   // loading steps of one reload; 0: the weapon never reloads
};

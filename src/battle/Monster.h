#pragma once
// A zombie of the battle: it walks its lane toward the heroes, waits behind
// the zombie ahead, attacks the hero it reaches, takes hits in timed parts,
// heals, dies with one of three clips, fades and goes back to its pool.
//
// Its movement routines (walk, daze, attack, hit reaction) step once per
// physics step and only one of them runs at a time: each starts the next and
// ends itself, and the latest handle of each kind is kept so a hit can stop
// it. Every routine is the zombie's own and stops at its death.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleEnums.h"
#include "battle/MonsterData.h"
#include "state/NormalStageData.h"
#include "platform/object.h"

namespace eng {
class Animation;
}
class MPoolObject;
class MonsterManager;
class Hero;
class HPBar;
class Number3D;

class Monster : public eng::Component {
 public:
  static constexpr const char* ClassName = "Monster";

  struct AnimationStruct {
    std::string name;
    float length = 0;  // seconds, read from the clip when the zombie wakes
    int index = -1;    // the clip's place in the player, taken at the wake: checks every step compare it
  };
  enum class EBeHitType : int32_t { Default = 0, BeBroke = 1, Dizzy = 2, Lighting = 3 };
  // Effect paths; the skills overwrite the first two with the working hero's.
  struct Effect {
    static inline std::string Hero1025Effect = "Effects/T_vorlash_guai";
    static inline std::string Hero1017Effect = "Effects/T_pendrik_xuanyun";
    static inline std::string ShdowEffect = "Effects/jiangshi_yinYing";
    static inline std::string RageEffect = "Effects/T_jiangshi_kuangbao02";
  };
  using ZombieDead = std::function<void(Monster*)>;
  using FrowardZombie = std::function<float(Monster*)>;
  using MonsterAttack = std::function<void(Monster*)>;

  void Awake() override;

  // Prepares a (possibly reused) zombie for its spawn.
  void InitZombie(int32_t id, bool upSide, ZombieDead Edead, FrowardZombie fZombieX, float fcP,
                  std::shared_ptr<MPoolObject> res);

  // The one entry for damage: `flag` 0 a hero, 1 none (air strike), 2 the
  // helicopter. With `attackTimes` the value lands in parts, each after its
  // delay from the previous one.
  void MonsterBeHit(Hero* hero, EAttackType attackType, int32_t value, const std::string& effect, eng::Vec3 hitPos,
                    const std::vector<float>* attackTimes, EBeHitType beHitType, int32_t flag);

  eng::Vec3 GetBloodPointWithTpye(EAttackType type, bool heroUpside);
  eng::Vec3 GetBloodPoint(int32_t point) const;
  // The hero in reach, or none.
  Hero* GetEnemy() const;
  bool FindHero() const { return GetEnemy() != nullptr; }
  bool CloseToForwardZombie();
  bool CanReWalk();
  // True while the zombie ahead is found through the lanes, who then wake a
  // sleeping daze at every change of it.
  bool AheadFromLanes() const;

  void Rage(float speedMtp);
  void RageEFT(bool yes);
  void ShowGoodEffect();

  void Dead(const AnimationStruct& ani);
  void DesHp(int32_t hp, Hero* hero);
  void AddEffect(const std::string& path, eng::Object* parent);
  void RemoveEffect(const std::string& path, float time);
  void PlayDamageEffect(const std::string& name, eng::Vec3 targetPos);
  void PlayAnimtion(const AnimationStruct& clip, float fadeTime);
  bool isPlayAni(const std::string& name) const;
  bool isPlayAni(const AnimationStruct& clip) const;

  // Skill marks the lanes put on zombies.
  void Hero1010Tag(float parm, const std::string& effect);
  void Hero1008Tag(const std::string& effect);

  bool pause() const { return pause_; }
  void pause(bool v);
  // Ends the sleep of a daze that waits on the lanes (see Daze): they call
  // it when the zombie ahead moves, leaves or dies, or the lanes go.
  void WakeDaze() {
    if (!asleep_) return;
    asleep_ = false;
    WakeRoutine(routinAniDaze);
  }

  // Place in its lane's list, kept by the lanes; checked before it is trusted.
  size_t laneIndex = 0;
  int32_t Path() const { return path_; }
  void Path(int32_t lane) {
    path_ = lane;
    WakeDaze();
  }
  const NormalStageData::MonsterItem& monster() const { return monster_; }
  void monster(NormalStageData::MonsterItem item) { monster_ = std::move(item); }
  int32_t exp() const { return exp_; }

  // --- Members the lanes, the blows and the skills read ------------------
  // First those every physics step of a waiting or walking zombie reads, so
  // that step touches few lines of this large object.
 private:
  bool pause_ = false;
  bool asleep_ = false;  // the daze sleeps until the lanes wake it
  int32_t path_ = 0;

 public:
  bool isUpSide = false;
  bool beHit = false;
  float fX = 0;
  float intervalDis = 1.2f;
  float intervalDisTolerance = 0.5f;
  eng::Animation* anim = nullptr;  // a polled clip wait reads it beside the pause flag
  FrowardZombie FrowardZombieXpos;
  // The lanes that spawned it. Their delegate asks them through the zombie
  // and so captures nothing: a step's call fetches no stored closure.
  eng::Weak<MonsterManager> spawnedBy;
  int32_t HP = 0;
  eng::Vec3 zombieSpeed{};
  std::shared_ptr<MonsterData> monsterData;  // none once the body fades
  float ZombieSoundStart = 0;                // P2401
  float ZombieSoundWaite = 0;                // P2402
  float aniPauseTime = 0;
  ZombieDead EDead;
  MonsterAttack monsterAttack;
  float speed = 0;
  AnimationStruct AS_AttackA{"Attack_a"}, AS_AttackB1{"Attack_b1"}, AS_AttackB2{"Attack_b2"}, AS_AttackC{"Attack_c"},
      AS_Walk{"Walk"}, AS_Idle1{"Idle_001"}, AS_Idle2{"Idle_002"}, AS_BeHit{"Hit"}, AS_Die1{"Die_001"},
      AS_Die2{"Die_002"}, AS_Die3{"Die_003"};
  eng::Object* gen = nullptr;  // child "z_gen"
  HPBar* UI3D = nullptr;
  Number3D* mumber3d = nullptr;
  float ZombieParm = 1;
  std::shared_ptr<MPoolObject> res;
  int32_t maxHp = 0;
  AnimationStruct currentAnimation;
  eng::RoutineHandle routinAniWalk, routinAniDaze, routinAniAttack;
  eng::Object* EFT_Rage = nullptr;
  std::map<std::string, std::shared_ptr<MPoolObject>> effectObjs;

  // --- Status effects the skills leave (cleared at each spawn) -------------
  struct Hero1025SkillData {
    int32_t times = 0;         // ticks
    float intervalTime = 0;    // seconds between ticks
    int32_t burnVal = 0;       // damage per tick
    float rate = 0;            // chance that the lightning jumps on
    float rateDecrease = 0;    // factor on rate at each jump
    float range = 0;           // jump distance
    eng::Weak<Hero> hero;      // credited with kills
  };
  bool isHero1012Buring = false;
  float Hero1012BuringTime = 0;
  bool isBuringByHero1014 = false;
  float Hero1014BuringTime = 0;
  float Hero1011BloodingTimes = 0;
  float hero1010Tag = 1;
  float beHero1017HitTime = 0;
  bool isLightning = false;
  int32_t lightningDamage = 0;  // the chain lightning's damage, set by a Lighting hit
  Hero1025SkillData hero1025Skill;
  bool BeHero1008Tag = false;

  void Hero1012Burn(float allTime, float intervalTime, int32_t burnVal, Hero* hero);
  void Hero1014Burn(float allTime, float intervalTime, int32_t burnVal, Hero* hero);
  void Hero1011Dmg(float times, float intervalTime, int32_t burnVal, Hero* hero);
  void BeHero1017Hit(float time, const std::string& effect);
  void StartHero1017();
  void SendLightning(int32_t times, float intervalTime, int32_t burnVal, float rate, float rateDecrease, float range,
                     Hero* hero);
  void SetHero1025Buff(int32_t times, float intervalTime, int32_t burnVal, float rate, float rateDecrease,
                       float range, Hero* hero);
  void ShowHero1025Buff();
  void ShowBurnEffect(bool show, const std::string& effect);
  void RestSkillPrams();
  // The effects' own routines; each steps once per physics step and stops
  // with the zombie's death.
  eng::Routine BurnRoutine(bool byHero1014, float allTime, float intervalTime, int32_t burnVal, eng::Weak<Hero> hero,
                           std::string path);
  eng::Routine BleedRoutine(float times, float intervalTime, int32_t burnVal, eng::Weak<Hero> hero);
  eng::Routine StunRoutine();
  eng::Routine LightningRoutine();
  bool isStunned = false;
  bool lightningRuns = false;

 private:
  eng::Routine StartDaze();
  eng::Routine Walk();
  eng::Routine Daze();
  double IdleSleep(double t, double T);
  double ClipSleep(const AnimationStruct& clip);
  eng::Routine Attack();
  eng::Routine BeBroke();
  eng::Routine Heal();
  void PlaceShadow();
  // The hero is held weakly: it may be destroyed while a part is pending.
  eng::Routine HitParts(eng::Weak<Hero> hero, EAttackType attackType, int32_t value, std::string effect,
                        eng::Vec3 hitPos, std::vector<float> attackTimes, bool timed, EBeHitType beHitType);
  eng::Routine DeadRoutine(AnimationStruct ani);
  void BeAttack(Hero* hero, EAttackType attackType, int32_t value, const std::string& effect, eng::Vec3 pos);
  void DazeEffect();
  void PlaySound(const std::string& name) const;

  eng::RoutineHandle routinBeBroke_;

  NormalStageData::MonsterItem monster_;
  int32_t exp_ = 0;
};

#pragma once
// The zombies of one fight: seven lanes in spawn order (a lane's first zombie
// is its front-most), spawning from the wave plan, deaths with their drops and
// drop caps, the tutorial bomber, and the target queries of hero fire, skills,
// helicopter and air strike. Lives on "FIGHTLOGIC" beside the battle controller.
//
// Lanes are keys 1..7, always present, visited in key order; every list
// query returns a new list in that order.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/DropCap.h"
#include "battle/Monster.h"
#include "battle/MonsterData.h"
#include "state/NormalStageData.h"
#include "battle/units/EmotionBuff.h"
#include "battle/units/Hero.h"
#include "core/OrderedMap.h"
#include "net/messages/FightType.h"
#include "platform/object.h"

class Monster;
class EmotionBuff;
class Gravity;
class IFightView;

class MonsterManager : public eng::Component {
 public:
  static constexpr const char* ClassName = "MonsterManager";
  enum class ERageState : int32_t { None = 0, PreRage = 1, Raging = 2 };

  void Awake() override;
  void OnDestroy() override;

  // --- Driven by the battle controller -----------------------------------
  void ClearZombieDic();
  // Spawns the zombie of one wave item; none (and its state byte 0) when its
  // zombie row is missing.
  Monster* CreatOneZombie(const NormalStageData::MonsterItem& item, float maxFC, bool trigerRage);
  bool IsFall();
  int32_t GetPosState() const;
  void Pause(bool pause);

  // --- Called by the zombies -------------------------------------------
  void WhenMonsterDead(Monster* zombie);
  float GetForwardZombie(Monster* zombie) const;
  // The x of the zombie ahead of `zombie` in the lanes that spawned it: the
  // delegate those lanes give their zombies. A zombie that has it may sleep
  // through its idle wait, as the lanes wake it whenever its answer changes:
  // when the one ahead walks, leaves the lane or dies, or the lanes go.
  static float AheadOf(Monster* zombie);
  // Called by a zombie after each step of its walk.
  void WakeBehind(const Monster* zombie) const;
  Monster* GetFrontZombie(Monster* zombie) const;
  void DeleteZombie(Monster* zombie);

  // --- Drops ------------------------------------------------------------
  int32_t ChekItem(int32_t id, int32_t count) { return dropCap.ChekItem(id, count); }
  bool HasMonster(float from) const;
  // A drop line flies as at most this many objects, which share its count:
  // twice the big-drop size, so a drop of up to 20 still flies one object a
  // unit and a big drop still looks big, while a line of 999,999 throws 20.
  static constexpr int32_t kMaxFlightsPerLine = 20;
  // Lands every drop of this fight still in flight, crediting it at once (the
  // settlement counts what the player holds when the battle ends).
  void LandDrops();

  // --- Target queries -----------------------------------------------------
  Monster* FindFirstZombie() const;
  static bool InAttackRange(float fromPos, float attackRange, const Monster* zombie);
  Monster* FirstMonsterInAttackRange(float fromPos, float attackRange) const;
  Monster* FirstMonsterInAttackRange(float fromPos, float attackRange, float minAttakLimit) const;
  std::vector<Monster*> FindAllMonster(float from, float range) const;
  std::vector<Monster*> FindFistInEachLine(float fromPos, float attackRange) const;
  std::vector<Monster*> FindFistLine(float fromPos, float attackRange) const;
  Monster* FindFirstTypeMonster(float from, float range, MonsterData::EShieldType shieldType) const;
  Monster* RandomOneMonster(float minX, eng::Vec3& targetZombiePos, float& zombieSpeed, float maxX) const;
  std::vector<Monster*> RandomOneMonster(float minX, float wth, eng::Vec3& targetZombiePos, float maxX) const;
  std::vector<Monster*> RandomOneMonster(float minX, float explotionRadius, eng::Vec3& targetZombiePos,
                                         float& zombieSpeed, float maxX) const;
  Monster* HelicopterGetMonster(float minX, float maxX) const;
  std::vector<Monster*> RandomOnePoint(float minX, float maxX, float explotionRadius, int32_t allCount, int32_t index,
                                       eng::Vec3& targetPos) const;
  std::vector<Monster*> GetMonsterByPoint(eng::Vec3 targetPos, float explotionRadius) const;
  std::vector<Monster*> Hero1017AOE(eng::Vec3 fromPos, float explotionRadius) const {
    return GetMonsterByPoint(fromPos, explotionRadius);
  }
  Monster* RandomOneFormZomibe(const Monster* centerMonster, float explotionRadius) const;
  // One burst-fire shot: a zombie, or (zombie none, *missPoint set) a miss
  // point, or neither.
  Monster* ChongFengQiang3(float fromPos, float attackRange, eng::Vec3* missPoint, bool* missed) const;
  void TagMonster(int32_t count, float parm, const Hero* hero);
  void TagDropMonster(const std::string& effect);
  Hero::EState FindMonster(Hero* hero);

  // --- Hit resolution and hero fire --------------------------------------
  // One shot (true) or melee blow (false) of `hero`, through its fire event.
  void HeroFire(Hero* hero, bool normalAttack);
  // Rolls one hit of `hero` on `monster` and applies it; the point where it
  // shows, or the origin when `monster` is none.
  eng::Vec3 AttackMethod(Hero* hero, Monster* monster, bool normalAttack, const std::vector<float>* times,
                         Monster::EBeHitType beHitType);
  // The ranged roll of a skill shot: the skill's first extra effect, no theory damage.
  eng::Vec3 AttackMethod2(Hero* hero, Monster* monster);
  // Hands an already decided hit to the zombie and keeps the hero's statistics.
  void HeroHitMonster(Monster* monster, Hero* hero, EAttackType attackTpye, int32_t dmg, const std::string& effect,
                      eng::Vec3 dmgPos, const std::vector<float>* times, Monster::EBeHitType beHitType);
  // One plain roll on each zombie of the list that still exists.
  void MosterBomb(const std::vector<Monster*>& tagets, Hero* hero);
  EAttackType attackTpye = EAttackType::Miss;  // outcome of the latest roll

  // --- Hero skills ---------------------------------------------------------
  // Counts the skill, then runs the skill of hero id `name`.
  void HeroSkill(Hero* hero, int32_t name, float time);
  // The skills of heroes 1001-1012; a skill whose query finds nobody shows
  // only its effects and sounds.
  void Hero1001Skill(Hero* hero);
  void Hero1002Skill(Hero* hero);
  void Hero1003Skill(Hero* hero);
  void Hero1004Skill(Hero* hero);
  void Hero1005Skill(Hero* hero);
  void Hero1006Skill(Hero* hero);
  void Hero1007Skill(Hero* hero);
  void Hero1008Skill(Hero* hero);
  void Hero1009Skill(Hero* hero, float time);
  void Hero1010Skill(Hero* hero);
  void Hero1011Skill(Hero* hero);
  void Hero1012Skill(Hero* hero);
  // Heroes 1013-1025; 1020 has no active skill.
  void Hero1013Skill(Hero* hero);
  void Hero1014Skill(Hero* hero);
  void Hero1015Skill(Hero* hero);
  void Hero1016Skill(Hero* hero, float time);
  void Hero1017Skill(Hero* hero);
  void Hero1018Skill(Hero* hero);
  void Hero1019Skill(Hero* hero);
  void Hero1021Skill(Hero* hero);
  void Hero1022Skill(Hero* hero, float time);
  void Hero1023Skill(Hero* hero);
  void Hero1024Skill(Hero* hero);
  void Hero1025Skill(Hero* hero);
  // Hero 1019's three blows, `mitp` on its attack for the whole run.
  eng::Routine IHero1019Skill(eng::Weak<Hero> hero, std::vector<float> times, float mitp);
  // Hero 1022's shells, one after another with unpaused pauses between them.
  eng::Routine IHero1022Skill(eng::Weak<Hero> hero, float time);
  // Ticks every burning zone once per frame until none is left.
  eng::Routine CountHero1014Skill(eng::Weak<Hero> hero);
  // One burning zone of hero 1014 on the field.
  struct Hero1014Bomb {
    eng::Vec3 pos{};
    float startTime = 0;     // seconds since the scene loaded
    float keepTime = 0;      // seconds
    float radius = 0;
    float intervalTime = 0;  // seconds between burn ticks
    float allTime = 0;       // length of each burn, seconds
    float dmgmutp = 0;
    eng::Weak<Hero> hero;
    eng::Object* effect = nullptr;
  };
  std::vector<Hero1014Bomb> hero1014BombList;
  int32_t hero1023SkillCount = 0;  // uses left in hero 1023's run; 0 when none runs

  // --- Zombie blows, rage and the air strike -------------------------------
  void MonsterAttack(Monster* monster);
  void CheckRage(int32_t g);
  void ForeceRage() { CheckRage(20000); }
  void RageOneZombie(Monster* mo);
  void RageAllZombie();
  void RageOffAllZombie();
  // The bomber's strike; the support planes start it as a routine of this component.
  eng::Routine StartPlane();
  void DabaoZha(float minX, float maxX, float explotionRadius, int32_t bombCount, int32_t i, float dmgP,
                const std::vector<float>* times);
  eng::Routine RageRoutine();

  // --- State -------------------------------------------------------------
  float FLine = NormalStageData::FLine, MLine = NormalStageData::MLine, BLine = NormalStageData::BLine;
  float val1 = 0.6f, val2 = 0.3f, myRange = 1, miniLine = 0, meleeThreshold = 0;
  std::string resPath = "ZombiePrefab/";
  EFightType fightType = EFightType::RESOURCE_POINT;
  std::vector<int32_t> NewZombie;
  IFightView* uiFight() const;
  std::map<int32_t, std::vector<Monster*>> allZombie;
  int32_t deadCount = 0;
  // The stage's own lists, handed in by the battle controller; the stage
  // data outlives the fight.
  std::vector<uint8_t>* monsterState = nullptr;
  std::vector<std::vector<NormalStageData::MonsterDropItem>>* Hero1008Drops = nullptr;
  int32_t Hero1008SkillShow = 0;
  DropCap dropCap;  // ItemCount lives here
  int32_t StartBullets = 0;
  OrderedMap<int32_t, int32_t> allDropItem;
  Monster* firstMonster = nullptr;
  bool battlePause = false;
  int32_t skillCount = 0;
  eng::Weak<EmotionBuff> buffManager;

  eng::Weak<Hero> hero1020;
  float hero1020Share = 0;
  int32_t AllRageTime = 0;
  float PassRageTime = 0;
  float RageSpeedMtp = 1;
  ERageState RageState = ERageState::None;

 private:
  void InitZombieDict();
  void InitItemCount();
  void ThrowDrops(Monster* zombie, const std::vector<NormalStageData::MonsterDropItem>& lines, bool big,
                  OrderedMap<int32_t, int32_t>* tally);
  std::vector<Monster*> AllZombies() const;

  std::vector<eng::Weak<Gravity>> flights_;  // drops thrown by this fight, maybe landed since
  // Every zombie these lanes spawned and that may still be in them, held
  // weakly: those the lanes wake when they go.
  std::vector<eng::Weak<Monster>> spawned_;
  void WakeAll();
};

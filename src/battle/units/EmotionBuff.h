#pragma once
// The heroes' moods and skill buffs during a battle; the battle adds one to
// its own object. This holds the mood list the battle expires now; the mood
// effects and the timed skill buffs come with the heroes' own work.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object.h"

class HeroFightData;

class EmotionBuff : public eng::Component {
 public:
  static constexpr const char* ClassName = "EmotionBuff";

  // Fight data of the heroes that carry a running mood (EmotionID,
  // EmotionStartTime in server seconds, EmotionKeepTime in seconds).
  static inline std::vector<std::shared_ptr<HeroFightData>> allBuffRecored;
  // Moods gained in this battle.
  static inline int32_t emoCount = 0;

  // Applies mood `buff` (its EmotionConfig effect text) to `data` and records
  // it; `countNum` counts it as a mood gained in this battle.
  static void SetBuff(const std::shared_ptr<HeroFightData>& data, int32_t buff, bool countNum);
  // (moods: further members here)
  // Undoes mood `buff` of `data` and drops the record from the list.
  static void RomveBuff(const std::shared_ptr<HeroFightData>& data, int32_t buff);
  // Ends hero 1016's team buff at its next check.
  static void RemoveHero1016Buff();
  static bool Hero1016BuffEnded() { return hero1016BuffEnded_; }

  // Skill buffs for `time` seconds of real time; a call while the same buff
  // runs only restarts its timer.
  using FightDatas = std::vector<std::shared_ptr<HeroFightData>>;
  static void SetHero1002SkillBuff(const FightDatas& datas, float time, float hitVal);
  static void SetHero1024SkillBuff(const FightDatas& datas, float time, float atkVal);
  static void SetHero1016SkillBuff(const FightDatas& datas, float time, float cirRate, float ackMup);
  static void SetHero1004SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float atkVal);
  static void SetHero1018SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float hitVal);
  static void SetHero1015SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float hitVal,
                                   float attackVal);
  static void SetHero1009SkillBuff(const FightDatas& datas, float time, float rdcDmg, float rfcDmg);
  // Real time (seconds since start-up) at which each buff last (re)started;
  // 0 while it is idle.
  static inline double startTimeHero1002Skill = 0, startTimeHero1024Skill = 0, startTimeHero1016Skill = 0,
                       startTimeHero1004Skill = 0, startTimeHero1018Skill = 0, startTimeHero1015Skill = 0,
                       startTimeHero1009Skill = 0;
  // (skill buffs: further members here)

  // A new battle's buffs start from nothing.
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline bool hero1016BuffEnded_ = false;
  // The keeper whose routines time the skill buffs: the latest awake one.
  static inline EmotionBuff* instance_ = nullptr;
  // One multiplicative factor pair on a fight data, applied and undone.
  struct Factor {
    float (HeroFightData::*get)() const;
    void (HeroFightData::*set)(float);
    float value;
  };
  static void Start(double& startTime, FightDatas datas, float time, std::vector<Factor> factors);
  static eng::Routine Run(double& startTime, FightDatas datas, float time, std::vector<Factor> factors);
  static eng::Routine Run1009(FightDatas datas, float time, float rdcDmg, float rfcDmg);
};

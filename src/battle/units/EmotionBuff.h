#pragma once
// The heroes' moods and skill buffs during a battle; the battle adds one to
// its own object.
//
// A mood's effect is the "Function" text of its EmotionConfig row: pairs
// "key,value" separated by ";". Key 1..5 names a multiplier of the fight data
// (hit rate, attack speed, attack, critical rate, head-shot rate), which is
// multiplied by 1 + value while the mood holds; other keys do nothing. A
// missing row or a text that does not read that way is a data error, logged
// once per row and battle: the mood is not applied (and a record of it is
// dropped without undoing anything).
//
// The seven skill buffs run on real time, so a paused battle does not
// stretch them.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/EmotionConfig.h"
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
  // Undoes mood `buff` of `data` and drops the first record of `data` from
  // the list. Only a recorded mood is undone: a mood the battle already
  // expired is not divided out a second time.
  static void RomveBuff(const std::shared_ptr<HeroFightData>& data, int32_t buff);
  // The localised name of effect key `index` ("1".."5"); empty for any other.
  static std::string GetName(std::string_view index);
  // One line per pair: the key's name, "+" for a positive value, the value as
  // a whole percentage ("Hit rate+20%\nAttack-10%"). Empty (logged) for a
  // malformed text.
  static std::string EmotionDesc(std::string_view function);
  // Mood row `buff` when it is usable: it has an Icon, a Last amount of three
  // integers and a readable Function. Otherwise null, reported once.
  static const EmotionConfig::EmotionObject* MoodRow(int32_t buff);
  // Ends hero 1016's team buff at its next check.
  static void RemoveHero1016Buff();
  static bool Hero1016BuffEnded() { return hero1016BuffEnded_; }

  // Skill buffs for `time` seconds of real time; a call while the same buff
  // runs only restarts its timer (its targets and factors are not used). A
  // factor of 0, which could not be divided out again, is refused and logged.
  using FightDatas = std::vector<std::shared_ptr<HeroFightData>>;
  static void SetHero1002SkillBuff(const FightDatas& datas, float time, float hitVal);
  static void SetHero1024SkillBuff(const FightDatas& datas, float time, float atkVal);
  static void SetHero1016SkillBuff(const FightDatas& datas, float time, float cirRate, float ackMup);
  static void SetHero1004SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float atkVal);
  static void SetHero1018SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float hitVal);
  static void SetHero1015SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float hitVal,
                                   float attackVal);
  static void SetHero1009SkillBuff(const std::shared_ptr<HeroFightData>& data, float time, float rdcDmg, float rfcDmg);
  // Real time (seconds since start-up) at which each buff last (re)started;
  // 0 while it is idle.
  static inline double startTimeHero1002Skill = 0, startTimeHero1024Skill = 0, startTimeHero1016Skill = 0,
                       startTimeHero1004Skill = 0, startTimeHero1018Skill = 0, startTimeHero1015Skill = 0,
                       startTimeHero1009Skill = 0;

  // A new battle's buffs start from nothing.
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline bool hero1016BuffEnded_ = false;
  // The keeper whose routines time the skill buffs: the latest awake one.
  static inline EmotionBuff* instance_ = nullptr;
  // Mood rows and effect texts already reported as bad in this battle.
  static inline std::set<std::string> reported_;
  struct Effect {
    std::string key;
    float value;
  };
  // The pairs of `function`; false when it is not a list of "key,value"
  // pairs whose factor 1 + value is a positive number.
  static bool ParseEffect(std::string_view function, std::vector<Effect>& out);
  // The pairs of mood row `buff`; false when MoodRow refuses it.
  static bool RowEffect(int32_t buff, std::vector<Effect>& out);
  static void ReportOnce(const std::string& key, const std::string& message);
  static void Apply(HeroFightData& data, const std::vector<Effect>& effect, bool undo);
  // One multiplicative factor pair on a fight data, applied and undone.
  struct Factor {
    float (HeroFightData::*get)() const;
    void (HeroFightData::*set)(float);
    float value;
  };
  static void Start(double& startTime, FightDatas datas, float time, std::vector<Factor> factors);
  static eng::Routine Run(double& startTime, FightDatas datas, float time, std::vector<Factor> factors);
  static eng::Routine Run1009(std::shared_ptr<HeroFightData> data, float time, float rdcDmg, float rfcDmg);
};

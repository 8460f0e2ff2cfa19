#pragma once
// The achievement tree: groups by type, level groups by level, and the
// morale totals with the critical multiplier they unlock. Built once from
// the achievement tables, recomputed after every progress report.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AchievementConfig;
class AchievementConfigConfig;
class AchievementGroupConfig;

class Achivement {
 public:
  bool isOpen = false;  // prerequisite taken (or none); never cleared
  bool HasGet = false;  // reward taken
  int32_t ID = 0;
  std::string Desc;
  std::string Name;
  int32_t Morale = 0;
  int32_t Numerator = 0;    // progress, from the server
  int32_t Denominator = 1;  // goal
};

class AchivementLevelGroup {
 public:
  bool Compelete = false;
  uint8_t Level = 0;
  int32_t ExtraMorale = 0;
  bool hasNew = false;
  std::vector<std::shared_ptr<Achivement>> Achivements;  // table order
  int32_t AchivedCount = 0;
};

class AchivementGroup {
 public:
  uint8_t Level = 0;  // highest completed level; never lowered
  std::string Name;
  std::string Icon;
  int32_t GroupMorale = 0;
  int32_t AllCount = 0;
  int32_t CompeleteCount = 0;
  uint8_t Type = 0;
  bool hasNew = false;
  bool isLimit = false;
  std::map<uint8_t, AchivementLevelGroup> AchivementLevelGroups;
};

class AchivementData {
 public:
  // Achievements are shared between the group tree and the two indexes, so
  // a server update through any of them is seen by all.
  std::map<uint8_t, AchivementGroup> AchivementGroups;
  int32_t Morale = 0;
  float AchivementCritical = 0;
  std::map<uint8_t, std::vector<std::shared_ptr<Achivement>>> AchivementInType;  // by requirement type
  std::map<int32_t, std::shared_ptr<Achivement>> AchivementInID;
  int32_t CompelteNum = 0;
  AchievementConfig* achievementCfg = nullptr;
  AchievementConfigConfig* achievementConfigCfg = nullptr;
  AchievementGroupConfig* achievementGroupCfg = nullptr;
  bool hasInit = false;

  // Builds the tree from the tables once; later calls return at once.
  void InitData();
  // Recomputes totals, completion, openness, new marks and the multiplier.
  void FreshData();
};

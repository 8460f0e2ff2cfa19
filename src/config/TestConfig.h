#pragma once
// A designer's tool: put on a scene object, it checks the spawn texts of the
// stage and zombie-group tables against the zombie tables when enabled and
// writes every finding to the log. It changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/MonsterGroupConfig.h"
#include "config/NormalStageConfig.h"
#include "platform/object.h"

class TestConfig : public eng::Component {
 public:
  void OnEnable() override;

  // The row maps of the four tables, set when the component is enabled.
  const OrderedMap<int32_t, NormalStageConfig::NormalStageObject>* stageCfgDic = nullptr;
  const OrderedMap<int32_t, MonsterGroupConfig::MonsterGroupObject>* groupCfgDic = nullptr;
  const OrderedMap<int32_t, MonsterConfig::MonsterObject>* monsterDic = nullptr;
  const OrderedMap<int32_t, MonsterEffectConfig::MonsterEffectObject>* monsterEftCfgDic = nullptr;

 private:
  void CheckStages();
  void CheckGroups();
  void CheckInitialSpawn(const std::optional<std::string>& text, int32_t stageId);
  void CheckBattleSpawn(const std::optional<std::string>& text);
  void CheckGroupSpawn(const std::optional<std::string>& text);
  void CheckMonsterPicks(std::string_view text);
};

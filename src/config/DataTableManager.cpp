#include "config/DataTableManager.h"

#include "config/CollectionConfig.h"
#include "config/EventsInfoConfig.h"
#include "config/EvtConfig.h"
#include "config/GamblingConfig.h"
#include "config/ItemConfig.h"
#include "config/MainAreaConfig.h"
#include "config/MapAreaConfig.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/NormalStageConfig.h"
#include "config/PeopleTalkingConfig.h"
#include "config/PopulationConfig.h"
#include "config/WeaponConfig.h"
#include "config/WeaponEffectConfig.h"
#include "core/NumberText.h"

void DataTableManager::InitDataTable() {
  _mSystemConfig.Initialize();
  configData = GetConfig<ConfigConfig>();
}

void DataTableManager::LoadAllConfig() {
  StartRoutine(Preload());
  timeUnit = GetFuncPara(115);
}

eng::Routine DataTableManager::Preload() {
  uint8_t counter = 0;
  ++counter;
  co_await eng::NextFrame{};
  for (;;) {
    if (counter > 23) co_return;
    // A table requested earlier is simply found in the registry.
    switch (counter) {
      case 3: GetConfig<NormalStageConfig>(); break;
      case 7: GetConfig<GamblingConfig>(); break;
      case 8: GetConfig<CollectionConfig>(); break;
      case 10: GetConfig<MercenaryEffectConfig>(); break;
      case 11: GetConfig<WeaponEffectConfig>(); break;
      case 12: GetConfig<ItemConfig>(); break;
      case 13: GetConfig<EventsInfoConfig>(); break;
      case 14: GetConfig<WeaponConfig>(); break;
      case 15: GetConfig<MercenaryConfig>(); break;
      case 16: GetConfig<MonsterEffectConfig>(); break;
      case 17: GetConfig<MainAreaConfig>(); break;
      case 18: GetConfig<PeopleTalkingConfig>(); break;
      case 19: GetConfig<MapAreaConfig>(); break;
      case 20: GetConfig<PopulationConfig>(); break;
      default: break;
    }
    ++counter;
    co_await eng::NextFrame{};
  }
}

std::shared_ptr<EvtConfig> DataTableManager::GetEventConfig(const std::string& configName) {
  return _mSystemConfig.GetConfig("Event/" + configName);
}

std::optional<std::string> DataTableManager::GetFuncParaString(int32_t id) const {
  // Before the tuning table is loaded every id reads as missing.
  if (!configData) return std::string("0.01");
  return configData->ValueData(id);
}

float DataTableManager::GetFuncPara(int32_t id) const {
  const std::optional<std::string> text = GetFuncParaString(id);
  float v = 0;
  if (!text || !numtext::TryParseFloat(*text, v)) return 0;
  return v;
}

int32_t DataTableManager::GetFuncParaInt(int32_t id) const { return numtext::SaturateToInt32(GetFuncPara(id)); }

/*
 * Hands out the game's tables from one registry, whether asked for singly, one per frame or in a
 * single batch, and answers tuning parameters from one of those tables. InitDataTable has to run
 * first: it initialises the registry and sets configData, and until then a parameter reads as
 * 0.01. A numeric read passes from GetFuncParaInt through GetFuncPara to GetFuncParaString, each
 * step adding its own fallback. Ids that cannot be answered are remembered in a set shared by the
 * whole process, which InitDataTable empties.
 */
#include "config/DataTableManager.h"

#include <mutex>
#include <set>
#include <stdexcept>

#include "config/AchievementConfig.h"
#include "config/AchievementConfigConfig.h"
#include "config/AchievementGroupConfig.h"
#include "config/CashTradeConfig.h"
#include "config/CollectionConfig.h"
#include "config/DiaryConfig.h"
#include "config/EventLocationConfig.h"
#include "config/EventsInfoConfig.h"
#include "config/EvtConfig.h"
#include "config/GamblingConfig.h"
#include "config/GuidanceConfig.h"
#include "config/ItemConfig.h"
#include "config/LocationAreaConfig.h"
#include "config/MainAreaConfig.h"
#include "config/MapAreaConfig.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/MilitaryRewardConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/NormalStageConfig.h"
#include "config/PeopleTalkingConfig.h"
#include "config/PopulationConfig.h"
#include "config/ScenesEffectConfig.h"
#include "config/RadioConfig.h"
#include "config/RankingConfig.h"
#include "config/ResourceConfig.h"
#include "config/SignUpConfig.h"
#include "config/SoundConfig.h"
#include "config/TipsConfig.h"
#include "config/MonsterConfig.h"
#include "config/MonsterGroupConfig.h"
#include "config/WeaponMasterConfig.h"
#include "config/ArmedHelicopterConfig.h"
#include "config/PlaneConfig.h"
#include "config/LevelUpConfig.h"
#include "config/HeadShotTrainingConfig.h"
#include "config/EmotionConfig.h"
#include "config/WeaponConfig.h"
#include "config/WeaponEffectConfig.h"
#include "config/ZoneConfig.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "platform/log.h"

MF_COMPONENT(DataTableManager);

namespace {

// Parameters already logged as unanswerable since the tuning table was last
// loaded: each is said once, however often the code asks for it.
std::mutex reportedMutex;
std::set<int32_t> reported;

// The id alone decides whether a line is logged, not the message: an id warned about before the
// table was loaded stays silent if it later proves to have no value, until InitDataTable clears
// the set.
void ReportTuning(int32_t id, const std::string& what, eng::LogLevel level = eng::LogLevel::Error) {
  {
    // The lock covers the set only; the line is built and logged after its release.
    std::lock_guard lock(reportedMutex);
    if (!reported.insert(id).second) return;
  }
  const std::string line = "tuning parameter " + std::to_string(id) + " " + what;
  if (level == eng::LogLevel::Error)
    eng::Log::Error(line);
  else
    eng::Log::Warning(line);
}

// Pairs the table's name with a lambda that captures nothing, which is what lets it convert to the
// plain function pointer in TableEntry. No table is loaded until that pointer is called with a
// registry.
template <class T>
DataTableManager::TableEntry Entry() {
  return {T::ClassName, [](SystemConfig& registry) -> ConfigBase* { return registry.GetConfig<T>(); }};
}

}  // namespace

// One line per table class.
const std::vector<DataTableManager::TableEntry>& DataTableManager::AllTables() {
  // Built on the first call and shared by later ones. EvtConfig has no entry, because its files
  // are requested by event name through GetEventConfig.
  static const std::vector<TableEntry> tables = {
      Entry<ConfigConfig>(),
      Entry<NormalStageConfig>(),
      Entry<GamblingConfig>(),
      Entry<CollectionConfig>(),
      Entry<MercenaryEffectConfig>(),
      Entry<WeaponEffectConfig>(),
      Entry<ItemConfig>(),
      Entry<EventsInfoConfig>(),
      Entry<WeaponConfig>(),
      Entry<MercenaryConfig>(),
      Entry<MonsterEffectConfig>(),
      Entry<MainAreaConfig>(),
      Entry<PeopleTalkingConfig>(),
      Entry<MapAreaConfig>(),
      Entry<PopulationConfig>(),
      Entry<ResourceConfig>(),
      Entry<ZoneConfig>(),
      Entry<LocationAreaConfig>(),
      Entry<EventLocationConfig>(),
      Entry<GuidanceConfig>(),
      Entry<RadioConfig>(),
      Entry<CashTradeConfig>(),
      Entry<AchievementConfig>(),
      Entry<AchievementGroupConfig>(),
      Entry<AchievementConfigConfig>(),
      Entry<SignUpConfig>(),
      Entry<RankingConfig>(),
      Entry<MilitaryRewardConfig>(),
      Entry<TipsConfig>(),
      Entry<DiaryConfig>(),
      Entry<MonsterConfig>(),
      Entry<MonsterGroupConfig>(),
      Entry<WeaponMasterConfig>(),
      Entry<ArmedHelicopterConfig>(),
      Entry<PlaneConfig>(),
      Entry<LevelUpConfig>(),
      Entry<HeadShotTrainingConfig>(),
      Entry<EmotionConfig>(),
      Entry<SoundConfig>(),
      Entry<ScenesEffectConfig>(),
  };
  return tables;
}

// The registry is initialised before its first request. If loading the tuning table throws,
// configData keeps its former value and the set of reported ids is not cleared.
void DataTableManager::InitDataTable() {
  _mSystemConfig.Initialize();
  configData = GetConfig<ConfigConfig>();
  // Cleared after the load, so that ids reported against the former table, or before there was
  // one, can be reported again.
  std::lock_guard lock(reportedMutex);
  reported.clear();
}

void DataTableManager::LoadAllConfig() {
  StartRoutine(Preload());
  // This reads the tuning table and none of the preloaded ones, so it need not wait for the
  // routine. It does need InitDataTable to have run, or timeUnit becomes 0.01.
  timeUnit = GetFuncPara(115);
}

// Requests at most one table per frame to spread the loading. The counter is 1 at the first
// wake-up, so case n runs at the nth: NormalStageConfig at the third, PopulationConfig at the
// twentieth. An exception from a load ends the routine, and the remaining tables then wait for
// another request.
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
      // Counts 1, 2, 4 to 6, 9 and 21 to 23 have no table and only let a frame pass.
      default: break;
    }
    ++counter;
    co_await eng::NextFrame{};
  }
}

namespace {
// Drops the exception of a failed load so that the batch goes on to the next table.
template <class T>
void Request(SystemConfig& tables) {
  try {
    tables.GetConfig<T>();
  } catch (const std::exception&) {
  }
}
}  // namespace

// Tries the tables one after another without waiting for a frame, so all have been requested when
// it returns. It can run before, during or after the preload, since a table already requested is
// found in the registry.
void DataTableManager::LoadLoginTables() {
  Request<NormalStageConfig>(_mSystemConfig);
  Request<GamblingConfig>(_mSystemConfig);
  Request<CollectionConfig>(_mSystemConfig);
  Request<MercenaryEffectConfig>(_mSystemConfig);
  Request<WeaponEffectConfig>(_mSystemConfig);
  Request<ItemConfig>(_mSystemConfig);
  Request<EventsInfoConfig>(_mSystemConfig);
  Request<WeaponConfig>(_mSystemConfig);
  Request<MercenaryConfig>(_mSystemConfig);
  Request<MonsterEffectConfig>(_mSystemConfig);
  Request<MainAreaConfig>(_mSystemConfig);
  Request<PeopleTalkingConfig>(_mSystemConfig);
  Request<MapAreaConfig>(_mSystemConfig);
  Request<PopulationConfig>(_mSystemConfig);
  // The tables from here on are not part of the preload.
  Request<RankingConfig>(_mSystemConfig);
  Request<RadioConfig>(_mSystemConfig);
  Request<LevelUpConfig>(_mSystemConfig);
  Request<WeaponMasterConfig>(_mSystemConfig);
  Request<ResourceConfig>(_mSystemConfig);
  Request<AchievementConfig>(_mSystemConfig);
  Request<AchievementConfigConfig>(_mSystemConfig);
  Request<AchievementGroupConfig>(_mSystemConfig);
  Request<GuidanceConfig>(_mSystemConfig);
  Request<ArmedHelicopterConfig>(_mSystemConfig);
}

std::shared_ptr<EvtConfig> DataTableManager::GetEventConfig(const std::string& configName) {
  // One class serves many script files, so the request goes by path instead of by type: "12" asks
  // for "Event/12".
  return _mSystemConfig.GetConfig("Event/" + configName);
}

std::optional<std::string> DataTableManager::GetFuncParaString(int32_t id) const {
  // Before the tuning table is loaded every id reads as missing.
  if (!configData) {
    // An order of start-up, not a gap in the shipped table.
    ReportTuning(id, "read before the tuning table is loaded: it reads 0.01", eng::LogLevel::Warning);
    return std::string("0.01");
  }
  // Tested separately because ValueData also answers "0.01" for a missing id, which would hide the
  // gap from the log.
  if (!configData->GetElemetByID(id)) {
    ReportTuning(id, "is not in the tuning table: it reads 0.01");
    return std::string("0.01");
  }
  std::optional<std::string> text = configData->ValueData(id);
  if (!text) ReportTuning(id, "has no value: it reads 0");
  return text;
}

float DataTableManager::GetFuncPara(int32_t id) const {
  const std::optional<std::string> text = GetFuncParaString(id);
  float v = 0;
  // GetFuncParaString has already reported the missing value.
  if (!text) return 0;
  if (!numtext::TryParseFloat(*text, v)) {
    ReportTuning(id, "\"" + *text + "\" is not a number: it reads 0");
    return 0;
  }
  return v;
}

// A value of 2.9 gives 2, and the 0.01 of a missing id gives 0. The number passes through a float,
// so whole numbers above 16777216 can lose their last digits.
int32_t DataTableManager::GetFuncParaInt(int32_t id) const { return numtext::SaturateToInt32(GetFuncPara(id)); }

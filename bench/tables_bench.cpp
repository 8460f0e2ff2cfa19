// Loading the data tables through the registry (resource lookup, file read,
// XML parse, rows, localised columns) against pugixml's bare parse of the same
// files (file read and parse only), in one run.
//   sample: the fifteen tables of the shipped pack, read at start-up
//   scaled: ItemConfig and MercenaryConfig with 20,000 rows each
// The ratio of the two is the cost of the table layer over the XML parser.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <pugixml.hpp>

#include "config/CollectionConfig.h"
#include "config/DataTableManager.h"
#include "config/EventsInfoConfig.h"
#include "config/GamblingConfig.h"
#include "config/ItemConfig.h"
#include "config/Language.h"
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
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

const char* const kSample[] = {"ConfigConfig",     "NormalStageConfig", "GamblingConfig",      "CollectionConfig",
                               "MercenaryEffectConfig", "WeaponEffectConfig", "ItemConfig",   "EventsInfoConfig",
                               "WeaponConfig",     "MercenaryConfig",   "MonsterEffectConfig", "MainAreaConfig",
                               "PeopleTalkingConfig", "MapAreaConfig",  "PopulationConfig"};
const char* const kScaled[] = {"ItemConfig", "MercenaryConfig"};

// An engine and a managers holder for the registry to load through.
struct World {
  explicit World(const std::string& assets) {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    eng::Application::SetAssetsPath(assets);
    eng::Application::SetPersistentDataPath(std::filesystem::temp_directory_path().string() + "/mf-bench-data");
    eng::Object* holder = engine.CreateObject("GlobalScripts");
    holder->AddComponent<ResourceManager>();
    tables = holder->AddComponent<DataTableManager>();
    holder->AddComponent<Globals>();
    Language::Clear();
    Language::ReadConfigFile();
  }
  eng::Engine engine;
  DataTableManager* tables = nullptr;
};

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes ItemConfig and MercenaryConfig of `rows` rows (and their texts) into a
// temporary assets folder.
std::string ScaledPack(int rows) {
  const std::string dir = std::filesystem::temp_directory_path().string() + "/mf-bench-scaled";
  std::filesystem::create_directories(dir + "/Config/Lan");
  std::ofstream items(dir + "/Config/ItemConfig.xml"), heroes(dir + "/Config/MercenaryConfig.xml"),
      lan(dir + "/Config/Lan/TextLanEN.txt");
  std::mt19937 gen(7);
  items << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n";
  heroes << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n";
  static const char* kHeroCols[] = {
      "MercenaryRes", "ClueId", "Trace", "BodyType", "HP", "HPInc", "HPFix", "Dodge", "DodgeInc", "DodgeFix",
      "BonusAttack", "BonusAttackInc", "BonusMelee", "BonusMeleeInc", "Attack", "AttackInc", "AttackSpd",
      "MeleeAttackHit", "AttackSpdInc", "MultiAtkMode", "Critical", "CriticalInc", "Hit", "HitInc", "HeadShot",
      "HeadShotInc", "SurvivalSkill", "SurvivalSkillInc", "InitialWeapon", "UniqueSkillPara", "MeleeAttackSpd",
      "UniqueSkillValue", "AttackValue", "AttackRatio", "AfterReload", "Reload", "Emotion"};
  for (int i = 1; i <= rows; ++i) {
    items << "  <Item Id=\"" << i << "\" Icon=\"icon" << i << "\" Type=\"" << (i % 5 + 1) << "\" FuncType=\""
          << (i % 16) << "\" Function=\"" << (gen() % 500) << "\" Price=\"" << (gen() % 10000)
          << "\" StoreLimit=\"99\" Rank=\"" << (i % 4) << "\" />\n";
    lan << "ItemConfig\tName\t" << i << "\tItem number " << i << "\nItemConfig\tDesc\t" << i
        << "\tA thing found in the ruins, number " << i << ".\n";
    heroes << "  <Item ID=\"" << i << "\"";
    for (const char* c : kHeroCols) {
      if (std::string(c) == "Emotion") heroes << " Emotion=\"1.1,0.9,1,1.2,0.8\"";
      else if (std::string(c) == "UniqueSkillPara") heroes << " UniqueSkillPara=\"3,0.5\"";
      else heroes << " " << c << "=\"" << (gen() % 1000) << "\"";
    }
    heroes << " />\n";
    lan << "MercenaryConfig\tName\t" << i << "\tHero " << i << "\n";
  }
  items << "</Items>\n";
  heroes << "</Items>\n";
  return dir;
}

void Bare(benchmark::State& state, const std::string& assets, const char* const* names, size_t count) {
  size_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      const std::string text = ReadAll(assets + "/Config/" + names[i] + ".xml");
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
      bytes += text.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void Registry(benchmark::State& state, const std::string& assets, bool scaled) {
  World world(assets);
  size_t rows = 0;
  for (auto _ : state) {
    world.tables->_mSystemConfig._configs.clear();
    SystemConfig& reg = world.tables->_mSystemConfig;
    if (scaled) {
      rows += reg.GetConfig<ItemConfig>()->_dictItemObject.size();
      rows += reg.GetConfig<MercenaryConfig>()->_dictMercenaryObject.size();
    } else {
      reg.GetConfig<ConfigConfig>();
      reg.GetConfig<NormalStageConfig>();
      reg.GetConfig<GamblingConfig>();
      reg.GetConfig<CollectionConfig>();
      reg.GetConfig<MercenaryEffectConfig>();
      reg.GetConfig<WeaponEffectConfig>();
      rows += reg.GetConfig<ItemConfig>()->_dictItemObject.size();
      reg.GetConfig<EventsInfoConfig>();
      reg.GetConfig<WeaponConfig>();
      reg.GetConfig<MercenaryConfig>();
      reg.GetConfig<MonsterEffectConfig>();
      reg.GetConfig<MainAreaConfig>();
      reg.GetConfig<PeopleTalkingConfig>();
      reg.GetConfig<MapAreaConfig>();
      reg.GetConfig<PopulationConfig>();
    }
    if (reg._configs.size() != (scaled ? 2u : 15u)) state.SkipWithError("a table did not load");
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void BM_PugixmlParse_Sample(benchmark::State& s) { Bare(s, MF_ASSETS_DIR_BENCH, kSample, std::size(kSample)); }
void BM_TableLoad_Sample(benchmark::State& s) { Registry(s, MF_ASSETS_DIR_BENCH, false); }
void BM_PugixmlParse_Scaled(benchmark::State& s) { Bare(s, ScaledPack(20000), kScaled, std::size(kScaled)); }
void BM_TableLoad_Scaled(benchmark::State& s) { Registry(s, ScaledPack(20000), true); }

}  // namespace

BENCHMARK(BM_PugixmlParse_Sample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableLoad_Sample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PugixmlParse_Scaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoad_Scaled)->Unit(benchmark::kMillisecond);

// Loading the battle tables (stages and zombies, heroes, weapons, aircraft,
// progression and moods) through the registry against pugixml's bare parse
// of the same files (each file read once into a buffer and parsed there, as
// the client's reader takes a file), in one run.
//   sample: the fourteen battle tables of the shipped pack
//   scaled: MonsterConfig, MonsterGroupConfig (three spawn entries a row),
//           WeaponConfig and WeaponMasterConfig with 20,000 rows each
// The ratio of the two is the cost of the table layer over the XML parser.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include <pugixml.hpp>

#include "config/ArmedHelicopterConfig.h"
#include "config/DataTableManager.h"
#include "config/EmotionConfig.h"
#include "config/HeadShotTrainingConfig.h"
#include "config/Language.h"
#include "config/LevelUpConfig.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/MonsterGroupConfig.h"
#include "config/NormalStageConfig.h"
#include "config/PlaneConfig.h"
#include "config/WeaponConfig.h"
#include "config/WeaponEffectConfig.h"
#include "config/WeaponMasterConfig.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

using World = benchsupport::TableWorld;

// Bare takes these as file names and Registry uses only their count, so a table added here needs
// its own GetConfig call in Registry too, or the size check there fails.
const char* const kSample[] = {"NormalStageConfig",      "MonsterGroupConfig", "MonsterConfig",
                               "MonsterEffectConfig",    "MercenaryConfig",    "MercenaryEffectConfig",
                               "WeaponConfig",           "WeaponEffectConfig", "WeaponMasterConfig",
                               "ArmedHelicopterConfig",  "PlaneConfig",        "LevelUpConfig",
                               "HeadShotTrainingConfig", "EmotionConfig"};
// The tables that Registry loads in both modes. ScaledPack writes one file for each name here, and
// the three places have to stay in step.
const char* const kScaled[] = {"MonsterConfig", "MonsterGroupConfig", "WeaponConfig", "WeaponMasterConfig"};

using benchsupport::Folder;

// Writes the four scaled tables of `rows` rows (and the weapons' names) into
// this run's folder, once.
const std::string& ScaledPack(int rows) {
  // The static runs the lambda on the first call only. That call's `rows` decides the size, and a
  // later call with another number gets the same folder back. Repeated runs of a benchmark
  // therefore don't write the files again.
  static const std::string dir = [rows] {
    const std::string d = Folder() + "/scaled";
    std::filesystem::create_directories(d + "/Config/Lan");
    std::ofstream zombies(d + "/Config/MonsterConfig.xml"), groups(d + "/Config/MonsterGroupConfig.xml"),
        weapons(d + "/Config/WeaponConfig.xml"), master(d + "/Config/WeaponMasterConfig.xml"),
        lan(d + "/Config/Lan/TextLanEN.txt");
    // A fixed seed gives the same values in each run, so times from different runs come from the
    // same text.
    std::mt19937 gen(11);
    for (std::ofstream* f : {&zombies, &groups, &weapons, &master})
      *f << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n";
    for (int i = 1; i <= rows; ++i) {
      zombies << "  <Item ID=\"" << i << "\" Name=\"zombie" << i << "\" MonsterRes=\"" << (i % 50 + 1)
              << "\" MonsterType=\"1\" Attack=\"" << (gen() % 50) << "\" AttackSpeed=\"1.5\" AttackRange=\"1.2\" HP=\""
              << (gen() % 1000) << "\" Shield=\"" << (gen() % 20) << "\" Dodge=\"" << (gen() % 30)
              << "\" Recover=\"0.01\" HeavyHit=\"0\" Speed=\"0.8\" EXP=\"" << (gen() % 100) << "\" Rage=\"2\" />\n";
      groups << "  <Item Id=\"" << i << "\" Name=\"group" << i << "\" Spawn=\"";
      // Joins three entries with a bar, their first numbers being 10, 30 and 50. A row's Spawn
      // reads like 10_(12:5_407:1.5_88:2)_3|30_(...)_6|50_(...)_1, with the drawn numbers in 1 to
      // 500 inside the brackets and 1 to 7 at the end.
      for (int e = 0; e < 3; ++e)
        groups << (e ? "|" : "") << (10 + 20 * e) << "_(" << (gen() % 500 + 1) << ":5_" << (gen() % 500 + 1) << ":1.5_"
               << (gen() % 500 + 1) << ":2)_" << (gen() % 7 + 1);
      groups << "\" />\n";
      weapons << "  <Item Id=\"" << i << "\" Type=\"" << (i % 9 + 1) << "\" WeaponRes=\"" << (i % 9 + 1)
              << "\" Attack=\"" << (gen() % 100) << "\" AttackInc=\"3\" AtkFix=\"1.5\" AttackSpeed=\"10\" "
              << "AttackSpdInc=\"0\" Critical=\"5\" CriticalInc=\"1\" AttackRange=\"8.5\" Cartridge=\"12\" "
              << "ReloadTime=\"2\" AmmoCost=\"1\" AmmoFix=\"1.2\" ProityType=\"" << (i % 8 + 1)
              << "\" ExplotionRadius=\"0\" AverageAmount=\"1\" Penetration=\"2\" NextWeapon=\"" << (i + 1)
              << "\" StrItem=\"101\" ReformItem=\"1401\" StrRatio=\"10000,8000,6000,4000,2000\" />\n";
      // The weapon rows above carry no Name; their names stand in this tab-separated text, keyed
      // by table, field and row id.
      lan << "WeaponConfig\tName\t" << i << "\tWeapon number " << i << "\n";
      // Splits the rows into types of 500 levels, so no pair of type and level comes twice: row
      // 500 is type 1 level 500, row 501 is type 2 level 1, and row 20,000 is type 40 level 500.
      master << "  <Item Type=\"" << ((i - 1) / 500 + 1) << "\" level=\"" << ((i - 1) % 500 + 1)
             << "\" Item=\"1501\" Exp=\"" << (i % 500) * 10 << "\" />\n";
    }
    for (std::ofstream* f : {&zombies, &groups, &weapons, &master}) *f << "</Items>\n";
    // Leaving the lambda closes the streams and flushes their buffers, so the files are complete
    // before a caller gets the path.
    return d;
  }();
  return dir;
}

// Both the file read and the parse lie inside the timed loop, because the registry's side of the
// comparison pays for its reading as well.
void Bare(benchmark::State& state, const std::string& assets, const char* const* names, size_t count) {
  size_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) {
      // The in-place parse changes this text and leaves the document pointing into it. Each parse
      // therefore needs a freshly read buffer, declared before `doc` so that it is destroyed after
      // it.
      std::unique_ptr<char[]> text;
      size_t size = 0;
      if (!eng::Resources::ReadFile(assets + "/Config/" + names[i] + ".xml", text, size)) {
        state.SkipWithError("cannot read a table file");
        return;
      }
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer_inplace(text.get(), size));
      bytes += size;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// The world is built ahead of the loop, so starting the engine and reading the language texts are
// not timed.
void Registry(benchmark::State& state, const std::string& assets, bool scaled) {
  World world(assets);
  size_t rows = 0;
  for (auto _ : state) {
    // Empties the registry so each round starts with no tables and the size check below sees this
    // round's alone. Dropping the previous round's tables counts towards the time.
    world.tables->_mSystemConfig._configs.clear();
    SystemConfig& reg = world.tables->_mSystemConfig;
    // Only these four tables add to the row count, in the sample run too; the ten below are loaded
    // without being counted.
    rows += reg.GetConfig<MonsterConfig>()->_dictMonsterObject.size();
    rows += reg.GetConfig<MonsterGroupConfig>()->_dicMonsterGroupObj.size();
    rows += reg.GetConfig<WeaponConfig>()->_dictWeaponObject.size();
    rows += reg.GetConfig<WeaponMasterConfig>()->_dictWeaponMasterObject.size();
    // The scaled folder has no files for these ten.
    if (!scaled) {
      reg.GetConfig<NormalStageConfig>();
      reg.GetConfig<MonsterEffectConfig>();
      reg.GetConfig<MercenaryConfig>();
      reg.GetConfig<MercenaryEffectConfig>();
      reg.GetConfig<WeaponEffectConfig>();
      reg.GetConfig<ArmedHelicopterConfig>();
      reg.GetConfig<PlaneConfig>();
      reg.GetConfig<LevelUpConfig>();
      reg.GetConfig<HeadShotTrainingConfig>();
      reg.GetConfig<EmotionConfig>();
    }
    // Expects exactly 4 entries when scaled and 14 otherwise, so a surplus table fails the run
    // just as a lacking one does.
    if (reg._configs.size() != (scaled ? std::size(kScaled) : std::size(kSample)))
      state.SkipWithError("a table did not load");
  }
  // `rows` has summed over all rounds; the flag divides it by the iterations, which gives the rows
  // of one round.
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void BM_PugixmlParse_BattleSample(benchmark::State& s) { Bare(s, MF_ASSETS_DIR_BENCH, kSample, std::size(kSample)); }
void BM_TableLoad_BattleSample(benchmark::State& s) { Registry(s, MF_ASSETS_DIR_BENCH, false); }
// The argument is evaluated before Bare starts its loop, so writing the pack stays out of the
// timing.
void BM_PugixmlParse_BattleScaled(benchmark::State& s) { Bare(s, ScaledPack(20000), kScaled, std::size(kScaled)); }
// Has to ask for the same row count as the parse above, since whichever of the two runs first
// fixes the pack for both.
void BM_TableLoad_BattleScaled(benchmark::State& s) { Registry(s, ScaledPack(20000), true); }

}  // namespace

// Compare the two of a pair by their times: the parse reports bytes per second and the registry
// reports rows, so their other figures don't match up.
BENCHMARK(BM_PugixmlParse_BattleSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableLoad_BattleSample)->Unit(benchmark::kMicrosecond);
// This pair is shown in milliseconds, the sample pair in microseconds; allow for the factor of
// 1,000 when setting them side by side.
BENCHMARK(BM_PugixmlParse_BattleScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoad_BattleScaled)->Unit(benchmark::kMillisecond);

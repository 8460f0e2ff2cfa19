// A cold load of the data tables through the registry (language file read
// and merged, then every table: resource lookup, file read, XML parse, rows,
// localised columns) against the leanest use of the bare libraries on the
// same bytes: pugixml's parse of every table file (xml_document::load_file)
// and a plain read of the language file, in one run.
//   Sample:  the shipped pack
//   Scaled:  the whole pack scaled up at start into a temporary folder, every
//            table by the same factor so that the largest holds 20,000 rows,
//            with the localised texts of the new rows
//   Scaled10: the same with 200,000 rows in the largest table; against
//            Scaled it shows how the load grows with the pack
// The ratio of the two is the cost of the table layer over the bare
// libraries; "faults" counts the page faults of a round (memory touched for
// the first time: a load that allocates afresh what it freed pays them in
// every round). The rounds of a run share one process, as the loads after a
// restart do; TableRead_Scaled is the registry's read and parse of the tables
// without the rows, LanguageMerge_Scaled the merge of the scaled pack's texts
// from bytes already read.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/ResourceManager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

using benchsupport::ReadAll;
using World = benchsupport::TableWorld;

// Rows of the largest table in the scaled pack.
constexpr int kScaledRows = 20000;
// Tables whose key cannot grow (a byte key); they keep their sample rows.
const std::set<std::string> kUnscaled = {"RadioConfig"};

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const auto& t : DataTableManager::AllTables()) names.emplace_back(t.name);
  return names;
}

void WriteAttribute(std::ostream& out, const char* value) {
  for (const char* c = value; *c; ++c) {
    if (*c == '"') out << "&quot;";
    else if (*c == '&') out << "&amp;";
    else if (*c == '<') out << "&lt;";
    else out << *c;
  }
}

// How one table grows: copy k of a row adds k x span to its first attribute,
// the key (or the key's leading part) of every table.
struct Growth {
  int copies = 1;
  int64_t span = 0;
  std::set<int64_t> keys;  // first-attribute values of the sample rows
};

// Page faults of this process so far: memory it touches for the first time.
long PageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

using benchsupport::Folder;

// Writes the shipped pack scaled up, so that its largest table holds
// `largestRows` rows, into this run's folder, once per size.
const std::string& ScaledPack(int largestRows) {
  static std::map<int, std::string> packs;
  if (auto it = packs.find(largestRows); it != packs.end()) return it->second;
  const std::string out = Folder() + "/scaled-" + std::to_string(largestRows);
  {
    const std::string src = std::string(MF_ASSETS_DIR_BENCH) + "/Config";
    std::filesystem::create_directories(out + "/Config/Lan");

    std::map<std::string, pugi::xml_document> docs;
    size_t largest = 1;
    for (const std::string& name : TableNames()) {
      const std::string text = ReadAll(src + "/" + name + ".xml");
      docs[name].load_buffer(text.data(), text.size());
      largest = std::max<size_t>(largest, std::distance(docs[name].document_element().begin(),
                                                        docs[name].document_element().end()));
    }
    const int factor = static_cast<int>((largestRows + largest - 1) / largest);

    std::map<std::string, Growth> growth;
    for (auto& [name, doc] : docs) {
      Growth& g = growth[name];
      int64_t lo = std::numeric_limits<int64_t>::max(), hi = std::numeric_limits<int64_t>::min();
      bool numeric = true;
      for (pugi::xml_node row : doc.document_element().children()) {
        int64_t v = 0;
        if (!numtext::TryParseInt64(row.first_attribute().value(), v)) numeric = false;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        g.keys.insert(v);
      }
      g.span = hi - lo + 1;
      if (numeric && !kUnscaled.count(name) && hi + g.span * (factor - 1) <= std::numeric_limits<int32_t>::max())
        g.copies = factor;
    }

    for (auto& [name, doc] : docs) {
      const Growth& g = growth[name];
      std::ofstream file(out + "/Config/" + name + ".xml", std::ios::binary);
      file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n";
      for (int k = 0; k < g.copies; ++k)
        for (pugi::xml_node row : doc.document_element().children()) {
          file << "  <" << row.name();
          bool first = true;
          for (pugi::xml_attribute a : row.attributes()) {
            file << ' ' << a.name() << "=\"";
            if (first) file << (a.as_llong() + k * g.span);
            else WriteAttribute(file, a.value());
            file << '"';
            first = false;
          }
          file << " />\n";
        }
      file << "</Items>\n";
    }

    // The texts of every copied row, under the copy's id.
    std::istringstream lan(ReadAll(src + "/Lan/TextLanEN.txt"));
    std::ofstream texts(out + "/Config/Lan/TextLanEN.txt", std::ios::binary);
    for (std::string line; std::getline(lan, line);) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
      int64_t id = 0;
      const auto g = f.size() == 4 ? growth.find(f[0]) : growth.end();
      if (g == growth.end() || !numtext::TryParseInt64(f[2], id) || !g->second.keys.count(id)) {
        texts << line << '\n';
        continue;
      }
      for (int k = 0; k < g->second.copies; ++k)
        texts << f[0] << '\t' << f[1] << '\t' << (id + k * g->second.span) << '\t' << f[3] << '\n';
    }
  }
  return packs.emplace(largestRows, out).first->second;
}

// The bare libraries on the same bytes: pugixml parses every table file, and
// the language file is read whole.
void Bare(benchmark::State& state, const std::string& assets) {
  World world(assets);  // the same process state as the registry runs in
  const std::vector<std::string> names = TableNames();
  const std::string lan = assets + "/Config/Lan/TextLanEN.txt";
  size_t perRound = std::filesystem::file_size(lan);
  for (const std::string& name : names) perRound += std::filesystem::file_size(assets + "/Config/" + name + ".xml");
  const long faults = PageFaults();
  for (auto _ : state) {
    std::unique_ptr<char[]> texts;
    size_t size = 0;
    if (!eng::Resources::ReadFile(lan, texts, size)) {
      state.SkipWithError("cannot read the language file");
      return;
    }
    benchmark::DoNotOptimize(texts.get());
    for (const std::string& name : names) {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_file((assets + "/Config/" + name + ".xml").c_str()));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perRound));
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(PageFaults() - faults), benchmark::Counter::kAvgIterations);
}

// A cold start's load: the language file read and merged into an empty text
// table, then every table requested from an empty registry.
void Registry(benchmark::State& state, const std::string& assets) {
  World world(assets);
  SystemConfig& reg = world.tables->_mSystemConfig;
  size_t loaded = 0;
  const long faults = PageFaults();
  for (auto _ : state) {
    // Dropping the previous round's tables and texts is not part of loading.
    state.PauseTiming();
    reg._configs.clear();
    Language::Clear();
    state.ResumeTiming();
    Language::ReadConfigFile();
    loaded = 0;
    for (const auto& table : DataTableManager::AllTables()) {
      try {
        loaded += table.request(reg) != nullptr;
      } catch (const std::exception& e) {
        state.SkipWithError((std::string(table.name) + ": " + e.what()).c_str());
        return;
      }
    }
  }
  if (loaded != DataTableManager::AllTables().size()) state.SkipWithError("a table did not load");
  if (!Language::FindIndex("ItemConfig", "Name")) state.SkipWithError("no texts were read");
  state.counters["tables"] = static_cast<double>(loaded);
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(PageFaults() - faults), benchmark::Counter::kAvgIterations);
}

// The registry's file read and parse alone, without the rows and the texts.
void ReadOnly(benchmark::State& state, const std::string& assets) {
  World world(assets);
  SystemConfig& reg = world.tables->_mSystemConfig;
  const std::vector<std::string> names = TableNames();
  TableFile rows;
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(reg.ReadTable(name, true, rows));
}

// Merging the language file's bytes, already read, into an empty table, with
// the laying out of its columns for table loads.
void BM_LanguageMerge_Scaled(benchmark::State& state) {
  const std::string bytes = ReadAll(ScaledPack(kScaledRows) + "/Config/Lan/TextLanEN.txt");
  eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
  for (auto _ : state) {
    state.PauseTiming();
    Language::Clear();
    state.ResumeTiming();
    Language::MergeText(bytes);
  }
  Language::Clear();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_PugixmlParse_Sample(benchmark::State& s) { Bare(s, MF_ASSETS_DIR_BENCH); }
void BM_TableLoad_Sample(benchmark::State& s) { Registry(s, MF_ASSETS_DIR_BENCH); }
void BM_PugixmlParse_Scaled(benchmark::State& s) { Bare(s, ScaledPack(kScaledRows)); }
void BM_TableLoad_Scaled(benchmark::State& s) { Registry(s, ScaledPack(kScaledRows)); }
void BM_PugixmlParse_Scaled10(benchmark::State& s) { Bare(s, ScaledPack(10 * kScaledRows)); }
void BM_TableLoad_Scaled10(benchmark::State& s) { Registry(s, ScaledPack(10 * kScaledRows)); }
void BM_TableRead_Scaled(benchmark::State& s) { ReadOnly(s, ScaledPack(kScaledRows)); }

}  // namespace

BENCHMARK(BM_PugixmlParse_Sample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableLoad_Sample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PugixmlParse_Scaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoad_Scaled)->Unit(benchmark::kMillisecond);
// Several rounds each, so that a figure is not one round's luck with memory.
BENCHMARK(BM_PugixmlParse_Scaled10)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TableLoad_Scaled10)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TableRead_Scaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageMerge_Scaled)->Unit(benchmark::kMillisecond);

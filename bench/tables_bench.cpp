// Loading the data tables through the registry (resource lookup, file read,
// XML parse, rows, localised columns) against pugixml's bare parse of the same
// files (xml_document::load_file), in one run.
//   Sample: every table of the shipped pack
//   Scaled: the whole pack scaled up at start into a temporary folder, every
//           table by the same factor so that the largest holds 20,000 rows,
//           with the localised texts of the new rows
// The ratio of the two is the cost of the table layer over the XML parser;
// TableRead_Scaled is the registry's read and parse without the rows;
// LanguageMerge_Scaled the read of the scaled pack's texts.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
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

namespace {

using benchsupport::ReadAll;
using World = benchsupport::TableWorld;

constexpr int kLargestRows = 20000;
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

// Writes the shipped pack scaled up into a temporary assets folder, once.
// One folder per run: another run writing the same folder would change the
// files under this one.
std::string ScaledFolder() {
  return std::filesystem::temp_directory_path().string() + "/mf-bench-scaled-" + std::to_string(::getpid());
}

const std::string& ScaledPack() {
  static const std::string dir = [] {
    const std::string src = std::string(MF_ASSETS_DIR_BENCH) + "/Config";
    const std::string out = ScaledFolder();
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out + "/Config/Lan");

    std::map<std::string, pugi::xml_document> docs;
    size_t largest = 1;
    for (const std::string& name : TableNames()) {
      const std::string text = ReadAll(src + "/" + name + ".xml");
      docs[name].load_buffer(text.data(), text.size());
      largest = std::max<size_t>(largest, std::distance(docs[name].document_element().begin(),
                                                        docs[name].document_element().end()));
    }
    const int factor = static_cast<int>((kLargestRows + largest - 1) / largest);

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
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScaledFolder(), ignored);
    });
    return out;
  }();
  return dir;
}

void Bare(benchmark::State& state, const std::string& assets) {
  World world(assets);  // the same process state as the registry runs in
  const std::vector<std::string> names = TableNames();
  std::map<std::string, size_t> sizes;
  for (const std::string& name : names) sizes[name] = std::filesystem::file_size(assets + "/Config/" + name + ".xml");
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_file((assets + "/Config/" + name + ".xml").c_str()));
      bytes += sizes[name];
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void Registry(benchmark::State& state, const std::string& assets) {
  World world(assets);
  SystemConfig& reg = world.tables->_mSystemConfig;
  size_t loaded = 0;
  for (auto _ : state) {
    // Dropping the previous round's tables is not part of loading.
    state.PauseTiming();
    reg._configs.clear();
    state.ResumeTiming();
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
  state.counters["tables"] = static_cast<double>(loaded);
}

// The registry's file read and parse alone, without the rows: what the row
// reading adds is TableLoad minus this.
void ReadOnly(benchmark::State& state, const std::string& assets) {
  World world(assets);
  SystemConfig& reg = world.tables->_mSystemConfig;
  const std::vector<std::string> names = TableNames();
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(reg.ReadTable(name, true));
}

// Merging the language file into an empty table, with the laying out of its
// columns for table loads; paid once per read of the file, not per load.
void BM_LanguageMerge_Scaled(benchmark::State& state) {
  const std::string bytes = ReadAll(ScaledPack() + "/Config/Lan/TextLanEN.txt");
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
void BM_PugixmlParse_Scaled(benchmark::State& s) { Bare(s, ScaledPack()); }
void BM_TableLoad_Scaled(benchmark::State& s) { Registry(s, ScaledPack()); }
void BM_TableRead_Scaled(benchmark::State& s) { ReadOnly(s, ScaledPack()); }

}  // namespace

BENCHMARK(BM_PugixmlParse_Sample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableLoad_Sample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PugixmlParse_Scaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableLoad_Scaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRead_Scaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageMerge_Scaled)->Unit(benchmark::kMillisecond);

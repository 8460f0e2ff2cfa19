#pragma once
// Pieces the benchmarks share: a managers holder for the table registry, file
// reads, and the decode loop of the game-server connection.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/ManagersRoot.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "net/CGameMessage.h"
#include "net/FrameCutter.h"
#include "net/MsgClassTable.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace benchsupport {

inline std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Cuts and parses every frame of `burst` once per iteration, as the
// game-server connection does; returns the messages that parsed in all.
inline size_t DecodeBursts(benchmark::State& state, const std::vector<uint8_t>& burst, size_t reserve) {
  const MsgClassTable& table = MsgClassTable::Catalogue();
  FrameCutter cutter;
  std::vector<std::unique_ptr<CGameMessage>> recvList;
  recvList.reserve(reserve);
  size_t parsed = 0;
  for (auto _ : state) {
    cutter.Append(burst);
    cutter.Cut([&](std::span<const uint8_t> frame) {
      const uint16_t id = static_cast<uint16_t>(frame[0] | frame[1] << 8);
      auto m = table.Create(id, kFromGameServer);
      if (m && m->ParseBytes(frame, 0) >= 0) recvList.push_back(std::move(m));
    });
    parsed += recvList.size();
    recvList.clear();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst.size()));
  return parsed;
}

// Little-endian bytes, written field by field (the benchmark host is
// little-endian).
class Out {
 public:
  template <class T>
  Out& n(T v) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    d.insert(d.end(), b, b + sizeof(T));
    return *this;
  }
  // `width` bytes: the text, then NULs.
  Out& text(size_t width, std::string_view s) {
    for (size_t i = 0; i < width; ++i) d.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
  }
  Out& raw(std::string_view s) {
    d.insert(d.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<uint8_t> d;
};

// One frame: total length (counting itself), id, payload.
inline std::vector<uint8_t> Frame(uint16_t id, const Out& payload) {
  Out f;
  f.n<int32_t>(static_cast<int32_t>(6 + payload.d.size())).n<uint16_t>(id);
  f.d.insert(f.d.end(), payload.d.begin(), payload.d.end());
  return f.d;
}

// A folder of its own under the temporary folder, made fresh for this run
// and removed when the run ends: two runs at once never share one.
class RunFolder {
 public:
  explicit RunFolder(const std::string& under = std::filesystem::temp_directory_path().string()) {
    std::string pattern = under + "/mf-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder from " + pattern);
    path_ = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// This run's folder; everything a benchmark writes goes below it.
inline const std::string& Folder() {
  static const RunFolder folder;
  return folder.path();
}

// An engine and a managers holder for the registry to load through, with the
// texts of `assets` read and the log silenced; its player files (bundles the
// resource manager would prefer to the pack, settings) live in this run's
// folder.
struct TableWorld {
  explicit TableWorld(const std::string& assets) {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    eng::Application::SetAssetsPath(assets);
    std::filesystem::create_directories(Folder() + "/data");
    eng::Application::SetPersistentDataPath(Folder() + "/data");
    eng::Object* holder = engine.CreateObject("GlobalScripts");
    holder->AddComponent<ResourceManager>();
    tables = holder->AddComponent<DataTableManager>();
    holder->AddComponent<ManagersRoot>();
    Language::Clear();
    Language::ReadConfigFile();
  }
  eng::Engine engine;
  DataTableManager* tables = nullptr;
};

}  // namespace benchsupport

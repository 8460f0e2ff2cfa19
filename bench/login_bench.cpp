// The client's side of the login against the loopback servers serving a
// large account (25 mercenaries, 200 bag entries, 60 resource points, 30
// radio messages, 10 notices, and every other push of the scripted
// account), with a copy of the shipped pack that has a table row for each of
// them: the CPU time from the tap on Start to the hand-over to the map
// screen (and, as `launch_to_map_cpu_ms`, from a new engine to it), the
// resident memory once the whole account is loaded, and one frame at the map
// screen with the game and chat connections live or both closed (goal: live
// at most 1.5x closed, and no voluntary context switch inside a frame:
// nothing in it sleeps in the kernel).
//
// What is counted: the servers run in a child process, so this process holds
// only the client. Its CPU time (CLOCK_PROCESS_CPUTIME_ID) is that of every
// client thread: the main thread, the connect and arrival-watch threads of
// the three connections, the download worker, and threads that ended before
// the reading. `main_thread_cpu_ms` and the map frames' CPU column are the
// main thread's alone; `all_threads_cpu_us` is the whole client's per frame.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/BattleManager.h"
#include "bench_support.h"
#include "core/EventManager.h"
#include "app/GameComponents.h"
#include "core/GameDefine.h"
#include "core/TimeManager.h"
#include "core/Globals.h"
#include "core/VersionManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/UEncrypt.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/LoopbackWorld.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Start.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr mftest::ScriptedAccount::Size kLarge{
    .mercenaries = 25, .bagEntries = 200, .resourcePoints = 60, .radio = 30, .notices = 10};

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double ClientCpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }
double MainThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  return 0;
}

const mftest::ScriptedAccount& Account() {
  static const mftest::ScriptedAccount account = mftest::ScriptedAccount::Grown(kLarge);
  return account;
}

// ---- The pack ----

std::string Attribute(const std::string& line, const std::string& name) {
  const std::string open = " " + name + "=\"";
  const size_t at = line.find(open);
  if (at == std::string::npos) return {};
  const size_t from = at + open.size();
  return line.substr(from, line.find('"', from) - from);
}

// Gives `table` (one row a line, as shipped) a row for every id of `ids` it
// lacks: a copy of the rows keyed by `templates`, in turn, under the new id,
// with the same texts in the language file.
void AddRows(const fs::path& assets, const std::string& table, const std::string& key, const std::set<int64_t>& ids,
             const std::vector<int64_t>& templates) {
  const fs::path file = assets / "Config" / (table + ".xml");
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::map<int64_t, std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (const std::string id = Attribute(line, key); !id.empty()) rows[std::stoll(id)] = line;
    lines.push_back(line);
  }
  in.close();
  std::map<int64_t, std::vector<std::pair<std::string, std::string>>> texts;  // attribute, text
  {
    std::ifstream lan(assets / "Config/Lan/TextLanEN.txt");
    for (std::string line; std::getline(lan, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
      if (f.size() == 4 && f[0] == table) texts[std::stoll(f[2])].emplace_back(f[1], f[3]);
    }
  }
  std::vector<std::string> added;
  // The shipped file ends its last line.
  std::ofstream lan(assets / "Config/Lan/TextLanEN.txt", std::ios::app);
  size_t turn = 0;
  for (int64_t id : ids) {
    if (rows.contains(id)) continue;
    const int64_t from = templates[turn++ % templates.size()];
    if (!rows.contains(from)) throw std::runtime_error(table + " has no row " + std::to_string(from) + " to copy");
    std::string line = rows[from];
    const std::string was = " " + key + "=\"" + std::to_string(from) + "\"";
    line.replace(line.find(was), was.size(), " " + key + "=\"" + std::to_string(id) + "\"");
    added.push_back(line);
    for (const auto& [attr, text] : texts[from]) lan << table << '\t' << attr << '\t' << id << '\t' << text << '\n';
  }
  const auto close = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("</Items>") != std::string::npos;
  });
  if (close == lines.end()) throw std::runtime_error(table + " does not end in </Items>");
  lines.insert(close, added.begin(), added.end());
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
}

// The shipped pack in this run's folder, with the rows the large account
// names.
const std::string& Pack() {
  static const std::string dir = [] {
    const fs::path assets = fs::path(benchsupport::Folder()) / "assets";
    fs::copy(MF_ASSETS_DIR_BENCH, assets, fs::copy_options::recursive);
    const nlohmann::json& doc = Account().Doc();
    const mftest::ScriptedAccount fixture = mftest::ScriptedAccount::Default();
    const nlohmann::json& base = fixture.Doc();
    std::set<int64_t> mercenaries, items, points;
    std::vector<int64_t> mercenaryRows, itemRows, pointRows;
    for (const auto& m : doc.at("mercenaries")) mercenaries.insert(m.at("id").get<int64_t>());
    for (const auto& e : doc.at("bag")) items.insert(e.at(0).get<int64_t>());
    for (const auto& p : doc.at("resourcePoints")) points.insert(p.at("id").get<int64_t>());
    for (const auto& m : base.at("mercenaries")) mercenaryRows.push_back(m.at("id").get<int64_t>());
    for (const auto& e : base.at("bag")) itemRows.push_back(e.at(0).get<int64_t>());
    // The default's gathering points.
    for (const auto& p : base.at("resourcePoints"))
      if (p.at("type") == 2) pointRows.push_back(p.at("id").get<int64_t>());
    AddRows(assets, "MercenaryConfig", "ID", mercenaries, mercenaryRows);
    AddRows(assets, "ItemConfig", "Id", items, itemRows);
    AddRows(assets, "MapAreaConfig", "Id", points, pointRows);
    return assets.string();
  }();
  return dir;
}

// ---- The servers ----

// The loopback servers serving the large account in a child process, so
// their threads' CPU time is not this process's. They stop when this process
// closes its end of the pipe, at exit or when it dies.
class ServerProcess {
 public:
  ServerProcess() {
    int up[2], hold[2];
    if (::pipe(up) != 0 || ::pipe(hold) != 0) throw std::runtime_error("no pipe for the server process");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the server process");
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(hold[1]);
      int code = 0;
      try {
        mftest::LoopbackWorld world(std::make_shared<const mftest::ScriptedAccount>(Account()));
        const std::string where = world.Describe().dump() + "\n";
        if (::write(up[1], where.data(), where.size()) != static_cast<ssize_t>(where.size())) code = 1;
        ::close(up[1]);
        char c;
        while (::read(hold[0], &c, 1) > 0) {
        }
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    ::close(up[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    std::string line;
    char c;
    while (::read(up[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(up[0]);
    if (line.empty()) throw std::runtime_error("the server process did not start");
    where_ = nlohmann::json::parse(line);
  }
  ~ServerProcess() {
    ::close(hold_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  std::string UpdateUrl() const { return where_.at("update").get<std::string>(); }
  uint16_t LoginPort() const { return where_.at("login").at("port").get<uint16_t>(); }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  nlohmann::json where_;
};

// Made before the first engine, while this process has one thread to fork.
const ServerProcess& Servers() {
  static const ServerProcess servers;
  return servers;
}

// ---- The client ----

// A fresh install of the client on a fresh engine, pointed at the loopback
// servers, stepped at 30 frames a second on the real clock. Error lines are
// kept: a login that logs one did not load the whole account.
class Client {
 public:
  Client() {
    const ServerProcess& servers = Servers();
    const std::string& assets = Pack();
    eng::Log::SetSink([this](eng::LogLevel level, std::string_view line) {
      if (level == eng::LogLevel::Error && firstError.empty()) firstError = line;
    });
    EventManager::UnsubscribeAll();
    PlayerData::RestData();
    Globals::GameState = 0;
    eng::Resources::ClearTemplateCache();
    UEncrypt::ClearAESKEY();
    BattleManager::Instance()->isOver = true;
    BattleManager::Instance()->BattleState = EBattleState::NONE;
    RegisterGameComponents();
    engine = std::make_unique<eng::Engine>();
    eng::Application::SetAssetsPath(assets);
    eng::Application::SetPersistentDataPath(data.path());
    engine->app().reachability = eng::NetworkReachability::ViaLocalAreaNetwork;
    eng::Screen::SetResolution(1280, 720);
    GameDefine::Initialise(EPublisher::TW);
    GameDefine::UseProvision = false;  // the terms are not part of what is measured
    GameDefine::ResourceWebPath = servers.UpdateUrl();
    GameDefine::Setting_LoginServerPort = servers.LoginPort();
    engine->SetBuildList({{"Start", "Scenes/Start"}, {"Empty", ""}, {"Fight", ""}});
    engine->LoadScene(0);
    if (VersionManager* vm = Globals::MVersionManager.Get())
      vm->AfterVersionCheck.push_back([this] { checked = true; });
    driver = std::make_unique<eng::ui::UIDriver>(*engine);
  }
  ~Client() {
    driver.reset();
    engine.reset();
    EventManager::UnsubscribeAll();
    PlayerData::RestData();
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
  }

  bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto last = Clock::now();
    while (Clock::now() < end) {
      if (done()) return true;
      const auto next = last + std::chrono::milliseconds(33);
      std::this_thread::sleep_until(next);
      const auto now = Clock::now();
      engine->Step(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    return done();
  }
  bool ReadyToTap() {
    UIManager* ui = Globals::MUIManager.Get();
    UI_Start* start = ui ? ui->GetUI<UI_Start>() : nullptr;
    return checked && start && start->BT_EnterGame && start->BT_EnterGame->ActiveInHierarchy() && !ui->showingLoading;
  }
  bool Tap() { return driver->Tap(Globals::MUIManager->GetUI<UI_Start>()->BT_EnterGame); }
  bool OnMap() {
    UIManager* ui = Globals::MUIManager.Get();
    return ui && ui->GetUI<UI_Main>();
  }
  // Empty when the model holds the whole account and nothing logged an error.
  std::string WhatIsMissing() const {
    if (!firstError.empty()) return "an error was logged: " + firstError;
    const PlayerData& p = *PlayerData::Instance();
    if (p.MercenaryDic.size() != kLarge.mercenaries) return "not every mercenary is in the model";
    // The bag holds the two resource boxes too.
    if (p.ItemDic.size() < kLarge.bagEntries) return "not every bag entry is in the model";
    if (p.ResourcePointDic.size() != kLarge.resourcePoints) return "not every resource point is in the model";
    return {};
  }
  // Logs in and waits for the map screen; false with `why` set when it did not open.
  bool ToMap(std::string& why) {
    if (!RunUntil([&] { return ReadyToTap(); })) {
      why = "the start screen did not get ready";
      return false;
    }
    if (!Tap() || !RunUntil([&] { return OnMap(); })) {
      why = "the map screen did not open";
      return false;
    }
    return true;
  }

  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::ui::UIDriver> driver;
  benchsupport::RunFolder data{benchsupport::Folder()};  // outlives the engine, which saves into it
  std::string firstError;
  bool checked = false;
};

void BM_StartTapToMapCpu(benchmark::State& state) {
  double cpuTotal = 0, mainTotal = 0, launchTotal = 0;
  for (auto _ : state) {
    // Built once for the whole run: not part of any one start.
    Servers();
    Pack();
    const double launch0 = ClientCpuSeconds();
    Client client;
    if (!client.RunUntil([&] { return client.ReadyToTap(); })) {
      state.SkipWithError("the start screen did not get ready");
      return;
    }
    const double cpu0 = ClientCpuSeconds(), main0 = MainThreadCpuSeconds();
    if (!client.Tap() || !client.RunUntil([&] { return client.OnMap(); })) {
      state.SkipWithError("the map screen did not open");
      return;
    }
    const double cpu = ClientCpuSeconds() - cpu0;
    launchTotal += ClientCpuSeconds() - launch0;
    mainTotal += MainThreadCpuSeconds() - main0;
    cpuTotal += cpu;
    state.SetIterationTime(cpu);
    if (const std::string missing = client.WhatIsMissing(); !missing.empty()) {
      state.SkipWithError(missing.c_str());
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["client_cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / n);
  state.counters["main_thread_cpu_ms"] = benchmark::Counter(mainTotal * 1000.0 / n);
  // The whole cold start, from a new engine to the map: work moved before the tap shows here.
  state.counters["launch_to_map_cpu_ms"] = benchmark::Counter(launchTotal * 1000.0 / n);
}
BENCHMARK(BM_StartTapToMapCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResidentMemoryWithTheAccountLoaded(benchmark::State& state) {
  double rss = 0, hwm = 0;
  for (auto _ : state) {
    Client client;
    std::string why;
    if (!client.ToMap(why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    // A few frames on the map with the whole account in the model.
    client.RunUntil([] { return false; }, 0.5);
    if (const std::string missing = client.WhatIsMissing(); !missing.empty()) {
      state.SkipWithError(missing.c_str());
      return;
    }
    rss = StatusKb("VmRSS");
    hwm = StatusKb("VmHWM");
  }
  state.counters["rss_mb"] = benchmark::Counter(rss / 1024.0);
  state.counters["hwm_mb"] = benchmark::Counter(hwm / 1024.0);
}
BENCHMARK(BM_ResidentMemoryWithTheAccountLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);

long VoluntarySwitches() {
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  return r.ru_nvcsw;
}

// Frames of 1/30 s stepped back to back at the map screen. The CPU column is
// the main thread's, `all_threads_cpu_us` the whole client's per frame (the
// arrival-watch threads wake on arrivals); `vcsw_per_frame` counts the times
// the main thread gave up the processor (a sleeping system call) per frame.
void MapFrame(benchmark::State& state, bool live) {
  Client client;
  std::string why;
  if (!client.ToMap(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  GSNetMgr* gs = Globals::MNetManager.Get();
  CSNetMgr* cs = Globals::MCSNetManager.Get();
  if (!gs || !cs || !client.RunUntil([&] { return gs->Connected() && cs->Connected(); })) {
    state.SkipWithError("the game and chat connections are not both up");
    return;
  }
  if (!live) {
    gs->Discoonnect();
    cs->Discoonnect();
  }
  // Let the login's last replies and the screens' first frames pass.
  client.RunUntil([] { return false; }, 0.5);
  const long switches0 = VoluntarySwitches();
  const double cpu0 = ClientCpuSeconds();
  for (auto _ : state) client.engine->Step(1.0 / 30.0);
  const double cpu = ClientCpuSeconds() - cpu0;
  const long switches = VoluntarySwitches() - switches0;
  if (live && !(gs->Connected() && cs->Connected())) state.SkipWithError("a connection dropped during the run");
  const double n = static_cast<double>(state.iterations());
  state.counters["vcsw_per_frame"] = benchmark::Counter(static_cast<double>(switches) / n);
  state.counters["all_threads_cpu_us"] = benchmark::Counter(cpu * 1e6 / n);
}

void BM_MapFrameConnectionsLive(benchmark::State& state) { MapFrame(state, true); }
void BM_MapFrameConnectionsClosed(benchmark::State& state) { MapFrame(state, false); }
BENCHMARK(BM_MapFrameConnectionsLive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFrameConnectionsClosed)->Unit(benchmark::kMicrosecond);

}  // namespace

// One frame of the map with everything on it: all seventeen districts drawn
// with their marks, a dead tide walking its curve (the fall test against every
// district each physics step) and a dozen event markers. Connections closed,
// so the frame is the map's own. The tide's path zigzags across the map long
// enough that the walk never ends inside the run.
void BM_MapFrameTideWalkAndEvents(benchmark::State& state) {
  Client client;
  std::string why;
  if (!client.ToMap(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  if (GSNetMgr* gs = Globals::MNetManager.Get()) gs->Discoonnect();
  if (CSNetMgr* cs = Globals::MCSNetManager.Get()) cs->Discoonnect();
  client.RunUntil([] { return false; }, 0.5);
  UIManager* ui = Globals::MUIManager.Get();
  UI_Main* map = ui ? ui->GetUI<UI_Main>() : nullptr;
  TimeManager* time = Globals::MTimeManager.Get();
  if (!map || !time) {
    state.SkipWithError("no map screen or clock");
    return;
  }
  PlayerData* pd = PlayerData::Instance();
  const int32_t statuses[] = {2, 4, 5};
  for (int32_t id = 3000001; id <= 3000017; ++id) {
    ResourcePoint& p = pd->ResourcePointDic[id];
    if (p.id != 0) continue;
    p.id = id;
    p.resPoinType = id == 3000016 ? 3 : 2;
    p.resPoinStatus = statuses[id % 3];
    p.attackedOnce = true;
  }
  DeadTide& tide = pd->DeadTideData;
  tide.path.clear();
  for (int i = 0; i < 400; ++i) tide.path.push_back({i % 2 ? 400.0f : -2300.0f, -600.0f + (i % 7) * 110.0f});
  tide.startTime = static_cast<int64_t>(time->ServerLongTimeNow());
  tide.keepTime = 100000;
  tide.SetStatus(DeadTide::DEAD_TIDE_STATUS_DO);
  pd->RandomEventData.RdmEvts.clear();
  for (int i = 0; i < 12; ++i) {
    RandomEvent::RdmEvent& e = pd->RandomEventData.RdmEvts[100 + i];
    e.ID = 100 + i;
    e.isBattleEvent = i % 2 == 0;
    e.BattleField = 3000002;
    e.eventLocation = {-2200.0f + i * 200.0f, -650.0f + i * 70.0f};
  }
  map->SetRespointButton();
  map->ShowRandEvents();
  map->ShowWeve();
  client.engine->Step(1.0 / 30.0);
  eng::Object* horde = map->spui ? map->spui->EF_Weave : nullptr;
  eng::Vec3 at = horde ? horde->transform().localPosition : eng::Vec3{};
  int64_t walked = 0;
  for (auto _ : state) {
    client.engine->Step(1.0 / 30.0);
    const eng::Vec3 now = horde ? horde->transform().localPosition : eng::Vec3{};
    walked += now.x != at.x || now.y != at.y;
    at = now;
  }
  state.counters["event_markers"] = benchmark::Counter(static_cast<double>(map->EventList.size()));
  // Share of the measured frames in which the horde moved (1: the walk ran throughout).
  state.counters["horde_walking"] =
      benchmark::Counter(static_cast<double>(walked) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_MapFrameTideWalkAndEvents)->Unit(benchmark::kMicrosecond);

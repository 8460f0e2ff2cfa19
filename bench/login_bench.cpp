// The client's side of the login against the loopback servers serving the
// scripted account (the servers run on threads of their own): CPU time of
// the client thread from the tap on Start to the hand-over to the map
// screen, the resident memory once the whole account is loaded, and one
// frame at the map screen with the game and chat connections live or both
// closed (goal: live at most 1.5x closed, and no voluntary context switch
// inside a frame: nothing in it sleeps in the kernel).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "battle/BattleManager.h"
#include "core/EventManager.h"
#include "app/GameComponents.h"
#include "core/GameDefine.h"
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
#include "ui/map/UI_Main.h"
#include "ui/map/UI_Start.h"

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
  return 0;
}

mftest::LoopbackWorld& World() {
  static mftest::LoopbackWorld world(
      std::make_shared<const mftest::ScriptedAccount>(mftest::ScriptedAccount::Default()));
  return world;
}

// A fresh install of the client on a fresh engine, pointed at the loopback
// servers, stepped at 30 frames a second on the real clock.
class Client {
 public:
  Client() {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    EventManager::UnsubscribeAll();
    PlayerData::RestData();
    Globals::GameState = 0;
    eng::Resources::ClearTemplateCache();
    UEncrypt::ClearAESKEY();
    BattleManager::Instance()->isOver = true;
    BattleManager::Instance()->BattleState = EBattleState::NONE;
    RegisterGameComponents();
    engine = std::make_unique<eng::Engine>();
    eng::Application::SetAssetsPath(MF_ASSETS_DIR_BENCH);
    data = std::filesystem::temp_directory_path() / ("mf-bench-login-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::Application::SetPersistentDataPath(data.string());
    engine->app().reachability = eng::NetworkReachability::ViaLocalAreaNetwork;
    eng::Screen::SetResolution(1280, 720);
    GameDefine::Initialise(EPublisher::TW);
    GameDefine::UseProvision = false;  // the terms are not part of what is measured
    GameDefine::ResourceWebPath = World().UpdateUrl();
    GameDefine::Setting_LoginServerPort = World().login.server.Port();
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
    std::filesystem::remove_all(data);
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

  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::ui::UIDriver> driver;
  std::filesystem::path data;
  bool checked = false;
};

void BM_StartTapToMapCpu(benchmark::State& state) {
  double cpuTotal = 0;
  for (auto _ : state) {
    Client client;
    if (!client.RunUntil([&] { return client.ReadyToTap(); })) {
      state.SkipWithError("the start screen did not get ready");
      return;
    }
    const double cpu0 = ThreadCpuSeconds();
    if (!client.Tap() || !client.RunUntil([&] { return client.OnMap(); })) {
      state.SkipWithError("the map screen did not open");
      return;
    }
    const double cpu = ThreadCpuSeconds() - cpu0;
    cpuTotal += cpu;
    state.SetIterationTime(cpu);
  }
  state.counters["client_cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartTapToMapCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResidentMemoryWithTheAccountLoaded(benchmark::State& state) {
  double rss = 0, hwm = 0;
  for (auto _ : state) {
    Client client;
    if (!client.RunUntil([&] { return client.ReadyToTap(); }) || !client.Tap() ||
        !client.RunUntil([&] { return client.OnMap(); })) {
      state.SkipWithError("the map screen did not open");
      return;
    }
    // A few frames on the map with the whole account in the model.
    client.RunUntil([] { return false; }, 0.5);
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
// the client thread's; `vcsw_per_frame` counts the times the thread gave up
// the processor (a sleeping system call) per frame.
void MapFrame(benchmark::State& state, bool live) {
  Client client;
  if (!client.RunUntil([&] { return client.ReadyToTap(); }) || !client.Tap() ||
      !client.RunUntil([&] { return client.OnMap(); })) {
    state.SkipWithError("the map screen did not open");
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
  for (auto _ : state) client.engine->Step(1.0 / 30.0);
  const long switches = VoluntarySwitches() - switches0;
  if (live && !(gs->Connected() && cs->Connected())) state.SkipWithError("a connection dropped during the run");
  state.counters["vcsw_per_frame"] =
      benchmark::Counter(static_cast<double>(switches) / static_cast<double>(state.iterations()));
}

void BM_MapFrameConnectionsLive(benchmark::State& state) { MapFrame(state, true); }
void BM_MapFrameConnectionsClosed(benchmark::State& state) { MapFrame(state, false); }
BENCHMARK(BM_MapFrameConnectionsLive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFrameConnectionsClosed)->Unit(benchmark::kMicrosecond);

}  // namespace

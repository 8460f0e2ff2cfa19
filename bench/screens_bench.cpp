// Screen costs through the screen manager, with the shipped language file
// read: opening a 200-widget screen (view wake and label localisation
// included) the first time, as a player's first tap pays it (the template
// read from its file and parsed: every round starts from an empty template
// cache), and again once its template is cached; opening and closing it; and
// one frame of the interface with 10 open screens whose widget tweens and
// library tweens run, the message layer included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "app/ManagersRoot.h"
#include "bench_support.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"
#include "ui/framework/SPUI_Panel.h"
#include "ui/framework/UIManager.h"
#include "ui/map/UI_Main.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNames[] = {"UI_Bench0", "UI_Bench1", "UI_Bench2", "UI_Bench3", "UI_Bench4",  "UI_Bench5",
                                  "UI_Bench6", "UI_Bench7", "UI_Bench8", "UI_Bench9", "UI_Bench200"};

template <int N>
class UI_Bench : public UI_Logic {
 public:
  static constexpr const char* ClassName = kNames[N];
  void InitializeUI() override {
    if (eng::Object* bt = GetObject()->Find("GD/0"))
      eng::ui::UIEventListener::Get(bt)->onClick.Add([](eng::Object*) {});
  }
};

class SPUI_Bench : public SPUI_Panel {
 public:
  void InitializeSPUI() override { first = GetbyPath("GD/0"); }
  eng::Object* first = nullptr;
};

nlohmann::json Screen(const std::string& name, int widgets) {
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < widgets; ++i) {
    nlohmann::json c = nlohmann::json::array();
    if (i % 3 == 0) {
      c.push_back({{"type", "UILabel"}, {"fields", {{"TextID", 1000001 + i % 2}, {"width", 80}, {"height", 40}}}});
    } else {
      c.push_back({{"type", "UISprite"}, {"fields", {{"width", 80}, {"height", 40}, {"spriteName", "slot"}}}});
    }
    if (i % 4 == 0) c.push_back({{"type", "BoxCollider"}, {"fields", {{"size", {80, 40, 0}}}}});
    items.push_back({{"name", std::to_string(i)}, {"layer", 5}, {"components", c}});
  }
  return {{"name", name},
          {"layer", 5},
          {"components",
           {{{"type", "UIPanel"}},
            {{"type", "SPUI_Bench"}},
            {{"type", "TweenAlpha"}, {"fields", {{"style", "PingPong"}, {"from", 0.5}}}}}},
          {"children",
           {{{"name", "GD"},
             {"layer", 5},
             {"components", {{{"type", "UIGrid"}, {"fields", {{"maxPerLine", 10}}}}}},
             {"children", items}}}}};
}

// A copy of the shipped assets plus the bench templates in this run's folder,
// and a holder with the resource and screen managers.
struct Client {
  Client() {
    RegisterGameComponents();
    eng::ComponentRegistry::Register<SPUI_Bench>("SPUI_Bench");
    dir = fs::path(benchsupport::Folder()) / "assets";
    fs::remove_all(dir);
    fs::copy(MF_ASSETS_DIR_BENCH, dir, fs::copy_options::recursive);
    for (int i = 0; i < 10; ++i)
      std::ofstream(dir / "Resources/UI/UIPerfab" / (std::string(kNames[i]) + ".json")) << Screen(kNames[i], 20).dump();
    std::ofstream(dir / "Resources/UI/UIPerfab/UI_Bench200.json") << Screen("UI_Bench200", 200).dump();
    eng::Application::SetAssetsPath(dir.string());
    fs::create_directories(benchsupport::Folder() + "/data");
    eng::Application::SetPersistentDataPath(benchsupport::Folder() + "/data");
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    holder = eng::CreateObject("GlobalScripts");
    holder->AddComponent<ResourceManager>();
    holder->AddComponent<ManagersRoot>();
    ui = holder->AddComponent<UIManager>();
    Language::Clear();
    Language::ReadConfigFile();
    engine.Step(1.0 / 30);
  }
  ~Client() {
    eng::DestroyImmediate(holder);
    engine.Step(1.0 / 30);
    fs::remove_all(dir);
  }
  eng::Engine engine;
  fs::path dir;
  eng::Object* holder = nullptr;
  UIManager* ui = nullptr;
};

void BM_OpenCloseScreen200(benchmark::State& state) {
  Client c;
  c.ui->AddUI<UI_Bench<10>>();  // the template file is read once, then cached
  c.ui->DeleteUI<UI_Bench<10>>();
  c.engine.Step(1.0 / 30);
  // A closed screen is destroyed at the end of the frame: one frame per round.
  for (auto _ : state) {
    c.ui->AddUI<UI_Bench<10>>();
    c.ui->DeleteUI<UI_Bench<10>>();
    c.engine.Step(1.0 / 30);
  }
}

// A player's first tap on the screen: nothing of its template is cached.
void BM_FirstOpenScreen200(benchmark::State& state) {
  Client c;
  for (auto _ : state) {
    state.PauseTiming();
    c.ui->DeleteUI<UI_Bench<10>>();
    c.engine.Step(1.0 / 30);
    eng::Resources::ClearTemplateCache();
    state.ResumeTiming();
    c.ui->AddUI<UI_Bench<10>>();
  }
  if (!c.ui->GetUI<UI_Bench<10>>()) state.SkipWithError("the screen did not open");
}

// The screen opened again: its template is cached from the first open.
void BM_OpenScreen200(benchmark::State& state) {
  Client c;
  c.ui->AddUI<UI_Bench<10>>();
  c.ui->DeleteUI<UI_Bench<10>>();
  c.engine.Step(1.0 / 30);
  for (auto _ : state) {
    c.ui->AddUI<UI_Bench<10>>();
    state.PauseTiming();
    c.ui->DeleteUI<UI_Bench<10>>();
    c.engine.Step(1.0 / 30);
    state.ResumeTiming();
  }
}

// The map screen's first open after the start screen: cold (its template
// read from its file and parsed in the open), or warmed the way the start
// screen's fade does it.
void FirstOpenMain(benchmark::State& state, bool warmed) {
  Client c;
  for (auto _ : state) {
    state.PauseTiming();
    c.ui->DeleteUI<UI_Main>();
    c.engine.Step(1.0 / 30);
    eng::Resources::ClearTemplateCache();
    if (warmed) c.ui->LoadPerfab<UI_Main>();
    state.ResumeTiming();
    c.ui->AddUI<UI_Main>();
  }
  if (!c.ui->GetUI<UI_Main>()) state.SkipWithError("the map screen did not open");
}
void BM_FirstOpenMainCold(benchmark::State& state) { FirstOpenMain(state, false); }
void BM_FirstOpenMainWarmed(benchmark::State& state) { FirstOpenMain(state, true); }

template <int... N>
void OpenAll(UIManager* ui, std::integer_sequence<int, N...>) {
  (ui->AddUI<UI_Bench<N>>(), ...);
}

void BM_InterfaceFrame10Screens(benchmark::State& state) {
  Client c;
  OpenAll(c.ui, std::make_integer_sequence<int, 10>{});
  for (auto& [name, logic] : c.ui->existingUI)
    if (logic) c.ui->AddTweener(eng::Tweens::LocalMoveX(logic->GetObject(), 100, 1e9));
  c.ui->CreatMessageLabel("A toast");
  eng::Input::MoveMouse({640, 360});
  c.engine.Step(1.0 / 30);
  for (auto _ : state) c.engine.Step(1.0 / 30);
}

}  // namespace

BENCHMARK(BM_OpenCloseScreen200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstOpenScreen200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenScreen200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstOpenMainCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstOpenMainWarmed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceFrame10Screens)->Unit(benchmark::kMicrosecond);

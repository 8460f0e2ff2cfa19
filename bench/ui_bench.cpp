// Widget toolkit costs: building and destroying a 200-widget screen from its
// template, and one interface frame with 10 open screens of 20 widgets, each
// screen with a running widget tween and a library tween.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"

namespace {

std::shared_ptr<const eng::Template> Screen(int widgets) {
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < widgets; ++i) {
    nlohmann::json c = nlohmann::json::array();
    c.push_back({{"type", i % 3 == 0 ? "UILabel" : "UISprite"}, {"fields", {{"width", 80}, {"height", 40}}}});
    if (i % 4 == 0) c.push_back({{"type", "BoxCollider"}, {"fields", {{"size", {80, 40, 0}}}}});
    items.push_back({{"name", std::to_string(i)}, {"layer", 5}, {"components", c}});
  }
  nlohmann::json doc = {{"name", "UI_Bench"},
                        {"layer", 5},
                        {"components", {{{"type", "UIPanel"}}, {{"type", "TweenAlpha"}, {"fields", {{"style", "PingPong"}, {"from", 0.5}}}}}},
                        {"children", {{{"name", "GD"}, {"layer", 5}, {"components", {{{"type", "UIGrid"}, {"fields", {{"maxPerLine", 10}}}}}}, {"children", items}}}}};
  return eng::Resources::ParseTemplate("UI_Bench", doc.dump());
}

eng::Object* Root() {
  auto t = eng::Resources::ParseTemplate("Root", R"({"name": "UI Root", "layer": 5,
    "components": [{"type": "UIRoot"}], "children": [{"name": "Camera", "layer": 5,
    "components": [{"type": "UICamera", "fields": {"eventReceiverMask": 32}}]}]})");
  return eng::Instantiate(*t);
}

void BM_OpenCloseScreen(benchmark::State& state) {
  eng::ui::RegisterWidgetComponents();
  eng::Engine engine;
  eng::Object* root = Root();
  auto tmpl = Screen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    eng::Object* s = eng::Instantiate(*tmpl, root);
    eng::DestroyImmediate(s);
    engine.FlushDestroyed();
  }
}

void BM_InterfaceFrame(benchmark::State& state) {
  eng::ui::RegisterWidgetComponents();
  eng::Engine engine;
  eng::Object* root = Root();
  auto tmpl = Screen(20);
  for (int i = 0; i < 10; ++i) {
    eng::Object* s = eng::Instantiate(*tmpl, root);
    eng::Tweens::LocalMoveX(s, 100, 1e9);
  }
  eng::Input::MoveMouse({640, 360});
  engine.Step(1.0 / 30);
  for (auto _ : state) engine.Step(1.0 / 30);
}

}  // namespace

BENCHMARK(BM_OpenCloseScreen)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond);

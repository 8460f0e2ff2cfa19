// Widget toolkit costs: building and destroying a 200-widget screen from its
// template, one interface frame with 10 open screens of 20 widgets, each
// screen with a running widget tween and a library tween, and one frame of a
// screen whose 200 widgets each sit on an anchor to a side of the screen.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/template.h"
#include "platform/ui/ui.h"

namespace {

// Builds the screen as JSON and parses its dumped text, so callers hold one parsed template and
// can instantiate it repeatedly. Widgets divisible by 3 are labels and those divisible by 4 carry
// a collider: with 20 widgets that is 7 labels and 5 colliders, and widgets 0 and 12 are both.
std::shared_ptr<const eng::Template> Screen(int widgets) {
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < widgets; ++i) {
    nlohmann::json c = nlohmann::json::array();
    c.push_back({{"type", i % 3 == 0 ? "UILabel" : "UISprite"}, {"fields", {{"width", 80}, {"height", 40}}}});
    if (i % 4 == 0) c.push_back({{"type", "BoxCollider"}, {"fields", {{"size", {80, 40, 0}}}}});
    items.push_back({{"name", std::to_string(i)}, {"layer", 5}, {"components", c}});
  }
  // The JSON library turns a braced list into an object when every element is a pair starting with
  // a string, and into an array otherwise. The extra brace level around a lone component or child
  // keeps it an array of one object.
  nlohmann::json doc = {{"name", "UI_Bench"},
                        {"layer", 5},
                        {"components", {{{"type", "UIPanel"}}, {{"type", "TweenAlpha"}, {"fields", {{"style", "PingPong"}, {"from", 0.5}}}}}},
                        {"children", {{{"name", "GD"}, {"layer", 5}, {"components", {{{"type", "UIGrid"}, {"fields", {{"maxPerLine", 10}}}}}}, {"children", items}}}}};
  return eng::Resources::ParseTemplate("UI_Bench", doc.dump());
}

// The mask 32 is 1 << 5, the bit of layer 5, which the templates here give to their objects.
eng::Object* Root() {
  auto t = eng::Resources::ParseTemplate("Root", R"({"name": "UI Root", "layer": 5,
    "components": [{"type": "UIRoot"}], "children": [{"name": "Camera", "layer": 5,
    "components": [{"type": "UICamera", "fields": {"eventReceiverMask": 32}}]}]})");
  return eng::Instantiate(*t);
}

// Parsing happens before the loop, so a round times only instantiation and destruction. Templates
// name components by string, hence the registration first.
void BM_OpenCloseScreen(benchmark::State& state) {
  eng::ui::RegisterWidgetComponents();
  eng::Engine engine;
  eng::Object* root = Root();
  auto tmpl = Screen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    eng::Object* s = eng::Instantiate(*tmpl, root);
    eng::DestroyImmediate(s);
    // Flushed in every round, so destroyed screens do not pile up from one round to the next.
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
    // At 1/30 per step a duration of 1e9 outlasts the run, so the tween is still moving in every
    // timed frame.
    eng::Tweens::LocalMoveX(s, 100, 1e9);
  }
  eng::Input::MoveMouse({640, 360});
  // One untimed step takes the first-frame work of the new screens out of the measurement.
  engine.Step(1.0 / 30);
  for (auto _ : state) engine.Step(1.0 / 30);
}

// Indexed by i % 9 below, so the modulus must match the number of entries.
constexpr const char* kSides[] = {"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                  "Right",   "BottomLeft", "Bottom",   "BottomRight"};

void BM_AnchoredFrame(benchmark::State& state) {
  eng::ui::RegisterWidgetComponents();
  eng::Engine engine;
  eng::Object* root = Root();
  nlohmann::json anchors = nlohmann::json::array();
  // The cycles of 9, 7 and 5 repeat together only after 315 anchors, so 200 anchors all differ in
  // side or offset; i = 10 gives Top with offset (3, 0).
  for (int i = 0; i < state.range(0); ++i) {
    nlohmann::json anchor = {{"type", "UIAnchor"},
                             {"fields", {{"side", kSides[i % 9]}, {"pixelOffset", {i % 7, i % 5}}}}};
    nlohmann::json sprite = {{"type", "UISprite"}, {"fields", {{"width", 40}, {"height", 40}}}};
    anchors.push_back({{"name", "Anchor" + std::to_string(i)},
                       {"layer", 5},
                       {"components", {anchor}},
                       {"children", {{{"name", "SP"}, {"layer", 5}, {"components", {sprite}}}}}});
  }
  nlohmann::json doc = {
      {"name", "UI_Anchored"}, {"layer", 5}, {"components", {{{"type", "UIPanel"}}}}, {"children", anchors}};
  eng::Instantiate(*eng::Resources::ParseTemplate("UI_Anchored", doc.dump()), root);
  eng::Input::MoveMouse({640, 360});
  engine.Step(1.0 / 30);
  for (auto _ : state) engine.Step(1.0 / 30);
}

}  // namespace

// The argument reaches the function as state.range(0), here the number of anchors.
BENCHMARK(BM_AnchoredFrame)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCloseScreen)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond);

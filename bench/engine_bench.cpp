// One engine frame with N objects, each with an updating component, and N
// live routines waiting on scaled time. Reported per component per frame.
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace {

class Ticker : public eng::Component {
 public:
  void Update() override { value += eng::Time::DeltaTime(); }
  eng::Routine Wait() {
    for (;;) co_await eng::WaitSeconds{1e9};
  }
  double value = 0;
};

void BM_Frame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::Engine engine;
  for (int i = 0; i < n; ++i) {
    auto* t = engine.CreateObject("o" + std::to_string(i))->AddComponent<Ticker>();
    t->StartRoutine(t->Wait());
  }
  engine.Step(1.0 / 30);  // starts everything
  for (auto _ : state) engine.Step(1.0 / 30);
  // Seconds per component-frame; printed with an SI prefix (ns).
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

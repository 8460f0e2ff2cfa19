// Engine frames: N objects, each with an updating component and a routine
// that waits on scaled time or resumes every frame; and the frame that
// destroys many routine owners at once, against the same frame without routines.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine.h"

namespace {

class Ticker : public eng::Component {
 public:
  void Update() override { value += eng::Time::DeltaTime(); }
  eng::Routine Wait() {
    for (;;) co_await eng::WaitSeconds{1e9};
  }
  eng::Routine EveryFrame() {
    for (;;) {
      value += 1;
      co_await eng::NextFrame{};
    }
  }
  double value = 0;
};

void PerComponent(benchmark::State& state, int n) {
  // Seconds per component-frame; printed with an SI prefix (ns).
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Routines waiting 1e9 s: the frame checks them and resumes none.
void BM_Frame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::Engine engine;
  for (int i = 0; i < n; ++i) {
    auto* t = engine.CreateObject("o" + std::to_string(i))->AddComponent<Ticker>();
    t->StartRoutine(t->Wait());
  }
  engine.Step(1.0 / 30);  // starts everything
  for (auto _ : state) engine.Step(1.0 / 30);
  PerComponent(state, n);
}

// Routines resumed on every frame.
void BM_FrameRoutinesEveryFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::Engine engine;
  for (int i = 0; i < n; ++i) {
    auto* t = engine.CreateObject("o" + std::to_string(i))->AddComponent<Ticker>();
    t->StartRoutine(t->EveryFrame());
  }
  engine.Step(1.0 / 30);
  for (auto _ : state) engine.Step(1.0 / 30);
  PerComponent(state, n);
}

// The frame that destroys N objects (queued with Destroy before it), with or
// without one waiting routine each. Timed: that Step, which runs the destroys
// and reclaims their memory at its end. Building the objects is not timed.
void DestroyFrame(benchmark::State& state, bool withRoutines) {
  const int n = static_cast<int>(state.range(0));
  eng::Engine engine;
  std::vector<eng::Object*> objects;
  objects.reserve(static_cast<size_t>(n));
  for (auto _ : state) {
    state.PauseTiming();
    objects.clear();
    for (int i = 0; i < n; ++i) {
      eng::Object* o = engine.CreateObject("o" + std::to_string(i));
      auto* t = o->AddComponent<Ticker>();
      if (withRoutines) t->StartRoutine(t->Wait());
      objects.push_back(o);
    }
    engine.Step(1.0 / 30);  // starts everything
    for (eng::Object* o : objects) engine.Destroy(o);
    state.ResumeTiming();
    engine.Step(1.0 / 30);
  }
  if (engine.LiveObjectCount() != 0) state.SkipWithError("objects left alive");
  PerComponent(state, n);
}

void BM_DestroyFrameWithRoutines(benchmark::State& state) { DestroyFrame(state, true); }
void BM_DestroyFrameWithoutRoutines(benchmark::State& state) { DestroyFrame(state, false); }

}  // namespace

BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRoutinesEveryFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyFrameWithRoutines)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyFrameWithoutRoutines)->Arg(8000)->Unit(benchmark::kMillisecond);

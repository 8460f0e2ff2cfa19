// Engine frames: N objects, each with an updating component and a routine
// that waits on scaled time or resumes every frame, beside the leanest form of
// the same work (a plain vector of heap objects, one virtual update and one
// coroutine resume each); a frame with most objects pooled and inactive; and
// the frame that destroys many routine owners at once, against the same frame
// without routines.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

class Ticker : public eng::Component {
 public:
  void Update() override {
    value += eng::Time::DeltaTime();
    ++updates;
  }
  eng::Routine Wait() {
    for (;;) co_await eng::WaitSeconds{1e9};
  }
  eng::Routine EveryFrame() {
    for (;;) {
      value += 1;
      ++resumes;
      co_await eng::NextFrame{};
    }
  }
  double value = 0;
  uint64_t updates = 0;
  uint64_t resumes = 0;
};

void PerComponent(benchmark::State& state, int n) {
  // Seconds per component-frame; printed with an SI prefix (ns).
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Fails the run unless every ticker in `live` updated and resumed once a
// timed frame, and every one in `idle` did nothing while timed.
void CheckWork(benchmark::State& state, const std::vector<Ticker*>& live, const std::vector<Ticker*>& idle,
               uint64_t updatesBefore, uint64_t resumesBefore, uint64_t idleBefore) {
  uint64_t updates = 0, resumes = 0, idleWork = 0;
  for (const Ticker* t : live) {
    updates += t->updates;
    resumes += t->resumes;
  }
  for (const Ticker* t : idle) idleWork += t->updates + t->resumes;
  updates -= updatesBefore;
  resumes -= resumesBefore;
  const auto frames = static_cast<uint64_t>(state.iterations());
  state.counters["updates_per_frame"] = static_cast<double>(updates) / static_cast<double>(frames);
  state.counters["resumes_per_frame"] = static_cast<double>(resumes) / static_cast<double>(frames);
  if (updates == 0 || resumes == 0) state.SkipWithError("no update or no routine ran");
  else if (updates != frames * live.size() || resumes != frames * live.size())
    state.SkipWithError("a live ticker missed a frame");
  else if (idleWork != idleBefore)
    state.SkipWithError("an inactive ticker ran");
}

uint64_t Sum(const std::vector<Ticker*>& ts, bool updates) {
  uint64_t s = 0;
  for (const Ticker* t : ts) s += updates ? t->updates : t->resumes;
  return s;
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
  std::vector<Ticker*> live;
  for (int i = 0; i < n; ++i) {
    auto* t = engine.CreateObject("o" + std::to_string(i))->AddComponent<Ticker>();
    t->StartRoutine(t->EveryFrame());
    live.push_back(t);
  }
  engine.Step(1.0 / 30);
  const uint64_t u0 = Sum(live, true), r0 = Sum(live, false);
  for (auto _ : state) engine.Step(1.0 / 30);
  CheckWork(state, live, {}, u0, r0, 0);
  PerComponent(state, n);
}

// 10,000 objects built and run once, then 9 of every 10 handed back to their
// pool (deactivated), so the 1,000 that run lie spread among the pooled ones.
// Compare with BM_FrameRoutinesEveryFrame/1000: the pooled ones should add
// next to nothing.
void BM_FramePooled(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int activeEvery = 10;
  eng::Engine engine;
  std::vector<Ticker*> live, idle;
  for (int i = 0; i < n; ++i) {
    auto* t = engine.CreateObject("o" + std::to_string(i))->AddComponent<Ticker>();
    t->StartRoutine(t->EveryFrame());
    (i % activeEvery == 0 ? live : idle).push_back(t);
  }
  engine.Step(1.0 / 30);
  for (Ticker* t : idle) t->GetObject()->SetActive(false);
  engine.Step(1.0 / 30);
  const uint64_t u0 = Sum(live, true), r0 = Sum(live, false);
  const uint64_t idle0 = Sum(idle, true) + Sum(idle, false);
  for (auto _ : state) engine.Step(1.0 / 30);
  CheckWork(state, live, idle, u0, r0, idle0);
  state.counters["active"] = static_cast<double>(live.size());
  PerComponent(state, static_cast<int>(live.size()));
}

// The leanest form of BM_FrameRoutinesEveryFrame: heap objects in a plain
// vector, one virtual update each, then one coroutine resume each.
struct LeanRoutine {
  struct promise_type {
    LeanRoutine get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> h;
};

struct LeanBase {
  virtual ~LeanBase() = default;
  virtual void Update(double dt) = 0;
};

struct LeanTicker final : LeanBase {
  ~LeanTicker() override {
    if (routine.h) routine.h.destroy();
  }
  void Update(double dt) override {
    value += dt;
    ++updates;
  }
  LeanRoutine EveryFrame() {
    for (;;) {
      value += 1;
      ++resumes;
      co_await std::suspend_always{};
    }
  }
  double value = 0;
  uint64_t updates = 0;
  uint64_t resumes = 0;
  LeanRoutine routine;
};

void BM_LeanBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<LeanBase>> objects;
  std::vector<LeanTicker*> tickers;
  for (int i = 0; i < n; ++i) {
    auto t = std::make_unique<LeanTicker>();
    t->routine = t->EveryFrame();
    t->routine.h.resume();  // its first step, as a start does
    tickers.push_back(t.get());
    objects.push_back(std::move(t));
  }
  for (auto _ : state) {
    for (auto& o : objects) o->Update(1.0 / 30);
    for (LeanTicker* t : tickers) t->routine.h.resume();
  }
  uint64_t updates = 0, resumes = 0;
  for (const LeanTicker* t : tickers) {
    updates += t->updates;
    resumes += t->resumes - 1;
  }
  if (updates == 0 || resumes == 0) state.SkipWithError("no update or no routine ran");
  state.counters["updates_per_frame"] = static_cast<double>(updates) / static_cast<double>(state.iterations());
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
BENCHMARK(BM_FrameRoutinesEveryFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeanBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePooled)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyFrameWithRoutines)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyFrameWithoutRoutines)->Arg(8000)->Unit(benchmark::kMillisecond);

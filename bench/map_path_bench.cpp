// Sampling a tutorial line path up front, as the line path does when it
// starts: 12 way points along a gentle zigzag scaled to a curve of 2,000
// units, sampled at 100 units a second of 0.02 s fixed steps (about 1,000
// samples, each an arc-length search on its segment). Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Bezier.h"
#include "world/PathBase.h"

namespace {

std::vector<eng::Vec2> Path2000() {
  std::vector<eng::Vec2> points;
  for (int i = 0; i < 12; ++i) points.push_back({i * 180.0f, (i % 2 == 0 ? -40.0f : 40.0f)});
  float length = 0;
  for (const auto& seg : Bezier(points).finalList) length += seg.total_length;
  for (auto& p : points) p = p * (2000.0f / length);
  return points;
}

void BM_SampleLinePath(benchmark::State& state) {
  const std::vector<eng::Vec2> points = Path2000();
  size_t samples = 0;
  for (auto _ : state) {
    auto out = LineRendererPath::Bers(points, LineRendererPath::kSpeed, 0.02f);
    samples = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  if (samples == 0) state.SkipWithError("the path gave no sample");
  state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SampleLinePath)->Unit(benchmark::kMillisecond);

}  // namespace

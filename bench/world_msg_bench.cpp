// Decode of the login pushes of the battle, world, radio and progress
// messages for a full account: the endless mode, the oil well with 30
// layers, the dead tide with its path, the tutorial, the fighting aircraft,
// the handbook with 120 zombie kinds, 60 radio messages (half with a body
// and title), 150 achievements, the military action, and a wave plan of 12
// waves with 20 spawns each. Each frame is looked up by id, constructed and
// parsed, as the receive step does. Goal: at most 200 ns per typical message.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "net/FrameCutter.h"
#include "net/MsgClassTable.h"

namespace {

using benchsupport::Out;

void Frame(std::vector<uint8_t>& burst, uint16_t id, const Out& payload) {
  const std::vector<uint8_t> f = benchsupport::Frame(id, payload);
  burst.insert(burst.end(), f.begin(), f.end());
}

std::vector<uint8_t> LoginBurst(size_t& frames) {
  std::vector<uint8_t> b;
  frames = 0;
  auto add = [&](uint16_t id, const Out& p) {
    Frame(b, id, p);
    ++frames;
  };
  {
    Out p;
    p.n<uint16_t>(1);
    for (int i = 0; i < 5; ++i) p.n<int32_t>(i * 10);
    p.n<uint32_t>(std::bit_cast<uint32_t>(1.25f)).n<int64_t>(1700000000).n<int32_t>(3600).n<int32_t>(4);
    add(16436, p);
  }
  {
    Out p;
    p.n<uint16_t>(1).n<uint8_t>(1).n<uint8_t>(0).n<uint8_t>(0).n<uint8_t>(2);
    for (int i = 0; i < 6; ++i) p.n<int32_t>(100 * i);
    p.n<int64_t>(1700000000).n<int32_t>(9000).n<float>(120.5f).n<float>(-33.0f).n<uint16_t>(30);
    for (int i = 0; i < 30; ++i) p.n<uint16_t>(static_cast<uint16_t>(i * 7));
    add(16434, p);
  }
  {
    Out p;
    p.n<uint8_t>(2).n<int32_t>(1800).n<int64_t>(1700003600).n<int32_t>(1003).n<uint16_t>(16);
    for (int i = 0; i < 16; ++i) p.n<float>(static_cast<float>(i)).n<float>(static_cast<float>(2 * i));
    add(16444, p);
  }
  {
    Out p;
    p.n<uint16_t>(0).n<uint16_t>(40).text(64, "1111111111011111111");
    add(16464, p);
  }
  {
    Out p;
    p.n<uint16_t>(3);
    for (int i = 1; i <= 3; ++i) p.n<int32_t>(i).n<uint16_t>(5).n<int32_t>(800);
    add(16499, p);
  }
  {
    Out p;
    p.n<uint16_t>(120).n<uint8_t>(1);
    for (int i = 0; i < 120; ++i) p.n<int32_t>(3000 + i);
    add(16496, p);
  }
  {
    Out p;
    p.n<uint16_t>(60);
    for (int i = 0; i < 60; ++i) {
      p.n<int32_t>(i).n<uint16_t>(static_cast<uint16_t>(i % 7)).n<uint8_t>(i % 2).n<int64_t>(1700000000 + i);
      p.n<uint16_t>(2).n<int32_t>(i).n<int32_t>(2 * i);
      if (i % 2) {
        p.n<uint16_t>(0);
      } else {
        constexpr std::string_view body = "Survivors reported near the old bridge; send a team before night.";
        p.n<uint16_t>(static_cast<uint16_t>(body.size())).text(body.size(), body).text(64, "Radio intercept");
      }
    }
    add(16474, p);
  }
  {
    Out p;
    p.n<uint16_t>(5).n<uint16_t>(5);  // the stored count, then the list's own
    for (int i = 0; i < 5; ++i) p.n<uint16_t>(static_cast<uint16_t>(i));
    add(16475, p);
  }
  {
    Out p;
    p.n<uint16_t>(150);
    for (int i = 0; i < 150; ++i) p.n<int32_t>(300 + i).n<int32_t>(i * 3).n<uint8_t>(i % 3 == 0);
    add(16480, p);
  }
  {
    Out p;
    p.n<uint8_t>(1).n<uint8_t>(2).n<int32_t>(7200).n<uint8_t>(0);
    add(16504, p);
  }
  for (int i = 0; i < 8; ++i) {
    Out p;
    p.n<uint16_t>(1).n<int32_t>(2000 + i).n<uint8_t>(1).n<float>(10.0f * i).n<float>(5.0f);
    add(16453, p);
  }
  {
    Out p;
    p.n<uint16_t>(12).n<uint16_t>(2);
    for (int w = 0; w < 12; ++w) {
      p.n<uint16_t>(static_cast<uint16_t>(w)).n<uint16_t>(3000).n<uint16_t>(20);
      for (int s = 0; s < 20; ++s) {
        p.n<uint16_t>(static_cast<uint16_t>(s)).n<uint16_t>(static_cast<uint16_t>(s * 150)).n<int32_t>(3001 + s % 5);
        p.n<float>(0.1f * s).n<uint8_t>(static_cast<uint8_t>(s % 3)).n<uint8_t>(s % 4 == 0 ? 1 : 0);
        if (s % 4 == 0) p.n<int32_t>(1).n<int32_t>(25);
      }
    }
    for (int d = 0; d < 2; ++d)
      p.n<uint16_t>(3).n<int32_t>(1).n<int32_t>(5).n<int32_t>(2).n<int32_t>(5).n<int32_t>(4).n<int32_t>(5);
    add(16437, p);
  }
  return b;
}

void BM_DecodeWorldLoginBurst(benchmark::State& state) {
  size_t perBurst = 0;
  const std::vector<uint8_t> burst = LoginBurst(perBurst);
  const size_t parsed = benchsupport::DecodeBursts(state, burst, 64);
  if (parsed != perBurst * state.iterations()) state.SkipWithError("a frame of the burst did not parse");
  state.SetItemsProcessed(static_cast<int64_t>(parsed));  // messages per second
}

// One typical small push, alone: the refreshed achievement.
void BM_DecodeOneAchievementFresh(benchmark::State& state) {
  std::vector<uint8_t> frame;
  Out p;
  p.n<int32_t>(303).n<int32_t>(99).n<uint8_t>(0);
  Frame(frame, 16481, p);
  const std::span<const uint8_t> body(frame.data() + 4, frame.size() - 4);
  const MsgClassTable& table = MsgClassTable::Catalogue();
  for (auto _ : state) {
    auto m = table.Create(16481, kFromGameServer);
    benchmark::DoNotOptimize(m->ParseBytes(body, 0));
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_DecodeWorldLoginBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOneAchievementFresh);

// Decoding the login push burst of a full account.
//
// BM_LoginBurst: the frames a game server pushes at login for a full
// account, written byte by byte from the message layouts (not by the
// client's writers): the basic state, account information, three
// formations, a full bag of 200 entries, 40 collectibles, 20 item packages, a
// roster of 25 mercenaries with their weapon and mood texts, all 60 resource
// points, and the small pushes that follow (one state and one clue count per
// mercenary, point state changes, bag entries, hunger, single stocks). Each
// frame is cut from the receive buffer, looked up by id, constructed, parsed
// and queued, as one receive step does. Reports messages per second, bytes
// per second and ns per message (goal: at most 200 ns per typical message).
//
// BM_LoginBurstHandled: the same burst decoded by the game-server
// connection's dispatch table and each message handed to its handler, which
// applies it to the player model, as one receive step and the frame after
// it do. Reports the messages handled per second; fails when none was
// handled. The shipped sample tables hold only a few of the roster's
// mercenary and weapon rows, so the handlers log the lookups that miss:
// reported as errors_per_burst, not hidden.
//
// BM_Decode/<kind>: one frame of a kind, decoded alone, for the cost of the
// large records.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "net/FrameCutter.h"
#include "net/MsgClassTable.h"
#include "net/MsgHandlerTable.h"
#include "platform/log.h"
#include "state/NetReceiver.h"

namespace {

using benchsupport::Frame;
using benchsupport::Out;

Out BasicState() {
  Out p;
  p.n<uint16_t>(1).n<int32_t>(1200).n<int64_t>(987654321).n<int32_t>(4000).n<int32_t>(2500).n<int32_t>(48);
  p.n<float>(0.4f).n<int64_t>(1690000000).text(64, "Survivor-North-Gate").n<int32_t>(80).n<uint16_t>(1);
  p.n<int32_t>(300).n<int32_t>(20).n<int64_t>(1700000000).n<int32_t>(0).n<int32_t>(0).raw("1101100");
  return p;
}

Out Formations() {
  Out p;
  p.n<uint16_t>(3);
  for (int f = 0; f < 3; ++f) {
    for (int s = 0; s < 5; ++s) p.n<int32_t>(1001 + f * 5 + s);
    p.n<int32_t>(0).n<uint8_t>(0).n<uint8_t>(0);
  }
  return p;
}

Out Bag(int entries) {
  Out p;
  p.n<uint16_t>(static_cast<uint16_t>(entries));
  for (int i = 0; i < entries; ++i) p.n<int32_t>(2001 + i).n<int32_t>(1 + i % 50);
  return p;
}

Out Collections(int entries) {
  Out p;
  p.n<uint16_t>(static_cast<uint16_t>(entries));
  for (int i = 0; i < entries; ++i) p.n<int32_t>(501 + i).n<int32_t>(1 + i % 3);
  return p;
}

Out Packages(int entries) {
  Out p;
  p.n<uint16_t>(static_cast<uint16_t>(entries));
  for (int i = 0; i < entries; ++i)
    p.n<int32_t>(10 + i).n<int32_t>(4001 + i).n<uint8_t>(i % 2).text(64, "Supply crate");
  return p;
}

void Mercenary(Out& p, int id) {
  const std::string_view used = "3001,3004,3007,3012";
  const std::string_view moods = "1,4,9,12,15";
  p.n<int32_t>(id).n<int32_t>(54000).n<int32_t>(6).n<int32_t>(420).n<int64_t>(0).n<int32_t>(1300);
  p.n<int32_t>(5).n<int32_t>(3012).n<int32_t>(8).n<int64_t>(0).n<int32_t>(12).n<int64_t>(1700000000);
  p.n<int32_t>(3600).n<uint32_t>(1).n<uint8_t>(0).n<int64_t>(25000).n<uint32_t>(3).n<uint16_t>(3);
  p.n<uint32_t>(501).n<uint32_t>(502).n<uint32_t>(503).n<uint32_t>(0).n<uint32_t>(0);
  for (int s = 0; s < 9; ++s) p.n<int32_t>(100 + s);
  p.n<uint16_t>(static_cast<uint16_t>(used.size())).n<uint16_t>(static_cast<uint16_t>(moods.size()));
  p.raw(used).raw(moods);
}

Out Roster(int count) {
  Out p;
  p.n<uint16_t>(static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) Mercenary(p, 1001 + i);
  return p;
}

Out Points(int count) {
  Out p;
  p.n<uint16_t>(static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    p.n<int32_t>(4001 + i).n<uint8_t>(i == 0 ? 1 : 2).n<uint8_t>(4).n<uint8_t>(1).n<float>(1.2f).n<int32_t>(7001 + i);
    p.n<int64_t>(1700000000).n<int32_t>(600).n<int32_t>(2).n<int32_t>(5).n<int64_t>(0).n<int32_t>(0).n<uint16_t>(3);
    p.n<int64_t>(0).n<int32_t>(0).n<int32_t>(0).n<uint8_t>(0).n<int64_t>(0).n<int32_t>(0).n<int32_t>(0);
    for (int m = 0; m < 5; ++m) p.n<int32_t>(m < 2 ? 1001 + m : 0);
    p.n<int64_t>(1700000100).n<int32_t>(3600).n<int32_t>(70).n<int32_t>(6).n<int32_t>(12000).n<int64_t>(1700000200);
    p.n<int32_t>(150);
  }
  return p;
}

struct Burst {
  std::vector<uint8_t> bytes;
  size_t messages = 0;
  void Add(const std::vector<uint8_t>& frame) {
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    ++messages;
  }
};

Burst LoginBurst() {
  Burst b;
  b.Add(Frame(16389, BasicState()));
  b.Add(Frame(16518, Out().n<uint16_t>(0).n<uint32_t>(123456)));
  b.Add(Frame(16390, Formations()));
  b.Add(Frame(16391, Bag(200)));
  b.Add(Frame(16469, Collections(40)));
  b.Add(Frame(16519, Packages(20)));
  b.Add(Frame(16392, Roster(25)));
  b.Add(Frame(16393, Points(60)));
  for (int i = 0; i < 25; ++i) {
    b.Add(Frame(16440, Out().n<int32_t>(1001 + i).n<int32_t>(400).n<uint8_t>(0).n<int64_t>(0).n<uint32_t>(1)));
    b.Add(Frame(16425, Out().n<int32_t>(1001 + i).n<int32_t>(3)));
  }
  for (int i = 0; i < 20; ++i) {
    b.Add(Frame(16439, Out()
                           .n<int32_t>(4001 + i)
                           .n<uint8_t>(4)
                           .n<float>(1.1f)
                           .n<uint8_t>(1)
                           .n<int64_t>(1700000000)
                           .n<int32_t>(600)
                           .n<int32_t>(70)
                           .n<int32_t>(2)));
    b.Add(Frame(16396, Out().n<int32_t>(0).n<int32_t>(2001 + i).n<uint16_t>(7)));
  }
  b.Add(Frame(16414, Out().n<float>(0.4f).n<int32_t>(2500)));
  b.Add(Frame(16539, Out().n<int32_t>(4001).n<int32_t>(0).n<int64_t>(1700000000).n<int32_t>(40)));
  b.Add(Frame(20487, Out().n<int64_t>(987654321).n<int32_t>(4000).n<int32_t>(2500)));
  return b;
}

void Decode(benchmark::State& state, const Burst& burst) {
  const size_t decoded = benchsupport::DecodeBursts(state, burst.bytes, burst.messages);
  if (decoded != state.iterations() * burst.messages) state.SkipWithError("a frame of the burst did not decode");
  const auto messages = static_cast<double>(state.iterations() * burst.messages);
  state.SetItemsProcessed(static_cast<int64_t>(messages));
  state.counters["ns_per_msg"] = benchmark::Counter(messages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
  state.counters["msgs"] = static_cast<double>(burst.messages);
  state.counters["burst_bytes"] = static_cast<double>(burst.bytes.size());
}

void BM_LoginBurst(benchmark::State& state) { Decode(state, LoginBurst()); }

void BM_LoginBurstHandled(benchmark::State& state) {
  const Burst burst = LoginBurst();
  benchsupport::TableWorld world(MF_ASSETS_DIR_BENCH);
  world.tables->LoadAllConfig();
  size_t errors = 0;
  eng::Log::SetSink([&](eng::LogLevel level, std::string_view) { errors += level == eng::LogLevel::Error; });
  const MsgHandlerTable& handlers = NetReceiver::GameServerHandlers();
  FrameCutter cutter;
  size_t handled = 0;
  for (auto _ : state) {
    cutter.Append(burst.bytes);
    cutter.Cut([&](std::span<const uint8_t> frame) {
      const std::unique_ptr<CGameMessage> m = handlers.Read(frame, kFromGameServer, "bench ");
      if (!m) return;
      const MsgHandlerRow* row = handlers.Find(m->m_wMsgId);
      if (!row || row->kind != HandlerKind::Call) return;
      handlers.Dispatch(*m, "bench ");
      ++handled;
    });
  }
  eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
  if (handled == 0) return state.SkipWithError("no message of the burst was handled");
  state.SetItemsProcessed(static_cast<int64_t>(handled));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst.bytes.size()));
  state.counters["handled_per_burst"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
  state.counters["msgs"] = static_cast<double>(burst.messages);
  state.counters["errors_per_burst"] = static_cast<double>(errors) / static_cast<double>(state.iterations());
}

Burst One(uint16_t id, const Out& payload) {
  Burst b;
  b.Add(Frame(id, payload));
  return b;
}

void BM_DecodeBasicState(benchmark::State& state) { Decode(state, One(16389, BasicState())); }
void BM_DecodeRoster25(benchmark::State& state) { Decode(state, One(16392, Roster(25))); }
void BM_DecodeResourcePoints60(benchmark::State& state) { Decode(state, One(16393, Points(60))); }
void BM_DecodeBag200(benchmark::State& state) { Decode(state, One(16391, Bag(200))); }
void BM_DecodeMercenaryStatus(benchmark::State& state) {
  Decode(state, One(16440, Out().n<int32_t>(1001).n<int32_t>(400).n<uint8_t>(0).n<int64_t>(0).n<uint32_t>(1)));
}

}  // namespace

BENCHMARK(BM_LoginBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoginBurstHandled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeBasicState);
BENCHMARK(BM_DecodeRoster25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeResourcePoints60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeBag200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeMercenaryStatus);

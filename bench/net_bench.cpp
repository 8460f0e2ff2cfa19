// Network hot paths.
//
// BM_EncryptAndFrame: a 64-byte request written into the send buffer,
// encrypted and framed, as every encrypted send does (the message reached
// through its base class, as the queue holds it). BM_BareEvpAes is the
// floor: the leanest use of OpenSSL on the same work, one EVP_EncryptUpdate
// over the request's 60 bytes with their PKCS#7 block, 64 bytes, on a
// context keyed once with OpenSSL's padding off (goal: the first at most
// twice the second). Most of what the send pays over the floor is the
// cipher waiting for the bytes just written: its 16-byte loads cannot be
// served from the writer's narrower stores until those reach the cache, and
// stores reach it in order, so back to back each send also waits for the
// previous one's cipher text. The floor reads bytes stored long before.
//
// BM_DecodeBurst: a burst of received frames cut from the receive buffer,
// each looked up by id, constructed and parsed and queued, as one receive
// step does (goal: at least 1 GB/s). BM_CutBurst: the cutting alone.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "net/FrameCutter.h"
#include "net/MsgClassTable.h"
#include "net/UEncrypt.h"
#include "net/messages/SessionMessages.h"

namespace {

// A request whose frame is 64 bytes: 58 bytes of payload.
class Request64 final : public WireMessage<Request64> {
 public:
  Request64() { m_wMsgId = 21; }
  uint32_t pointId = 0;
  std::array<uint32_t, 5> mercenaries{};
  uint32_t people = 0;
  std::string note;
  static constexpr auto Fields() {
    return wire::Layout(wire::u32(&Request64::pointId), wire::array(&Request64::mercenaries),
                        wire::u32(&Request64::people), wire::text<30>(&Request64::note));
  }
};

constexpr std::array<uint8_t, 32> kKey = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

Request64 MakeRequest() {
  Request64 m;
  m.pointId = 4001;
  m.mercenaries = {1001, 1002, 1003, 0, 0};
  m.people = 12;
  m.note = "gather";
  return m;
}

void BM_EncryptAndFrame(benchmark::State& state) {
  UEncrypt::SetAESKEY(kKey);
  const Request64 request = MakeRequest();
  // As the connection's queue holds it: the call stays virtual.
  const CGameMessage* m = &request;
  benchmark::DoNotOptimize(m);
  // The connection's send buffer: frames up to 8,192 bytes and the room an
  // encrypted frame needs past them.
  std::array<uint8_t, 8192 + 16> sendBuf{};
  size_t sealed = 0;
  for (auto _ : state) {
    const int32_t n = m->GetPacketBytes(std::span(sendBuf).first(8192), 0);
    sealed = UEncrypt::EncryptFrameInPlace(sendBuf, static_cast<size_t>(n));
    benchmark::DoNotOptimize(sealed);
    benchmark::DoNotOptimize(sendBuf.data());
  }
  if (request.Measure().length != 64 || sealed != 68) state.SkipWithError("request is not 64 bytes");
}

void BM_BareEvpAes(benchmark::State& state) {
  std::array<uint8_t, 8192> sendBuf{};
  const int32_t n = MakeRequest().GetPacketBytes(sendBuf, 0);
  std::array<uint8_t, 64> in{};
  const size_t plainLen = static_cast<size_t>(n - 4);
  std::copy_n(sendBuf.begin() + 4, plainLen, in.begin());
  std::fill(in.begin() + static_cast<std::ptrdiff_t>(plainLen), in.end(), static_cast<uint8_t>(in.size() - plainLen));
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, kKey.data(), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::array<uint8_t, 64> out{};
  for (auto _ : state) {
    int a = 0;
    EVP_EncryptUpdate(ctx, out.data(), &a, in.data(), static_cast<int>(in.size()));
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(a);
  }
  EVP_CIPHER_CTX_free(ctx);
  if (plainLen != 60) state.SkipWithError("request is not 64 bytes");
}

// About 64 KiB of what a login burst brings: server lists, generic replies
// with data, login and time replies, key messages and small pushes.
std::vector<uint8_t> MakeBurst() {
  std::vector<std::unique_ptr<CGameMessage>> kinds;
  auto list = std::make_unique<CServerListRes>();
  for (int i = 0; i < 8; ++i) list->m_listServerInfo.push_back({"10.0.0." + std::to_string(i), uint16_t(7000 + i)});
  kinds.push_back(std::move(list));
  auto reply = std::make_unique<CMsgResponse>();
  reply->m_data.assign(400, 0x5A);
  kinds.push_back(std::move(reply));
  auto login = std::make_unique<CLoginRes>();
  login->m_ddRoleId = 123456789;
  kinds.push_back(std::move(login));
  auto time = std::make_unique<CMsgServerTime>();
  time->m_llServerTime = 1700000000;
  kinds.push_back(std::move(time));
  auto key = std::make_unique<CMsgMsgReturnRsaPublicKey>();
  key->AesKey.assign(294, 0x30);
  kinds.push_back(std::move(key));
  kinds.push_back(std::make_unique<MsgCloseServer>());
  kinds.push_back(std::make_unique<CIllegalMsgRes>());

  std::vector<uint8_t> burst;
  std::array<uint8_t, 8192> buf{};
  while (burst.size() < 60000)
    for (const auto& k : kinds) {
      const int32_t n = k->GetPacketBytes(buf, 0);
      burst.insert(burst.end(), buf.begin(), buf.begin() + n);
    }
  return burst;
}

void BM_DecodeBurst(benchmark::State& state) {
  const std::vector<uint8_t> burst = MakeBurst();
  const size_t frames = benchsupport::DecodeBursts(state, burst, 4096);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_CutBurst(benchmark::State& state) {
  const std::vector<uint8_t> burst = MakeBurst();
  FrameCutter cutter;
  size_t seen = 0;
  for (auto _ : state) {
    cutter.Append(burst);
    cutter.Cut([&](std::span<const uint8_t> frame) { seen += frame.size(); });
  }
  benchmark::DoNotOptimize(seen);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst.size()));
}

}  // namespace

BENCHMARK(BM_EncryptAndFrame);
BENCHMARK(BM_BareEvpAes);
BENCHMARK(BM_DecodeBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutBurst)->Unit(benchmark::kMicrosecond);

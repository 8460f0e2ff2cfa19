// A scripted login-and-request exchange with the game server, cut at every
// byte offset of either direction: the client logs in again every time, and
// each request reaches the server, in order, at most once more than sent
// (the resend of the request whose reply was awaited).
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "core/Globals.h"
#include "net/CGameMessage.h"
#include "support/FrameBuilder.h"
#include "support/NetClientFixture.h"
#include "support/ScriptedServers.h"
#include "support/ServerCrypto.h"

namespace {

using mftest::ByteVec;
using mftest::ClientFrame;
using mftest::ServerConnection;
using namespace std::chrono_literals;

class NumberedRequest final : public WireMessage<NumberedRequest> {
 public:
  explicit NumberedRequest(uint32_t n = 0) : seq(n) { m_wMsgId = 21; }
  uint32_t seq = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u32(&NumberedRequest::seq)); }
};

enum class Cut { None, ClientStream, ServerStream };

struct Outcome {
  bool finished = false;
  std::string why;
  std::vector<uint32_t> requests;  // as the server received them, over every connection
  size_t connections = 0;
  size_t clientBytes = 0;  // sent on the first connection
  size_t serverBytes = 0;  // written in all
  bool lastLoggedIn = false;
};

class CutEverywhere : public mftest::NetClientTest {
 protected:
  // A 1024-bit key keeps the exchange short.
  static const mftest::ServerRsaKey& Key() {
    static const mftest::ServerRsaKey key(1024);
    return key;
  }

  Outcome Run(Cut cut, size_t at) {
    RebuildClient();
    Outcome out;
    mftest::ScriptedGameServer game(Key());
    game.OnRequest([&game](ServerConnection& c, const ClientFrame& f) {
      if (f.id == 21) game.Write(c, mftest::Frame(32767, mftest::Bytes().u16(21)));
    });
    if (cut == Cut::ServerStream) game.SetWriteBudget(at);

    gs->Send(std::make_shared<NumberedRequest>(1));  // held until the login ends
    gs->Init(game.server.Host(), game.server.Port());
    // The client sends nothing before its next frame: the cut is in place first.
    auto first = game.accepted.At(0);
    if (!first) {
      out.why = "no connection";
      return out;
    }
    if (cut == Cut::ClientStream) first->CutAfterReceiving(at);

    auto requests = [&] {
      std::vector<uint32_t> seqs;
      for (const auto& c : game.accepted.Connections())
        for (const auto& f : c->Frames())
          if (f.id == 21 && f.decrypted) seqs.push_back(mftest::ReadU32(f.payload, 0));
      return seqs;
    };
    auto quiet = [&] { return gs->sendList.empty() && gs->sendListTemp.empty() && !gs->tempNeedResponseMsg; };
    auto lastLoggedIn = [&] {
      const auto all = game.accepted.Connections();
      if (all.empty()) return false;
      const auto frames = all.back()->Frames();
      return std::any_of(frames.begin(), frames.end(), [](const ClientFrame& f) { return f.id == 2; });
    };
    bool sentSecond = false;
    auto done = [&] {
      if (Box()) return true;
      if (Globals::GameState != 1 || !gs->Connected() || !quiet() || !lastLoggedIn()) return false;
      const auto seqs = requests();
      if (!sentSecond) {
        if (std::find(seqs.begin(), seqs.end(), 1u) == seqs.end()) return false;
        sentSecond = true;
        gs->Send(std::make_shared<NumberedRequest>(2));
        return false;
      }
      return std::find(seqs.begin(), seqs.end(), 2u) != seqs.end();
    };

    const auto deadline = std::chrono::steady_clock::now() + 20s;
    bool jumpedOnCut = false;
    auto progress = [&] {
      size_t n = game.Written() + static_cast<size_t>(gs->State()) * 1000003u;
      for (const auto& c : game.accepted.Connections()) n += c->FrameCount() * 7919u;
      return n;
    };
    size_t seen = progress();
    auto lastChange = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
      if (Until(done, 10ms)) {
        out.finished = !Box();
        if (Box()) out.why = "the player was asked";
        break;
      }
      // Stuck on the cut connection: let the reply time-out find it. As a
      // last resort, any long silence gets the same.
      const bool cutHappened = cut == Cut::ServerStream   ? game.CutDone()
                               : cut == Cut::ClientStream ? first->Received().size() >= at
                                                          : false;
      const size_t now = progress();
      if (now != seen) {
        seen = now;
        lastChange = std::chrono::steady_clock::now();
      }
      // Quiet for a moment first: a send that failed may already have the
      // client reconnecting, and a time-out then would be a second error.
      const auto quietFor = std::chrono::steady_clock::now() - lastChange;
      if (cutHappened && !jumpedOnCut && game.accepted.Count() == 1 && quietFor > 60ms) {
        jumpedOnCut = true;
        Jump(8.5);
      } else if (std::chrono::steady_clock::now() - lastChange > 400ms) {
        lastChange = std::chrono::steady_clock::now();
        Jump(8.5);
      }
    }
    if (!out.finished && out.why.empty())
      out.why = "timed out: state " + std::to_string(gs->State()) + ", game state " +
                std::to_string(Globals::GameState) + ", queued " + std::to_string(gs->sendList.size()) + ", held " +
                std::to_string(gs->sendListTemp.size()) + ", pending " + (gs->tempNeedResponseMsg ? "yes" : "no") +
                ", connections " + std::to_string(game.accepted.Count()) + ", logins " + std::to_string(game.logins);
    out.requests = requests();
    out.connections = game.accepted.Count();
    out.clientBytes = first->Received().size();
    out.serverBytes = game.Written();
    const auto all = game.accepted.Connections();
    if (!all.empty()) {
      const auto frames = all.back()->Frames();
      out.lastLoggedIn = std::any_of(frames.begin(), frames.end(), [](const ClientFrame& f) { return f.id == 2; });
    }
    return out;
  }

  // 1 once or twice, then 2 once or twice; nothing else.
  static bool InOrderAtMostOneResend(const std::vector<uint32_t>& seqs) {
    size_t i = 0;
    size_t ones = 0, twos = 0;
    while (i < seqs.size() && seqs[i] == 1) ++ones, ++i;
    while (i < seqs.size() && seqs[i] == 2) ++twos, ++i;
    return i == seqs.size() && ones >= 1 && ones <= 2 && twos >= 1 && twos <= 2;
  }
};

class CutEverywhereOf : public CutEverywhere, public ::testing::WithParamInterface<Cut> {};

TEST_P(CutEverywhereOf, TheClientLogsInAgainAndNoRequestIsLostDuplicatedOrReordered) {
  const Outcome whole = Run(Cut::None, 0);
  ASSERT_TRUE(whole.finished) << whole.why;
  ASSERT_EQ(whole.requests, (std::vector<uint32_t>{1, 2}));
  ASSERT_EQ(whole.connections, 1u);
  ASSERT_GT(whole.clientBytes, 200u);
  ASSERT_GT(whole.serverBytes, 150u);

  const Cut cut = GetParam();
  const size_t total = cut == Cut::ClientStream ? whole.clientBytes : whole.serverBytes;
  for (size_t at = 0; at < total; ++at) {
    const Outcome o = Run(cut, at);
    const std::string where =
        std::string(cut == Cut::ClientStream ? "client" : "server") + " stream cut at " + std::to_string(at);
    ASSERT_TRUE(o.finished) << where << ": " << o.why;
    EXPECT_TRUE(o.lastLoggedIn) << where;
    EXPECT_GE(o.connections, 2u) << where;
    EXPECT_TRUE(InOrderAtMostOneResend(o.requests)) << where << ": " << ::testing::PrintToString(o.requests);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, CutEverywhereOf, ::testing::Values(Cut::ClientStream, Cut::ServerStream),
                         [](const auto& info) {
                           return std::string(info.param == Cut::ClientStream ? "ClientToServer" : "ServerToClient");
                         });

}  // namespace

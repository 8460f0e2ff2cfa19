// The TCP socket layer against a real server on loopback.
#include <gmock/gmock.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <thread>

#include "platform/net/tcp_socket.h"
#include "support/LoopbackServer.h"

namespace {

using mftest::ByteVec;
using mftest::LoopbackServer;
using namespace std::chrono_literals;

// Holds what one connect callback reported. The fields are atomic because the callback may write
// them on another thread while the test polls them. The lambda captures this, so a Completion must
// stay alive for as long as its callback can still run.
struct Completion {
  std::atomic<int> calls{0};
  std::atomic<bool> ok{false};
  std::atomic<bool> otherThread{false};
  eng::TcpSocket::ConnectDone Callback() {
    // Taken when the test asks for the callback, so it names the test's own thread; the lambda
    // later compares it with the thread it runs on.
    const auto main = std::this_thread::get_id();
    return [this, main](bool up) {
      ok = up;
      otherThread = std::this_thread::get_id() != main;
      // Counted last: a test that has seen calls == 1 can then read ok and otherThread knowing
      // both are already written.
      ++calls;
    };
  }
};

bool WaitUntil(const std::function<bool()>& done) { return mftest::PollUntil(done, nullptr, 5s); }

class TcpSocketFamilies : public ::testing::TestWithParam<LoopbackServer::Family> {};

TEST_P(TcpSocketFamilies, ConnectCompletesOnAnotherThreadAndBytesFlowBothWays) {
  LoopbackServer server(GetParam());
  // A machine may have no IPv6 loopback, which says nothing about the socket code, so the case is
  // skipped and not failed.
  if (!server.Listening()) GTEST_SKIP() << "no " << server.Host() << " on this machine";
  eng::TcpSocket s(GetParam() == LoopbackServer::Family::IPv6 ? eng::AddressFamily::IPv6 : eng::AddressFamily::IPv4);
  ASSERT_TRUE(s.Valid());
  Completion done;
  ASSERT_TRUE(s.BeginConnect(server.Host(), server.Port(), done.Callback()));
  EXPECT_FALSE(s.BeginConnect(server.Host(), server.Port(), nullptr));  // one attempt per socket
  auto conn = server.Accept();
  ASSERT_TRUE(conn);
  ASSERT_TRUE(WaitUntil([&] { return done.calls == 1; }));
  EXPECT_TRUE(done.ok);
  EXPECT_TRUE(done.otherThread);
  EXPECT_TRUE(s.Connected());

  const ByteVec hello = {6, 0, 0, 0, 133, 0};
  ASSERT_TRUE(s.Send(hello));
  EXPECT_EQ(conn->NextFrame()->wire, hello);

  // Asked before the server writes anything; after the Write below, the answer would depend on
  // timing.
  EXPECT_FALSE(s.PollReadable(1));
  ASSERT_TRUE(conn->Write(ByteVec{1, 2, 3, 4, 5}));
  // TCP may hand the five bytes over in pieces, so all of them are waited for before the exact
  // counts. The 3-byte buffer then takes 1, 2, 3 and leaves two.
  ASSERT_TRUE(WaitUntil([&] { return s.Available() == 5; }));
  EXPECT_TRUE(s.PollReadable(1));
  uint8_t buf[3];
  EXPECT_EQ(s.Receive(buf), 3);
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(s.Available(), 2);
  EXPECT_TRUE(s.PollWritable(1));
}

INSTANTIATE_TEST_SUITE_P(Loopback, TcpSocketFamilies,
                         ::testing::Values(LoopbackServer::Family::IPv4, LoopbackServer::Family::IPv6),
                         [](const ::testing::TestParamInfo<LoopbackServer::Family>& i) {
                           return std::string(i.param == LoopbackServer::Family::IPv6 ? "IPv6" : "IPv4");
                         });

TEST(TcpSocket, ARefusedConnectReportsFailure) {
  // The server only lends its port number: it is gone at the end of the inner block, so nothing
  // listens there when the connect starts.
  uint16_t port = 0;
  {
    LoopbackServer closed;
    port = closed.Port();
  }
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  Completion done;
  ASSERT_TRUE(s.BeginConnect("127.0.0.1", port, done.Callback()));
  ASSERT_TRUE(WaitUntil([&] { return done.calls == 1; }));
  EXPECT_FALSE(done.ok);
  EXPECT_FALSE(s.Connected());
  EXPECT_FALSE(s.Send(ByteVec{1}));
}

TEST(TcpSocket, AnUnknownHostReportsFailure) {
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  Completion done;
  // The .invalid top-level domain is reserved and never resolves, so the failure comes from the
  // name lookup and not from a peer.
  ASSERT_TRUE(s.BeginConnect("no-such-host.invalid", 7000, done.Callback()));
  ASSERT_TRUE(WaitUntil([&] { return done.calls == 1; }));
  EXPECT_FALSE(done.ok);
}

TEST(TcpSocket, ClosingDuringAConnectStopsItWithoutACallback) {
  Completion done;
  auto s = std::make_unique<eng::TcpSocket>(eng::AddressFamily::IPv4);
  // 10.255.255.1 is not routed on most machines; either the attempt hangs
  // (and Close must end it) or it fails at once. Both must leave no callback
  // after Close returns.
  ASSERT_TRUE(s->BeginConnect("10.255.255.1", 9, done.Callback()));
  std::this_thread::sleep_for(20ms);
  // An attempt that failed at once may have called back already, so the count to hold is whatever
  // it is now, 0 or 1, and not a fixed 0.
  const int before = done.calls;
  const auto start = std::chrono::steady_clock::now();
  s->Close();
  // A connect to a silent address can hang far longer than this, so the limit shows that Close
  // does not sit the attempt out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // Gives a late callback time to show itself before the count is compared.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(done.calls, before);
  EXPECT_FALSE(s->Connected());
  s->Close();  // twice is harmless
}

TEST(TcpSocket, SendFailsOnceThePeerHasReset) {
  LoopbackServer server;
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  Completion done;
  ASSERT_TRUE(s.BeginConnect(server.Host(), server.Port(), done.Callback()));
  auto conn = server.Accept();
  ASSERT_TRUE(conn);
  ASSERT_TRUE(WaitUntil([&] { return s.Connected(); }));
  conn->Reset();
  const ByteVec frame(64, 1);
  // The system can accept some bytes before it notices the reset, so a first Send may still
  // succeed. Sending is repeated until one fails.
  EXPECT_TRUE(WaitUntil([&] { return !s.Send(frame); }));
  EXPECT_FALSE(s.Connected());
}

TEST(TcpSocket, AClosedPeerPollsReadableWithNothingToRead) {
  LoopbackServer server;
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  // The callback is optional. Without one, the test follows the attempt through Connected().
  ASSERT_TRUE(s.BeginConnect(server.Host(), server.Port(), nullptr));
  auto conn = server.Accept();
  ASSERT_TRUE(conn);
  ASSERT_TRUE(WaitUntil([&] { return s.Connected(); }));
  conn->Close();
  // The end of the stream makes a socket readable. A reader tells it from data by Available() and
  // Receive() both giving 0.
  ASSERT_TRUE(WaitUntil([&] { return s.PollReadable(1); }));
  EXPECT_EQ(s.Available(), 0);
  uint8_t b[4];
  EXPECT_EQ(s.Receive(b), 0);
}

// The main thread's check for arrivals: a flag raised by the watching
// connect thread, or (watch off, the portable path) a poll that does not
// wait. Both must see every arrival; only the watch is quiet once the peer
// has closed.
class TcpSocketArrivals : public ::testing::TestWithParam<bool> {};

TEST_P(TcpSocketArrivals, EveryArrivalIsSeenAndAnIdleSocketIsQuiet) {
  const bool watched = GetParam();
  LoopbackServer server;
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  // Chosen before the connect starts, because the watching is done by the connect thread.
  s.WatchArrivals(watched);
  ASSERT_TRUE(s.BeginConnect(server.Host(), server.Port(), nullptr));
  auto conn = server.Accept();
  ASSERT_TRUE(conn);
  ASSERT_TRUE(WaitUntil([&] { return s.Connected(); }));
  if (watched) {
    ASSERT_TRUE(WaitUntil([&] { return s.ArrivalsWatched(); }));
    // The server has written nothing yet, but the first look after the watch starts still reports
    // an arrival. Taking it here lets the two checks below start from quiet.
    EXPECT_TRUE(s.TakeArrival()) << "what came before the watch is looked at once";
  } else {
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(s.ArrivalsWatched());
  }
  EXPECT_FALSE(s.TakeArrival());
  EXPECT_FALSE(s.TakeArrival());

  ASSERT_TRUE(conn->Write(ByteVec{1, 2, 3, 4, 5}));
  ASSERT_TRUE(WaitUntil([&] { return s.TakeArrival(); }));
  // An arrival only says that something came, perhaps just the first of the five bytes, so the
  // full count is waited for separately.
  ASSERT_TRUE(WaitUntil([&] { return s.Available() == 5; }));
  uint8_t buf[3];
  EXPECT_EQ(s.Receive(buf), 3);
  // The arrival has been taken and no new bytes are on their way to raise another, so a reader
  // that stops early must ask for the next look itself.
  s.KeepArrival();  // two bytes left behind
  EXPECT_TRUE(s.TakeArrival());
  EXPECT_EQ(s.Receive(buf), 2);
  EXPECT_FALSE(s.TakeArrival());

  // Bytes arriving while the reader is busy are not lost.
  ASSERT_TRUE(conn->Write(ByteVec{6}));
  ASSERT_TRUE(conn->Write(ByteVec{7}));
  // Two writes may show up as one arrival, so the test counts bytes, not arrivals.
  ASSERT_TRUE(WaitUntil([&] { return s.TakeArrival(); }));
  ASSERT_TRUE(WaitUntil([&] { return s.Available() == 2; }));
  EXPECT_EQ(s.Receive(buf), 2);
  EXPECT_EQ(buf[1], 7);

  conn->Close();
  ASSERT_TRUE(WaitUntil([&] { return s.TakeArrival(); }));
  EXPECT_EQ(s.Receive(buf), 0);  // the end of the stream
  std::this_thread::sleep_for(20ms);
  if (watched) {
    s.TakeArrival();  // the end may come as two wake-ups
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(s.TakeArrival()) << "the watch reports a closed peer, then is quiet";
  } else {
    EXPECT_TRUE(s.TakeArrival()) << "a poll sees a closed peer readable every time";
  }

  s.Close();
  // Holds for the poll too, which reported the closed peer on every look while the socket was
  // still open.
  EXPECT_FALSE(s.TakeArrival());
  EXPECT_FALSE(s.ArrivalsWatched());
}

INSTANTIATE_TEST_SUITE_P(Checks, TcpSocketArrivals, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
  return std::string(i.param ? "Watched" : "Polled");
});

// Segments arriving one by one while the main thread is busy raise the flag
// once: the watch sleeps from its raise to the next read. Once read, it
// watches again, and nothing that came meanwhile is lost or reported twice.
TEST(TcpSocket, ABurstWakesTheWatchOnceUntilTheNextRead) {
  LoopbackServer server;
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  ASSERT_TRUE(s.BeginConnect(server.Host(), server.Port(), nullptr));
  auto conn = server.Accept();
  ASSERT_TRUE(conn);
  ASSERT_TRUE(WaitUntil([&] { return s.ArrivalsWatched(); }));
  EXPECT_TRUE(s.TakeArrival());
  EXPECT_EQ(s.WatchRaises(), 0u);

  const struct {
    size_t bytes;
    std::chrono::milliseconds pause;
  } bursts[] = {{40, 1ms}, {1, 0ms}, {25, 2ms}};
  std::vector<uint8_t> buf(256);
  uint8_t next = 0;
  for (const auto& burst : bursts) {
    const uint64_t before = s.WatchRaises();
    ByteVec bytes(burst.bytes);
    for (auto& b : bytes) b = next++;
    ASSERT_TRUE(conn->WriteChunks(bytes, 1, burst.pause));
    ASSERT_TRUE(WaitUntil([&] { return s.Available() == static_cast<int>(burst.bytes); }));
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(s.WatchRaises() - before, 1u) << burst.bytes << " one-byte segments, " << burst.pause.count() << " ms apart";
    ASSERT_TRUE(s.TakeArrival());
    ASSERT_EQ(s.Receive(buf), static_cast<long>(burst.bytes));
    EXPECT_EQ(buf[burst.bytes - 1], static_cast<uint8_t>(next - 1));
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(s.TakeArrival()) << "the segments that came during the sleep were read, not reported again";
    EXPECT_EQ(s.WatchRaises() - before, 1u);
  }
}

// Bytes coming at any moment of the read (before the take, between take and
// read, just after the read) are all seen: a reader that reads only when the
// flag is up gets every byte.
TEST(TcpSocket, AReaderOnTheFlagAloneGetsEveryByte) {
  LoopbackServer server;
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  ASSERT_TRUE(s.BeginConnect(server.Host(), server.Port(), nullptr));
  auto conn = server.Accept();
  ASSERT_TRUE(conn);
  ASSERT_TRUE(WaitUntil([&] { return s.ArrivalsWatched(); }));
  constexpr size_t kBytes = 3000;
  std::thread writer([&] {
    ByteVec one(1);
    for (size_t i = 0; i < kBytes; ++i) {
      one[0] = static_cast<uint8_t>(i);
      if (!conn->Write(one)) return;
      if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(i % 300));
    }
  });
  size_t got = 0;
  bool inOrder = true;
  uint8_t buf[64];
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (got < kBytes && std::chrono::steady_clock::now() < end) {
    if (!s.TakeArrival()) {
      std::this_thread::sleep_for(std::chrono::microseconds(got % 200));
      continue;
    }
    // A small buffer: what is left is kept for the next turn, as the reader does.
    const long n = s.Receive(buf);
    for (long i = 0; i < n; ++i) inOrder = inOrder && buf[i] == static_cast<uint8_t>(got + static_cast<size_t>(i));
    if (n > 0) got += static_cast<size_t>(n);
    if (s.Available() > 0) s.KeepArrival();
  }
  writer.join();
  EXPECT_EQ(got, kBytes);
  EXPECT_TRUE(inOrder);
}

TEST(TcpSocket, ClosingAWatchedSocketEndsItsThreadWithoutWaiting) {
  LoopbackServer server;
  // Whether the bytes land before, during or after Close is a matter of timing, so the race is run
  // twenty times.
  for (int i = 0; i < 20; ++i) {
    auto s = std::make_unique<eng::TcpSocket>(eng::AddressFamily::IPv4);
    ASSERT_TRUE(s->BeginConnect(server.Host(), server.Port(), nullptr));
    auto conn = server.Accept();
    ASSERT_TRUE(conn);
    ASSERT_TRUE(WaitUntil([&] { return s->ArrivalsWatched(); }));
    // Bytes still arriving as the socket goes.
    ASSERT_TRUE(conn->Write(ByteVec(64, 1)));
    s->Close();
    EXPECT_FALSE(s->TakeArrival());
    s.reset();
    EXPECT_TRUE(conn->WaitPeerClosed());
  }
}

// A callback running when Close is called from another thread has finished
// by the time Close returns: what it touches may go with the socket.
TEST(TcpSocket, CloseWaitsForACallbackAlreadyRunning) {
  LoopbackServer server;
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  std::atomic<bool> inside{false}, finished{false};
  ASSERT_TRUE(s.BeginConnect(server.Host(), server.Port(), [&](bool) {
    inside = true;
    std::this_thread::sleep_for(50ms);
    finished = true;
  }));
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  s.Close();
  EXPECT_TRUE(finished);
}

std::set<pid_t> Entries(const char* dir) {
  std::set<pid_t> ids;
  for (const auto& e : std::filesystem::directory_iterator(dir)) ids.insert(std::stoi(e.path().filename().string()));
  return ids;
}

// Connect threads park once their socket is closed or their attempt has
// ended, and take the next connect: once enough are parked, connects and
// closes of every kind (a watch closed by either end, failed attempts, closes
// mid-connect and from the callback) start no thread, and a parked thread
// holds no descriptor of the socket it ran.
TEST(TcpSocket, ParkedThreadsTakeEveryConnectAndNoneIsStarted) {
  constexpr int kParked = 3;
  eng::TcpSocket::PrepareConnectThreads(kParked);
  ASSERT_GE(eng::TcpSocket::ParkedConnectThreads(), kParked);
  const std::set<pid_t> threads = Entries("/proc/self/task");
  const size_t descriptors = Entries("/proc/self/fd").size();
  {
    LoopbackServer server;
    LoopbackServer unattended;  // for connects never accepted, which would queue up ahead of the next
    uint16_t refused = 0;
    {
      LoopbackServer closed;
      refused = closed.Port();
    }
    struct Run {
      eng::TcpSocket& s;
      std::function<eng::TcpSocket::ConnectDone(std::function<void()> also)> callback;
    };
    const struct {
      const char* name;
      bool calledBack;  // the attempt surely reports
      std::function<void(Run&)> run;
    } cases[] = {
        {"a watched connection closed by the client", true,
         [&](Run& r) {
           ASSERT_TRUE(r.s.BeginConnect(server.Host(), server.Port(), r.callback(nullptr)));
           auto conn = server.Accept();
           ASSERT_TRUE(conn);
           ASSERT_TRUE(WaitUntil([&] { return r.s.ArrivalsWatched(); }));
           ASSERT_TRUE(conn->Write(ByteVec(64, 1)));
           r.s.Close();
         }},
        {"a watched connection the server closed first", true,
         [&](Run& r) {
           ASSERT_TRUE(r.s.BeginConnect(server.Host(), server.Port(), r.callback(nullptr)));
           auto conn = server.Accept();
           ASSERT_TRUE(conn);
           ASSERT_TRUE(WaitUntil([&] { return r.s.ArrivalsWatched(); }));
           conn->Close();
           uint8_t b[8];
           ASSERT_TRUE(WaitUntil([&] { return r.s.TakeArrival() && r.s.Receive(b) == 0; }));
           r.s.Close();
         }},
        {"an unwatched connection", true,
         [&](Run& r) {
           r.s.WatchArrivals(false);
           ASSERT_TRUE(r.s.BeginConnect(server.Host(), server.Port(), r.callback(nullptr)));
           ASSERT_TRUE(server.Accept());
           ASSERT_TRUE(WaitUntil([&] { return r.s.Connected(); }));
           r.s.Close();
         }},
        {"a refused connect", true,
         [&](Run& r) { ASSERT_TRUE(r.s.BeginConnect("127.0.0.1", refused, r.callback(nullptr))); }},
        {"an unknown host", true,
         [&](Run& r) { ASSERT_TRUE(r.s.BeginConnect("no-such-host.invalid", 7000, r.callback(nullptr))); }},
        {"closed mid-connect", false,
         [&](Run& r) {
           ASSERT_TRUE(r.s.BeginConnect("10.255.255.1", 9, r.callback(nullptr)));
           std::this_thread::sleep_for(5ms);
           r.s.Close();
         }},
        {"closed as the connect begins", false,
         [&](Run& r) {
           ASSERT_TRUE(r.s.BeginConnect(unattended.Host(), unattended.Port(), r.callback(nullptr)));
           r.s.Close();
         }},
        {"closed from its own callback", true,
         [&](Run& r) {
           ASSERT_TRUE(r.s.BeginConnect(unattended.Host(), unattended.Port(), r.callback([&] { r.s.Close(); })));
         }},
    };
    for (int round = 0; round < 3; ++round) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
        auto s = std::make_unique<eng::TcpSocket>(eng::AddressFamily::IPv4);
        std::atomic<int> calls{0};
        std::atomic<pid_t> ranOn{0};
        Run r{*s, [&](std::function<void()> also) -> eng::TcpSocket::ConnectDone {
                return [&calls, &ranOn, also](bool) {
                  ranOn = gettid();
                  if (also) also();
                  ++calls;
                };
              }};
        c.run(r);
        if (c.calledBack) {
          EXPECT_TRUE(WaitUntil([&] { return calls == 1; }));
        }
        s.reset();
        if (calls > 0) {
          EXPECT_EQ(threads.count(ranOn), 1u) << "the callback ran on a thread started since";
        }
        // Every thread that ran a socket is parked again before the next.
        ASSERT_TRUE(WaitUntil([] { return eng::TcpSocket::ParkedConnectThreads() >= kParked; }));
      }
    }
  }
  EXPECT_EQ(Entries("/proc/self/task"), threads);
  EXPECT_EQ(Entries("/proc/self/fd").size(), descriptors);
}

TEST(TcpSocket, OptionsAreApplied) {
  eng::TcpSocket s(eng::AddressFamily::IPv4);
  ASSERT_TRUE(s.SetLinger(false));
  // Linger() gives -1 when lingering is off and the number of seconds when it is on.
  EXPECT_EQ(s.Linger(), -1);
  ASSERT_TRUE(s.SetLinger(true, 3));
  EXPECT_EQ(s.Linger(), 3);
  ASSERT_TRUE(s.SetSendBufferSize(8192));
  // The system may round or double a requested size (Linux doubles it), so the two results are
  // compared with each other and not with the sizes asked for.
  const int small = s.SendBufferSize();
  ASSERT_TRUE(s.SetSendBufferSize(65536));
  EXPECT_GT(s.SendBufferSize(), small);
  ASSERT_TRUE(s.SetReceiveBufferSize(524288));
  // The system may cap a large request, so only a modest floor is checked.
  EXPECT_GE(s.ReceiveBufferSize(), 8192);
}

}  // namespace

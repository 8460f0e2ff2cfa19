// The socket wrapper against a loopback server that writes frames by hand:
// connection, frame delivery however the bytes arrive, protocol errors,
// send failures, and the key exchange as the server sees it.
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <memory>
#include <thread>

#include "net/MsgClassTable.h"
#include "net/Net.h"
#include "net/UEncrypt.h"
#include "net/messages/SessionMessages.h"
#include "platform/log.h"
#include "support/FrameBuilder.h"
#include "support/LoopbackServer.h"
#include "support/ServerCrypto.h"

namespace {

using CommonPlugins::Net;
using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;
using mftest::LoopbackServer;
using mftest::ServerConnection;
using namespace std::chrono_literals;

// Plays both ends of a TCP connection in one process: a Net as the client and a LoopbackServer
// whose ServerConnection reads and writes raw frames. The fixture turns Net's callbacks into
// vectors and counters, so a test acts and then compares what was recorded. Bytes from the server
// are taken in by calling DoRecvMsg2, which Receive and Buffer do while they wait, and outgoing
// messages are laid out in sendBuf before SendMsg. Connect comes first in tests that need a live
// peer. AddressFamilyAnswer needs no server, as it looks at the address Net picked before any
// connection completes.
class NetLoopback : public ::testing::Test {
 protected:
  NetLoopback() {
    // The span is copied, so a frame can still be compared after the callback has returned.
    net.OnReceive = [this](std::span<const uint8_t> f) { frames.emplace_back(f.begin(), f.end()); };
    net.EProtocolError = [this](int32_t length) { protocolErrors.push_back(length); };
    net.ESendSucceed = [this] { ++sent; };
    net.ESendFiled = [this] { ++failed; };
  }
  // The AES key is reached through static functions and not through the fixture, so without this
  // the key of one test would still be set in the next.
  ~NetLoopback() override { UEncrypt::ClearAESKEY(); }

  // Connects and returns the server's side of the connection.
  std::shared_ptr<ServerConnection> Connect(LoopbackServer& s) {
    net.BeginConnect(s.Host(), s.Port());
    auto conn = s.Accept();
    // Accepting on the server side does not mean the client has noticed, so the state is awaited
    // too. No pump is passed, because the state changes without DoRecvMsg2. A timeout gives null,
    // which callers must assert on.
    if (!conn || !mftest::PollUntil([&] { return net.EConnectState == CommonPlugins::Connected; }, nullptr))
      return nullptr;
    return conn;
  }
  // Counts the frames since the vector was last cleared, not the new ones: a second Receive(1)
  // without a clear returns at once.
  bool Receive(size_t count) {
    return mftest::PollUntil([&] { return frames.size() >= count; }, [&] { net.DoRecvMsg2(); });
  }
  // Waits for bytes that are held but not yet delivered. A complete frame leaves the buffer, so
  // ask for less than one, such as 7 bytes of a 10-byte frame.
  bool Buffer(int32_t bytes) {
    return mftest::PollUntil([&] { return net.Buffered() >= bytes; }, [&] { net.DoRecvMsg2(); });
  }
  void Send(const CGameMessage& m) {
    const int32_t n = m.GetPacketBytes(sendBuf, 0);
    // An ASSERT in a helper leaves the helper and not the test, so the caller runs on with nothing
    // sent.
    ASSERT_GT(n, 0);
    net.SendMsg(sendBuf, n);
  }
  // Encrypts the packet that GetPacketBytes lays out, length and id included. The AES key has to
  // exist first; in these tests ConvertFromPemPublicKey is called before it.
  void SendEncrypted(const CGameMessage& m) {
    const int32_t n = m.GetPacketBytes(sendBuf, 0);
    ByteVec out;
    ASSERT_TRUE(UEncrypt::EncryptFrame(std::span(sendBuf).first(static_cast<size_t>(n)), out));
    net.SendMsg(out, static_cast<int32_t>(out.size()));
  }

  // Members are destroyed in reverse order, so the log capture and the server declared here
  // outlive net and cover what it does while closing.
  eng::LogCapture log;
  LoopbackServer server;
  Net net;
  std::vector<ByteVec> frames;
  std::vector<int32_t> protocolErrors;
  int sent = 0;
  int failed = 0;
  std::array<uint8_t, 8192> sendBuf{};
};

// Drops the 4-byte length and keeps the 2-byte id, which is the form in which OnReceive gets a
// frame.
ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

TEST_F(NetLoopback, StateIsConnectInitUntilTheAttemptCompletes) {
  EXPECT_EQ(net.EConnectState, CommonPlugins::ConnectInit);
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  EXPECT_EQ(net.LastFamily(), eng::AddressFamily::IPv4);
  EXPECT_EQ(net.LastAddress(), "127.0.0.1");
  net.Disconnect();
  // Disconnect goes back to the initial state; there is no separate closed state to wait for.
  EXPECT_EQ(net.EConnectState, CommonPlugins::ConnectInit);
  EXPECT_EQ(net.mSocket, nullptr);
  EXPECT_TRUE(conn->WaitPeerClosed());
}

TEST_F(NetLoopback, AnIpv6AnswerConnectsOverIpv6ToTheAnsweredAddress) {
  LoopbackServer v6(LoopbackServer::Family::IPv6);
  if (!v6.Listening()) GTEST_SKIP() << "no ::1 on this machine";
  std::string askedHost, askedPort;
  net.GetIPv6 = [&](const std::string& host, const std::string& port) {
    askedHost = host;
    askedPort = port;
    // The answer is an address and a family joined by "&&". The name game.example goes no further
    // than this hook, since the connection is made to the address in the answer.
    return std::string("::1&&ipv6");
  };
  net.BeginConnect("game.example", v6.Port());
  ASSERT_TRUE(v6.Accept());
  ASSERT_TRUE(mftest::PollUntil([&] { return net.EConnectState == CommonPlugins::Connected; }, nullptr));
  EXPECT_EQ(askedHost, "game.example");
  EXPECT_EQ(askedPort, std::to_string(v6.Port()));
  EXPECT_EQ(net.LastFamily(), eng::AddressFamily::IPv6);
  EXPECT_EQ(net.LastAddress(), "::1");
}

// One answer of the GetIPv6 hook and whether Net should take it. With throws set the answer is
// never returned.
struct FamilyCase {
  const char* answer;
  bool throws;
  bool ipv6;
};

class AddressFamilyAnswer : public ::testing::TestWithParam<FamilyCase> {};

// The family changes when the second "&&" part is exactly ipv6. "::2&&&&ipv6" fails because its
// second part is empty, "IPV6" because case counts, while a third part is ignored. In the refused
// cases, a throwing hook included, the given host is used over IPv4.
TEST_P(AddressFamilyAnswer, OnlyAnAddressAndIpv6ChangesTheFamily) {
  const FamilyCase& c = GetParam();
  eng::LogCapture log;
  Net net;
  net.GetIPv6 = [&](const std::string&, const std::string&) -> std::string {
    if (c.throws) throw std::runtime_error("platform failed");
    return c.answer;
  };
  // Nothing has to listen here: family and address are read straight after the call, whether or
  // not the attempt succeeds.
  net.BeginConnect("127.0.0.1", 9);
  EXPECT_EQ(net.LastFamily(), c.ipv6 ? eng::AddressFamily::IPv6 : eng::AddressFamily::IPv4);
  EXPECT_EQ(net.LastAddress(), c.ipv6 ? "::2" : "127.0.0.1");
}

// Cases are named by index because the answers hold characters that a test name may not contain.
INSTANTIATE_TEST_SUITE_P(
    Answers, AddressFamilyAnswer,
    ::testing::Values(FamilyCase{"", false, false}, FamilyCase{"::2", false, false},
                      FamilyCase{"::2&&ipv4", false, false}, FamilyCase{"::2&&IPV6", false, false},
                      FamilyCase{"::2&&&&ipv6", false, false}, FamilyCase{"::2&&ipv6", false, true},
                      FamilyCase{"::2&&ipv6&&extra", false, true}, FamilyCase{"::2&&ipv6", true, false}),
    [](const ::testing::TestParamInfo<FamilyCase>& i) { return "answer" + std::to_string(i.index); });

TEST_F(NetLoopback, CoalescedFramesAreAllDeliveredInOrder) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  const ByteVec a = Frame(16394, Bytes().i64(5));
  // A frame with no payload, 6 bytes long, sits in the middle, so the reader must find the next
  // length directly after an id.
  const ByteVec b = Frame(16537);
  const ByteVec c = Frame(16547, Bytes().i32(60));
  ASSERT_TRUE(conn->WriteCoalesced({a, b, c}));
  ASSERT_TRUE(Receive(3));
  EXPECT_EQ(frames, (std::vector<ByteVec>{Body(a), Body(b), Body(c)}));
}

TEST_F(NetLoopback, AFrameSplitAtEveryByteOffsetArrivesWhole) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  const ByteVec f = Frame(16385, Bytes().i32(0).u16(2).text(16, "127.0.0.1").u16(1).text(16, "127.0.0.1").u16(2));
  // The frame is 48 bytes: 6 of length and id, 42 of payload. Cuts 1 to 3 fall inside the length
  // itself, where the reader cannot yet know how much to wait for.
  for (size_t cut = 1; cut < f.size(); ++cut) {
    frames.clear();
    ASSERT_TRUE(conn->Write(std::span(f).first(cut)));
    // The first part must have been read before the rest is written, or the two could arrive
    // together and the cut would test nothing.
    ASSERT_TRUE(Buffer(static_cast<int32_t>(cut))) << cut;
    net.DoRecvMsg2();
    EXPECT_TRUE(frames.empty()) << "delivered early at " << cut;
    ASSERT_TRUE(conn->Write(std::span(f).subspan(cut)));
    ASSERT_TRUE(Receive(1)) << cut;
    EXPECT_EQ(frames[0], Body(f));
    EXPECT_EQ(net.Buffered(), 0);
  }
}

TEST_F(NetLoopback, FiveBufferedBytesDeliverNothingUntilTheRestArrives) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  const ByteVec f = Frame(16386, Bytes().i32(0).u64(8));
  // Five bytes are the whole length and half of the id. The other 13 of the 18 follow in chunks of
  // 3.
  ASSERT_TRUE(conn->Write(std::span(f).first(5)));
  ASSERT_TRUE(Buffer(5));
  for (int i = 0; i < 10; ++i) net.DoRecvMsg2();
  EXPECT_TRUE(frames.empty());
  ASSERT_TRUE(conn->WriteChunks(std::span(f).subspan(5), 3, 2ms));
  ASSERT_TRUE(Receive(1));
  EXPECT_EQ(frames[0], Body(f));
}

TEST_F(NetLoopback, TheLargestFrameArrivesAcrossManyReads) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  // 6 + 4 + 2 + 65524 = 65536 bytes. OnReceive gets 65532, without the length.
  const ByteVec big = Frame(16384, Bytes().i32(0).u16(65524).fill(65524, 0x5C));
  ASSERT_EQ(big.size(), 65536u);
  conn->WriteLater(big, 5ms);
  ASSERT_TRUE(Receive(1));
  EXPECT_EQ(frames[0].size(), 65532u);
  EXPECT_TRUE(protocolErrors.empty());
}

TEST_F(NetLoopback, GarbageIsAProtocolErrorReportedAndLogged) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  const ByteVec good = Frame(16537);
  // Both go out in one write, so the good frame must be delivered before the bad length behind it
  // is reported.
  ASSERT_TRUE(conn->Write(mftest::Concat({good, mftest::FrameWithLength(70000, 1, ByteVec(10, 1))})));
  ASSERT_TRUE(mftest::PollUntil([&] { return !protocolErrors.empty(); }, [&] { net.DoRecvMsg2(); }));
  EXPECT_EQ(frames.size(), 1u);  // the frame before it was good
  EXPECT_EQ(protocolErrors, (std::vector<int32_t>{70000}));
  EXPECT_TRUE(log.Contains("Net , bad frame length: 70000"));
  // The error empties the buffer, which is what lets the same connection carry the next two cases.
  EXPECT_EQ(net.Buffered(), 0);

  protocolErrors.clear();
  // A length counts itself and the id, 4 + 2 bytes, so 5 is one short of the smallest frame.
  ASSERT_TRUE(conn->Write(mftest::FrameWithLength(5, 0)));
  ASSERT_TRUE(mftest::PollUntil([&] { return !protocolErrors.empty(); }, [&] { net.DoRecvMsg2(); }));
  EXPECT_EQ(protocolErrors, (std::vector<int32_t>{5}));

  protocolErrors.clear();
  ASSERT_TRUE(conn->WriteGarbage(64, 7));
  ASSERT_TRUE(mftest::PollUntil([&] { return !protocolErrors.empty(); }, [&] { net.DoRecvMsg2(); }));
}

TEST_F(NetLoopback, ANewConnectionDropsBytesLeftFromTheOldOne) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  const ByteVec f = Frame(16547, Bytes().i32(1));
  // The frame is 10 bytes, so 7 stay buffered as an unfinished one. If they survived the
  // reconnect, the new frame would be read as their continuation.
  ASSERT_TRUE(conn->WriteAndCut(f, 7));
  ASSERT_TRUE(Buffer(7));
  auto again = Connect(server);
  ASSERT_TRUE(again);
  EXPECT_EQ(net.Buffered(), 0);
  ASSERT_TRUE(again->Write(f));
  ASSERT_TRUE(Receive(1));
  EXPECT_EQ(frames[0], Body(f));
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(NetLoopback, AConnectionClosedByTheServerChangesNothingOnReceive) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  conn->Close();
  // Repeated with pauses so that the close has time to reach the client.
  for (int i = 0; i < 20; ++i) {
    net.DoRecvMsg2();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(protocolErrors.empty());
  // DoRecvMsg2 leaves the state at Connected, so a caller cannot learn from it that the server has
  // gone.
  EXPECT_EQ(net.EConnectState, CommonPlugins::Connected);
}

TEST_F(NetLoopback, SendReportsSuccessAndFailure) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  Send(CHeartBeat());
  EXPECT_EQ(sent, 1);
  // Length 6 in four little-endian bytes, then id 0xF002, low byte first.
  EXPECT_EQ(conn->NextFrame()->wire, (ByteVec{6, 0, 0, 0, 0x02, 0xF0}));

  conn->Reset();
  // A send can still succeed before the reset is noticed, so heartbeats go out until one fails.
  ASSERT_TRUE(mftest::PollUntil([&] { return failed > 0; }, [&] { Send(CHeartBeat()); }));
  EXPECT_TRUE(log.Contains("SendMsg Error"));
  const auto lines = log.Lines();
  const auto errorLine =
      std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text == "SendMsg Error"; });
  // The failed send is logged at Info level despite its text.
  EXPECT_EQ(errorLine->level, eng::LogLevel::Info);
}

TEST_F(NetLoopback, AServerCutAtAChosenByteSeesExactlyThoseBytes) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  conn->CutAfterReceiving(8);
  CFastLoginReq fast;
  fast.SetRoleId(0x0102030405060708ULL);
  Send(fast);
  EXPECT_TRUE(mftest::PollUntil([&] { return failed > 0; },
                                [&] {
                                  Send(CHeartBeat());
                                  std::this_thread::sleep_for(2ms);
                                }));
  // The login is 14 bytes long. Eight of them are the length, id 3 and the two low bytes of the
  // role id, 08 and 07, so no frame is complete and the later heartbeats do not show up.
  EXPECT_EQ(conn->Received(), (ByteVec{14, 0, 0, 0, 3, 0, 0x08, 0x07}));
  EXPECT_EQ(conn->FrameCount(), 0u);
}

TEST_F(NetLoopback, AFailureInsideTheSuccessCallbackCountsAsAFailedSend) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  // Takes the place of the fixture's counter. SendMsg catches what the callback throws and reports
  // it through ESendFiled, so a failure report does not prove that nothing went out.
  net.ESendSucceed = [] { throw std::runtime_error("queue broke"); };
  Send(CHeartBeat());
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(log.Contains("SendMsg Error"));
}

TEST_F(NetLoopback, SendingWithNoSocketFails) {
  Send(CHeartBeat());
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(sent, 0);
}

TEST_F(NetLoopback, CheckSocketAnswers) {
  // Having no socket at all answers true with a log line; false is for a socket that exists but is
  // not connected.
  EXPECT_TRUE(net.CheckSocket());
  EXPECT_TRUE(log.Contains("msocket == none"));
  uint16_t closedPort = 0;
  {
    // The server lives for this block alone, which leaves a port number that nobody listens on.
    LoopbackServer gone;
    closedPort = gone.Port();
  }
  net.BeginConnect("127.0.0.1", closedPort);
  EXPECT_FALSE(net.CheckSocket());  // a socket that is not connected
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  EXPECT_TRUE(net.CheckSocket());
}

// The poll of an idle live connection runs every frame on the client's
// thread: it must come back at once rather than sleep in the kernel. A
// voluntary context switch is the thread giving up the processor.
TEST_F(NetLoopback, PollingAnIdleConnectionNeverSleeps) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  const auto switches = [] {
    rusage r{};
    // RUSAGE_THREAD counts the calling thread alone, so the server's threads do not add to the
    // figure.
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_nvcsw;
  };
  const long before = switches();
  for (int i = 0; i < 2000; ++i) {
    net.DoRecvMsg2();
    ASSERT_TRUE(net.CheckSocket());
  }
  // A poll that slept each time would give about 2000 switches; the margin of 20 allows for a few
  // unrelated ones.
  EXPECT_LT(switches() - before, 20);
  // And what arrives is still seen at the next poll.
  conn->Write(Frame(16384, Bytes().u32(7)));
  ASSERT_TRUE(Receive(1));
  EXPECT_EQ(frames[0], (ByteVec{0x00, 0x40, 7, 0, 0, 0}));
}

TEST_F(NetLoopback, KeyExchangeAsTheServerSeesIt) {
  const auto& rsa = mftest::ServerRsaKey::Shared2048();
  // Set before connecting, so that the connection can open message 134.
  server.UseRsaKey(&rsa);
  auto conn = Connect(server);
  ASSERT_TRUE(conn);

  // 133 goes out plain.
  Send(CMsgConnnectReq());
  const auto connect = conn->NextFrame();
  ASSERT_TRUE(connect);
  EXPECT_EQ(connect->wire, (ByteVec{6, 0, 0, 0, 133, 0}));

  // 16534 with a 2048-bit key whose modulus starts with 0x00.
  const ByteVec der = rsa.Der();
  ASSERT_TRUE(conn->Write(Frame(16534, Bytes().u16(static_cast<uint16_t>(der.size())).raw(der))));
  ASSERT_TRUE(Receive(1));
  auto msg = MsgClassTable::Catalogue().Create(mftest::ReadU16(frames[0], 0), kFromGameServer);
  ASSERT_TRUE(msg);
  ASSERT_GT(msg->ParseBytes(frames[0], 0), 0);
  auto* keyMsg = dynamic_cast<CMsgMsgReturnRsaPublicKey*>(msg.get());
  ASSERT_TRUE(keyMsg);
  // Gives the client's AES key wrapped with the server's RSA key: 256 bytes, the size of a
  // 2048-bit modulus. AESKEY() holds the plain key that the server's copy is compared with below.
  const auto wrapped = UEncrypt::ConvertFromPemPublicKey(keyMsg->AesKey);
  ASSERT_TRUE(wrapped);

  // 134 in the clear, carrying 256 bytes the server opens to 32.
  CMsgSendAesKey aes;
  aes.byKey = *wrapped;
  Send(aes);
  const auto keyFrame = conn->NextFrame();
  ASSERT_TRUE(keyFrame);
  EXPECT_FALSE(keyFrame->encrypted);
  EXPECT_EQ(keyFrame->id, 134);
  EXPECT_EQ(keyFrame->wire.size(), 6u + 2 + 256);
  EXPECT_EQ(mftest::ReadU16(keyFrame->payload, 0), 256);
  ASSERT_TRUE(conn->AesKey());
  EXPECT_EQ(*conn->AesKey(), *UEncrypt::AESKEY());

  // 2 arrives encrypted and decrypts to the 74-byte login request.
  CLoginReq login;
  login.SetPlatform(1);
  login.SetServerId(5);
  const std::string uid = "player-device-id";
  login.SetPlatformUid(ByteVec(uid.begin(), uid.end()));
  SendEncrypted(login);
  const auto loginFrame = conn->NextFrame();
  ASSERT_TRUE(loginFrame);
  EXPECT_TRUE(loginFrame->encrypted);
  ASSERT_TRUE(loginFrame->decrypted);
  // The length stays in the clear and the 70 bytes after it grow to 80, a multiple of 16. The
  // heartbeat's 2 bytes become 16 in the same way, which makes 20 with the length.
  EXPECT_EQ(loginFrame->wire.size(), 4u + 80);
  EXPECT_EQ(4 + loginFrame->plain.size(), 74u);
  EXPECT_EQ(loginFrame->plain, Body(Frame(2, Bytes().u16(1).u16(5).text(64, uid))));

  // The encrypted heartbeat: 20 bytes starting 20, 0, 0, 0.
  SendEncrypted(CHeartBeat());
  const auto beat = conn->NextFrame();
  ASSERT_TRUE(beat);
  EXPECT_EQ(beat->wire.size(), 20u);
  EXPECT_EQ((ByteVec(beat->wire.begin(), beat->wire.begin() + 4)), (ByteVec{20, 0, 0, 0}));
  EXPECT_EQ(beat->id, 61442);
}

TEST_F(NetLoopback, AShortFormKeyIsRefusedAndNothingMoreIsSent) {
  auto conn = Connect(server);
  ASSERT_TRUE(conn);
  Send(CMsgConnnectReq());
  ASSERT_TRUE(conn->NextFrame());
  // With 40 bytes of modulus each DER length in the key stays below 128 and takes the one-byte
  // short form.
  ByteVec modulus(40, 0x77);
  modulus[0] = 0xC5;
  const ByteVec der = mftest::BuildRsaSpki(modulus, ByteVec{3});
  ASSERT_TRUE(conn->Write(Frame(16534, Bytes().u16(static_cast<uint16_t>(der.size())).raw(der))));
  ASSERT_TRUE(Receive(1));
  CMsgMsgReturnRsaPublicKey keyMsg;
  ASSERT_GT(keyMsg.ParseBytes(frames[0], 0), 0);
  // What the key handler does: no key, so no key message and no login.
  if (const auto wrapped = UEncrypt::ConvertFromPemPublicKey(keyMsg.AesKey)) {
    CMsgSendAesKey aes;
    aes.byKey = *wrapped;
    Send(aes);
  }
  // Silence can only be shown by waiting for it; the 6 bytes counted below are the connect
  // request.
  EXPECT_FALSE(conn->NextFrame(200ms));
  EXPECT_EQ(conn->Received().size(), 6u);
}

}  // namespace

// The three connection managers against scripted loopback servers: the login
// road, the key exchange as the server sees it, time-outs, held and pending
// requests, reconnection inside and outside battles, protocol errors and the
// chat connection.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "battle/BattleManager.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "net/CGameMessage.h"
#include "net/NetMgr.h"
#include "net/UEncrypt.h"
#include "platform/net/tcp_socket.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/NetClientFixture.h"
#include "support/ScriptedServers.h"
#include "support/ServerCrypto.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::ClientFrame;
using mftest::Concat;
using mftest::Frame;
using mftest::ServerConnection;
using namespace std::chrono_literals;

// A request that expects a reply (id 21, the gather request's id), numbered
// so the server can tell two of the same kind apart.
class TestRequest final : public WireMessage<TestRequest> {
 public:
  explicit TestRequest(uint32_t n = 0) : seq(n) { m_wMsgId = 21; }
  uint32_t seq = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u32(&TestRequest::seq)); }
};

// A chat line as the chat connection queues it: no reply awaited, numbered.
class ChatLine final : public WireMessage<ChatLine> {
 public:
  explicit ChatLine(uint32_t n = 0) : seq(n) {
    m_wMsgId = 0xD403;
    needResponse = false;
  }
  uint32_t seq = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u32(&ChatLine::seq)); }
};

// A request with a text of any length.
class TextRequest final : public WireMessage<TextRequest> {
 public:
  TextRequest() { m_wMsgId = 22; }
  std::string text;
  static constexpr auto Fields() { return wire::Layout(wire::str16(&TextRequest::text)); }
};

// The confirming reply the server uses: the refused-message notice (32767)
// confirms and its handler does nothing.
ByteVec Confirm(uint16_t id) { return Frame(32767, Bytes().u16(id)); }

uint32_t SeqOf(const ClientFrame& f) { return mftest::ReadU32(f.payload, 0); }

std::vector<uint16_t> Ids(const std::vector<ClientFrame>& frames) {
  std::vector<uint16_t> ids;
  for (const auto& f : frames) ids.push_back(f.id);
  return ids;
}

// The frames without the heartbeats that a slow run may add anywhere.
std::vector<ClientFrame> WithoutHeartbeats(std::vector<ClientFrame> frames) {
  std::erase_if(frames, [](const ClientFrame& f) { return f.id == 0xF002; });
  return frames;
}

class Managers : public mftest::NetClientTest {
 protected:
  Managers() {
    game.OnRequest([this](ServerConnection& c, const ClientFrame& f) {
      if (f.id == 21 && answerRequests) game.Write(c, Confirm(21));
    });
  }

  // Connects the game server directly and waits for the end of the login.
  void LogIn() {
    gs->Init(game.server.Host(), game.server.Port());
    ASSERT_TRUE(Until([] { return Globals::GameState == 1; })) << "no end of login";
  }
  // Frames of connection n (waits for it).
  std::vector<ClientFrame> FramesOf(size_t n) {
    auto c = game.accepted.At(n);
    return c ? c->Frames() : std::vector<ClientFrame>{};
  }
  // Connection n is up and its connect request reached the server.
  bool ConnectSent(size_t n) {
    const auto all = game.accepted.Connections();
    return all.size() > n && all[n]->FrameCount() >= 1;
  }
  // Every request 21 the server received, by number, over all connections.
  std::vector<uint32_t> Requests() {
    std::vector<uint32_t> seqs;
    for (const auto& c : game.accepted.Connections())
      for (const auto& f : c->Frames())
        if (f.id == 21 && f.decrypted) seqs.push_back(SeqOf(f));
    return seqs;
  }

  const mftest::ServerRsaKey& key = mftest::ServerRsaKey::Shared2048();
  mftest::ScriptedGameServer game{key};
  std::atomic<bool> answerRequests{true};
};

TEST_F(Managers, KeyExchangeAndLoginAsTheServerSeesThem) {
  LogIn();
  const auto frames = FramesOf(0);
  ASSERT_GE(frames.size(), 3u);
  // 133 in the clear, 6 bytes.
  EXPECT_EQ(frames[0].wire, (ByteVec{6, 0, 0, 0, 133, 0}));
  EXPECT_FALSE(frames[0].encrypted);
  // 134 in the clear, carrying 256 bytes that the private key opens to 32.
  EXPECT_EQ(frames[1].id, 134);
  EXPECT_FALSE(frames[1].encrypted);
  ASSERT_EQ(frames[1].wire.size(), 6u + 2u + 256u);
  EXPECT_EQ(mftest::ReadU16(frames[1].payload, 0), 256);
  const auto aes = key.Decrypt(std::span(frames[1].payload).subspan(2));
  ASSERT_TRUE(aes);
  EXPECT_EQ(aes->size(), 32u);
  // 2 encrypted: the 74-byte login request under that key.
  EXPECT_TRUE(frames[2].encrypted);
  EXPECT_EQ(frames[2].id, 2);
  EXPECT_EQ(frames[2].wire.size(), 4u + 80u);
  const auto plain =
      mftest::AesEcbDecrypt(std::span<const uint8_t, 32>(aes->data(), 32), std::span(frames[2].wire).subspan(4));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->size(), 70u);       // id and payload of a 74-byte frame
  EXPECT_EQ(frames[2].payload[0], 4);  // platform
  EXPECT_EQ(frames[2].payload[2], static_cast<uint8_t>(GameDefine::Publisher));
  EXPECT_EQ(std::string(frames[2].payload.begin() + 4, frames[2].payload.begin() + 15), "device-0001");
  EXPECT_EQ(PlayerData::Instance()->BasicData.ServerID, 77u);
  EXPECT_FALSE(OverlayShown());
}

TEST_F(Managers, EncryptedHeartbeatEveryTenSecondsOfGameTime) {
  LogIn();
  auto conn = game.accepted.At(0);
  // Game time: frames of a third of a second.
  for (int i = 0; i < 31; ++i) Frames(1, 1.0 / 3.0);
  ASSERT_TRUE(Until([&] {
    const auto f = conn->Frames();
    return std::any_of(f.begin(), f.end(), [](const ClientFrame& x) { return x.id == 0xF002; });
  }));
  for (const auto& f : conn->Frames()) {
    if (f.id != 0xF002) continue;
    EXPECT_TRUE(f.encrypted);
    ASSERT_EQ(f.wire.size(), 20u);
    EXPECT_EQ(ByteVec(f.wire.begin(), f.wire.begin() + 4), (ByteVec{20, 0, 0, 0}));
  }
}

TEST_F(Managers, AKeyWithAShortFormOuterLengthIsRefusedAndNothingMoreIsSent) {
  ExpectError("Dropped packet 4096 (16534): its handler threw: the server's public key was refused", 1);
  // A 512-bit modulus keeps the content under 128 bytes: short-form outer length.
  mftest::ServerRsaKey small(512);
  mftest::SpkiShape shape;
  shape.outer = mftest::SpkiShape::Length::Short;
  const auto der = mftest::BuildRsaSpki(small.Modulus(), small.Exponent(), shape);
  ASSERT_LT(der[1], 0x80);
  game.answerConnect = false;
  gs->Init(game.server.Host(), game.server.Port());
  auto conn = game.accepted.At(0);
  ASSERT_TRUE(conn && Until([&] { return conn->FrameCount() == 1; }));
  conn->Write(Frame(16534, mftest::RsaKeyPayload(der)));
  Until([] { return false; }, 200ms);
  EXPECT_EQ(Ids(conn->Frames()), (std::vector<uint16_t>{133}));
  EXPECT_FALSE(UEncrypt::AESKEY());
}

TEST_F(Managers, NoConfirmingMessageEightSecondsAfterARequestIsANetworkError) {
  answerRequests = false;
  LogIn();
  gs->Send(std::make_shared<TestRequest>(1));
  ASSERT_TRUE(Until([&] { return Requests().size() == 1; }));
  const size_t before = game.accepted.Count();
  Jump(7.9);
  Frames(1);
  EXPECT_EQ(game.accepted.Count(), before);
  EXPECT_EQ(gs->State(), CommonPlugins::Connected);
  Jump(0.2);  // the first frame past 8 s
  EXPECT_NE(gs->State(), CommonPlugins::Connected) << "the error reconnects";
  EXPECT_EQ(gs->sendTime, 0);
  // Silent: the overlay, no box; the pending request goes out again after the next login.
  EXPECT_TRUE(OverlayShown());
  EXPECT_EQ(Box(), nullptr);
  answerRequests = true;
  ASSERT_TRUE(Until([&] { return Requests().size() == 2 && game.logins == 2; }));
  EXPECT_EQ(Requests(), (std::vector<uint32_t>{1, 1}));
  EXPECT_TRUE(Until([&] { return !gs->tempNeedResponseMsg; }));
}

TEST_F(Managers, ARequestSentWhileDownLeavesOnlyAfterTheLoginEnds) {
  game.answerLogin = false;
  gs->Send(std::make_shared<TestRequest>(5));  // before any connection: held
  gs->Init(game.server.Host(), game.server.Port());
  ASSERT_TRUE(Until([&] { return game.logins == 1; }));
  auto conn = game.accepted.At(0);
  conn->Write(Frame(16386, mftest::LoginResPayload(0, 9)));
  Until([] { return false; }, 200ms);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(gs->sendListTemp.size(), 1u);
  conn->Write(Frame(16444, mftest::DeadTidePayload()));
  ASSERT_TRUE(Until([&] { return Requests().size() == 1; }));
  EXPECT_EQ(Globals::GameState, 1);
}

TEST_F(Managers, HeldRequestsGoOutInTheOrderTheyWereHeld) {
  game.answerLogin = false;
  gs->Send(std::make_shared<TestRequest>(1));
  gs->Send(std::make_shared<TestRequest>(2));
  gs->Init(game.server.Host(), game.server.Port());
  ASSERT_TRUE(Until([&] { return game.logins == 1; }));
  game.accepted.At(0)->Write(
      Concat({Frame(16386, mftest::LoginResPayload(0, 9)), Frame(16444, mftest::DeadTidePayload())}));
  ASSERT_TRUE(Until([&] { return Requests().size() == 2; }));
  EXPECT_EQ(Requests(), (std::vector<uint32_t>{1, 2}));
}

// A reconnection: the pending request (queued, never sent) and one made in
// the very frame the new socket connects, before the manager has been told,
// both wait for the new session's key exchange and login to end.
TEST_F(Managers, OnAReconnectionNothingQueuedLeavesBeforeTheNewLoginEnds) {
  answerRequests = false;
  LogIn();
  gs->Send(std::make_shared<TestRequest>(1));
  ASSERT_TRUE(Until([&] { return Requests().size() == 1; }));
  gs->Send(std::make_shared<TestRequest>(2));  // now the pending one: 1 is not sent again
  game.answerLogin = false;
  gs->OnFindNetError();  // the path of the reply time-out and of a failed send
  ASSERT_TRUE(mftest::PollUntil([&] { return gs->State() == CommonPlugins::Connected; }, nullptr));
  gs->Send(std::make_shared<TestRequest>(3));
  ASSERT_TRUE(Until([&] { return game.logins == 2; }));
  auto conn = game.accepted.At(1);
  conn->Write(Frame(16386, mftest::LoginResPayload(0, 77)));
  Until([] { return false; }, 200ms);
  EXPECT_EQ(Ids(WithoutHeartbeats(conn->Frames())), (std::vector<uint16_t>{133, 134, 2}));

  conn->Write(Frame(16444, mftest::DeadTidePayload()));
  ASSERT_TRUE(Until([&] { return WithoutHeartbeats(conn->Frames()).size() == 5; }));
  const auto frames = WithoutHeartbeats(conn->Frames());
  EXPECT_EQ(Ids(frames), (std::vector<uint16_t>{133, 134, 2, 21, 21}));
  std::vector<uint32_t> seqs;
  for (size_t i = 3; i < frames.size(); ++i) {
    EXPECT_TRUE(frames[i].encrypted && frames[i].decrypted) << "request " << i - 2;
    seqs.push_back(SeqOf(frames[i]));
  }
  EXPECT_EQ(seqs, (std::vector<uint32_t>{2, 3}));
}

TEST_F(Managers, OutsideABattleASecondErrorBeforeAnyMessageAsksThePlayer) {
  LogIn();
  game.answerConnect = false;  // the reconnection gets no message at all
  gs->OnFindNetError();
  EXPECT_EQ(Box(), nullptr) << "the first error is silent";
  ASSERT_TRUE(Until([&] { return ConnectSent(1); }));
  Jump(8.5);  // the connect request's reply time-out
  Frames(1);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(BoxMessage(), Language::Instance.GetWord(1004004));
  EXPECT_EQ(BoxButtonLabel(), Language::Instance.GetWord(1004002));
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(gs->State(), CommonPlugins::ConnectInit);
  // The button reconnects; this time the server answers.
  game.answerConnect = true;
  PressBoxButton();
  EXPECT_EQ(Box(), nullptr);
  ASSERT_TRUE(Until([&] { return game.logins == 2; }));
}

TEST_F(Managers, DuringABattleNoErrorEverShowsTheBox) {
  LogIn();
  BattleManager::Instance()->isOver = false;
  BattleManager::Instance()->BattleState = EBattleState::FIGHTING;
  game.answerConnect = false;
  // One error; after it every reconnection's unanswered connect request
  // times out and raises the next.
  gs->OnFindNetError();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Until([&] { return ConnectSent(static_cast<size_t>(i) + 1); }))
        << "round " << i << ", state " << gs->State() << ", " << game.accepted.Connections().size() << " connections";
    Jump(8.5);
    Frames(1);
    EXPECT_EQ(Box(), nullptr);
  }
  // The battle ends; the next error before any message asks the player.
  BattleManager::Instance()->isOver = true;
  BattleManager::Instance()->BattleState = EBattleState::NONE;
  ASSERT_TRUE(Until([&] { return ConnectSent(4); }));
  Jump(8.5);
  Frames(1);
  EXPECT_NE(Box(), nullptr);
}

TEST_F(Managers, AnUnknownIdIsLoggedAndAServerHeartbeatIsNot) {
  ExpectError("Game Server , Unknown packet type: ");
  LogIn();
  auto conn = game.accepted.At(0);
  conn->Write(Concat({Frame(0xF002), Frame(16424, Bytes().u32(1)), Frame(16404, Bytes().u32(1))}));
  ASSERT_TRUE(Until([&] { return log->Contains("Game Server , Unknown packet type: 4028"); }));
  EXPECT_FALSE(log->Contains("Unknown packet type: F002"));
}

TEST_F(Managers, ABadFrameLengthClosesTheConnectionAndReconnects) {
  ExpectError("bad frame length");
  LogIn();
  auto conn = game.accepted.At(0);
  conn->Write(Concat({mftest::FrameWithLength(3, 16384), Confirm(1)}));
  ASSERT_TRUE(Until([&] { return game.logins == 2; })) << "silent reconnection and a new login";
  EXPECT_TRUE(log->Contains("bad frame length"));
  EXPECT_TRUE(conn->WaitPeerClosed());
}

TEST_F(Managers, FramesTooLargeForTheSendBufferAreRefusedAtSend) {
  ExpectError("exceeds the 8192-byte send buffer");
  ExpectError("a text is longer than its field");
  LogIn();
  auto big = std::make_shared<TextRequest>();
  big->text.assign(8192, 'x');
  gs->Send(big);
  EXPECT_TRUE(log->Contains("exceeds the 8192-byte send buffer"));
  auto huge = std::make_shared<TextRequest>();
  huge->text.assign(70000, 'x');
  gs->Send(huge);
  EXPECT_TRUE(log->Contains("a text is longer than its field"));
  EXPECT_TRUE(gs->sendList.empty());
  EXPECT_TRUE(gs->sendListTemp.empty());
  auto fits = std::make_shared<TextRequest>();
  fits->text.assign(8192 - 8, 'x');  // exactly 8,192 bytes
  gs->Send(fits);
  EXPECT_EQ(gs->sendList.size(), 1u);
  // Encrypted where it was written: the cipher text runs past the 8,192 bytes.
  auto conn = game.accepted.At(0);
  ClientFrame sent;
  ASSERT_TRUE(Until([&] {
    for (const auto& f : conn->Frames())
      if (f.id == 22) sent = f;
    return sent.id == 22;
  }));
  EXPECT_TRUE(sent.encrypted && sent.decrypted);
  EXPECT_EQ(sent.wire.size(), 4u + 16u * (8188u / 16u + 1u));
  EXPECT_EQ(mftest::ReadU16(sent.payload, 0), 8192 - 8);
}

TEST_F(Managers, OneMessageGoesOutPerFrame) {
  LogIn();
  ASSERT_TRUE(Until([&] { return gs->sendList.empty(); }));
  gs->Send(std::make_shared<TestRequest>(1));
  gs->Send(std::make_shared<TestRequest>(2));
  Frames(1);
  EXPECT_EQ(gs->sendList.size(), 1u);
  Frames(1);
  EXPECT_TRUE(gs->sendList.empty());
  ASSERT_TRUE(Until([&] { return Requests().size() == 2; }));
  EXPECT_EQ(Requests(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(Managers, AServerThatCannotBeReachedAsksThePlayerAfterTenSeconds) {
  uint16_t port = 0;
  {
    mftest::LoopbackServer gone;
    port = gone.Port();
  }
  gs->Init("127.0.0.1", port);
  Jump(9.9);
  Frames(1);
  EXPECT_EQ(Box(), nullptr);
  Jump(0.2);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(BoxMessage(), Language::Instance.GetWord(1004004));
  EXPECT_EQ(gs->State(), CommonPlugins::ConnectError);
  // The chat connection never asks: it tries again at once.
  cs->Init("127.0.0.1", port);
  Jump(10.5);
  Frames(1);
  EXPECT_TRUE(cs->IsRoutineRunning(cs->routineConnect));
}

TEST_F(Managers, ReturningToTheForegroundChecksTheConnectionOutsideAFight) {
  LogIn();
  gs->MNet->mSocket->Close();  // dead underneath, the state still says connected
  engine->SetApplicationPaused(true);
  Frames(2);
  EXPECT_EQ(game.accepted.Count(), 1u) << "no check on the way to the background";
  BattleManager::Instance()->BattleState = EBattleState::FIGHTING;
  engine->SetApplicationPaused(false);
  Frames(2);
  EXPECT_EQ(gs->State(), CommonPlugins::Connected) << "no check during a fight";
  BattleManager::Instance()->BattleState = EBattleState::NONE;
  engine->SetApplicationPaused(true);
  engine->SetApplicationPaused(false);
  ASSERT_TRUE(Until([&] { return game.logins == 2; })) << "the check failed and the client reconnected";
}

// ---- Login server ----

class LoginRoad : public Managers {
 protected:
  LoginRoad() {
    login.servers = {{game.server.Host(), game.server.Port()}, {chat.server.Host(), chat.server.Port()}};
    game.SetLoginPushes({Frame(16518, mftest::AccountInfoPayload(0, 1234))});
  }
  mftest::ScriptedLoginServer login;
  mftest::ScriptedChatServer chat;
};

TEST_F(LoginRoad, ATwoEntryListClosesTheLoginSocketAndStartsOneGameConnection) {
  ls->Init(login.server.Host(), login.server.Port());
  ASSERT_TRUE(Until([] { return Globals::GameState == 1; }));
  auto lsConn = login.accepted.At(0);
  const auto list = lsConn->Frames();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].wire.size(), 74u);
  EXPECT_FALSE(list[0].encrypted);
  EXPECT_TRUE(lsConn->WaitPeerClosed());
  EXPECT_EQ(ls->State(), CommonPlugins::ConnectInit);
  EXPECT_EQ(game.accepted.Count(), 1u);
  EXPECT_EQ(GameDefine::m_strGameServerAddr, game.server.Host());
  EXPECT_EQ(GameDefine::m_nChatServerPort, chat.server.Port());
  // The account info opens the chat connection, which logs in.
  ASSERT_TRUE(Until([&] { return chat.logins == 1; }));
  EXPECT_EQ(PlayerData::Instance()->BasicData.ID, 1234u);
  Until([] { return false; }, 100ms);
  EXPECT_EQ(game.accepted.Count(), 1u);
}

// The process's connect threads, by id.
std::set<std::string> ConnectThreads() {
  std::set<std::string> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name == eng::TcpSocket::kConnectThreadName) ids.insert(task.path().filename().string());
  }
  return ids;
}

// The managers make the connect threads as they are made: a whole login
// (login server, then game and chat server, the first closed on the way)
// starts none.
TEST_F(LoginRoad, ALoginStartsNoConnectThread) {
  // Each names itself as it starts.
  ASSERT_TRUE(Until([] { return ConnectThreads().size() >= static_cast<size_t>(NetMgr::kConnectThreads); }, 1s));
  const std::set<std::string> before = ConnectThreads();
  ls->Init(login.server.Host(), login.server.Port());
  ASSERT_TRUE(Until([&] { return chat.logins == 1; }));
  EXPECT_EQ(ConnectThreads(), before);
}

TEST_F(LoginRoad, AListWithFewerThanTwoServersShowsTheRestartBox) {
  ExpectError("server list holds 1 servers");
  login.servers.resize(1);
  ls->Init(login.server.Host(), login.server.Port());
  ASSERT_TRUE(Until([&] { return Box() != nullptr; }));
  EXPECT_EQ(BoxMessage(), Language::Instance.GetWord(1004001));
  EXPECT_EQ(BoxButtonLabel(), Language::Instance.GetWord(1004003));
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(game.accepted.Count(), 0u);
  EXPECT_EQ(ls->State(), CommonPlugins::ConnectInit);
}

TEST_F(LoginRoad, ARetriedLoginLeavesOneServerListSubscription) {
  login.answer = false;
  ls->Init(login.server.Host(), login.server.Port());
  ASSERT_TRUE(Until([&] { return login.listRequests == 1; }));
  Jump(8.5);  // no list: the box
  Frames(1);
  ASSERT_NE(Box(), nullptr);
  login.answer = true;
  PressBoxButton();
  ASSERT_TRUE(Until([] { return Globals::GameState == 1; }));
  EXPECT_EQ(login.listRequests, 2);
  EXPECT_EQ(EventManager::SubscriberCount(EventNames::Net::ServerList), 0u);
  Until([] { return false; }, 100ms);
  EXPECT_EQ(game.accepted.Count(), 1u) << "one game connection, not two";
}

TEST_F(LoginRoad, AManagerGoneBeforeTheListHearsNothingAndItsSubscriptionGoesWithIt) {
  login.answer = false;
  ls->Init(login.server.Host(), login.server.Port());
  ASSERT_TRUE(Until([&] { return login.listRequests == 1; }));
  ASSERT_EQ(EventManager::SubscriberCount(EventNames::Net::ServerList), 1u);
  eng::DestroyImmediate(ls);
  // An empty list would show the restart box, were anyone still listening.
  EventManager::Notify(EventNames::Net::ServerList, 0);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_FALSE(log->Contains("server list holds"));
  Frames(1);
  EXPECT_EQ(EventManager::SubscriberCount(EventNames::Net::ServerList), 0u);
}

TEST_F(LoginRoad, TheLoginServerDropsEveryOtherIdSilently) {
  login.answer = false;
  ls->Init(login.server.Host(), login.server.Port());
  ASSERT_TRUE(Until([&] { return login.listRequests == 1; }));
  login.accepted.At(0)->Write(Concat({Frame(0xF002), Frame(16386, mftest::LoginResPayload(0, 1))}));
  Until([] { return false; }, 100ms);
  EXPECT_FALSE(log->Contains("Unknown packet type"));
  EXPECT_TRUE(ls->recvList.empty());
}

// ---- Chat server ----

class Chat : public Managers {
 protected:
  mftest::ScriptedChatServer chat;
};

TEST_F(Chat, AReconnectionLogsInByRoleIdFirstWhateverWaits) {
  PlayerData::Instance()->BasicData.ServerID = 4242;
  cs->Init(chat.server.Host(), chat.server.Port());
  ASSERT_TRUE(Until([&] { return chat.logins == 1; }));
  cs->OnFindNetError();  // empty queue
  ASSERT_TRUE(Until([&] { return chat.fastLogins == 1; }));
  EXPECT_TRUE(log->Contains("recoon cs"));
  auto second = chat.accepted.At(1);
  ASSERT_TRUE(second->WaitFor([](const auto& f) { return !f.empty(); }));
  const auto first = second->Frames()[0];
  EXPECT_EQ(first.id, 54274);
  EXPECT_EQ(first.wire.size(), 14u);
  EXPECT_EQ(mftest::ReadU32(first.payload, 0), 4242u);
  ASSERT_TRUE(Until([&] { return log->Contains("has fast login chat sever"); }));
}

// How the chat connection is lost and what waits in its queue then.
struct ChatLoss {
  const char* name;
  uint32_t lines;  // chat lines queued when the connection is lost
  // Lost by the head's send failing (the server reset its end); else by an
  // error such as the reply time-out.
  bool failedSend;
  bool heartbeat;  // the head whose send fails is a heartbeat
};

void PrintTo(const ChatLoss& loss, std::ostream* os) { *os << loss.name; }

class ChatReconnect : public Chat, public ::testing::WithParamInterface<ChatLoss> {};

// The connect thread may finish between two frames: the frame that first
// sees the socket up must not send the old queue's head before the login by
// role id is placed.
TEST_P(ChatReconnect, TheLoginByRoleIdIsTheFirstFrameThenTheQueueInOrder) {
  const ChatLoss loss = GetParam();
  PlayerData::Instance()->BasicData.ServerID = 4242;
  cs->Init(chat.server.Host(), chat.server.Port());
  ASSERT_TRUE(Until([&] { return chat.logins == 1 && cs->sendList.empty(); }));
  if (loss.failedSend) {
    chat.accepted.At(0)->Reset();
    ASSERT_TRUE(mftest::PollUntil([&] { return cs->MNet->mSocket->PollReadable(0); }, nullptr));
  }
  for (uint32_t n = 1; n <= loss.lines; ++n) cs->Send(std::make_shared<ChatLine>(n));
  if (loss.failedSend) {
    // Frame by frame (a third of a second of game time brings the
    // heartbeat), stopping in the frame whose send failed.
    for (int i = 0; i < 60 && !log->Contains("SendMsg Error"); ++i) Frames(1, loss.heartbeat ? 1.0 / 3.0 : 1.0 / 30.0);
    ASSERT_TRUE(log->Contains("SendMsg Error"));
  } else {
    cs->OnFindNetError();
  }
  ASSERT_TRUE(mftest::PollUntil([&] { return cs->State() == CommonPlugins::Connected; }, nullptr));

  std::vector<uint16_t> expected{54274};
  if (loss.heartbeat) expected.push_back(0xF002);
  expected.insert(expected.end(), loss.lines, 0xD403);
  auto second = chat.accepted.At(1);
  ASSERT_TRUE(second);
  ASSERT_TRUE(Until([&] { return second->FrameCount() >= expected.size(); }));
  Until([] { return false; }, 100ms);
  auto frames = second->Frames();
  ASSERT_GE(frames.size(), expected.size());
  frames.resize(expected.size());  // later heartbeats
  ASSERT_EQ(Ids(frames), expected);
  EXPECT_EQ(mftest::ReadU32(frames[0].payload, 0), 4242u);
  std::vector<uint32_t> seqs;
  for (const auto& f : frames)
    if (f.id == 0xD403) seqs.push_back(mftest::ReadU32(f.payload, 0));
  std::vector<uint32_t> inOrder(loss.lines);
  for (uint32_t n = 0; n < loss.lines; ++n) inOrder[n] = n + 1;
  EXPECT_EQ(seqs, inOrder);
  EXPECT_EQ(chat.fastLogins, 1);
}

INSTANTIATE_TEST_SUITE_P(Queues, ChatReconnect,
                         ::testing::Values(ChatLoss{"NothingQueued", 0, false, false},
                                           ChatLoss{"OneLine", 1, false, false},
                                           ChatLoss{"TwoLines", 2, false, false},
                                           ChatLoss{"OneLineWhoseSendFailed", 1, true, false},
                                           ChatLoss{"TwoLinesTheFirstFailed", 2, true, false},
                                           ChatLoss{"AHeartbeatWhoseSendFailed", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chat, UnknownIdsAreLoggedAndHeartbeatsAreNot) {
  ExpectError("Chat Server,Unknown packet type: D403");
  cs->Init(chat.server.Host(), chat.server.Port());
  ASSERT_TRUE(Until([&] { return chat.logins == 1; }));
  chat.accepted.At(0)->Write(Concat({Frame(0xF002), Frame(54275, Bytes().u32(0))}));
  ASSERT_TRUE(Until([&] { return log->Contains("Chat Server,Unknown packet type: D403"); }));
  EXPECT_FALSE(log->Contains("F002"));
}

}  // namespace

// The queue rules of the game-server and chat-server managers, with no
// socket: what is held, what is pending, what goes out first.
#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "app/ManagersRoot.h"
#include "battle/BattleManager.h"
#include "net/CSNetMgr.h"
#include "net/GSNetMgr.h"
#include "net/messages/SessionMessages.h"
#include "support/EngineFixture.h"

namespace {

class Numbered final : public WireMessage<Numbered> {
 public:
  explicit Numbered(uint32_t n = 0, bool reply = true) : seq(n) {
    m_wMsgId = 21;
    needResponse = reply;
  }
  uint32_t seq = 0;
  static constexpr auto Fields() { return wire::Layout(wire::u32(&Numbered::seq)); }
};

std::vector<uint32_t> Seqs(const std::deque<MsgPtr>& list) {
  std::vector<uint32_t> out;
  for (const auto& m : list) {
    if (const auto* n = dynamic_cast<const Numbered*>(m.get())) {
      out.push_back(n->seq);
    } else {
      out.push_back(1000000u + m->m_wMsgId);
    }
  }
  return out;
}

class QueueRules : public mftest::EngineTest {
 protected:
  QueueRules() {
    holder = engine->CreateObject("Holder");
    gs = holder->AddComponent<GSNetMgr>();
    cs = holder->AddComponent<CSNetMgr>();
    root::WireConnections(*holder);
  }
  eng::Object* holder = nullptr;
  GSNetMgr* gs = nullptr;
  CSNetMgr* cs = nullptr;
};

TEST_F(QueueRules, WhileDownEverythingIsHeldAndNothingBecomesPending) {
  gs->Send(std::make_shared<Numbered>(1));
  gs->Send(std::make_shared<Numbered>(2));
  EXPECT_TRUE(gs->sendList.empty());
  EXPECT_EQ(Seqs(gs->sendListTemp), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(gs->tempNeedResponseMsg, nullptr);
}

TEST_F(QueueRules, HeldMessagesGoFirstInTheOrderHeldAndTheConnectRequestNever) {
  gs->sendListTemp = {std::make_shared<Numbered>(1), std::make_shared<CMsgConnnectReq>(),
                      std::make_shared<Numbered>(2)};
  gs->sendList = {std::make_shared<Numbered>(3)};
  gs->SendTempMessage();
  EXPECT_EQ(Seqs(gs->sendList), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(gs->sendListTemp.empty());
}

TEST_F(QueueRules, AnErrorKeepsThePendingRequestAndEveryUnsentMessageInOrder) {
  auto pending = std::make_shared<Numbered>(1);
  gs->tempNeedResponseMsg = pending;  // sent, its reply awaited
  gs->sendList = {std::make_shared<Numbered>(2, false), std::make_shared<CHeartBeat>(),
                  std::make_shared<CMsgConnnectReq>(), std::make_shared<CLoginReq>(), std::make_shared<Numbered>(3)};
  gs->SaveTempMsgList();
  EXPECT_TRUE(gs->sendList.empty());
  // The handshake and the heartbeat belong to the dead connection.
  EXPECT_EQ(Seqs(gs->sendListTemp), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(QueueRules, ThePendingRequestIsMatchedByIdentityNotById) {
  auto earlier = std::make_shared<Numbered>(1);
  auto later = std::make_shared<Numbered>(2);  // same id, a different request
  gs->sendListTemp = {earlier};
  gs->tempNeedResponseMsg = later;
  gs->SaveTempMsgList();
  EXPECT_EQ(Seqs(gs->sendListTemp), (std::vector<uint32_t>{1, 2}));
  // A second error before the login ends does not hold it twice.
  gs->SaveTempMsgList();
  EXPECT_EQ(Seqs(gs->sendListTemp), (std::vector<uint32_t>{1, 2}));
}

TEST_F(QueueRules, AnErrorWhileNotConnectedIsIgnored) {
  gs->sendList = {std::make_shared<Numbered>(1)};
  gs->OnNetError();
  EXPECT_EQ(gs->sendList.size(), 1u);
  EXPECT_TRUE(gs->sendListTemp.empty());
  EXPECT_TRUE(gs->autoRecoon);
}

TEST_F(QueueRules, TheChatLoginByRoleIdAlwaysGoesToTheHeadOnce) {
  cs->Send(std::make_shared<CFastLoginChatReq>());
  ASSERT_EQ(cs->sendList.size(), 1u) << "also with an empty queue";
  cs->sendList.clear();
  cs->Send(std::make_shared<Numbered>(1));
  cs->Send(std::make_shared<CFastLoginChatReq>());
  EXPECT_EQ(Seqs(cs->sendList), (std::vector<uint32_t>{1000000u + C2CS_FAST_LOGIN_REQ, 1}));
  cs->Send(std::make_shared<Numbered>(2));
  cs->Send(std::make_shared<CFastLoginChatReq>());  // one already heads the queue
  EXPECT_EQ(Seqs(cs->sendList), (std::vector<uint32_t>{1000000u + C2CS_FAST_LOGIN_REQ, 1, 2}));
}

}  // namespace

// Without what the composition root hands over, a manager neither reads nor
// logs in, and says so once instead of falling back on some table.
TEST_F(QueueRules, AManagerLeftUnwiredDropsWhatArrivesAndSendsNoLoginEachSaidOnce) {
  ExpectError("Game Server , no dispatch table installed", 1);
  ExpectError("Game Server , no session request installed", 1);
  GSNetMgr* bare = engine->CreateObject("Bare")->AddComponent<GSNetMgr>();
  const std::vector<uint8_t> frame = {0x01, 0x40, 0, 0, 0, 0};
  bare->OnRecvData(frame);
  bare->OnRecvData(frame);
  EXPECT_TRUE(bare->recvList.empty());
  bare->OnLogin();
  EXPECT_TRUE(bare->sendList.empty());
  EXPECT_TRUE(bare->sendListTemp.empty());
}

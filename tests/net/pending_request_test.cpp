// Which received frames count as the reply to the game server's pending
// request: frame bodies handed to the manager's decoding, no socket.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/ManagersRoot.h"
#include "net/GSNetMgr.h"
#include "net/messages/SessionMessages.h"
#include "support/EngineFixture.h"
#include "support/FrameBuilder.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;

struct ReplyCase {
  const char* name;
  uint16_t id;
  ByteVec payload;
  bool clears;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class PendingRequestTest : public mftest::EngineTest, public ::testing::WithParamInterface<ReplyCase> {
 protected:
  PendingRequestTest() {
    gs = engine->CreateObject("Holder")->AddComponent<GSNetMgr>();
    root::Wire(*gs);
  }
  GSNetMgr* gs = nullptr;
};

TEST_P(PendingRequestTest, OnlyAParsedConfirmingReplyOtherThanTheDeadTidePushClearsIt) {
  const ReplyCase& c = GetParam();
  // A frame that does not parse is dropped with a line of its own.
  if (std::string_view(c.name) == "AReplyCutShortIsNoReply") ExpectError("Dropped packet 4004 (16388)", 1);
  auto pending = std::make_shared<CFastLoginReq>();
  gs->tempNeedResponseMsg = pending;
  ByteVec body = Bytes().u16(c.id);
  body.insert(body.end(), c.payload.begin(), c.payload.end());
  gs->OnRecvData(body);
  if (c.clears) {
    EXPECT_EQ(gs->tempNeedResponseMsg, nullptr);
  } else {
    EXPECT_EQ(gs->tempNeedResponseMsg, pending);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, PendingRequestTest,
                         ::testing::Values(
                             // The dead-tide push confirms, yet it also comes unasked at the end of every login.
                             ReplyCase{"DeadTidePush", 16444,
                                       Bytes().u8(2).i32(600).i64(1700000000).i32(3000001).u16(0), false},
                             ReplyCase{"CreateRoleReply", 16388, Bytes().i32(0).u64(7), true},
                             ReplyCase{"ServerTimeConfirmsNothing", 16394, Bytes().i64(1700000000), false},
                             ReplyCase{"AReplyCutShortIsNoReply", 16388, Bytes().i32(0), false}),
                         [](const ::testing::TestParamInfo<ReplyCase>& i) { return std::string(i.param.name); });

}  // namespace

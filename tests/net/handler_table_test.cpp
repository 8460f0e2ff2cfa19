// The handler table's reading and dispatch of received frames, shared by the
// game and chat connections: what is built, what is called, what is logged.
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

#include "net/MsgHandlerTable.h"
#include "net/MsgId.h"
#include "platform/log.h"
#include "support/FrameBuilder.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::Frame;

constexpr uint16_t kNewMercenary = 16404;  // payload: one i32

int calls = 0;
void Count(const CGameMessage&) { ++calls; }
void Throw(const CGameMessage&) { throw std::runtime_error("handler failed"); }

ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

struct ReadCase {
  const char* name;
  ByteVec data;
  bool rowed;
  bool built;
  bool logged;
};

class HandlerTableRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HandlerTableRead, BuildsOnlyParsedFramesOfRowedIdsAndLogsTheUnrowed) {
  const ReadCase& c = GetParam();
  const MsgHandlerRow row{kNewMercenary, HandlerKind::Call, &Count};
  const MsgHandlerTable table = c.rowed ? MsgHandlerTable(std::span(&row, 1)) : MsgHandlerTable();
  eng::LogCapture log;
  const auto msg = table.Read(c.data, kFromGameServer, "Test Server,");
  EXPECT_EQ(msg != nullptr, c.built);
  if (msg) {
    EXPECT_EQ(msg->m_wMsgId, kNewMercenary);
  }
  EXPECT_EQ(log.Contains("Test Server,Unknown packet type: 4014"), c.logged);
  if (!c.logged) {
    EXPECT_FALSE(log.Contains("Unknown packet type"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HandlerTableRead,
    ::testing::Values(ReadCase{"Rowed", Body(Frame(kNewMercenary, Bytes().i32(1005))), true, true, false},
                      ReadCase{"Unrowed", Body(Frame(kNewMercenary, Bytes().i32(1005))), false, false, true},
                      ReadCase{"Truncated", Body(Frame(kNewMercenary, Bytes().u16(7))), true, false, false},
                      ReadCase{"Heartbeat", Body(Frame(MSGID_HEART_BEAT)), false, false, false},
                      ReadCase{"NoId", ByteVec{0x14}, true, false, false}),
    [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

struct DispatchCase {
  const char* name;
  bool rowed;
  HandlerKind kind;
  void (*call)(const CGameMessage&);
  int calls;
  bool logged;
};

class HandlerTableDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(HandlerTableDispatch, CallsTheHandlerOrLogsWhatHasNone) {
  const DispatchCase& c = GetParam();
  const MsgHandlerRow row{kNewMercenary, c.kind, c.call};
  const MsgHandlerTable table = c.rowed ? MsgHandlerTable(std::span(&row, 1)) : MsgHandlerTable();
  const auto msg = MsgHandlerTable(std::span(&row, 1)).Read(Body(Frame(kNewMercenary, Bytes().i32(1))),
                                                            kFromGameServer, "");
  ASSERT_TRUE(msg);
  calls = 0;
  eng::LogCapture log;
  EXPECT_NO_THROW(table.Dispatch(*msg, "Test Server,"));
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(log.Contains("Test Server,Unknown packet type: 4014"), c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HandlerTableDispatch,
    ::testing::Values(DispatchCase{"Call", true, HandlerKind::Call, &Count, 1, false},
                      DispatchCase{"CallWithoutHandler", true, HandlerKind::Call, nullptr, 0, true},
                      DispatchCase{"ThrowingHandler", true, HandlerKind::Call, &Throw, 0, false},
                      DispatchCase{"Ignored", true, HandlerKind::Ignored, &Count, 0, false},
                      DispatchCase{"IgnoredWithoutHandler", true, HandlerKind::Ignored, nullptr, 0, false},
                      DispatchCase{"Unknown", true, HandlerKind::Unknown, &Count, 0, true},
                      DispatchCase{"NoRow", false, HandlerKind::Call, &Count, 0, true}),
    [](const ::testing::TestParamInfo<DispatchCase>& i) { return std::string(i.param.name); });

}  // namespace

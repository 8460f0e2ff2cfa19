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

// In hex this is 4014, the form in which the log lines below show it.
constexpr uint16_t kNewMercenary = 16404;  // payload: one i32

constexpr uint16_t kServerTime = 16394;  // payload: one i64

// Handlers are plain function pointers and cannot capture anything, so they count in a global. A
// test that reads it must reset it first.
int calls = 0;
void Count(const CGameMessage&) { ++calls; }
// Does not count its call, so a case using it expects 0 calls even though the handler was entered.
void Throw(const CGameMessage&) { throw std::runtime_error("handler failed"); }

ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

// `rowed` says whether the table has a row for the id, `built` whether Read returns a message, and
// `logged` whether it writes the unknown-type line.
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
  // A span owns nothing, so the row is a named local that lives as long as the table made from it.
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
    // Looks for the text without an id, since a heartbeat or a frame without an id would not be
    // logged as 4014.
    EXPECT_FALSE(log.Contains("Unknown packet type"));
  }
}

// Truncated has two payload bytes where an i32 needs four: no message, but no unknown-type line
// either, because the id has a row. Heartbeat stays silent even without a row. NoId is a single
// byte, too short for the two-byte id.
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
  // May be null, which the cases combine with different kinds.
  void (*call)(const CGameMessage&);
  int calls;
  bool logged;
};

class HandlerTableDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(HandlerTableDispatch, CallsTheHandlerOrLogsWhatHasNone) {
  const DispatchCase& c = GetParam();
  const MsgHandlerRow row{kNewMercenary, c.kind, c.call};
  const MsgHandlerTable table = c.rowed ? MsgHandlerTable(std::span(&row, 1)) : MsgHandlerTable();
  // Built through a table that has the row, because Read returns nothing for an id without one.
  // That way the NoRow case still has a message to hand to Dispatch.
  const auto msg = MsgHandlerTable(std::span(&row, 1)).Read(Body(Frame(kNewMercenary, Bytes().i32(1))),
                                                            kFromGameServer, "");
  ASSERT_TRUE(msg);
  calls = 0;
  eng::LogCapture log;
  // An exception from a handler must end inside Dispatch and not reach the caller.
  EXPECT_NO_THROW(table.Dispatch(*msg, "Test Server,"));
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(log.Contains("Test Server,Unknown packet type: 4014"), c.logged);
}

// The kind decides before the pointer does: Ignored and Unknown rows do not call Count although it
// is set. A Call row without a handler is logged like an id without a row, while an Ignored row is
// silent either way.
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

// A message dropped on the way in says so in one error line, and the next
// one is handled as if nothing happened.
int nextCalls = 0;
// Has its own counter so that the frame after a dropped one can be told apart from the dropped
// one.
void CountNext(const CGameMessage&) { ++nextCalls; }
// Counts before throwing, which shows that the handler was entered and not skipped.
void ThrowBoom(const CGameMessage&) {
  ++calls;
  throw std::runtime_error("boom");
}
// The line break checks that exception text cannot split one log entry into two lines.
void ThrowTwoLines(const CGameMessage&) {
  ++calls;
  throw std::runtime_error("bad\nline");
}
// Throws something not derived from std::exception, so there is no what() to log.
void ThrowInt(const CGameMessage&) {
  ++calls;
  throw 7;
}

struct DropCase {
  const char* name;
  HandlerKind kind;
  void (*call)(const CGameMessage&);
  ByteVec first;        // received before a good frame of another id
  int calls;            // calls of the first frame's handler
  const char* dropped;  // the error line after "Dropped packet 4014 (16404): ", or null for silence
};

class HandlerTableDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(HandlerTableDrop, LogsADroppedMessageOnceAndHandlesTheNext) {
  const DropCase& c = GetParam();
  // The rows are deliberately distinct in handler and id, and stand with the higher id first:
  // 16404 before 16394.
  const MsgHandlerRow rows[] = {{kNewMercenary, c.kind, c.call}, {kServerTime, HandlerKind::Call, &CountNext}};
  const MsgHandlerTable table(rows);
  calls = 0;
  nextCalls = 0;
  eng::LogCapture log;
  // Passes both frames through one table in order, dispatching only when Read returned a message,
  // so state left behind by the first would show in the second.
  for (const ByteVec& body : {c.first, Body(Frame(kServerTime, Bytes().i64(5)))}) {
    if (const auto msg = table.Read(body, kFromGameServer, "Test Server,")) table.Dispatch(*msg, "Test Server,");
  }
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(nextCalls, 1);
  if (!c.dropped) {
    // Silence means no line of any kind, not just no "Dropped packet" line.
    EXPECT_THAT(log.Lines(), ::testing::IsEmpty());
    return;
  }
  // Exactly one line: Read reports a frame that does not parse and Dispatch a handler that throws,
  // and neither may add a second.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, eng::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, std::string("Test Server,Dropped packet 4014 (16404): ") + c.dropped);
}

// Field 1 starts at byte 2, behind the id. The truncated body has 2 + 2 bytes, hence "byte 2 of
// 4"; without a payload it is "2 of 2". The doubled backslash stands for one, so the log holds the
// four characters \x0A in place of the line break.
INSTANTIATE_TEST_SUITE_P(
    Frames, HandlerTableDrop,
    ::testing::Values(
        DropCase{"TruncatedFrame", HandlerKind::Call, &Count, Body(Frame(kNewMercenary, Bytes().u16(7))), 0,
                 "CMsgNewMercenaryRes does not parse: read past the end of the frame in field 1 at byte 2 of 4"},
        DropCase{"NoPayload", HandlerKind::Call, &Count, Body(Frame(kNewMercenary)), 0,
                 "CMsgNewMercenaryRes does not parse: read past the end of the frame in field 1 at byte 2 of 2"},
        DropCase{"HandlerThrows", HandlerKind::Call, &ThrowBoom, Body(Frame(kNewMercenary, Bytes().i32(1))), 1,
                 "its handler threw: boom"},
        DropCase{"HandlerThrowsALineBreak", HandlerKind::Call, &ThrowTwoLines,
                 Body(Frame(kNewMercenary, Bytes().i32(1))), 1, "its handler threw: bad\\x0Aline"},
        DropCase{"HandlerThrowsANonStdException", HandlerKind::Call, &ThrowInt,
                 Body(Frame(kNewMercenary, Bytes().i32(1))), 1, "its handler threw: unknown exception"},
        DropCase{"Ignored", HandlerKind::Ignored, &Count, Body(Frame(kNewMercenary, Bytes().i32(1))), 0, nullptr},
        DropCase{"Heartbeat", HandlerKind::Call, &Count, Body(Frame(MSGID_HEART_BEAT)), 0, nullptr}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

}  // namespace

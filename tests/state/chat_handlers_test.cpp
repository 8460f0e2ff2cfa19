// Chat pushes and replies of the game server and of the chat server, handed
// to each connection's decoding and dispatch as bytes.
#include <gmock/gmock.h>

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "core/EventNames.h"
#include "net/messages/RadioChatMessages.h"
#include "support/ChatFixture.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using ::testing::ElementsAre;

// The four line layouts, written the way the servers lay them out.
ByteVec CommonLine(uint8_t mine, uint16_t type, uint64_t role, const std::string& name, int64_t time,
                   const std::string& text) {
  // The name takes a fixed 64 bytes, while the text brings its own length. A wrong width for the
  // name would shift the time and the text behind it.
  return Bytes().u8(mine).u16(type).u64(role).text(64, name).i64(time).str16(text);
}
// The player's own private line has no name field, unlike NamedLine, so one layout cannot be read
// as the other.
ByteVec MineLine(uint64_t role, int64_t time, const std::string& text) {
  return Bytes().u64(role).i64(time).str16(text);
}
ByteVec NamedLine(uint64_t role, const std::string& name, int64_t time, const std::string& text) {
  return Bytes().u64(role).text(64, name).i64(time).str16(text);
}

struct PushCase {
  const char* name;
  // Picks the connection that decodes the payload: PushChat for the chat server, Push for the game
  // server.
  bool chatServer;
  uint16_t id;
  ByteVec payload;
  // The one event the line must raise; the test requires the other recorded events to stay silent.
  const char* event;
  // Receives the event's only argument still boxed, so each case can unpack its own message type.
  std::function<void(const std::any&)> check;
};

// Wraps a check on a message of type M as a check on a boxed argument, which lets cases with
// different message classes share one table. The inner function runs only after the type and the
// pointer have been tested.
template <class M>
std::function<void(const std::any&)> Holds(std::function<void(const M&)> fields) {
  // The check is captured by value because the returned function outlives this call.
  return [fields](const std::any& arg) {
    // The pointer form of any_cast gives null for a wrong type instead of throwing, so a mismatch
    // is reported as a normal test failure.
    const auto* boxed = std::any_cast<std::shared_ptr<const M>>(&arg);
    ASSERT_NE(boxed, nullptr) << "argument is not the message";
    ASSERT_NE(*boxed, nullptr);
    fields(**boxed);
  };
}

// One test body serves both connections; the parameter decides which of them decodes the bytes.
class ChatPushes : public mftest::ChatHandlerTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ChatPushes, EachLineReachesItsEventAsTheDecodedMessage) {
  const PushCase& c = GetParam();
  // All five events are recorded before the push, so a line sent to the wrong one is caught
  // instead of going unnoticed.
  for (const char* e : std::initializer_list<const char*>{EventNames::Chat::CommonFresh, EventNames::Chat::MAFresh, EventNames::Chat::P2PMessageMine,
                        EventNames::Chat::P2PMessageFriend, EventNames::Chat::MAMessage})
    Record(e);
  if (c.chatServer) {
    PushChat(c.id, c.payload);
  } else {
    Push(c.id, c.payload);
  }
  for (const char* e : std::initializer_list<const char*>{EventNames::Chat::CommonFresh, EventNames::Chat::MAFresh, EventNames::Chat::P2PMessageMine,
                        EventNames::Chat::P2PMessageFriend, EventNames::Chat::MAMessage}) {
    // Compared as a std::string because comparing two char pointers would compare addresses, not
    // names.
    if (std::string(e) != c.event) {
      EXPECT_TRUE(Events(e).empty()) << e;
    }
  }
  const auto& got = Events(c.event);
  // Exactly one event with exactly one argument; both sizes are asserted because the next line
  // indexes into them.
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 1u);
  c.check(got[0][0]);
  // Makes sure the dispatch knew the id, not only that the event was raised.
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChatPushes,
    ::testing::Values(PushCase{"Common", false, 16525, CommonLine(1, 2, 9001, "Ann", 1700000001, "hi all"),
                               EventNames::Chat::CommonFresh, Holds<CMsgRefreshChatRes>([](const auto& m) {
                                 // Each field has its own value in the payload, so two fields read
                                 // in the wrong order cannot both pass.
                                 EXPECT_EQ(m.bMyWord, 1);
                                 EXPECT_EQ(m.wType, 2);
                                 EXPECT_EQ(m.ddRoleId, 9001u);
                                 EXPECT_EQ(m.strName, "Ann");
                                 EXPECT_EQ(m.tmTime, 1700000001);
                                 EXPECT_EQ(m.strChatInfo, "hi all");
                               })},
                      PushCase{"Mine", false, 16526, MineLine(9002, 1700000002, "to you"),
                               EventNames::Chat::P2PMessageMine, Holds<CMsgMyP2pChatInfoRes>([](const auto& m) {
                                 EXPECT_EQ(m.ddRoleId, 9002u);
                                 EXPECT_EQ(m.tmTime, 1700000002);
                                 EXPECT_EQ(m.strChatInfo, "to you");
                               })},
                      PushCase{"Friend", false, 16527, NamedLine(9003, "Bob", 1700000003, "to me"),
                               EventNames::Chat::P2PMessageFriend, Holds<CMsgOtherP2pChatInfoRes>([](const auto& m) {
                                 EXPECT_EQ(m.ddRoleId, 9003u);
                                 EXPECT_EQ(m.strName, "Bob");
                                 EXPECT_EQ(m.tmTime, 1700000003);
                                 EXPECT_EQ(m.strChatInfo, "to me");
                               })},
                      PushCase{"GroupHistory", false, 16528, NamedLine(9004, "Cid", 1700000004, "old line"),
                               EventNames::Chat::MAMessage, Holds<CMsgMAChatInfoRes>([](const auto& m) {
                                 EXPECT_EQ(m.ddRoleId, 9004u);
                                 EXPECT_EQ(m.strName, "Cid");
                                 EXPECT_EQ(m.strChatInfo, "old line");
                               })},
                      // The chat server's line keeps the whole 64-byte name field.
                      PushCase{"GroupLive", true, 54531, CommonLine(0, 2, 9005, "Dee", 1700000005, "live"),
                               EventNames::Chat::MAFresh, Holds<CMsgRefreshMAChatRes>([](const auto& m) {
                                 EXPECT_EQ(m.wType, 2);
                                 EXPECT_EQ(m.ddRoleId, 9005u);
                                 // Three letters and 61 zero bytes make 64. The game server's
                                 // lines above give the bare name, so code that compares or shows
                                 // names has to expect both forms.
                                 EXPECT_EQ(m.strName, std::string("Dee") + std::string(61, '\0'));
                                 EXPECT_EQ(m.tmTime, 1700000005);
                                 EXPECT_EQ(m.strChatInfo, "live");
                               })}),
    [](const auto& info) { return std::string(info.param.name); });

class ChatReplies : public mftest::ChatHandlerTest {};

TEST_F(ChatReplies, ACommonLineIsLoggedOnceWithItsSenderAndLengthNeverItsText) {
  Record(EventNames::Chat::CommonFresh);
  // The text holds a line break followed by something shaped like a log field. Written to the log
  // as it is, it would look like a second entry.
  Push(16525, CommonLine(0, 1, 42, "Eve", 1700000000, "line one\nroleID=1;forged"));
  EXPECT_EQ(Events(EventNames::Chat::CommonFresh).size(), 1u);
  // The length covers the whole text: 8 for the first words, 1 for the line break and 15 for the
  // rest, 24 in all.
  EXPECT_TRUE(log->Contains("roleID=42;length=24;name=Eve;isMyWorld=0"));
  // The single match is the real sender's; the one inside the text never reaches the log.
  EXPECT_EQ(log->Count("roleID="), 1);
  EXPECT_FALSE(log->Contains("line one"));
  EXPECT_FALSE(log->Contains("forged"));
}

TEST_F(ChatReplies, APrivateSendAnswerNotifiesWithItsResultWhateverItIs) {
  Record(EventNames::Chat::SendBack);
  Push(16529, Bytes().u8(0));
  // A non-zero result raises the same event as zero; judging it is left to the listener.
  Push(16529, Bytes().u8(3));
  const auto& got = Events(EventNames::Chat::SendBack);
  ASSERT_EQ(got.size(), 2u);
  std::vector<int> results;
  for (const auto& args : got) {
    ASSERT_EQ(args.size(), 1u);
    // The type must match exactly: a listener that casts to int would get nothing from this
    // argument.
    const auto* r = std::any_cast<uint8_t>(&args[0]);
    ASSERT_NE(r, nullptr) << "the result goes boxed as its byte";
    results.push_back(*r);
  }
  EXPECT_THAT(results, ElementsAre(0, 3));
  // The result is not treated as an error code, which the log would show as four digits.
  EXPECT_FALSE(log->Contains("0003"));
}

struct GroupAnswer {
  const char* name;
  uint16_t result;
  // Sent with every answer, but shown only when the result is 1. The "Other" case also sends 300
  // and expects no toast.
  int32_t remain;
  std::vector<std::string> toasts;
  // How many times the result event is expected: once for a line that was taken, otherwise not at
  // all.
  size_t results;
};

class GroupSendAnswers : public mftest::ChatHandlerTest, public ::testing::WithParamInterface<GroupAnswer> {};

TEST_P(GroupSendAnswers, MutedShowsTheTimeLeftTakenNotifiesOthersDoNothing) {
  const GroupAnswer& c = GetParam();
  Record(EventNames::Chat::MAResult);
  PushChat(54532, Bytes().u16(c.result).i32(c.remain));
  EXPECT_EQ(Toasts(), c.toasts);
  EXPECT_EQ(Events(EventNames::Chat::MAResult).size(), c.results);
  // The event is a plain signal; it carries neither the result nor the time left.
  for (const auto& e : Events(EventNames::Chat::MAResult)) EXPECT_TRUE(e.empty());
}

// Covers each branch: 0 raises the event, 1 shows a toast with the remaining number put in
// unchanged, and 2 stands for the other results, which do nothing.
INSTANTIATE_TEST_SUITE_P(Results, GroupSendAnswers,
                         ::testing::Values(GroupAnswer{"Taken", 0, 0, {}, 1},
                                           GroupAnswer{"Muted", 1, 300, {"禁言剩余时间 : 300"}, 0},
                                           GroupAnswer{"Other", 2, 300, {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatReplies, TheChatLoginAnswersAreCheckedAndLogged) {
  // The error code appears as four hexadecimal digits, so 0x0103 is logged as 0103.
  ExpectError("0103");
  PushChat(54529, Bytes().i32(0x0103));
  EXPECT_TRUE(log->Contains("0103"));
  // The fast login has its own id, and its success is logged even though the earlier login failed.
  PushChat(54530, Bytes().i32(0));
  EXPECT_TRUE(log->Contains("has fast login chat sever"));
}

}  // namespace

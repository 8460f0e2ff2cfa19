// The chat record store: its files under the persistent folder, written and
// read as real files, fed by chat frames handed to the connections' decoding
// and dispatch as bytes.
#include <gmock/gmock.h>

#include <any>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/GSNetMgr.h"
#include "state/PlayerData.h"
#include "support/CatalogueProbe.h"
#include "support/ChatFixture.h"
#include "support/HeldWriter.h"
#include "world/ChatManager.h"
#include "world/ChatRecords.h"

namespace {

namespace fs = std::filesystem;
using mftest::Bytes;
using mftest::ByteVec;

// Turns bytes into a string of the same length, zero bytes included, so they can be compared with
// file contents.
std::string Str(const ByteVec& b) { return std::string(b.begin(), b.end()); }

// The file records, written by hand from their layouts.
ByteVec P2PRecord(int64_t time, const std::string& name, const std::string& text) {
  // A record has no field for whose line it is: an empty name marks the player's own. Lengths are
  // in bytes, so "Bob" with "once" takes 8 + 4 + 3 + 4 + 4 = 23.
  return Bytes()
      .i64(time)
      .i32(static_cast<int32_t>(name.size()))
      .raw(name)
      .i32(static_cast<int32_t>(text.size()))
      .raw(text);
}
// The same layout with the sender's id in front, which makes a group record 8 bytes longer than a
// private one with equal texts.
ByteVec GroupRecord(uint64_t id, int64_t time, const std::string& name, const std::string& text) {
  return Bytes()
      .u64(id)
      .i64(time)
      .i32(static_cast<int32_t>(name.size()))
      .raw(name)
      .i32(static_cast<int32_t>(text.size()))
      .raw(text);
}
// Eight bytes of id, one for the unread mark, four for the length, then the name: 16 bytes for
// "Bob". The time of the last line is not part of it.
ByteVec FriendRecord(uint64_t id, bool unread, const std::string& name) {
  return Bytes().u64(id).u8(unread ? 1 : 0).i32(static_cast<int32_t>(name.size())).raw(name);
}
// The group chat's unread mark is kept in the friend list as a record with id 0 and no name. It is
// 13 bytes long and comes after the friends.
ByteVec GroupMark(bool unread) { return Bytes().u64(0).u8(unread ? 1 : 0).i32(0); }
ByteVec Join(std::initializer_list<ByteVec> parts) {
  ByteVec out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Frames of the game server (16525..16528) and the chat server (54531).
ByteVec LiveLine(uint16_t type, uint64_t role, const std::string& name, int64_t time, const std::string& text) {
  // Type 1 is a private line and type 2 a group line. The name fills a fixed field of 64 bytes,
  // unlike in the files, where its length is written before it.
  return Bytes().u8(0).u16(type).u64(role).text(64, name).i64(time).str16(text);
}
// Serves both history frames that carry a sender: 16527 for a friend's private line and 16528 for
// a group line. The player's own history line, 16526, has no name and is built in place.
ByteVec NamedLine(uint64_t role, const std::string& name, int64_t time, const std::string& text) {
  return Bytes().u64(role).text(64, name).i64(time).str16(text);
}

class ChatStore : public mftest::ChatHandlerTest {
 protected:
  // The account id is set before any test binds the store, since the chat folder is named after
  // it. Both events are recorded from the start, so a test can also show that none was raised.
  ChatStore() {
    PlayerData::Instance()->BasicData.ID = 4242;
    Record(EventNames::Chat::NewP2PMessage);
    Record(EventNames::Chat::NewMAMessage);
  }
  ChatManager& chat = *Globals::MChatManager;
  const fs::path dir = data.Path() / "4242" / "Chat";

  // What is on disk once the frame has ended: lines and the friend list are
  // written after the frame's updates.
  std::string File(const std::string& name) {
    Frames(1);
    return OnDisk(name);
  }
  std::string Friends() { return File("firends"); }
  // Reads without running a frame, unlike File. Tests use it to see what is on disk while writes
  // are still pending, or what a call wrote before it returned.
  std::string OnDisk(const std::string& name) const { return data.Read("4242/Chat/" + name); }
  bool Exists(const std::string& name) {
    Frames(1);
    return fs::exists(dir / name);
  }
  // Makes the folder itself, because tests lay out files before InitChatModel has run.
  void Put(const std::string& name, const ByteVec& bytes) const {
    fs::create_directories(dir);
    data.Write("4242/Chat/" + name, Str(bytes));
  }
  // A request counts whether it waits in the first list or has moved to the second, so the result
  // does not depend on how far sending has got. Empty entries are skipped.
  int HistoryRequests() const {
    int n = 0;
    for (const auto* list : {&gs->sendListTemp, &gs->sendList})
      for (const auto& m : *list) n += m && m->m_wMsgId == 130;
    return n;
  }
  // Gives the single argument of the i-th event. A missing event fails the test through EXPECT_GT
  // and then returns null, so nothing past the end is read. A null held in the event means that
  // the line did not join a list in memory. The cast needs the exact pointer type, const included.
  template <class T>
  std::shared_ptr<const T> Arg(const char* event, size_t i) {
    const auto& got = Events(event);
    EXPECT_GT(got.size(), i);
    if (got.size() <= i || got[i].size() != 1) return nullptr;
    return std::any_cast<std::shared_ptr<const T>>(got[i][0]);
  }
};

// ---- Binding to the account ----

TEST_F(ChatStore, AFirstLoginMakesTheFoldersAndAsksForTheHistory) {
  chat.InitChatModel();
  EXPECT_EQ(chat.ChatPath, (data.Path() / "4242" / "Chat").string());
  EXPECT_EQ(chat.MAChatPath, chat.ChatPath + "/ma");
  // The spelling "firends" is the file's name on disk. Changing it would leave the friend lists
  // already written unread.
  EXPECT_EQ(chat.FriendListPath, chat.ChatPath + "/firends");
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(HistoryRequests(), 1);
  // The request is its id alone.
  for (const auto* list : {&gs->sendListTemp, &gs->sendList})
    for (const auto& m : *list)
      if (m && m->m_wMsgId == 130) {
        EXPECT_EQ(mftest::Body(mftest::Written(*m)), ByteVec(Bytes().u16(130)));
      }
}

TEST_F(ChatStore, ALaterLoginReadsTheFriendListAndDoesNotAsk) {
  // Three records: Bob unread, a friend without a name, and the group mark. The last one must end
  // up in CurrentMAChatData and not as a third friend.
  Put("firends", Join({FriendRecord(9003, true, "Bob"), FriendRecord(9004, false, ""), GroupMark(true)}));
  chat.InitChatModel();
  EXPECT_EQ(HistoryRequests(), 0);
  ASSERT_EQ(chat.FriendChatInfo.size(), 2u);
  EXPECT_EQ(chat.FriendChatInfo.at(9003).FriendName, "Bob");
  EXPECT_TRUE(chat.FriendChatInfo.at(9003).HasNew);
  // The list stores no time, so a friend loaded from it starts at 0 until a line arrives.
  EXPECT_EQ(chat.FriendChatInfo.at(9003).Time, 0);
  EXPECT_FALSE(chat.FriendChatInfo.at(9004).HasNew);
  EXPECT_TRUE(chat.CurrentMAChatData.HasNew);
}

// The missing list decides, not the missing folder: an existing folder without one is treated like
// a first login, and the list is then created.
TEST_F(ChatStore, AFolderWithoutAFriendListAsksForTheHistory) {
  fs::create_directories(dir);
  chat.InitChatModel();
  EXPECT_EQ(HistoryRequests(), 1);
  EXPECT_TRUE(Exists("firends"));
}

struct FriendListCase {
  const char* name;
  ByteVec bytes;
  int requests;
  size_t friends;
  bool setAside;
};

class FriendLists : public ChatStore, public ::testing::WithParamInterface<FriendListCase> {};

// Fewer bytes than the 13 of the smallest record read as an empty list without complaint. A longer
// list that breaks off inside a record is dropped as a whole, is kept under ".bad", and leads to a
// history request.
TEST_P(FriendLists, ShortListsAreEmptyBrokenOnesAreSetAsideAndTheHistoryAskedFor) {
  const FriendListCase& c = GetParam();
  Put("firends", c.bytes);
  chat.InitChatModel();
  EXPECT_EQ(HistoryRequests(), c.requests);
  EXPECT_EQ(chat.FriendChatInfo.size(), c.friends);
  EXPECT_EQ(Exists("firends.bad"), c.setAside);
  if (c.setAside) {
    EXPECT_EQ(File("firends.bad"), Str(c.bytes));
    EXPECT_TRUE(log->Contains("read as empty"));
  }
}

// In NameCutShort the second record promises 10 bytes of name and has 2. In HeaderCutShort it ends
// after its id. In both, Bob's intact record goes too, hence 0 friends.
INSTANTIATE_TEST_SUITE_P(
    Files, FriendLists,
    ::testing::Values(
        FriendListCase{"Empty", {}, 0, 0, false}, FriendListCase{"FiveBytes", Bytes().raw("abcde"), 0, 0, false},
        FriendListCase{"NameCutShort",
                       Join({FriendRecord(9003, true, "Bob"), Bytes().u64(9005).u8(0).i32(10).raw("Al")}), 1, 0, true},
        FriendListCase{"HeaderCutShort", Join({FriendRecord(9003, true, "Bob"), Bytes().u64(9005)}), 1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With two handlers on the same event the line would be stored twice, and the file would hold two
// records instead of one.
TEST_F(ChatStore, BindingAgainDoesNotDoubleTheSubscriptions) {
  chat.InitChatModel();
  chat.InitChatModel();
  Push(16527, NamedLine(9003, "Bob", 100, "once"));
  EXPECT_EQ(File("9003"), Str(P2PRecord(100, "Bob", "once")));
}

TEST_F(ChatStore, TheDailyResetRestoresTheChatAllowance) {
  chat.InitChatModel();
  PlayerData::Instance()->TodayChatLimit = 1;
  // The callback is checked first, since calling one that is not set would break off the test run
  // instead of failing this test.
  ASSERT_TRUE(Globals::MTimeManager->FreshWhenDayChange);
  Globals::MTimeManager->FreshWhenDayChange();
  EXPECT_EQ(PlayerData::Instance()->TodayChatLimit, 20);
}

// InitChatModel is left out on purpose, so there is no account folder to write to. Both calls have
// to log and return without making one.
TEST_F(ChatStore, NothingIsWrittenBeforeAnAccountIsBound) {
  chat.HasSendP2PMessage("early", 9003);
  chat.SaveReadSignFile();
  EXPECT_TRUE(log->Contains("no account bound yet"));
  EXPECT_FALSE(fs::exists(data.Path() / "4242"));
}

TEST_F(ChatStore, AStoreThatIsGoneLeavesNoHandlerBehind) {
  const std::initializer_list<std::string_view> pushes = {
      EventNames::Chat::CommonFresh, EventNames::Chat::MAFresh, EventNames::Chat::P2PMessageMine,
      EventNames::Chat::P2PMessageFriend, EventNames::Chat::MAMessage};
  {
    // A second store, bound twice, lives for this block. The count of 1 shows that binding again
    // adds no handler, and also that the global store has not subscribed, as it is not bound here.
    ChatManager other;
    other.InitChatModel();
    other.InitChatModel();
    for (std::string_view name : pushes) EXPECT_EQ(EventManager::SubscriberCount(name), 1u) << name;
  }
  // The destructor has to remove each of these handlers, or the next push would call into a store
  // that no longer exists.
  for (std::string_view name : pushes) EXPECT_EQ(EventManager::SubscriberCount(name), 0u) << name;
  PlayerData::Instance()->TodayChatLimit = 3;
  ASSERT_TRUE(Globals::MTimeManager->FreshWhenDayChange);
  // The callback is still set after the store has gone and must do nothing then: the allowance
  // stays at 3 instead of going back to 20.
  Globals::MTimeManager->FreshWhenDayChange();
  EXPECT_EQ(PlayerData::Instance()->TodayChatLimit, 3);
  Push(16525, LiveLine(1, 9003, "Bob", 1, "after"));
  EXPECT_FALSE(Exists("9003"));
}

// ---- Live lines ----

TEST_F(ChatStore, ALivePrivateLineIsStoredAndMarksANewFriend) {
  chat.InitChatModel();
  // With 7777 open, the line from 9003 belongs to no conversation in view. It is stored and marks
  // the friend unread, and the event carries null instead of a message.
  chat.ReadOneP2PChat(7777);  // another conversation is open
  Push(16525, LiveLine(1, 9003, "Bob", 1700000003, "hey"));
  EXPECT_EQ(File("9003"), Str(P2PRecord(1700000003, "Bob", "hey")));
  EXPECT_EQ(Friends(), Str(Join({FriendRecord(9003, true, "Bob"), GroupMark(false)})));
  EXPECT_EQ(chat.FriendChatInfo.at(9003).Time, 1700000003);
  ASSERT_EQ(Events(EventNames::Chat::NewP2PMessage).size(), 1u);
  EXPECT_EQ(Arg<ChatManager::ChatMessage>(EventNames::Chat::NewP2PMessage, 0), nullptr);
}

// Here the sender's conversation is the open one, so the line is added to the list in memory and
// the event hands over the message itself.
TEST_F(ChatStore, ALineOfTheOpenConversationJoinsIt) {
  chat.InitChatModel();
  chat.ReadOneP2PChat(9003);
  Push(16525, LiveLine(1, 9003, "Bob", 50, "hello"));
  ASSERT_EQ(chat.CurrentChat.Messages.size(), 1u);
  const auto m = Arg<ChatManager::ChatMessage>(EventNames::Chat::NewP2PMessage, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Content, "hello");
  EXPECT_FALSE(m->IsMe);
  EXPECT_EQ(m->SendTime, 50);
}

TEST_F(ChatStore, TheCommonChannelRenamesAFriendTheChatServerDoesNot) {
  Put("firends", Join({FriendRecord(9003, false, "Old"), GroupMark(false)}));
  chat.InitChatModel();
  // The first frame comes through the chat server's connection: it marks the friend unread but
  // keeps the name "Old". The game server's frame after it does replace the name.
  PushChat(54531, LiveLine(1, 9003, "New", 10, "a"));
  EXPECT_EQ(chat.FriendChatInfo.at(9003).FriendName, "Old");
  EXPECT_TRUE(chat.FriendChatInfo.at(9003).HasNew);
  Push(16525, LiveLine(1, 9003, "New", 11, "b"));
  EXPECT_EQ(chat.FriendChatInfo.at(9003).FriendName, "New");
}

TEST_F(ChatStore, ALiveGroupLineIsStoredAndJoinsTheListOnlyOnceLoaded) {
  chat.InitChatModel();
  // The group list is not loaded yet, so the line goes to the file and sets the unread mark, while
  // the list stays empty and the event carries null.
  Push(16525, LiveLine(2, 9004, "Cid", 60, "go"));
  EXPECT_EQ(File("ma"), Str(GroupRecord(9004, 60, "Cid", "go")));
  EXPECT_TRUE(chat.CurrentMAChatData.HasNew);
  EXPECT_TRUE(chat.CurrentMAChatData.Messages.empty());
  EXPECT_EQ(Arg<ChatManager::MAChatMessage>(EventNames::Chat::NewMAMessage, 0), nullptr);
  EXPECT_EQ(Friends(), Str(GroupMark(true)));

  // Set by hand, as the store does not set it when it reads. From here on group lines join the
  // list, which then holds the second line alone, while the file holds both.
  chat.CurrentMAChatData.Loaded = true;
  Push(16525, LiveLine(2, 9005, "Dee", 61, "now"));
  ASSERT_EQ(chat.CurrentMAChatData.Messages.size(), 1u);
  const auto m = Arg<ChatManager::MAChatMessage>(EventNames::Chat::NewMAMessage, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->FriendID, 9005u);
  EXPECT_EQ(m->FriendName, "Dee");
  EXPECT_EQ(m->Content, "now");
  EXPECT_EQ(File("ma"), Str(Join({GroupRecord(9004, 60, "Cid", "go"), GroupRecord(9005, 61, "Dee", "now")})));
}

TEST_F(ChatStore, ALineOfAnotherTypeIsNotStored) {
  chat.InitChatModel();
  // Type 3 is neither private nor group: no file is made and no event raised.
  Push(16525, LiveLine(3, 9003, "Bob", 1, "x"));
  EXPECT_FALSE(Exists("9003"));
  EXPECT_FALSE(Exists("ma"));
  EXPECT_TRUE(Events(EventNames::Chat::NewP2PMessage).empty());
}

// ---- History replay ----

TEST_F(ChatStore, HistoryLinesAreStoredWithoutMarkingThemNew) {
  chat.InitChatModel();
  // The player's own history line is stored with an empty name and creates no friend. The friend's
  // line after it does create one, but read and without an event.
  Push(16526, Bytes().u64(9003).i64(70).str16("mine"));
  EXPECT_TRUE(chat.FriendChatInfo.empty());
  Push(16527, NamedLine(9003, "Bob", 71, "his"));
  EXPECT_EQ(File("9003"), Str(Join({P2PRecord(70, "", "mine"), P2PRecord(71, "Bob", "his")})));
  ASSERT_EQ(chat.FriendChatInfo.size(), 1u);
  EXPECT_FALSE(chat.FriendChatInfo.at(9003).HasNew);
  EXPECT_EQ(Friends(), Str(Join({FriendRecord(9003, false, "Bob"), GroupMark(false)})));
  EXPECT_TRUE(Events(EventNames::Chat::NewP2PMessage).empty());
}

TEST_F(ChatStore, GroupHistoryIsDroppedWhileTheActionWaits) {
  chat.InitChatModel();
  // While the status is 1, group lines from the history are dropped, and at 3 they are stored.
  // Live group lines do not depend on it.
  PlayerData::Instance()->MilActitonData.militaryActstatus = 1;
  Push(16528, NamedLine(9004, "Cid", 80, "stale"));
  EXPECT_FALSE(Exists("ma"));
  // A live group line at the same time is kept.
  Push(16525, LiveLine(2, 9004, "Cid", 81, "live"));
  EXPECT_EQ(File("ma"), Str(GroupRecord(9004, 81, "Cid", "live")));
  PlayerData::Instance()->MilActitonData.militaryActstatus = 3;
  Push(16528, NamedLine(9004, "Cid", 82, "kept"));
  EXPECT_EQ(File("ma"), Str(Join({GroupRecord(9004, 81, "Cid", "live"), GroupRecord(9004, 82, "Cid", "kept")})));
  // The one event is from the live line. The history line that was kept raised none.
  EXPECT_TRUE(Events(EventNames::Chat::NewMAMessage).size() == 1u);
}

// ---- Loading and trimming ----

struct TrimCase {
  int records;
  size_t kept;
};

class ConversationTrim : public ChatStore, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(ConversationTrim, MoreThan24LinesAreCutToTheLast12) {
  const TrimCase& c = GetParam();
  ByteVec file;
  std::vector<ByteVec> records;
  for (int i = 0; i < c.records; ++i) {
    // Odd lines are the friend's, even ones the player's.
    records.push_back(P2PRecord(1000 + i, i % 2 ? "Bob" : "", "line " + std::to_string(i)));
    file.insert(file.end(), records.back().begin(), records.back().end());
  }
  Put("9003", file);
  // A readable friend list keeps the login from asking for the history, which would empty the
  // conversation file before it is read.
  Put("firends", GroupMark(false));
  chat.InitChatModel();
  chat.ReadOneP2PChat(9003);
  ASSERT_EQ(chat.CurrentChat.Messages.size(), c.kept);
  EXPECT_EQ(chat.CurrentChat.FriendID, 9003u);
  // The name comes from the friend's records, as the player's own have none.
  EXPECT_EQ(chat.CurrentChat.PlayerName, "Bob");
  const size_t first = static_cast<size_t>(c.records) - c.kept;
  EXPECT_EQ(chat.CurrentChat.Messages.front().Content, "line " + std::to_string(first));
  EXPECT_EQ(chat.CurrentChat.Messages.front().IsMe, first % 2 == 0);
  EXPECT_EQ(chat.CurrentChat.Messages.back().SendTime, 1000 + c.records - 1);
  ByteVec expected;
  for (size_t i = first; i < records.size(); ++i) expected.insert(expected.end(), records[i].begin(), records[i].end());
  EXPECT_EQ(File("9003"), Str(expected));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConversationTrim, ::testing::Values(TrimCase{24, 24}, TrimCase{25, 12}));

TEST_F(ChatStore, TheGroupChatIsCutTheSameWay) {
  ByteVec file;
  for (int i = 0; i < 30; ++i) {
    const ByteVec r = GroupRecord(9000 + i, i, "n" + std::to_string(i), "t");
    file.insert(file.end(), r.begin(), r.end());
  }
  Put("ma", file);
  Put("firends", GroupMark(true));
  chat.InitChatModel();
  chat.ReadMAChat();
  ASSERT_EQ(chat.CurrentMAChatData.Messages.size(), 12u);
  // Of 30 lines the last 12 stay, so the first one left is number 18, with id 9000 + 18.
  EXPECT_EQ(chat.CurrentMAChatData.Messages.front().FriendID, 9018u);
  EXPECT_EQ(chat.CurrentMAChatData.Messages.front().FriendName, "n18");
  // The kept names "n18" to "n29" are equally long, so each record has 8 + 8 + 4 + 3 + 4 + 1 = 28
  // bytes and the file 336.
  EXPECT_EQ(File("ma").size(), 12 * GroupRecord(9000, 0, "n18", "t").size());
  EXPECT_TRUE(chat.CurrentMAChatData.HasNew) << "reading does not change the marks";
  EXPECT_FALSE(chat.CurrentMAChatData.Loaded);
}

struct CutCase {
  const char* name;
  const char* file;
  std::vector<ByteVec> whole;
  ByteVec cut;    // a record stopped short
  ByteVec later;  // the frame of a line that arrives after the read
  ByteVec laterRecord;
};

class CutFiles : public ChatStore, public ::testing::WithParamInterface<CutCase> {
 protected:
  // Loads the chat the case is about and returns its number of lines, so one test body covers both
  // file kinds.
  size_t Read() {
    if (std::string_view(GetParam().file) == "ma") {
      chat.ReadMAChat();
      return chat.CurrentMAChatData.Messages.size();
    }
    chat.ReadOneP2PChat(9003);
    return chat.CurrentChat.Messages.size();
  }
};

// Unlike a broken friend list, a chat file keeps its whole records. The cut tail must go from the
// file, because a record appended after it would be read as part of the unfinished one. The
// original bytes stay under ".bad".
TEST_P(CutFiles, AFileCutInsideItsLastRecordKeepsTheWholeRecordsBeforeIt) {
  const CutCase& c = GetParam();
  ByteVec whole;
  for (const ByteVec& r : c.whole) whole.insert(whole.end(), r.begin(), r.end());
  const ByteVec broken = Join({whole, c.cut});
  Put(c.file, broken);
  Put("firends", GroupMark(false));
  chat.InitChatModel();
  EXPECT_EQ(Read(), c.whole.size());
  EXPECT_EQ(File(c.file), Str(whole)) << "the cut tail goes, the whole records stay";
  EXPECT_EQ(File(std::string(c.file) + ".bad"), Str(broken));
  // A line appended later reads back after them.
  Push(16525, c.later);
  // No frame has run since the push, so this read also has to take in the line still waiting to be
  // written.
  EXPECT_EQ(Read(), c.whole.size() + 1);
  EXPECT_EQ(File(c.file), Str(Join({whole, c.laterRecord})));
}

// The first case promises 3 bytes of name and has 2, the second stops one byte into the name's
// length, and the group case promises 40 bytes of text and has 5.
INSTANTIATE_TEST_SUITE_P(
    Files, CutFiles,
    ::testing::Values(
        CutCase{"Conversation", "9003", {P2PRecord(1, "Bob", "ok"), P2PRecord(2, "", "me")},
                Bytes().i64(3).i32(3).raw("Bo"), LiveLine(1, 9003, "Bob", 5, "new"), P2PRecord(5, "Bob", "new")},
        CutCase{"ConversationHeader", "9003", {P2PRecord(1, "Bob", "ok")}, Bytes().i64(3).raw("x"),
                LiveLine(1, 9003, "Bob", 5, "new"), P2PRecord(5, "Bob", "new")},
        CutCase{"Group", "ma", {GroupRecord(9004, 1, "Cid", "a"), GroupRecord(9005, 2, "Dee", "b")},
                Bytes().u64(9006).i64(3).i32(1).raw("E").i32(40).raw("short"), LiveLine(2, 9007, "Fay", 6, "c"),
                GroupRecord(9007, 6, "Fay", "c")}),
    [](const auto& info) { return std::string(info.param.name); });

struct HistoryCase {
  const char* name;
  std::optional<ByteVec> friends;  // none: no friend list on disk
  bool asks;
};

class HistoryAgain : public ChatStore, public ::testing::WithParamInterface<HistoryCase> {};

// The replay sends lines that may already be on disk. Emptying the files when the request goes out
// keeps each line from being stored twice. When nothing is asked, no replay follows and the files
// must stay as they are.
TEST_P(HistoryAgain, AskingForTheHistoryEmptiesTheFilesItsReplayWritesAgain) {
  const HistoryCase& c = GetParam();
  const ByteVec mine = P2PRecord(70, "", "mine");
  const ByteVec group = GroupRecord(9004, 80, "Cid", "go");
  Put("9003", mine);
  Put("ma", group);
  if (c.friends) Put("firends", *c.friends);
  chat.InitChatModel();
  EXPECT_EQ(HistoryRequests(), c.asks ? 1 : 0);
  // Read without running a frame, so the files have to be empty by the time InitChatModel returns,
  // before a replayed line can arrive.
  EXPECT_EQ(OnDisk("9003"), c.asks ? "" : Str(mine));
  EXPECT_EQ(OnDisk("ma"), c.asks ? "" : Str(group));
  if (!c.asks) return;
  // The replay brings the same lines back: each is on disk once.
  Push(16526, Bytes().u64(9003).i64(70).str16("mine"));
  Push(16528, NamedLine(9004, "Cid", 80, "go"));
  EXPECT_EQ(File("9003"), Str(mine));
  EXPECT_EQ(File("ma"), Str(group));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HistoryAgain,
    ::testing::Values(HistoryCase{"Missing", std::nullopt, true},
                      HistoryCase{"CutShort", Join({FriendRecord(9003, true, "Bob"), Bytes().u64(9005)}), true},
                      HistoryCase{"Readable", Join({FriendRecord(9003, true, "Bob"), GroupMark(false)}), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening a conversation that has no file is not an error: the list is empty and the file is made.
TEST_F(ChatStore, AMissingConversationIsCreatedEmpty) {
  chat.InitChatModel();
  chat.ReadOneP2PChat(777);
  EXPECT_TRUE(chat.CurrentChat.Messages.empty());
  EXPECT_TRUE(Exists("777"));
}

// A line stored while the file's creation still waits for the writer thread
// is appended to what waits, and reads see both before either is on disk.
TEST_F(ChatStore, ALineStoredWhileItsFileWaitsToBeWrittenIsKept) {
  ExpectError(mftest::HeldWriter::kError, 1);
  Globals::MTimeManager->SetLoginTime(1700000000);
  chat.InitChatModel();
  // Lets the writes of the login finish before the writer is held, so that only the new
  // conversation's work queues up behind it.
  Frames(1);
  {
    mftest::HeldWriter held(data.Str());
    chat.ReadOneP2PChat(777);  // makes the file: queued behind the held write
    chat.HasSendP2PMessage("first", 777);
    engine->Step(1.0 / 30.0);  // the frame's append, with the writer still held
    EXPECT_FALSE(fs::exists(dir / "777"));
    // The file is not on disk yet, so this read has to put its content together from the queued
    // creation and the appended line.
    chat.ReadOneP2PChat(777);
    ASSERT_EQ(chat.CurrentChat.Messages.size(), 1u);
    EXPECT_EQ(chat.CurrentChat.Messages[0].Content, "first");
  }
  // The message was stamped by the clock, so its time is taken from memory to build the expected
  // record. The writer has been released at the end of the block.
  const int64_t at = chat.CurrentChat.Messages[0].SendTime;
  EXPECT_EQ(OnDisk("777"), Str(P2PRecord(at, "", "first")));
}

// ---- Sends and deletes ----

TEST_F(ChatStore, AConfirmedPrivateSendIsStoredAndShownInItsConversation) {
  Globals::MTimeManager->SetLoginTime(1700000000);
  chat.InitChatModel();
  chat.ReadOneP2PChat(9003);
  chat.HasSendP2PMessage("me here", 9003);
  const auto m = Arg<ChatManager::ChatMessage>(EventNames::Chat::NewP2PMessage, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->IsMe);
  EXPECT_EQ(m->Content, "me here");
  const int64_t at = m->SendTime;
  // The exact second depends on how long the test has run, so it is bounded by the login time here
  // and then reused for the file.
  EXPECT_GE(at, 1700000000);
  EXPECT_EQ(File("9003"), Str(P2PRecord(at, "", "me here")));
  // A send to a conversation that is not open is stored but raises no second event. Sending does
  // not add a friend either.
  chat.HasSendP2PMessage("elsewhere", 9009);
  EXPECT_EQ(Events(EventNames::Chat::NewP2PMessage).size(), 1u);
  EXPECT_TRUE(Exists("9009"));
  EXPECT_TRUE(chat.FriendChatInfo.empty());
}

TEST_F(ChatStore, AConfirmedGroupSendCarriesThePlayer) {
  PlayerData::Instance()->BasicData.Name = "Me";
  chat.InitChatModel();
  // Before the list is loaded, a group send goes to the file without an event. The next one joins
  // the list and carries the player's own id and name.
  chat.HasSendMAMessage("not loaded");
  EXPECT_TRUE(Events(EventNames::Chat::NewMAMessage).empty());
  chat.CurrentMAChatData.Loaded = true;
  chat.HasSendMAMessage("loaded");
  const auto m = Arg<ChatManager::MAChatMessage>(EventNames::Chat::NewMAMessage, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->FriendID, 4242u);
  EXPECT_EQ(m->FriendName, "Me");
  EXPECT_EQ(chat.CurrentMAChatData.Messages.size(), 1u);
  // Reading replaces the list with what the file holds, so the first send, missing from memory
  // until now, brings the count to 2.
  chat.ReadMAChat();
  EXPECT_EQ(chat.CurrentMAChatData.Messages.size(), 2u);
}

TEST_F(ChatStore, DeletingTheGroupChatClearsItsMarksListAndFile) {
  chat.InitChatModel();
  Push(16525, LiveLine(2, 9004, "Cid", 60, "go"));
  chat.CurrentMAChatData.Loaded = true;
  chat.ReadMAChat();
  ASSERT_EQ(chat.CurrentMAChatData.Messages.size(), 1u);
  // Everything tied to the group chat goes together: the unread mark, the loaded flag, the list,
  // the file, and the mark in the friend list. A mark left behind there would show the chat as
  // unread at the next login.
  chat.DeleteMAChatRecord();
  EXPECT_FALSE(chat.CurrentMAChatData.HasNew);
  EXPECT_FALSE(chat.CurrentMAChatData.Loaded);
  EXPECT_TRUE(chat.CurrentMAChatData.Messages.empty());
  EXPECT_FALSE(Exists("ma"));
  EXPECT_EQ(Friends(), Str(GroupMark(false)));
}

// The line may still be pending when the conversation is deleted. It must not bring the file back
// when the frame ends.
TEST_F(ChatStore, DeletingAConversationForgetsTheFriendAndTheFile) {
  chat.InitChatModel();
  Push(16525, LiveLine(1, 9003, "Bob", 1, "x"));
  chat.DeleteP2PMessage(9003);
  EXPECT_TRUE(chat.FriendChatInfo.empty());
  EXPECT_FALSE(Exists("9003"));
  EXPECT_EQ(Friends(), Str(GroupMark(false)));
}

TEST_F(ChatStore, AfterDeletingEverythingTheNextLoginAsksAgain) {
  chat.InitChatModel();
  Push(16525, LiveLine(1, 9003, "Bob", 1, "x"));
  // Drops the first login's request, so that the one counted below comes from the second login.
  gs->sendListTemp.clear();
  chat.DeleteAllReocrd();
  // Looked up directly, without a frame, so the folder has to be gone when the call returns.
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(chat.FriendChatInfo.size(), 1u) << "the model in memory stays";
  chat.InitChatModel();
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(HistoryRequests(), 1);
}

// ---- What the files may hold ----

TEST_F(ChatStore, LinesAndTheFriendListAreWrittenOnceTheFrameEnds) {
  Put("firends", GroupMark(false));
  chat.InitChatModel();
  // Forty lines from four senders, ten each. The last ones carry times 36 to 39 for 9001 to 9004,
  // which is the order expected in the list.
  for (int i = 0; i < 40; ++i) Push(16525, LiveLine(1, 9001 + i % 4, "F" + std::to_string(i % 4), i, "x"));
  EXPECT_EQ(OnDisk("firends"), Str(GroupMark(false))) << "not rewritten line by line";
  EXPECT_FALSE(fs::exists(dir / "9001")) << "nor a conversation appended to line by line";
  // Oldest conversation first.
  EXPECT_EQ(Friends(), Str(Join({FriendRecord(9001, true, "F0"), FriendRecord(9002, true, "F1"),
                                 FriendRecord(9003, true, "F2"), FriendRecord(9004, true, "F3"), GroupMark(false)})));
}

TEST_F(ChatStore, WhatIsPendingIsWrittenWhenTheAccountChangesOrTheStoreGoes) {
  chat.InitChatModel();
  Push(16525, LiveLine(1, 9003, "Bob", 1, "x"));
  // The line for 4242 is still pending when the id changes. Binding the new account has to write
  // it to the old folder first, and the following frame must not write it to 4343.
  PlayerData::Instance()->BasicData.ID = 4343;
  chat.InitChatModel();
  EXPECT_EQ(OnDisk("firends"), Str(Join({FriendRecord(9003, true, "Bob"), GroupMark(false)})));
  EXPECT_EQ(OnDisk("9003"), Str(P2PRecord(1, "Bob", "x")));
  Frames(1);
  EXPECT_FALSE(fs::exists(data.Path() / "4343" / "Chat" / "9003"));

  PlayerData::Instance()->BasicData.ID = 4242;
  // Without a list on disk the second store starts with no friends. Otherwise Bob would be loaded
  // again and appear beside 9005 in the file.
  fs::remove(dir / "firends");
  {
    ChatManager other;
    other.InitChatModel();
    other.FriendChatInfo[9005] = {9005, "Cid", 0, true};
    other.SaveReadSignFile();
    // No frame ends before the block does, so both the friend list and this line reach the disk
    // through the store's destructor.
    other.HasSendMAMessage("bye");
  }
  EXPECT_EQ(OnDisk("firends"), Str(Join({FriendRecord(9005, true, "Cid"), GroupMark(false)})));
  EXPECT_FALSE(OnDisk("ma").empty());
  Frames(1);  // the frame's pending write of a store that is gone does nothing
}

TEST_F(ChatStore, AFolderWrittenInTodaysFormatLoadsAndGrowsByAppending) {
  const ByteVec old = Join({P2PRecord(1, "Bob", "first"), P2PRecord(2, "", "mine"), P2PRecord(3, "Bob", "third")});
  Put("9003", old);
  Put("ma", GroupRecord(9004, 4, "Cid", "group"));
  Put("firends", Join({FriendRecord(9003, false, "Bob"), FriendRecord(9010, true, "Al"), GroupMark(true)}));
  chat.InitChatModel();
  EXPECT_EQ(HistoryRequests(), 0);
  ASSERT_EQ(chat.FriendChatInfo.size(), 2u);
  // The expected file is the old bytes followed by one record, so a change of the format or a
  // rewrite that alters old records shows up here.
  Push(16525, LiveLine(1, 9003, "Bob", 5, "fourth"));
  EXPECT_EQ(File("9003"), Str(Join({old, P2PRecord(5, "Bob", "fourth")})));
  chat.ReadOneP2PChat(9003);
  ASSERT_EQ(chat.CurrentChat.Messages.size(), 4u);
  EXPECT_TRUE(chat.CurrentChat.Messages[1].IsMe);
  EXPECT_EQ(chat.CurrentChat.Messages[3].Content, "fourth");
  chat.ReadMAChat();
  ASSERT_EQ(chat.CurrentMAChatData.Messages.size(), 1u);
  EXPECT_EQ(chat.CurrentMAChatData.Messages[0].Content, "group");
}

struct GrowCase {
  const char* name;
  size_t textBytes;
  int lines;
  size_t kept;       // the newest lines of the conversation at the end
  size_t keptGroup;  // and of the group chat, whose records are 8 bytes longer
};

class GrowingFiles : public ChatStore, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(GrowingFiles, AFilePast256KiBKeepsItsNewestLines) {
  const GrowCase& c = GetParam();
  chat.InitChatModel();
  // Pads the line's number with dots to a fixed length, so the records are equally long and still
  // tell which line they hold.
  auto text = [&](int i) { return std::to_string(i) + std::string(c.textBytes - std::to_string(i).size(), '.'); };
  for (int i = 0; i < c.lines; ++i) {
    Push(16525, LiveLine(1, 9003, "Bob", i, text(i)));
    Push(16525, LiveLine(2, 9004, "Cid", i, text(i)));
  }
  // Past 256 KiB a rewrite keeps at most the newest 24 lines. The short group file is cut at its
  // 256th line and then gets two more, hence 26. Of the long lines, two take 120,038 bytes and fit
  // into 128 KiB, while three would take 180,057.
  ByteVec p2p, group;
  for (int i = c.lines - static_cast<int>(c.kept); i < c.lines; ++i) {
    const ByteVec a = P2PRecord(i, "Bob", text(i));
    p2p.insert(p2p.end(), a.begin(), a.end());
  }
  for (int i = c.lines - static_cast<int>(c.keptGroup); i < c.lines; ++i) {
    const ByteVec b = GroupRecord(9004, i, "Cid", text(i));
    group.insert(group.end(), b.begin(), b.end());
  }
  EXPECT_EQ(File("9003"), Str(p2p));
  EXPECT_EQ(File("ma"), Str(group));
  // The short conversation has just 24 lines left, which is the most a read keeps without cutting
  // to 12.
  chat.ReadOneP2PChat(9003);
  ASSERT_EQ(chat.CurrentChat.Messages.size(), c.kept);
  EXPECT_EQ(chat.CurrentChat.Messages.back().Content, text(c.lines - 1));
}

// 1,019-byte records pass 256 KiB at the 258th (1,027-byte group records at
// the 256th, two lines before the end); 60,019-byte ones at the 5th, and only
// two of those fit the 128 KiB a rewrite keeps.
INSTANTIATE_TEST_SUITE_P(Lines, GrowingFiles,
                         ::testing::Values(GrowCase{"Short", 1000, 258, 24, 26}, GrowCase{"Long", 60000, 5, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatStore, FilesOverTheirBoundAreSetAsideUnread) {
  // One byte over each bound is the smallest size that has to be refused.
  const std::string big(chat_records::kMaxChatFileBytes + 1, 'z');
  const std::string bigList(chat_records::kMaxFriendListBytes + 1, 'z');
  Put("9003", Bytes().raw(big));
  Put("ma", Bytes().raw(big));
  Put("firends", Bytes().raw(bigList));
  chat.InitChatModel();
  EXPECT_EQ(HistoryRequests(), 1) << "an unreadable friend list asks for the history";
  EXPECT_EQ(File("firends.bad").size(), bigList.size());
  chat.ReadOneP2PChat(9003);
  chat.ReadMAChat();
  EXPECT_TRUE(chat.CurrentChat.Messages.empty());
  EXPECT_TRUE(chat.CurrentMAChatData.Messages.empty());
  EXPECT_EQ(File("9003.bad").size(), big.size());
  EXPECT_EQ(File("ma.bad").size(), big.size());
  // An empty file takes the place of the one set aside, so later lines can be stored again.
  EXPECT_EQ(File("9003"), "");
  EXPECT_TRUE(log->Contains("more than 1048576"));
}

TEST_F(ChatStore, ALineFromOneSenderTooManyRemovesTheLeastRecentConversation) {
  chat.InitChatModel();
  const uint64_t first = 10000;
  chat.ReadOneP2PChat(first);  // the open conversation is never removed
  // With the open conversation this makes kMaxConversations + 2, so the two least recent of the
  // others go: first + 1 and first + 2.
  for (uint64_t i = 1; i <= ChatManager::kMaxConversations + 1; ++i)
    Push(16525, LiveLine(1, first + i, "S", static_cast<int64_t>(i), "hi"));
  EXPECT_TRUE(Exists(std::to_string(first)));
  EXPECT_FALSE(Exists(std::to_string(first + 1)));
  EXPECT_FALSE(Exists(std::to_string(first + 2)));
  EXPECT_TRUE(Exists(std::to_string(first + 3)));
  // Of kMaxConversations + 1 senders two were removed. The open conversation has a file but no
  // friend entry, as no line came from it.
  EXPECT_EQ(chat.FriendChatInfo.size(), ChatManager::kMaxConversations - 1);
  EXPECT_FALSE(chat.FriendChatInfo.contains(first + 2));
  // A line to an older conversation makes it recent again.
  Push(16525, LiveLine(1, first + 3, "S", 500, "again"));
  // The line before made first + 3 the most recent, so this new sender pushes out first + 4, now
  // the oldest.
  Push(16525, LiveLine(1, first + 500, "S", 501, "new"));
  EXPECT_TRUE(Exists(std::to_string(first + 3)));
  EXPECT_FALSE(Exists(std::to_string(first + 4)));
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() != "firends";
  EXPECT_EQ(files, ChatManager::kMaxConversations);
  EXPECT_TRUE(log->Contains("most recent conversations"));
  Frames(1);
  // Memory is cleared so that the count after binding again comes from the list on disk, which
  // must have lost the removed friends as well.
  chat.FriendChatInfo.clear();
  chat.InitChatModel();
  EXPECT_EQ(chat.FriendChatInfo.size(), ChatManager::kMaxConversations - 1);
}

TEST_F(ChatStore, ALoginWithTooManyConversationsKeepsTheMostRecentlyWritten) {
  const auto now = fs::file_time_type::clock::now();
  const size_t extra = 5;
  for (size_t i = 0; i < ChatManager::kMaxConversations + extra; ++i) {
    const std::string name = std::to_string(20000 + i);
    Put(name, P2PRecord(1, "S", "x"));
    // Written in reverse order of id: the highest ids are the oldest.
    fs::last_write_time(dir / name, now - std::chrono::minutes(static_cast<int>(i)));
  }
  // The two friends stand on either side of the bound: 20000 has the newest file and 20104 the
  // oldest. The unread mark does not save 20104.
  Put("firends", Join({FriendRecord(20000, false, "S"), FriendRecord(20104, true, "S"), GroupMark(false)}));
  chat.InitChatModel();
  for (size_t i = 0; i < ChatManager::kMaxConversations + extra; ++i)
    EXPECT_EQ(Exists(std::to_string(20000 + i)), i < ChatManager::kMaxConversations) << i;
  EXPECT_TRUE(chat.FriendChatInfo.contains(20000));
  EXPECT_FALSE(chat.FriendChatInfo.contains(20104));
  // The list is written again without the removed friend, so it names no conversation whose file
  // is gone.
  EXPECT_EQ(Friends(), Str(Join({FriendRecord(20000, false, "S"), GroupMark(false)})));
}

}  // namespace

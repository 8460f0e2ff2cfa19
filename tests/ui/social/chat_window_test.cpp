// The chat window on its shipped template: the rows it lists from the chat
// store's files, the paging of older lines, the "ago" labels stepped by
// frames, the sends as the frames the servers would read, and the servers'
// answers handed to the connections' dispatch.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/social/ChatFixture.h"
#include "ui/social/UI_Chat.h"
#include "world/ChatManager.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using mftest::ChatScreenTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace eng::ui;

// The same id appears as the conversation's file name, as a row's name and, padded to ten digits,
// in the row's id label.
constexpr uint64_t kAnn = 1234567;
// Private lines and written ones share this request; a written one carries friend id 0. The group
// pair belongs to the other connection, the chat server's.
constexpr uint16_t kPrivateReq = 128;
constexpr uint16_t kPrivateAnswer = 16529;
constexpr uint16_t kGroupReq = 54275;
constexpr uint16_t kGroupAnswer = 54532;

// Both ends are included: Numbered(3, 22) is twenty lines.
std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

// A conversation record as the store appends it: time, name, text.
ByteVec Record(int64_t time, const std::string& name, const std::string& text) {
  // Each text is preceded by its byte count, and an empty name marks the player. Record(now, "",
  // "hello Ann") is 8 + 4 + 0 + 4 + 9 = 25 bytes.
  return Bytes()
      .i64(time)
      .i32(static_cast<int32_t>(name.size()))
      .raw(name)
      .i32(static_cast<int32_t>(text.size()))
      .raw(text);
}

// ---- The list and its pages ----

struct PagingCase {
  // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
  // digits or underscores.
  const char* name;
  int stored;
  std::vector<std::string> shown;
  // The whole list expected after the release, not just the lines it added.
  std::vector<std::string> afterFirstPage;
  std::vector<std::string> afterSecondPage;
};

class ChatPaging : public ChatScreenTest, public ::testing::WithParamInterface<PagingCase> {};

// The first view shows up to twenty lines. With 23 stored these are 3 to 22; the first release at
// the oldest end adds 0 to 2, and the second finds nothing more. With 24, the most that is kept
// whole, the page adds 0 to 3. With 30 only the last 12 survive the reading, so 18 to 29 all fit
// at once and there is no page to load.
TEST_P(ChatPaging, ShowsTheNewestLinesThenOlderPagesAtTheOldestEnd) {
  const PagingCase& c = GetParam();
  WriteNumbered(kAnn, "Ann", c.stored);
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  Frames(2);
  EXPECT_EQ(RowTexts(), c.shown);
  EXPECT_FLOAT_EQ(chat->spui->mSBar->value(), 0) << "the newest end";

  // A release away from the oldest end loads nothing.
  chat->spui->mSBar->SetValue(0.5f);
  // The tap on the drag mask stands for the end of a drag: the bar's position at the release
  // decides whether a page is loaded. 0 is the newest end and 1 the oldest.
  ASSERT_TRUE(driver.Tap(chat->spui->mDragMask));
  EXPECT_EQ(RowTexts(), c.shown);

  chat->spui->mSBar->SetValue(1);
  ASSERT_TRUE(driver.Tap(chat->spui->mDragMask));
  EXPECT_EQ(RowTexts(), c.afterFirstPage);
  // Set again, so that the second release does not depend on where the first page left the bar.
  chat->spui->mSBar->SetValue(1);
  ASSERT_TRUE(driver.Tap(chat->spui->mDragMask));
  EXPECT_EQ(RowTexts(), c.afterSecondPage);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ChatPaging,
    ::testing::Values(PagingCase{"five", 5, Numbered(0, 4), Numbered(0, 4), Numbered(0, 4)},
                      PagingCase{"twentythree", 23, Numbered(3, 22), Numbered(0, 22), Numbered(0, 22)},
                      // The store cuts more than 24 to the last 12 as it reads.
                      PagingCase{"thirty", 30, Numbered(18, 29), Numbered(18, 29), Numbered(18, 29)},
                      PagingCase{"twentyfour", 24, Numbered(4, 23), Numbered(0, 23), Numbered(0, 23)}),
    [](const auto& info) { return std::string(info.param.name); });

// Mark-up is put into both the friend's name and the friend's text, and PlainText must return the
// tags unchanged, which shows that the labels do not interpret what a peer typed.
TEST_F(ChatScreenTest, RowsShowWhoSpokeAndTheFriendsLinesAsTyped) {
  WriteConversation(kAnn, "[FF0000]Ann", {{now - 300, true, "hello"}, {now - 200, false, "[00FF00]hi[-] there"}});
  // Marked unread here so that the last check can see the opening clear the flag.
  Bind({{kAnn, "[FF0000]Ann", true}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  Frames(2);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  // Rows are named after the speaker's id, which is how the tests below tell the player's lines
  // from a friend's.
  EXPECT_EQ(rows[0]->Name(), "77");
  EXPECT_EQ(rows[1]->Name(), "1234567");
  EXPECT_EQ(LabelOf(rows[0]->Find("LB_Name")), "Me");
  auto* name = rows[1]->Find("LB_Name")->GetComponent<UILabel>();
  auto* text = rows[1]->Find("BG/LB_Text")->GetComponent<UILabel>();
  EXPECT_EQ(name->PlainText(), "[FF0000]Ann") << "a peer's mark-up stays visible";
  EXPECT_EQ(text->PlainText(), "[00FF00]hi[-] there");
  EXPECT_EQ(rows[1]->Find("LB_ID")->GetComponent<UILabel>()->PlainText(), "(0001234567)");
  EXPECT_EQ(chat->spui->LB_Des->PlainText(), "Talking with [FF0000]Ann");
  EXPECT_EQ(rows[0]->Find("SP_Head")->GetComponent<UISprite>()->spriteName(), "lt-touxiang2");
  auto* head = rows[1]->Find("SP_Head")->GetComponent<UISprite>();
  EXPECT_EQ(head->spriteName(), "lt-touxiang");
  EXPECT_EQ(head->color, eng::Color::FromBytes(0, 0, 1, 128));
  EXPECT_EQ(rows[0]->Find("BG")->GetComponent<UISprite>()->color, eng::Color::FromBytes(155, 201, 132, 255));
  EXPECT_EQ(rows[1]->Find("BG")->GetComponent<UISprite>()->color, eng::Color::FromBytes(195, 164, 133, 255));
  EXPECT_FALSE(Globals::MChatManager->FriendChatInfo.at(kAnn).HasNew) << "opening reads the conversation";
}

// The bubble is 16 wider and 18 higher than its text. A short line gives its own width + 16 and 20
// + 18 = 38 in height; a long one wraps at the label's full 300, which makes 316, and grows only
// in height.
TEST_F(ChatScreenTest, AOneLineBubbleFollowsItsTextALongOneKeepsTheLabelsWidth) {
  WriteConversation(kAnn, "Ann",
                    {{now, false, "hi"}, {now, false, std::string(80, 'w') + " and so on, for more than a line"}});
  Bind({{kAnn, "Ann"}});
  ASSERT_NE(OpenConversation(kAnn), nullptr);
  Frames(2);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  auto* shortText = rows[0]->Find("BG/LB_Text")->GetComponent<UILabel>();
  auto* shortBubble = rows[0]->Find("BG")->GetComponent<UISprite>();
  EXPECT_LT(shortText->Width(), 300);
  EXPECT_EQ(shortBubble->Width(), shortText->Width() + 16);
  EXPECT_EQ(shortBubble->Height(), 20 + 18);
  auto* longText = rows[1]->Find("BG/LB_Text")->GetComponent<UILabel>();
  auto* longBubble = rows[1]->Find("BG")->GetComponent<UISprite>();
  EXPECT_EQ(longText->Width(), 300);
  EXPECT_GT(longText->Height(), 20);
  EXPECT_EQ(longBubble->Width(), 316);
  EXPECT_EQ(longBubble->Height(), longText->Height() + 18);
}

// ---- "Ago" labels ----

struct AgoCase {
  // Negative for a send time ahead of the clock.
  int64_t secondsAgo;
  // The id of a word pattern in which "{0}" takes the number.
  int32_t textId;
  const char* number;  // null: the pattern has no number
};

class ChatAgo : public ChatScreenTest, public ::testing::WithParamInterface<AgoCase> {};

TEST_P(ChatAgo, ReadsInTheUnitOfItsAge) {
  // No friend or conversation is needed, as SetTime is called directly.
  Bind({});
  UI_Chat* chat = OpenWriting();
  ASSERT_NE(chat, nullptr);
  // The window's clock is set by hand, so the ages are exact and do not depend on how long the
  // opening took.
  chat->spui->currentTime = now;
  const AgoCase& c = GetParam();
  std::string want = Language::Instance.GetWord(c.textId);
  // Replaces the three characters of "{0}". A pattern without a number is compared as it stands.
  if (c.number) want.replace(want.find("{0}"), 3, c.number);
  EXPECT_EQ(chat->spui->SetTime(now - c.secondsAgo), want);
}

// The cases sit on both sides of each change of unit, and the number is rounded down: 119 s is 1
// minute and 120 s is 2, 3599 s is 59 minutes, 86399 s is 23 hours, 2591999 s is 29 days. From
// 2592000 s, 30 days, a fixed text takes over. Below a minute the number is held at 1.
INSTANTIATE_TEST_SUITE_P(Ages, ChatAgo,
                         ::testing::Values(AgoCase{0, 1003305, "1"}, AgoCase{119, 1003305, "1"},
                                           AgoCase{120, 1003305, "2"}, AgoCase{3599, 1003305, "59"},
                                           AgoCase{3600, 1003306, "1"}, AgoCase{86399, 1003306, "23"},
                                           AgoCase{86400, 1003307, "1"}, AgoCase{2591999, 1003307, "29"},
                                           AgoCase{2592000, 1003308, nullptr},
                                           // A send time ahead of the clock reads as a minute.
                                           AgoCase{-500, 1003305, "1"}));

TEST_F(ChatScreenTest, TimeLabelsAreRewrittenEverySecondFromTheOpeningClock) {
  // 118 s is two ticks short of two minutes, so one tick leaves the label at 1 min and the next
  // one changes it.
  WriteConversation(kAnn, "Ann", {{now - 118, false, "a"}});
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  const std::string path = "UI_Chat/Anchor_Center/FR_Center/SV_Chat/GD/" + rows[0]->Name() + "/LB_Time";
  EXPECT_EQ(Text(path), "") << "written by the next tick";
  // The extra 0.05 s carries the frames safely past the first whole second.
  GameSeconds(1.05);
  EXPECT_EQ(Text(path), "1 min ago") << "119 s";
  GameSeconds(1);
  EXPECT_EQ(Text(path), "2 min ago") << "120 s";
}

// ---- Skins ----

TEST_F(ChatScreenTest, EachModeWearsItsSkin) {
  Bind({{kAnn, "Ann"}});
  struct Case {
    const char* name;
    std::function<UI_Chat*()> open;
    const char* texture;
    const char* input;
    bool trash;
    std::string caption;
  };
  // Each entry holds a function and not a window, so that a window is opened only when the loop
  // reaches its case.
  const Case cases[] = {
      {"private", [&] { return OpenConversation(kAnn); }, "UI/UIAtlas/UITextrue/lt-r", "lt-liaotiankuang-z", true,
       "Talking with Ann"},
      {"writing", [&] { return OpenWriting(); }, "UI/UIAtlas/UITextrue/lt-r", "lt-liaotiankuang-z", false, ""},
      {"group", [&] { return OpenGroup(); }, "UI/UIAtlas/UITextrue/lt-g", "lt-liaotiankuang-lv", false,
       "Military action channel"},
  };
  for (const Case& c : cases) {
    UI_Chat* chat = c.open();
    ASSERT_NE(chat, nullptr) << c.name;
    EXPECT_EQ(chat->spui->ChatBg->mainTexture, c.texture) << c.name;
    EXPECT_EQ(chat->spui->InputBg->spriteName(), c.input) << c.name;
    EXPECT_EQ(chat->spui->BT_Trash->ActiveSelf(), c.trash) << c.name;
    EXPECT_EQ(chat->spui->LB_Des->text(), c.caption) << c.name;
    EXPECT_EQ(chat->spui->IP_Dialog->characterLimit, 60) << "tuning parameter 1002";
    EXPECT_EQ(LabelOf(chat->spui->IP_Dialog->GetObject()->Find("Label")), "Tap here to write") << c.name;
    // The window is removed and a frame played before the next case, so each mode dresses a new
    // window and not the one the last mode left behind.
    ui->DeleteUI<UI_Chat>();
    Frames(1);
  }
}

// ---- Sending ----

TEST_F(ChatScreenTest, NothingGoesOutUntilTheFieldWasSelectedAndChanged) {
  // Sending needs two things, that the field was selected and that its value changed. Each half is
  // tried alone, in a window of its own, and must send nothing.
  WriteConversation(kAnn, "Ann", {});
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  // Setting the value from code counts as a change but not as a selection.
  chat->spui->IP_Dialog->SetValue("set by code");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  EXPECT_TRUE(SentToGame(kPrivateReq).empty()) << "changed, never selected";

  // A new window starts with neither condition met; the old pointer must not be used after this.
  ui->DeleteUI<UI_Chat>();
  chat = OpenConversation(kAnn);
  ASSERT_TRUE(driver.Tap(chat->spui->IP_Dialog->GetObject()));
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  EXPECT_TRUE(SentToGame(kPrivateReq).empty()) << "selected, never changed";

  // The field was already tapped; typing adds the missing change, and the same button now sends.
  Type("see you");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  // The body is the receiver's id and then the text. As the queue keeps what was sent, a single
  // frame here also shows that the earlier taps sent nothing.
  EXPECT_THAT(SentToGame(kPrivateReq), ElementsAre(mftest::Frame(kPrivateReq, Bytes().u64(kAnn).str16("see you"))));
  EXPECT_TRUE(chat->sendingMsg);
}

TEST_F(ChatScreenTest, AnEmptyFieldIsRefusedWithAToast) {
  Bind({});
  UI_Chat* chat = OpenWriting();
  ASSERT_NE(chat, nullptr);
  // Meets both conditions for sending first, so that the refusal comes from the empty text and not
  // from the silent check tested above.
  Type("x");
  chat->spui->IP_Dialog->SetValue("");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  EXPECT_THAT(Toasts(), ElementsAre("Nothing can be sent."));
  EXPECT_TRUE(SentToGame(kPrivateReq).empty());
  EXPECT_FALSE(chat->sendingMsg);
}

TEST_F(ChatScreenTest, TheSubmitKeySendsAsTheButtonDoes) {
  Bind({});
  UI_Chat* chat = OpenWriting();
  ASSERT_NE(chat, nullptr);
  // The last argument presses the submit key after the text, with no tap on the button.
  ASSERT_TRUE(driver.Type(chat->spui->IP_Dialog->GetObject(), "by return", true));
  EXPECT_THAT(SentToGame(kPrivateReq), ElementsAre(mftest::Frame(kPrivateReq, Bytes().u64(0).str16("by return"))));
}

// The answer holds just a result byte and no text, so the line to record has to be the one kept
// when it was sent. Adding to the field before the answer tells the two apart.
TEST_F(ChatScreenTest, ATakenPrivateLineIsRecordedAsSentAndEchoedWhateverTheFieldHoldsBy) {
  WriteConversation(kAnn, "Ann", {{now - 100, false, "hi"}});
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  Type("hello Ann");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  chat->spui->IP_Dialog->Insert(" and more");  // typed while the answer is under way
  // Result 0 means taken; the refusal tests use other values.
  GameAnswers(kPrivateAnswer, Bytes().u8(0));
  Frames(2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"hi", "hello Ann"}));
  EXPECT_EQ(Rows().back()->Name(), "77");
  // The new record is appended behind the old one, with the empty name of the player's own lines.
  EXPECT_EQ(ReadFile("1234567"), Bytes().raw(Record(now - 100, "Ann", "hi")).raw(Record(now, "", "hello Ann")).data());
  // The echo empties the field back to its placeholder, new text included.
  EXPECT_EQ(chat->spui->IP_Dialog->value(), "");
  EXPECT_EQ(LabelOf(chat->spui->IP_Dialog->GetObject()->Find("Label")), "Tap here to write");
  EXPECT_FALSE(chat->sendingMsg);
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  // The queue still holds the first frame, so a size of 1 means the second tap added none.
  EXPECT_EQ(SentToGame(kPrivateReq).size(), 1u) << "the next line needs a new selection and change";
}

TEST_F(ChatScreenTest, ARefusedPrivateLineRecordsNothingAndKeepsTheText) {
  WriteConversation(kAnn, "Ann", {{now - 100, false, "hi"}});
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  Type("are you there");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  // Any result but 0 would do; the written-line test uses 1.
  GameAnswers(kPrivateAnswer, Bytes().u8(7));
  Frames(2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"hi"}));
  EXPECT_EQ(ReadFile("1234567"), Record(now - 100, "Ann", "hi"));
  EXPECT_EQ(chat->spui->IP_Dialog->value(), "are you there");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  // The first frame and the repeated one. Selection and change outlive a refusal, so the player
  // can send again without touching the field.
  EXPECT_EQ(SentToGame(kPrivateReq).size(), 2u) << "the kept text can go again";
}

TEST_F(ChatScreenTest, AWrittenLineTakenCostsOneOfTheDayClosesAndSaysSoRecordingNothing) {
  Bind({});
  // Starts above 1, so that taking off one can be told from resetting to 0.
  PlayerData::Instance()->TodayChatLimit = 3;
  UI_Chat* chat = OpenWriting();
  ASSERT_NE(chat, nullptr);
  Type("anyone out there");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  EXPECT_THAT(SentToGame(kPrivateReq),
              ElementsAre(mftest::Frame(kPrivateReq, Bytes().u64(0).str16("anyone out there"))));
  GameAnswers(kPrivateAnswer, Bytes().u8(0));
  Frames(2);
  EXPECT_EQ(PlayerData::Instance()->TodayChatLimit, 2);
  EXPECT_EQ(ui->GetUI<UI_Chat>(), nullptr);
  EXPECT_THAT(Toasts(), ElementsAre("Your message is on the air."));
  // A written line goes out with friend id 0, and a conversation recorded under that id would have
  // made this file.
  EXPECT_FALSE(FileExists("0"));
  EXPECT_TRUE(Globals::MChatManager->FriendChatInfo.empty());
}

TEST_F(ChatScreenTest, AWrittenLineRefusedKeepsTheAllowanceTheWindowAndTheText) {
  Bind({});
  PlayerData::Instance()->TodayChatLimit = 3;
  UI_Chat* chat = OpenWriting();
  ASSERT_NE(chat, nullptr);
  Type("anyone");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  GameAnswers(kPrivateAnswer, Bytes().u8(1));
  Frames(2);
  EXPECT_EQ(PlayerData::Instance()->TodayChatLimit, 3);
  // Compares the pointer as well, which rules out a window that was closed and opened anew.
  ASSERT_EQ(ui->GetUI<UI_Chat>(), chat);
  EXPECT_EQ(chat->spui->IP_Dialog->value(), "anyone");
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(ChatScreenTest, AGroupLineGoesToTheChatServerAndIsRecordedOnceTaken) {
  Bind({});
  UI_Chat* chat = OpenGroup();
  ASSERT_NE(chat, nullptr);
  // Opening loads the group chat's data, and the close at the end of the test unloads it.
  EXPECT_TRUE(Globals::MChatManager->CurrentMAChatData.Loaded);
  Type("regroup at the mill");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  // The group request names no receiver: the body is the text alone.
  EXPECT_THAT(SentToChat(kGroupReq), ElementsAre(mftest::Frame(kGroupReq, Bytes().str16("regroup at the mill"))));
  EXPECT_TRUE(SentToGame(kPrivateReq).empty());
  chat->spui->IP_Dialog->Insert("!");
  ChatAnswers(kGroupAnswer, Bytes().u16(0).i32(0));
  Frames(2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"regroup at the mill"}));
  EXPECT_EQ(Rows()[0]->Name(), "77");
  // Group records begin with the sender's id and give the player's name in full, where private
  // ones leave it empty. This one is 8 + 8 + 4 + 2 + 4 + 19 = 45 bytes.
  EXPECT_EQ(ReadFile("ma"), Bytes().u64(kMe).i64(now).i32(2).raw("Me").i32(19).raw("regroup at the mill").data());
  EXPECT_EQ(chat->spui->IP_Dialog->value(), "");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Close));
  EXPECT_FALSE(Globals::MChatManager->CurrentMAChatData.Loaded) << "closing unloads the group chat";
}

TEST_F(ChatScreenTest, AMutedGroupLineShowsTheTimeLeftAndKeepsTheText) {
  Bind({});
  UI_Chat* chat = OpenGroup();
  ASSERT_NE(chat, nullptr);
  Type("let me speak");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  // Result 1 refuses the line, and the number behind it is the one shown in the toast.
  ChatAnswers(kGroupAnswer, Bytes().u16(1).i32(300));
  Frames(2);
  EXPECT_THAT(Toasts(), ElementsAre("禁言剩余时间 : 300"));
  EXPECT_EQ(chat->spui->IP_Dialog->value(), "let me speak");
  EXPECT_TRUE(chat->sendingMsg);
  EXPECT_TRUE(RowTexts().empty());
  EXPECT_TRUE(ReadFile("ma").empty());
}

TEST_F(ChatScreenTest, APrivateLineOfAnotherConversationChangesNothing) {
  WriteConversation(kAnn, "Ann", {{now - 100, false, "hi"}});
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  Type("pending");
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Send));
  // A null record stands for a line that belongs to another conversation. The window must not take
  // it for the echo of its own pending line, which would clear the field.
  EventManager::Notify(EventNames::Chat::NewP2PMessage, std::shared_ptr<const ChatMessage>());
  Frames(2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"hi"}));
  EXPECT_EQ(chat->spui->IP_Dialog->value(), "pending");
  EXPECT_TRUE(chat->sendingMsg);
}

TEST_F(ChatScreenTest, AFriendsLiveLineArrivesInTheOpenConversationAsRead) {
  WriteConversation(kAnn, "Ann", {{now - 100, false, "hi"}});
  Bind({{kAnn, "Ann"}});
  ASSERT_NE(OpenConversation(kAnn), nullptr);
  // 16525 as the game server lays it out: mine, type 1 (private), sender, name, time, text.
  GameAnswers(16525, Bytes().u8(0).u16(1).u64(kAnn).text(64, "Ann").i64(now).str16("still there?"));
  Frames(2);
  EXPECT_EQ(RowTexts(), (std::vector<std::string>{"hi", "still there?"}));
  // The line arrives while its conversation is on the screen, so it does not count as unread; the
  // next test shows the reverse.
  EXPECT_FALSE(Globals::MChatManager->FriendChatInfo.at(kAnn).HasNew);
}

// Takes the path on which the store and the window disagree: Ann's conversation is the one loaded
// last, while the window shows the group. The window has to go by its own mode and not by what the
// store holds.
TEST_F(ChatScreenTest, TheGroupChatShowsNoPrivateLineOfTheConversationLoadedLast) {
  WriteConversation(kAnn, "Ann", {{now - 100, false, "hi"}});
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Close));
  Frames(1);
  ASSERT_NE(OpenGroup(), nullptr);
  // The store still holds Ann's conversation, so her line comes with its record.
  GameAnswers(16525, Bytes().u8(0).u16(1).u64(kAnn).text(64, "Ann").i64(now).str16("private"));
  Frames(2);
  EXPECT_TRUE(RowTexts().empty());
  EXPECT_TRUE(Globals::MChatManager->FriendChatInfo.at(kAnn).HasNew) << "left unread for the radio";
}

TEST_F(ChatScreenTest, DeletingAsksThenForgetsTheConversationAndCloses) {
  WriteConversation(kAnn, "Ann", {{now - 100, false, "hi"}});
  Bind({{kAnn, "Ann"}});
  UI_Chat* chat = OpenConversation(kAnn);
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Trash));
  const auto buttons = BoxButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(FileExists("1234567")) << "nothing before the confirmation";
  // The second of the two buttons confirms.
  ASSERT_TRUE(driver.Tap(buttons[1]));
  Frames(1);
  // FileExists flushes waiting writes first, so the deletion is checked on the disk.
  EXPECT_FALSE(FileExists("1234567"));
  EXPECT_EQ(Globals::MChatManager->FriendChatInfo.count(kAnn), 0u);
  EXPECT_EQ(ui->GetUI<UI_Chat>(), nullptr);
}

// ---- The dots ----

// Which dots of the row are lit, '1' for each lit one.
std::string Lit(eng::Object* row) {
  // Reads each dot's own state, not whether it is visible, so the result does not depend on the
  // row or the window around it.
  std::string s;
  for (eng::Object* d : row->Children()) s += d->ActiveSelf() ? '1' : '0';
  return s;
}

// The row after each of four half-seconds of frames.
std::vector<std::string> FourHalfSeconds(eng::Object* row, const std::function<void()>& halfSecond) {
  // The frames are played through a callback because Frames belongs to the fixture and this is a
  // free function.
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    halfSecond();
    seen.push_back(Lit(row));
  }
  return seen;
}

TEST_F(ChatScreenTest, TheDotsLightOneMoreEveryHalfSecondThenOneAgain) {
  eng::Object* row = eng::CreateObject("Dots");
  for (int i = 0; i < 3; ++i) eng::CreateObject("D" + std::to_string(i), row);
  auto* dots = row->AddComponent<SPUI_ChatEffect>();
  // Half a second is 15 frames here. One dot is lit at the start, so the first step already gives
  // two; after three the count wraps to one.
  EXPECT_THAT(FourHalfSeconds(row, [&] { Frames(15); }), ElementsAre("110", "111", "100", "110"));
  EXPECT_EQ(dots->childrenCount, 3);
  row->SetActive(false);
  // Thirty frames would be two steps. The row stands at "110"; had it counted while hidden it
  // would be at "100" and show "110" after the next step, whereas going on from "110" gives "111".
  Frames(30);
  row->SetActive(true);
  Frames(15);
  EXPECT_EQ(Lit(row), "111") << "the count goes on where it stood";
  // The row was created outside the window, so the test removes it itself.
  eng::Destroy(row);
}

// The shipped window carries the dots, and opening it by any road runs them.
TEST_F(ChatScreenTest, TheShippedWindowLightsItsDotsOnceOpenedByEachRoad) {
  Bind({{kAnn, "Ann"}});
  struct Road {
    const char* name;
    std::function<UI_Chat*()> open;
  };
  const Road roads[] = {{"conversation", [&] { return OpenConversation(kAnn); }},
                        {"writing", [&] { return OpenWriting(); }},
                        {"group", [&] { return OpenGroup(); }}};
  for (const Road& road : roads) {
    // Adds the road's name to a failure, as the checks are the same for each of the three.
    SCOPED_TRACE(road.name);
    UI_Chat* chat = road.open();
    ASSERT_NE(chat, nullptr);
    const auto effects = chat->GetObject()->GetComponentsInChildren<SPUI_ChatEffect>(true);
    ASSERT_EQ(effects.size(), 1u) << "one row of dots in the window";
    eng::Object* row = effects[0]->GetObject();
    ASSERT_TRUE(row->ActiveInHierarchy());
    // Starts right after the opening, with no frames in between, since extra ones would shift the
    // steps. The same sequence on each road shows that the count begins anew with each window.
    EXPECT_THAT(FourHalfSeconds(row, [&] { Frames(15); }), ElementsAre("110", "111", "100", "110"));
    EXPECT_EQ(effects[0]->childrenCount, 3);
    chat->ClickClose();
    // The close needs a frame before the window is gone and the next road can open a fresh one.
    Frames(1);
    ASSERT_EQ(ui->GetUI<UI_Chat>(), nullptr);
  }
}

}  // namespace

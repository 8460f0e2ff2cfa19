// The radio inbox's kinds from the shipped radio table, its unread marks, the
// reads, deletes and mutes it sends (the bytes as the server reads them), and
// the titles, texts and targets built from a kind's patterns.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/Globals.h"
#include "net/GSNetMgr.h"
#include "support/CatalogueProbe.h"
#include "support/HandlerFixture.h"
#include "world/RadioManager.h"

namespace {

// Runs the manager on its own table of kinds and reads what it sends from the network queues,
// without a server. The radio pointer is borrowed from the holder it was added to.
class RadioInbox : public mftest::HandlerTest {
 protected:
  RadioInbox() {
    radio = holder->AddComponent<RadioManager>();
    radio->Init();
  }
  // The message points at the kind's shared record and does not copy it, so muting the kind later
  // also affects messages already in the inbox. The kind must exist first, because at() throws for
  // an unknown one.
  void Add(int32_t id, uint8_t kind, bool read) {
    RadioMessage msg;
    msg.ID = id;
    msg.Type = radio->RadioMsgTypeState.at(kind);
    msg.HasRead = read;
    radio->AllRadioMsg[id] = msg;
  }
  // A kind the shipped table does not have, with its patterns.
  void Kind(uint8_t kind, std::string title, std::string content) {
    // Puts a new record in place of any the kind already had. Messages added earlier keep pointing
    // at the old record, so call this before Add.
    auto k = std::make_shared<RadioMessageType>();
    k->Type = kind;
    k->Title = std::move(title);
    k->Content = std::move(content);
    radio->RadioMsgTypeState[kind] = k;
  }
  std::vector<mftest::ByteVec> Sent() const {
    std::vector<mftest::ByteVec> out;
    // Searches both queues, as a message may be waiting in either, and keeps the two radio
    // messages so that other traffic does not disturb the comparison.
    for (const auto* list : {&gs->sendListTemp, &gs->sendList})
      for (const auto& m : *list)
        if (m && (m->m_wMsgId == kUpdate || m->m_wMsgId == kMute)) out.push_back(mftest::Body(mftest::Written(*m)));
    return out;
  }
  // The byte after the message id says what was done: 1 for a read, 2 for a delete. The inbox id
  // follows as four bytes.
  static mftest::ByteVec Update(int32_t id, uint8_t how) { return mftest::Bytes().u16(kUpdate).u8(how).i32(id); }
  // Unmuting goes out as 2, not 0, and the kind takes two bytes here although it is held in one
  // elsewhere.
  static mftest::ByteVec Mute(uint16_t kind, bool yes) {
    return mftest::Bytes().u16(kMute).u8(yes ? 1 : 2).u16(kind);
  }
  static constexpr uint16_t kUpdate = 0x0055;
  static constexpr uint16_t kMute = 0x0056;
  RadioManager* radio = nullptr;
};

TEST_F(RadioInbox, InitBuildsOneKindPerRowAndEmptiesTheInbox) {
  ASSERT_EQ(radio->RadioMsgTypeState.size(), 5u);
  // This reference points into the kind table, which the second Init below rebuilds, so it must
  // not be used after that call.
  const RadioMessageType& trader = *radio->RadioMsgTypeState.at(2);
  EXPECT_EQ(trader.Type, 2);
  EXPECT_EQ(trader.Title, "Trader");
  EXPECT_EQ(trader.Content, "A trader offers {0} for {1}.");
  EXPECT_EQ(trader.SHowFrame, 1);
  EXPECT_TRUE(trader.CanIngnore);
  EXPECT_FALSE(radio->RadioMsgTypeState.at(1)->CanIngnore);

  Add(1, 2, false);
  // Sets the mute directly on the record. Finding it cleared after Init shows that mutes do not
  // survive a new start of the inbox.
  radio->RadioMsgTypeState.at(2)->HasIngnore = true;
  radio->Init();
  EXPECT_TRUE(radio->AllRadioMsg.empty());
  EXPECT_FALSE(radio->RadioMsgTypeState.at(2)->HasIngnore);
}

// Grows a single inbox step by step, so each check depends on the messages and mutes before it. At
// the end message 2 is still unread but muted, and message 3 alone makes the answer true.
TEST_F(RadioInbox, OnlyAnUnreadMessageOfAKindNotMutedIsNew) {
  EXPECT_FALSE(radio->HasNew());
  Add(1, 1, true);
  EXPECT_FALSE(radio->HasNew());
  Add(2, 2, false);
  EXPECT_TRUE(radio->HasNew());
  radio->RadioMsgTypeState.at(2)->HasIngnore = true;
  EXPECT_FALSE(radio->HasNew()) << "the muted kind's message is shared, so muting hides it at once";
  Add(3, 3, false);
  EXPECT_TRUE(radio->HasNew());
}

struct NewCase {
  const char* name;
  uint8_t kind;
  bool read;
  bool muted;
  bool any, system, common;
};

class NewFlags : public RadioInbox, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewFlags, OnlyUnreadMessagesOfKindsNotMutedLightTheirFlag) {
  const NewCase& c = GetParam();
  // Kind 8 is added by hand before any message uses it, as Add would throw without it.
  Kind(8, "", "");
  Add(1, 2, true);  // read messages never count
  Add(2, 8, true);
  Add(3, c.kind, c.read);
  // Muted after the message was added, which works because both share one record.
  radio->RadioMsgTypeState.at(c.kind)->HasIngnore = c.muted;
  EXPECT_EQ(radio->HasNew(), c.any);
  EXPECT_EQ(radio->HasSystemMsgNew(), c.system);
  EXPECT_EQ(radio->HasCommonMsgNew(), c.common);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewFlags,
                         ::testing::Values(NewCase{"System", 8, false, false, true, true, false},
                                           NewCase{"Common", 3, false, false, true, false, true},
                                           NewCase{"MutedSystem", 8, false, true, false, false, false},
                                           NewCase{"MutedCommon", 3, false, true, false, false, false},
                                           NewCase{"ReadSystem", 8, true, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The seven calls leave just two messages for the server: one read of 7 and one delete of 8.
// Repeating a call, reading a message already read and naming an unknown id all send nothing.
TEST_F(RadioInbox, AMessageIsReadAndDeletedOnceEachToldToTheServer) {
  Add(7, 2, false);
  Add(8, 2, true);
  radio->ReadMessage(7);
  radio->ReadMessage(7);
  radio->ReadMessage(8);   // already read
  radio->ReadMessage(99);  // not in the inbox
  EXPECT_TRUE(radio->AllRadioMsg.at(7).HasRead);
  radio->DeleteMessage(8);
  radio->DeleteMessage(8);
  radio->DeleteMessage(99);
  EXPECT_EQ(radio->AllRadioMsg.count(8), 0u);
  EXPECT_THAT(Sent(), ::testing::ElementsAre(Update(7, 1), Update(8, 2)));
}

TEST_F(RadioInbox, MutingAKindMarksItAndTellsTheServer) {
  radio->IngnoreMessge(3, true);
  EXPECT_TRUE(radio->RadioMsgTypeState.at(3)->HasIngnore);
  radio->IngnoreMessge(3, false);
  EXPECT_FALSE(radio->RadioMsgTypeState.at(3)->HasIngnore);
  // The expected error is announced before the call that logs it. An unknown kind gets no record
  // and sends nothing, so the list below still holds two messages.
  ExpectError("radio kind 9 has no record");
  radio->IngnoreMessge(9, true);
  EXPECT_THAT(Sent(), ::testing::ElementsAre(Mute(3, true), Mute(3, false)));
}

struct TextCase {
  const char* name;
  uint8_t kind;
  std::vector<int32_t> params;
  std::string title, content;
  RadioTarget pos;
};

class RadioTexts : public RadioInbox, public ::testing::WithParamInterface<TextCase> {};

// Each kind decides which parameters fill which placeholders, and a placeholder it does not fill
// stays in the text as written. Kind 1 with {3725, 3000001, 1002} puts the area's name in {0} and
// the time in {1}: 3725 seconds are 3600 + 2 x 60 + 5, so "1 h 2 min 5 s". Its title takes the
// third parameter as a mercenary's name.
TEST_P(RadioTexts, TitleTextAndTargetFollowTheKind) {
  const TextCase& c = GetParam();
  // Overwrites shipped kinds too, so the expected texts do not depend on the table's wording.
  Kind(c.kind, "T {0}", "C {0} {1} {2} {3}");
  RadioMessage m;
  m.Type = radio->RadioMsgTypeState.at(c.kind);
  m.Params = c.params;
  // Every case carries its own title and text, but just the System case shows them; in the others
  // they would reveal a kind that skipped its pattern.
  m.Tilte = "own title";
  m.Des = "own text";
  EXPECT_EQ(m.Tite(), c.title);
  EXPECT_EQ(m.Content(), c.content);
  EXPECT_EQ(m.Pos(), c.pos);
}

// Mercenary 1001 is "Ada", 1002 "Bram"; area 3000001 is "Refuge".
INSTANTIATE_TEST_SUITE_P(
    Kinds, RadioTexts,
    ::testing::Values(
        TextCase{"Kind1", 1, {3725, 3000001, 1002}, "T Bram", "C Refuge 1 h 2 min 5 s {2} {3}", int32_t{3000001}},
        TextCase{"Kind1UnknownMercenary", 1, {0, 3000001, 424242}, "T ", "C Refuge 0 h 0 min 0 s {2} {3}",
                 int32_t{3000001}},
        TextCase{"Kind4", 4, {1001}, "T Ada", "C {0} {1} {2} {3}", RadioTarget{}},
        TextCase{"Kind9", 9, {3000001, 1001}, "T Ada", "C Refuge {1} {2} {3}", int32_t{3000001}},
        TextCase{"Kind2", 2, {-40, 75}, "T {0}", "C {0} {1} {2} {3}", eng::Vec2{-40, 75}},
        TextCase{"System", 8, {1, 2}, "own title", "own text", RadioTarget{}},
        TextCase{"Kind11", 11, {5, 6, 7}, "T {0}", "C 5 6 {2} {3}", RadioTarget{}},
        TextCase{"Kind12", 12, {5, 6, 7}, "T {0}", "C 5 {1} {2} {3}", RadioTarget{}},
        TextCase{"Kind21", 21, {1, 2, 3, 4}, "T {0}", "C 1 2 3 4", RadioTarget{}},
        TextCase{"Kind22", 22, {1, 2, 3, 4}, "T {0}", "C 1 2 3 {3}", RadioTarget{}},
        TextCase{"Kind14Unchanged", 14, {1}, "T {0}", "C {0} {1} {2} {3}", RadioTarget{}},
        // Parameters the server did not send read as 0, names as the empty text, and give no target.
        TextCase{"ShortKind21", 21, {9}, "T {0}", "C 9 0 0 0", RadioTarget{}},
        TextCase{"ShortKind1", 1, {}, "T ", "C  0 h 0 min 0 s {2} {3}", RadioTarget{}},
        TextCase{"ShortKind2", 2, {3}, "T {0}", "C {0} {1} {2} {3}", RadioTarget{}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

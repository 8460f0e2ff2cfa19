// The radio on its shipped template, opened from the map's button: the inbox
// filled by the server's radio push (16474) handed to the dispatch, the bands
// and their order, the dial and its pages stepped by frames, the detail's
// read, delete, mute and map jump as the frames the game server would read,
// the friend band and its way into the chat window.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "config/DataTableManager.h"
#include "config/GuidanceConfig.h"
#include "config/RadioConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/map/UI_Main.h"
#include "ui/social/ChatFixture.h"
#include "ui/social/UI_Chat.h"
#include "ui/social/UI_Radio.h"
#include "world/ChatManager.h"
#include "world/RadioManager.h"

namespace {

using mftest::Bytes;
using mftest::ByteVec;
using ::testing::ElementsAre;
using namespace eng::ui;

constexpr uint64_t kAnn = 1234567;
// The opcodes are written out as numbers, so a changed message id in the client makes these tests
// fail.
constexpr uint16_t kRadioPush = 16474;
// The frame carries a byte and the message id as i32. The byte is 1 when a message is read and 2
// when it is deleted.
constexpr uint16_t kRadioUpdate = 85;
constexpr uint16_t kRadioMute = 86;
constexpr int64_t kStart = 1690000000;  // the player's start date

// One message of the radio push, as the server lays it out.
struct Entry {
  // The id becomes the row's object name, which is how the tests tell rows apart without reading
  // labels.
  int32_t id;
  // The kind decides the band as well as the controls. In these tests kinds 1 and 2 show on AM, 3,
  // 4 and 8 on FM.
  uint16_t type;
  bool unread;
  int64_t time;
  std::vector<int32_t> params;
};

// Packs a u16 count, then for each entry the id, kind, unread byte, time and a counted list of i32
// params. The order must match the client's reader exactly, since nothing in the bytes names a
// field.
ByteVec RadioPush(const std::vector<Entry>& entries) {
  Bytes b;
  b.u16(static_cast<uint16_t>(entries.size()));
  for (const Entry& e : entries) {
    b.i32(e.id).u16(e.type).u8(e.unread ? 1 : 0).i64(e.time).u16(static_cast<uint16_t>(e.params.size()));
    for (int32_t p : e.params) b.i32(p);
    // A zero text length ends the entry. The notice test below sends a text, and there a 64-byte
    // title follows it.
    b.u16(0);  // no own text, so no title either
  }
  return b;
}

class RadioTest : public mftest::ChatScreenTest {
 protected:
  // The start date must be set before labels are built, because row and title suffixes count from
  // it.
  RadioTest() {
    PlayerData::Instance()->BasicData.StartGameDate = kStart;
    // The friend band's lesson is done unless a test says otherwise.
    PlayerData::Instance()->Guidance.BranchRecord[29] = true;
  }
  // Fills the inbox with `entries` and opens the radio from the map.
  UI_Radio* Open(const std::vector<Entry>& entries, const std::vector<Friend>& friends = {}) {
    // Friends are bound and the manager is initialised before the push arrives, and the radio
    // opens last, so it is first drawn over a filled inbox.
    Bind(friends);
    Globals::MRadioManager->Init();
    // With no entries no push is sent at all, so the empty case is an inbox that never heard from
    // the server, not one that received a zero count.
    if (!entries.empty()) GameAnswers(kRadioPush, RadioPush(entries));
    // A failed step returns null instead of asserting, since a gtest ASSERT cannot be used in a
    // method that returns a value. Callers therefore wrap Open in ASSERT_NE.
    if (!OpenMap()) return nullptr;
    if (!driver.Tap(map->spui->BT_Radio)) return nullptr;
    Frames(1);
    radio = ui->GetUI<UI_Radio>();
    return radio;
  }
  // Dereferences radio without a check, so it and the helpers built on it may be used only after
  // the radio has been opened.
  SPUI_Radio* V() const { return radio->spui; }
  // Indexes the raw children, hidden ones included. Labels and NewMarks skip hidden rows, so their
  // indices agree with this one only while the hidden rows come last.
  eng::Object* Row(size_t i) const { return V()->ItemRoot->Children()[i]; }
  // The shown rows' labels; blank rows as "".
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (eng::Object* row : V()->ItemRoot->Children())
      if (row->ActiveSelf()) out.push_back(row->Find("LB")->GetComponent<UILabel>()->PlainText());
    return out;
  }
  // Runs parallel to Labels: entry i describes the same shown row, and a blank row counts as
  // unmarked.
  std::vector<bool> NewMarks() const {
    std::vector<bool> out;
    for (eng::Object* row : V()->ItemRoot->Children())
      if (row->ActiveSelf()) out.push_back(row->Find("NEW")->ActiveSelf());
    return out;
  }
  float PointerX() const { return V()->Pointer->transform().localPosition.x; }
  // Taps a page button and lets the dial and the page change finish.
  void Turn(eng::Object* button) {
    // A failed ASSERT here leaves only Turn. The calling test goes on and fails at its own page or
    // pointer check.
    ASSERT_TRUE(driver.Tap(button));
    // The wait shrinks as pages grow, because one page is then a shorter way on the dial: three
    // pages give 4 / 3 + 0.2, about 1.53 seconds, and two give 2.2.
    GameSeconds(4.0 / V()->AllPage() + 0.2);
  }
  // The lamp is a child sprite of the band's button, and its state is read from the sprite's name.
  std::string Lamp(eng::Object* band) const { return band->Find("L")->GetComponent<UISprite>()->spriteName(); }

  UI_Radio* radio = nullptr;
};

// Builds n unread kind-2 messages with falling times, so the sorted order equals the id order.
// With ten rows to a page, row r of page p is named 100 + 10p + r.
std::vector<Entry> Points(int n, int64_t newest) {
  std::vector<Entry> out;
  for (int i = 0; i < n; ++i) out.push_back({100 + i, 2, true, newest - i, {-300, -200}});
  return out;
}

// ---- The dial ----

TEST_F(RadioTest, TwentyFiveMessagesTurnThreePagesRoundTheDial) {
  ASSERT_NE(Open(Points(25, kStart + 1000)), nullptr);
  EXPECT_EQ(V()->AllPage(), 3);
  // The dial runs from 120 to 287, a span of 167, and page p of n rests at 120 + (p + 1) * 167 /
  // n. The first of three pages is therefore at about 175.67, not at the left end.
  EXPECT_FLOAT_EQ(PointerX(), 120 + 167.0f / 3);
  EXPECT_EQ(Labels().size(), 10u);

  std::vector<int> pages;
  std::vector<float> xs;
  // Three turns for three pages, so the last one has to wrap from page 2 back to page 0.
  for (int i = 0; i < 3; ++i) {
    Turn(V()->BT_Right);
    pages.push_back(V()->currentPage);
    xs.push_back(PointerX());
  }
  EXPECT_THAT(pages, ElementsAre(1, 2, 0));
  EXPECT_NEAR(xs[0], 120 + 2 * 167.0f / 3, 0.01);
  // The last page rests at the right end: 120 + 3 * 167 / 3 = 287.
  EXPECT_NEAR(xs[1], 287, 0.01);
  EXPECT_NEAR(xs[2], 120 + 167.0f / 3, 0.01) << "turned once round to the first page's place";
  // One noise is expected for each of the three turns, the wrapping one included.
  const auto played = Globals::MSoundManager->played;
  EXPECT_EQ(std::count(played.begin(), played.end(), "SoundNoise"), 3);
}

TEST_F(RadioTest, LeftFromTheFirstPageShowsTheLastAtTheDialsLeftEnd) {
  ASSERT_NE(Open(Points(25, kStart + 1000)), nullptr);
  Turn(V()->BT_Left);
  EXPECT_EQ(V()->currentPage, 2);
  // Page 2 has two resting places. Reached from the left it stands at 287, but stepping left from
  // page 0 leaves the pointer at 120, so the position depends on the direction as well as the
  // page.
  EXPECT_NEAR(PointerX(), 120, 0.01);
  // The last page: five messages, then blank rows that take no tap.
  const auto labels = Labels();
  // Two full pages take 20 of the 25 messages. The remaining five fill rows 0 to 4, and rows 5 to
  // 9 stay shown but blank.
  EXPECT_EQ(std::count(labels.begin(), labels.end(), ""), 5);
  EXPECT_FALSE(Row(5)->GetComponent<BoxCollider>()->Enabled());
  EXPECT_TRUE(Row(4)->GetComponent<BoxCollider>()->Enabled());
  // Ids start at 100 and fall in age order, so the row after the first 20 is 120.
  EXPECT_EQ(Row(0)->Name(), "120") << "the 21st newest";
}

TEST_F(RadioTest, ABandStartsOnItsFirstPageWhereThePointerStands) {
  std::vector<Entry> entries = Points(25, kStart + 1000);
  // Eleven FM messages need two pages where AM needs three, so both the page and the spacing of
  // the pointer must change with the band.
  for (int i = 0; i < 11; ++i) entries.push_back({200 + i, 3, true, kStart + 500 - i, {0}});
  ASSERT_NE(Open(entries), nullptr);
  Turn(V()->BT_Right);
  Turn(V()->BT_Right);
  // The band has to be left on a later page, or the reset to page 0 below would prove nothing.
  ASSERT_EQ(V()->currentPage, 2);
  ASSERT_TRUE(driver.Tap(V()->BT_FM));
  EXPECT_EQ(V()->currentPage, 0);
  // Two pages put the first one at 120 + 83.5 = 203.5. No time is stepped after the tap, so the
  // pointer is placed at once and not swept there.
  EXPECT_FLOAT_EQ(PointerX(), 120 + 167.0f / 2);
  EXPECT_EQ(Row(0)->Name(), "200") << "the band's newest";
}

TEST_F(RadioTest, APageButtonIsIgnoredWhileThePointerMoves) {
  ASSERT_NE(Open(Points(25, kStart + 1000)), nullptr);
  ASSERT_TRUE(driver.Tap(V()->BT_Right));
  // No game time is stepped between the two taps, so the pointer is still on its way when the
  // second lands. Had it counted, the page would end at 2 and the pointer at 287.
  ASSERT_TRUE(driver.Tap(V()->BT_Right));
  // Longer than the 1.53 seconds one turn needs here, so a late second turn would show as well.
  GameSeconds(2);
  EXPECT_EQ(V()->currentPage, 1);
  EXPECT_NEAR(PointerX(), 120 + 2 * 167.0f / 3, 0.01);
}

TEST_F(RadioTest, AnEmptyBandShowsOnePageOfBlankRows) {
  ASSERT_NE(Open({}), nullptr);
  // An empty band still counts as one page. The pointer's place is divided by this number, and one
  // page gives 120 + 167 = 287.
  EXPECT_EQ(V()->AllPage(), 1);
  EXPECT_FLOAT_EQ(PointerX(), 287);
  EXPECT_THAT(Labels(), ::testing::Each(""));
}

// ---- Order and time ----

TEST_F(RadioTest, UnreadAndUnmutedComeFirstEachPartNewestFirst) {
  const int64_t today = kStart + 2 * 86400;
  ASSERT_NE(Open({{1, 2, false, today, {0, 0}},         // read, today
                  {2, 2, true, today - 86400, {0, 0}},  // unread, yesterday
                  {3, 2, true, today - 50, {0, 0}},     // unread, same second as 4
                  {4, 2, true, today - 50, {0, 0}},
                  {5, 3, true, today, {0}},  // FM
                  {6, 2, false, today - 10, {0, 0}}}),
            nullptr);
  std::vector<std::string> order;
  for (size_t i = 0; i < 5; ++i) order.push_back(Row(i)->Name());
  // Messages 3, 4 and 2 are unread and go first by time, although the read message 1 is newer than
  // them all. Then come 1 and 6. Messages 3 and 4 share a second and keep the order of their ids,
  // which is also the order they were sent in.
  EXPECT_THAT(order, ElementsAre("3", "4", "2", "1", "6"));
  // Ten entries, because the five blank rows of the page are shown too and must carry no mark.
  EXPECT_THAT(NewMarks(), ElementsAre(true, true, true, false, false, false, false, false, false, false));
  ASSERT_TRUE(driver.Tap(V()->BT_FM));
  EXPECT_EQ(Row(0)->Name(), "5");
}

struct SuffixCase {
  int64_t sinceStart;
  const char* text;
};
class RadioSuffix : public RadioTest, public ::testing::WithParamInterface<SuffixCase> {};

// FormatTime is called without opening the radio. It needs just the start date that the fixture's
// constructor has set.
TEST_P(RadioSuffix, CountsDaysAndTheClockFromThePlayersStart) {
  EXPECT_EQ(SPUI_Radio::FormatTime(kStart + GetParam().sinceStart), GetParam().text);
}

// The largest case splits as 93784 = 86400 + 2 * 3600 + 3 * 60 + 4, giving Day1 02:03:04. Days
// start at 0, and clock parts are padded to two digits while the day is not.
INSTANTIATE_TEST_SUITE_P(Times, RadioSuffix,
                         ::testing::Values(SuffixCase{0, "  (Day0 00:00:00)"}, SuffixCase{3599, "  (Day0 00:59:59)"},
                                           SuffixCase{36000, "  (Day0 10:00:00)"},
                                           SuffixCase{93784, "  (Day1 02:03:04)"}));

// ---- The detail ----

TEST_F(RadioTest, ReadingAMessageShowsItTellsTheServerOnceAndDimsItsLamp) {
  ASSERT_NE(Open({{7, 2, true, kStart + 3599, {-300, -200}}}), nullptr);
  EXPECT_EQ(Lamp(V()->BT_AM), "syj-liangdeng") << "a pressed band";
  EXPECT_EQ(Lamp(V()->BT_FM), "syj-miedeng");
  EXPECT_EQ(Labels()[0], "Trader  (Day0 00:59:59)");
  ASSERT_TRUE(driver.Tap(Row(0)));
  EXPECT_TRUE(V()->FR_Detail->ActiveSelf());
  EXPECT_FALSE(V()->FR_OverView->ActiveSelf());
  EXPECT_EQ(V()->LB_Title->text(), "Trader  (Day0 00:59:59)");
  EXPECT_EQ(V()->LB_Content->text(), "A trader offers {0} for {1}.");
  EXPECT_TRUE(V()->TG_Ign->GetObject()->ActiveSelf()) << "kind 2 may be muted";
  EXPECT_TRUE(V()->BT_ShowInMap->ActiveSelf()) << "kind 2 names a place";
  // The message is marked as read locally as soon as the detail opens, with no answer from the
  // server needed.
  EXPECT_TRUE(Globals::MRadioManager->AllRadioMsg.at(7).HasRead);
  ASSERT_TRUE(driver.Tap(V()->BT_Back));
  ASSERT_TRUE(driver.Tap(Row(0)));
  // Exactly one frame after two openings: the second finds the message already read and sends
  // nothing.
  EXPECT_THAT(SentToGame(kRadioUpdate), ElementsAre(mftest::Frame(kRadioUpdate, Bytes().u8(1).i32(7))));
  ASSERT_TRUE(driver.Tap(V()->BT_Back));
  EXPECT_FALSE(Row(0)->Find("NEW")->ActiveSelf());
  // A pressed band is lit whatever it holds, so AM's lamp says something about unread messages
  // only once another band is pressed.
  ASSERT_TRUE(driver.Tap(V()->BT_FM));
  EXPECT_EQ(Lamp(V()->BT_AM), "syj-miedeng") << "nothing new on AM";
}

TEST_F(RadioTest, ANoticesOwnTitleAndTextShowAsTheServerSentThem) {
  // A notice kind on the FM band; its title and text come with the message.
  mftest::OverrideTable<RadioConfig>(Globals::MDataTableManager.Get(), R"(<Items>
  <Item Type="8" CanIngnore="0" ShowFrame="2" />
</Items>)");
  // Open cannot be used here, because Entry has no place for an own text or title. Its steps are
  // repeated in the same order with a hand-built push.
  Bind({});
  Globals::MRadioManager->Init();
  // After the empty param list comes the text with its length in front, then the title in a fixed
  // field of 64 bytes. The text precedes the title on the wire, the reverse of how they are shown.
  GameAnswers(kRadioPush, Bytes()
                              .u16(1)
                              .i32(5)
                              .u16(8)
                              .u8(1)
                              .i64(kStart + 60)
                              .u16(0)
                              .str16("Bring [FF0000]everything[-] you have")
                              .text(64, "[00FF00]Supply run"));
  ASSERT_NE(OpenMap(), nullptr);
  ASSERT_TRUE(driver.Tap(map->spui->BT_Radio));
  radio = ui->GetUI<UI_Radio>();
  ASSERT_NE(radio, nullptr);
  ASSERT_TRUE(driver.Tap(V()->BT_FM));
  // The bracketed codes must come through as ordinary characters, and the time suffix is added
  // after the sent title.
  EXPECT_EQ(Labels()[0], "[00FF00]Supply run  (Day0 00:01:00)");
  ASSERT_TRUE(driver.Tap(Row(0)));
  EXPECT_EQ(V()->LB_Title->PlainText(), "[00FF00]Supply run  (Day0 00:01:00)");
  EXPECT_EQ(V()->LB_Content->PlainText(), "Bring [FF0000]everything[-] you have");
}

TEST_F(RadioTest, AKindThatCannotBeMutedNorAimedShowsNeitherControl) {
  // Kind 4 is the counterpart to kind 2 in the reading test, where both controls are shown.
  ASSERT_NE(Open({{9, 4, true, kStart, {1001}}}), nullptr);
  ASSERT_TRUE(driver.Tap(V()->BT_FM));
  ASSERT_TRUE(driver.Tap(Row(0)));
  EXPECT_FALSE(V()->TG_Ign->GetObject()->ActiveSelf());
  EXPECT_FALSE(V()->BT_ShowInMap->ActiveSelf());
}

TEST_F(RadioTest, DeletingThePagesOnlyMessageFallsBackToTheLastPage) {
  // Eleven messages leave exactly one, id 110, on the second page.
  ASSERT_NE(Open(Points(11, kStart + 1000)), nullptr);
  Turn(V()->BT_Right);
  ASSERT_EQ(V()->currentPage, 1);
  ASSERT_EQ(Row(0)->Name(), "110");
  ASSERT_TRUE(driver.Tap(Row(0)));
  ASSERT_TRUE(driver.Tap(V()->BT_Delete));
  // Page 1 ceased to exist with its only message, so the index has to come down. Otherwise the
  // overview would show a page past the end.
  EXPECT_EQ(V()->currentPage, 0);
  EXPECT_EQ(V()->AllPage(), 1);
  EXPECT_TRUE(V()->FR_OverView->ActiveSelf());
  EXPECT_EQ(Globals::MRadioManager->AllRadioMsg.count(110), 0u);
  // Only the last frame is compared, because opening the message already sent a read frame under
  // the same opcode.
  EXPECT_EQ(SentToGame(kRadioUpdate).back(), mftest::Frame(kRadioUpdate, Bytes().u8(2).i32(110)));
  const auto labels = Labels();
  EXPECT_EQ(std::count(labels.begin(), labels.end(), ""), 0) << "the ten left fill page 0";
}

TEST_F(RadioTest, MutingAKindMarksEveryRowOfItAndTellsTheServer) {
  // A kind-1 message sits between two of kind 2, so muting by kind can be told apart from muting
  // one message or the whole band.
  ASSERT_NE(Open({{1, 2, true, kStart + 30, {0, 0}},
                  {2, 1, true, kStart + 20, {1, 2, 1001}},
                  {3, 2, true, kStart + 10, {0, 0}}}),
            nullptr);
  ASSERT_EQ(Row(0)->Name(), "1");
  ASSERT_TRUE(driver.Tap(Row(0)));
  ASSERT_TRUE(driver.Tap(V()->TG_Ign->GetObject()));
  // The mute frame names the kind as a u16 and no message id, so it covers later messages of that
  // kind as well.
  EXPECT_THAT(SentToGame(kRadioMute), ElementsAre(mftest::Frame(kRadioMute, Bytes().u8(1).u16(2))));
  EXPECT_TRUE(Globals::MRadioManager->RadioMsgTypeState.at(2)->HasIngnore);
  ASSERT_TRUE(driver.Tap(V()->BT_Back));
  // Row 2 was never opened and loses its mark through the mute alone. The remaining mark stays in
  // second place, so going back keeps the row order even though unmuted messages sort first.
  EXPECT_THAT(NewMarks(), ElementsAre(false, true, false, false, false, false, false, false, false, false))
      << "kind 2 rows lose their mark, the kind-1 row keeps it";
}

TEST_F(RadioTest, ShowingAMessagesPlaceClosesTheRadioAndMovesTheMap) {
  ASSERT_NE(Open({{7, 2, true, kStart, {-3000, -300}}}), nullptr);
  ASSERT_TRUE(driver.Tap(Row(0)));
  ASSERT_TRUE(driver.Tap(V()->BT_ShowInMap));
  // The radio is gone one frame after the tap.
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Radio>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
  // The map travels to the place over time, so the camera is read after the move has ended.
  GameSeconds(1.2);
  // The message asks for x = -3000, which is held at -1919. The y of -300 lies within the map and
  // is reached unchanged, so each axis is limited on its own.
  EXPECT_NEAR(CameraAt().x, -1919, 0.5) << "held to the map's edge";
  EXPECT_NEAR(CameraAt().y, -300, 0.5);
}

// ---- The friend band ----

TEST_F(RadioTest, TheFriendBandListsTheConversationsAsTypedAndOpensOne) {
  // The conversation is written before Open binds the friends, so it already exists when the lists
  // are built.
  WriteConversation(kAnn, "Ann", {{kStart, false, "hi"}});
  ASSERT_NE(Open({}, {{kAnn, "[FF0000]Ann", true}, {88, "Bo"}}), nullptr);
  // News on the friend band has a lamp sprite of its own, different from the one a pressed band
  // wears.
  EXPECT_EQ(Lamp(V()->BT_SW), "syj-liangdeng2") << "a conversation has news";
  ASSERT_TRUE(driver.Tap(V()->BT_SW));
  EXPECT_EQ(V()->countEachPage, 8);
  // The friend band uses eight rows, and the two left over are hidden rather than blanked. Labels
  // and NewMarks therefore return eight entries here instead of ten.
  EXPECT_FALSE(Row(8)->ActiveSelf());
  EXPECT_FALSE(Row(9)->ActiveSelf());
  EXPECT_TRUE(V()->BT_Writte->ActiveSelf());
  // Ids are padded to ten digits in the label. Bo stands first although only Ann has news, so news
  // does not move a conversation up.
  EXPECT_EQ(Labels()[0], "Bo (0000000088)");
  EXPECT_EQ(Labels()[1], "[FF0000]Ann (0001234567)");
  EXPECT_THAT(NewMarks(), ElementsAre(false, true, false, false, false, false, false, false));
  ASSERT_TRUE(driver.Tap(Row(1)));
  UI_Chat* chat = ui->GetUI<UI_Chat>();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->CState, UI_Chat::State::ReadP2P);
  EXPECT_EQ(chat->CURRENT_FRIEND, kAnn);
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Chat>(), nullptr);
  // The same object as before: the radio stayed alive under the chat window and was not opened
  // anew.
  ASSERT_EQ(ui->GetUI<UI_Radio>(), radio) << "the radio is in front again";
  EXPECT_THAT(NewMarks(), ElementsAre(false, false, false, false, false, false, false, false))
      << "the friend band is rebuilt as read";
}

TEST_F(RadioTest, AConversationDeletedInTheChatWindowLeavesTheFriendBand) {
  WriteConversation(kAnn, "Ann", {{kStart, false, "hi"}});
  ASSERT_NE(Open({}, {{kAnn, "Ann"}, {88, "Bo"}}), nullptr);
  ASSERT_TRUE(driver.Tap(V()->BT_SW));
  // A friend row is named by the plain id, without the zeros its label is padded with.
  ASSERT_EQ(Row(1)->Name(), "1234567");
  ASSERT_TRUE(driver.Tap(Row(1)));
  UI_Chat* chat = ui->GetUI<UI_Chat>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(driver.Tap(chat->spui->BT_Trash));
  ASSERT_EQ(BoxButtons().size(), 2u);
  // Deleting asks first, and the second of the box's two buttons confirms it.
  ASSERT_TRUE(driver.Tap(BoxButtons()[1]));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Chat>(), nullptr);
  // One conversation and seven blank rows make up the band's eight.
  EXPECT_THAT(Labels(), ElementsAre("Bo (0000000088)", "", "", "", "", "", "", ""));
  EXPECT_FALSE(Row(1)->GetComponent<BoxCollider>()->Enabled());
}

TEST_F(RadioTest, ANewPrivateLineShowsTheFriendBandWithItsSender) {
  ASSERT_NE(Open(Points(3, kStart)), nullptr);
  // The radio must start on a message band, or the switch made by the push could not be seen.
  ASSERT_FALSE(V()->isP2PMsgPage);
  // Ann is not among the bound friends, yet the line alone is enough to list her. The frame holds
  // her id, a 64-byte name, the time and the line itself.
  GameAnswers(16525, Bytes().u8(0).u16(1).u64(kAnn).text(64, "Ann").i64(kStart).str16("psst"));
  EXPECT_TRUE(V()->isP2PMsgPage);
  EXPECT_EQ(Labels()[0], "Ann (0001234567)");
  EXPECT_TRUE(NewMarks()[0]);
}

TEST_F(RadioTest, WritingWaitsForTheDaysAllowance) {
  ASSERT_NE(Open({}), nullptr);
  ASSERT_TRUE(driver.Tap(V()->BT_SW));
  // Set after the band is already open, and raised again below without reopening it: the allowance
  // is looked up at each tap.
  PlayerData::Instance()->TodayChatLimit = 0;
  ASSERT_TRUE(driver.Tap(V()->BT_Writte));
  EXPECT_EQ(ui->GetUI<UI_Chat>(), nullptr);
  EXPECT_THAT(Toasts(), ElementsAre("Nothing can be sent."));
  PlayerData::Instance()->TodayChatLimit = 1;
  ASSERT_TRUE(driver.Tap(V()->BT_Writte));
  UI_Chat* chat = ui->GetUI<UI_Chat>();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->CState, UI_Chat::State::WritteP2P);
}

TEST_F(RadioTest, TheFriendBandsLessonStartsOnlyWhileItsListShows) {
  // Undoes the constructor's entry so that the lesson is still due. It must happen before the
  // radio opens.
  PlayerData::Instance()->Guidance.BranchRecord.erase(29);
  ASSERT_NE(Globals::MDataTableManager->GetConfig<GuidanceConfig>()->GetConfigElementByID(202900), nullptr)
      << "the shipped tutorial has the branch's first step";
  ASSERT_NE(Open({{7, 2, true, kStart, {0, 0}}}), nullptr);
  // The shipped branch is one closing step: once started it is recorded as done.
  auto done = [] {
    // Looked up afresh on each call, and a missing entry counts as not done, which is the state
    // after the erase above.
    const auto& record = PlayerData::Instance()->Guidance.BranchRecord;
    const auto it = record.find(29);
    return it != record.end() && it->second;
  };
  ASSERT_TRUE(driver.Tap(Row(0)));
  // The band changes while the detail is still open, so the friend list exists but is covered.
  ASSERT_TRUE(driver.Tap(V()->BT_SW));
  EXPECT_FALSE(done()) << "the detail covers the list";
  ASSERT_TRUE(driver.Tap(V()->BT_Back));
  // Going back uncovers the list, and that alone starts the lesson; no second tap on the band is
  // needed.
  EXPECT_TRUE(done());
}

}  // namespace

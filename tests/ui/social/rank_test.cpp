// The rankings screen and a point's ranking screen over the server's lists
// handed to the dispatcher as frames: the boards in the drop-down's order,
// the two arrangements and their cache, replies filed under what was asked,
// the unit texts, medals and own row, and the point's title and places.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/Language.h"
#include "config/RankingConfig.h"
#include "core/Globals.h"
#include "core/TextFormat.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "net/MsgHandlerTable.h"
#include "platform/ui/ui.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/MapFixture.h"
#include "support/TableOverride.h"
#include "ui/battle/PreBattleHooks.h"
#include "ui/framework/SmallWidgets.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Rank.h"
#include "ui/social/UI_ResPointRank.h"

namespace {

using mftest::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace eng::ui;

// Rows with this id count as the player's own and are drawn differently on both screens.
constexpr uint64_t kMe = 777;
constexpr uint16_t kRankRes = 16488, kPointTopRes = 16531;

// The fields stand in the order Serve writes them. The rank is the server's own figure, which the
// point's screen does not use.
struct Row {
  uint64_t id;
  const char* name;
  int32_t points;
  int32_t rank;
};

// The value is (index - 3) / (count - 6), held within 0 to 1, with a count of six answered
// separately as 0. Both numbers count the grid's children, so the hidden template row is included.
TEST(RankScroll, TheOwnRowIsBroughtIntoViewAndSixChildrenStayAtTheTop) {
  struct Case {
    int32_t index, count;
    float value;
  };
  const Case cases[] = {
      {0, 10, 0}, {1, 10, 0},        // near the top
      {5, 10, 0.5f},                 // (5 - 3) / (10 - 6)
      {6, 10, 0.75f}, {7, 10, 1},    // i - 3 up to n - 3
      {8, 10, 1},                    // past n - 3: clamped
      {3, 6, 0}, {5, 6, 0},          // no room to scroll: no division by zero
      {2, 5, 1},                     // -1 / -1: kept within 0 to 1
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SPUI_Rank::OwnRowScroll(c.index, c.count), c.value) << c.index << " of " << c.count;
}

class RankScreens : public mftest::MapTest {
 protected:
  RankScreens() { PlayerData::Instance()->BasicData.ID = kMe; }
  std::string Word(int32_t id) const { return Language::Instance.GetWord(id); }
  // Takes the requests away, so each call returns what was sent since the last one. A bare held()
  // discards what came before the step under test.
  std::vector<std::vector<uint8_t>> held() { return mftest::TakeHeldRequests(); }
  // Sends a list through the client's real handler table, so the reader and the dispatch are
  // covered along with the screen. The body carries neither board nor arrangement, so the client
  // has to know which request it answers.
  void Serve(uint16_t id, const std::vector<Row>& rows) {
    Bytes b;
    b.u16(static_cast<uint16_t>(rows.size()));
    for (const Row& r : rows) b.u64(r.id).text(64, r.name).i32(r.points).i32(r.rank);
    const mftest::ByteVec frame = mftest::Frame(id, b.data());
    // Read is given the frame without its first four bytes.
    const mftest::ByteVec body(frame.begin() + 4, frame.end());
    const MsgHandlerTable& table = NetReceiver::GameServerHandlers();
    const auto msg = table.Read(body, kFromGameServer, "Test Server,");
    // This ASSERT leaves only Serve. The calling test runs on and fails at its next check of the
    // rows.
    ASSERT_NE(msg, nullptr);
    table.Dispatch(*msg, "Test Server,");
  }
  // Boards 1..3 whose drop-down order puts board 3 first.
  void Boards() {
    // Must run before the screen opens, since opening already picks the first board and asks for
    // it.
    mftest::OverrideTable<RankingConfig>(Globals::MDataTableManager.Get(), R"(<Items>
        <Item ID="1" Rank="2" /><Item ID="2" Rank="3" /><Item ID="3" Rank="1" /></Items>)");
  }
  UI_Rank* OpenRank() {
    if (!map && !OpenMap()) return nullptr;
    // Drops what opening the map sent, so the tests see only the ranking screen's own requests.
    held();
    ui->AddUI<UI_Rank>();
    rank = ui->GetUI<UI_Rank>();
    GameSeconds(0.35);
    return rank;
  }
  static std::vector<uint8_t> Ask(uint8_t board, uint8_t arrangement) {
    // The second byte is 1 for the list from the top and 0 for the one around the player.
    return Bytes().u16(96).u8(board).u8(arrangement).data();
  }
  // Leaves out the hidden template row and rows that are already destroyed, so the result holds
  // the list's real entries in order.
  std::vector<eng::Object*> Shown(eng::Object* grid) const {
    std::vector<eng::Object*> out;
    for (eng::Object* c : grid->Children())
      if (c->ActiveSelf() && c->Alive()) out.push_back(c);
    return out;
  }
  std::vector<std::string> Names(eng::Object* grid, const char* label) const {
    std::vector<std::string> out;
    for (eng::Object* r : Shown(grid)) out.push_back(LabelOf(r->Find(label)));
    return out;
  }
  eng::Object* Grid() const { return rank->spui->FR_Rank; }
  // Reads the widget's own switch, not whether its object is active. The screens hide some labels
  // one way and some the other, so tests must pick the matching check. A missing widget counts as
  // disabled.
  bool Enabled(eng::Object* row, const char* path) const {
    auto* w = row->Find(path)->GetComponent<UIWidget>();
    return w && w->Enabled();
  }

  UI_Rank* rank = nullptr;
};

TEST_F(RankScreens, OpeningAsksTheFirstBoardFromTheTopAndTheToggleAsksOnlyOnce) {
  Boards();
  ASSERT_NE(OpenRank(), nullptr);
  // Board 3 is asked although its ID is the highest, because its Rank of 1 puts it first.
  EXPECT_THAT(held(), ElementsAre(Ask(3, 1))) << "the lowest Rank, from the top";
  Serve(kRankRes, {{10, "ten", 5, 1}, {11, "eleven", 4, 2}});
  EXPECT_THAT(Names(Grid(), "LabelName"), ElementsAre("ten", "eleven"));

  ASSERT_TRUE(driver.Tap(rank->spui->BT_ShowArrange));
  EXPECT_EQ(LabelOf(rank->spui->BT_ShowArrange->Find("Label")), Word(1001815));
  EXPECT_THAT(held(), ElementsAre(Ask(3, 0))) << "around the player";
  Serve(kRankRes, {{kMe, "me", 3, 7}});
  EXPECT_THAT(Names(Grid(), "LabelName"), ElementsAre("me"));

  ASSERT_TRUE(driver.Tap(rank->spui->BT_ShowArrange));
  EXPECT_EQ(LabelOf(rank->spui->BT_ShowArrange->Find("Label")), Word(1001814));
  // Each arrangement keeps its own list, so going back draws the first reply again without a
  // request.
  EXPECT_THAT(held(), IsEmpty()) << "kept from the first reply";
  EXPECT_THAT(Names(Grid(), "LabelName"), ElementsAre("ten", "eleven"));
}

TEST_F(RankScreens, TheDropDownSwitchesBoardsAndTheBoardOnShowAsksNothing) {
  Boards();
  ASSERT_NE(OpenRank(), nullptr);
  // Discards the request made on opening; otherwise the check for silence below would find it.
  held();
  // The entries sit beside their template under one parent and are named by board ID, not by place
  // in the list.
  eng::Object* entries = rank->spui->mpopupList->_Item.Get()->Parent();
  ASSERT_TRUE(driver.Tap(entries->Find("3")));
  EXPECT_THAT(held(), IsEmpty());
  // Choosing an entry closes the list even when the board does not change, so it is opened again
  // and given a few frames.
  ASSERT_TRUE(driver.Tap(rank->spui->mpopupList->MainBT.Get()));
  Frames(6);
  ASSERT_TRUE(driver.Tap(entries->Find("2")));
  EXPECT_THAT(held(), ElementsAre(Ask(2, 1)));
}

TEST_F(RankScreens, AReplyIsFiledUnderTheBoardAndArrangementItAnswers) {
  Boards();
  ASSERT_NE(OpenRank(), nullptr);
  ASSERT_TRUE(driver.Tap(rank->spui->BT_ShowArrange));  // before the first reply
  // Two requests are now open at once, and their replies look alike. They are matched by order:
  // the first reply belongs to the first request.
  EXPECT_THAT(held(), ElementsAre(Ask(3, 1), Ask(3, 0)));
  Serve(kRankRes, {{10, "top", 5, 1}});
  // The reply is stored but not drawn. Without the matching, the top list would appear under the
  // other arrangement.
  EXPECT_THAT(Shown(Grid()), IsEmpty()) << "the top list is not the one on show";
  Serve(kRankRes, {{kMe, "around", 3, 7}});
  EXPECT_THAT(Names(Grid(), "LabelName"), ElementsAre("around"));
  ASSERT_TRUE(driver.Tap(rank->spui->BT_ShowArrange));
  // The early reply was filed under the top arrangement, so toggling back finds it and asks
  // nothing.
  EXPECT_THAT(held(), IsEmpty());
  EXPECT_THAT(Names(Grid(), "LabelName"), ElementsAre("top"));
}

TEST_F(RankScreens, ValuesReadThroughTheBoardsUnitAndTheTopThreeWearMedals) {
  mftest::OverrideTable<RankingConfig>(Globals::MDataTableManager.Get(), R"(<Items>
      <Item ID="1" Rank="1" /><Item ID="2" Rank="2" /></Items>)");
  ASSERT_NE(OpenRank(), nullptr);
  EXPECT_THAT(held(), ElementsAre(Ask(1, 1)));
  // The unit is taken from the loaded table, and the check after it pins its three places, because
  // the expected texts below fill exactly days, hours and minutes.
  const std::string unit1(Globals::MDataTableManager->GetConfig<RankingConfig>()->GetConfigElementByID(1)->Unit);
  ASSERT_EQ(unit1, "{0}d {1}h {2}m");
  // Comes to 93784 seconds, which must read as 1, 2 and 3 with the last four seconds dropped. The
  // 59 seconds of the second row give zeros throughout.
  const int32_t dayHourMinuteSecond = 86400 + 2 * 3600 + 3 * 60 + 4;
  // The third row is the player's own and also earns a medal, so both treatments have to work
  // together. The fourth has a 13-digit id and no medal.
  Serve(kRankRes, {{21, "a", dayHourMinuteSecond, 1},
                   {22, "b", 59, 2},
                   {kMe, "me", 3600, 3},
                   {5550000000024ull, "d", 0, 4}});
  const std::vector<eng::Object*> rows = Shown(Grid());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(LabelOf(rows[0]->Find("LabelShowNum")), FormatText(unit1, {"1", "2", "3"})) << "seconds dropped";
  EXPECT_EQ(LabelOf(rows[1]->Find("LabelShowNum")), FormatText(unit1, {"0", "0", "0"}));
  EXPECT_EQ(LabelOf(rows[2]->Find("LabelShowNum")), FormatText(unit1, {"0", "1", "0"}));
  struct Medal {
    const char* sprite;
    eng::Color bg;
  };
  const Medal medals[] = {{"phb-one", eng::Color::FromBytes(221, 199, 142, 255)},
                          {"phb-two", eng::Color::FromBytes(187, 189, 181, 255)},
                          {"phb-three", eng::Color::FromBytes(203, 178, 159, 255)}};
  // A medal replaces the number: the sprite is switched on and the rank label off, and the fourth
  // row has it the other way round.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i]->Find("RankLevelSprite")->GetComponent<UISprite>()->spriteName(), medals[i].sprite) << i;
    EXPECT_TRUE(Enabled(rows[i], "RankLevelSprite")) << i;
    EXPECT_EQ(rows[i]->Find("RankBg")->GetComponent<UISprite>()->color, medals[i].bg) << i;
    EXPECT_FALSE(Enabled(rows[i], "LB_RankNum")) << i;
  }
  EXPECT_FALSE(Enabled(rows[3], "RankLevelSprite"));
  EXPECT_TRUE(Enabled(rows[3], "LB_RankNum"));
  EXPECT_EQ(LabelOf(rows[3]->Find("LB_RankNum")), "4");
  EXPECT_EQ(rows[3]->Find("RankBg")->GetComponent<UISprite>()->color, eng::Color::FromBytes(198, 193, 165, 255));
  // Only the last ten digits of the id are shown: 5550000000024 leaves 0000000024.
  EXPECT_EQ(LabelOf(rows[3]->Find("LabelPlayId")), "0000000024");
  EXPECT_TRUE(Enabled(rows[2], "LabelPlayerName")) << "the player's own row";
  for (int i : {0, 1, 3}) EXPECT_FALSE(Enabled(rows[i], "LabelPlayerName")) << i;

  eng::Object* entries = rank->spui->mpopupList->_Item.Get()->Parent();
  ASSERT_TRUE(driver.Tap(entries->Find("2")));
  held();
  Serve(kRankRes, {{21, "a", 1234, 1}});
  const std::string unit2(Globals::MDataTableManager->GetConfig<RankingConfig>()->GetConfigElementByID(2)->Unit);
  // This board's unit has a single place, so 1234 goes in as it is and is not split into days and
  // hours.
  EXPECT_EQ(LabelOf(Shown(Grid())[0]->Find("LabelShowNum")), FormatText(unit2, {"1234"}));
}

TEST_F(RankScreens, AroundThePlayerTheListScrollsToTheOwnRow) {
  Boards();
  ASSERT_NE(OpenRank(), nullptr);
  std::vector<Row> nine;
  // Place 6 is the player's, far enough down that the list has to scroll to show it.
  for (uint64_t i = 1; i <= 9; ++i) nine.push_back({i == 6 ? kMe : 100 + i, "p", 1, static_cast<int32_t>(i)});
  // The own row is in this list too, yet the bar stays at 0: only the arrangement around the
  // player scrolls to it.
  Serve(kRankRes, nine);  // the top list
  UIProgressBar* bar = rank->spui->view->verticalScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->value(), 0.0f);
  ASSERT_TRUE(driver.Tap(rank->spui->BT_ShowArrange));
  Serve(kRankRes, nine);
  // The template is child 0, so place 6 is child 6 of 10, and (6 - 3) / (10 - 6) = 0.75.
  EXPECT_FLOAT_EQ(bar->value(), 0.75f) << "the template and nine rows: own row at child 6 of 10";
  ASSERT_TRUE(driver.Tap(rank->spui->BT_ShowArrange));
  // The top list comes from the cache here, and the bar must still be set back rather than keep
  // 0.75.
  EXPECT_FLOAT_EQ(bar->value(), 0.0f) << "from the top";
}

TEST_F(RankScreens, ThePointsRankingNamesThePointAndPlacesPlayersByPosition) {
  ASSERT_NE(OpenMap(), nullptr);
  held();
  // The callback hands over the point's name and id while the screen is being added. The request
  // checked below carries that id, 7.
  ui->AddUI<IResPointRankView>([](IResPointRankView* v) { v->SetResPointName("Central square", 7); });
  UI_ResPointRank* screen = ui->GetUI<UI_ResPointRank>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->spui->LB_ResPointName->text(), "Central square \u2022 " + Word(1000918));
  EXPECT_THAT(held(), ElementsAre(Bytes().u16(0x84).i32(7).data()));

  // An empty list must leave no row shown, not even the template, and must not keep the next reply
  // from being drawn.
  Serve(kPointTopRes, {});
  eng::Object* grid = screen->spui->FR_Rank;
  EXPECT_THAT(Shown(grid), IsEmpty());
  // The server's ranks are 1, 1 and 3, but the screen numbers rows by position, so the tie reads
  // as 1 and 2. Long ids are again cut to their last ten digits.
  Serve(kPointTopRes, {{12345678901234ull, "far", 900, 1}, {kMe, "me", 800, 1}, {42, "near", 700, 3}});
  EXPECT_THAT(Names(grid, "LB_RankNum"), ElementsAre("1", "2", "3"));
  EXPECT_THAT(Names(grid, "LB_ID"), ElementsAre("5678901234", "0000000777", "0000000042"));
  EXPECT_THAT(Names(grid, "LB_Points"), ElementsAre("900", "800", "700"));
  const std::vector<eng::Object*> rows = Shown(grid);
  // The own row hides the ordinary name object and enables a second label in its place. The other
  // rows do the opposite, so a name is never shown twice.
  EXPECT_FALSE(rows[1]->Find("LB_Name")->ActiveSelf());
  EXPECT_TRUE(Enabled(rows[1], "LB_PlayerName"));
  EXPECT_EQ(LabelOf(rows[1]->Find("LB_PlayerName")), "me");
  EXPECT_TRUE(rows[0]->Find("LB_Name")->ActiveSelf());
  EXPECT_EQ(LabelOf(rows[0]->Find("LB_Name")), "far");
  EXPECT_FALSE(Enabled(rows[0], "LB_PlayerName"));

  ASSERT_TRUE(driver.Tap(screen->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_ResPointRank>(), nullptr);
  // The reply arrives after the screen has gone. The dispatch has to run through without touching
  // it, so getting past this line is the check.
  Serve(kPointTopRes, {{1, "late", 1, 1}});  // nobody listens any more
}

}  // namespace

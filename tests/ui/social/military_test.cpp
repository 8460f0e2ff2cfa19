// The military-action screen over the player's record and the server's
// group list handed to the dispatcher as frames: the page of each phase, the
// real-time countdown, the sign-up's waiting animation, the standings with
// their ranks and colours, and the claim.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "config/Language.h"
#include "config/MilitaryRewardConfig.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "net/MsgHandlerTable.h"
#include "net/messages/ProgressMessages.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/MapFixture.h"
#include "support/MapServicesFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Chat.h"
#include "ui/social/UI_MilitaryAction.h"
#include "world/MilitaryActionManager.h"

namespace {

using mftest::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace eng::ui;

// The player's id. Its last ten digits are 0000000123, which is what the player's row in the
// standings shows.
constexpr uint64_t kMe = 5550000000123ull;
constexpr uint16_t kGroupRes = 16505, kRewardRes = 16512;

struct Member {
  uint64_t id;
  const char* name;
  int32_t kills;
  int64_t signedAt;
};

TEST(MilitaryStandings, KillsRankDenselyAndEqualKillsKeepTheSignUpOrder) {
  using Item = MilitaryActionData::MilitaryGroupItem;
  struct Case {
    bool accounting;
    std::vector<Item> group;
    std::vector<std::string> names;
    std::vector<int32_t> ranks;
  };
  // Listed out of order by both kills and sign-up time, so either sort has to move rows. By kills
  // it runs 12, the 9 signed at 200, the 9 signed at 300, then 4; the two 9s share rank 2 and the
  // 4 gets rank 3, not 4.
  const std::vector<Item> four = {{1, "late9", 9, 300}, {2, "four", 4, 100}, {3, "twelve", 12, 400}, {4, "early9", 9, 200}};
  const Case cases[] = {
      {true, four, {"twelve", "early9", "late9", "four"}, {1, 2, 2, 3}},
      // While signing, the sign-up order and plain positions, kills aside.
      {false, four, {"four", "early9", "late9", "twelve"}, {1, 2, 3, 4}},
      {true, {{1, "a", 10, 1}, {2, "b", 10, 2}, {3, "c", 8, 3}}, {"a", "b", "c"}, {1, 1, 2}},
      {true, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // SortRank orders the group in place, so it gets a copy of the case's list. It runs before
    // Rank, which is handed the ordered group.
    std::vector<Item> group = c.group;
    UI_MilitaryAction::SortRank(group, c.accounting);
    std::vector<std::string> names;
    std::vector<int32_t> ranks;
    for (const auto& row : UI_MilitaryAction::Rank(group, c.accounting)) {
      names.push_back(row.name);
      ranks.push_back(row.rank);
    }
    EXPECT_EQ(names, c.names) << c.accounting;
    EXPECT_EQ(ranks, c.ranks) << c.accounting;
  }
}

class MilitaryTest : public mftest::MapTest {
 protected:
  // Sets the player's id, so that group rows with kMe are the player's own, and creates the phase
  // clock only if none is there, keeping one that already exists.
  MilitaryTest() {
    PlayerData::Instance()->BasicData.ID = kMe;
    if (!Globals::MMilitaryActionManager.Get()) {
      eng::Object* holder = eng::CreateObject("MilitaryClock");
      Globals::MMilitaryActionManager = holder->AddComponent<MilitaryActionManager>();
    }
  }
  std::string Word(int32_t id) const { return Language::Instance.GetWord(id); }
  // Writes the player's record directly, without a server message. The remaining seconds belong to
  // stateChangeTime, which is set to the server's present time, so the whole of remain is still
  // ahead.
  void Record(int32_t status, bool applied, bool award, int32_t remain = 3600) {
    MilitaryActionData& d = PlayerData::Instance()->MilActitonData;
    d.militaryActstatus = status;
    d.isApply = applied;
    d.canGetAward = award;
    d.remainSecond = remain;
    d.stateChangeTime = static_cast<int64_t>(Globals::MTimeManager->ServerLongTimeNow());
  }
  // Requests queued so far are dropped before the screen is added, so the next held() returns just
  // what came after. The screen is also kept in the member that Rows() and Shown() read, so they
  // need this call first.
  UI_MilitaryAction* Open() {
    if (!map && !OpenMap()) return nullptr;
    held();
    ui->AddUI<UI_MilitaryAction>();
    screen = ui->GetUI<UI_MilitaryAction>();
    return screen;
  }
  // Empties the queue as it reads it: a second call gives only what was sent since the first.
  // Tests also call it for that effect alone.
  std::vector<std::vector<uint8_t>> held() { return mftest::TakeHeldRequests(); }
  // What the game server sends, read and handled as the connection does.
  void Serve(uint16_t id, const mftest::ByteVec& payload) {
    const mftest::ByteVec frame = mftest::Frame(id, payload);
    // The handler table is given the frame without its first four bytes.
    const mftest::ByteVec body(frame.begin() + 4, frame.end());
    const MsgHandlerTable& table = NetReceiver::GameServerHandlers();
    const auto msg = table.Read(body, kFromGameServer, "Test Server,");
    ASSERT_NE(msg, nullptr);
    table.Dispatch(*msg, "Test Server,");
  }
  void ServeGroup(const std::vector<Member>& members) {
    Bytes b;
    b.u16(static_cast<uint16_t>(members.size()));
    for (const Member& m : members) b.u64(m.id).text(64, m.name).i32(m.kills).i64(m.signedAt);
    Serve(kGroupRes, b.data());
  }
  eng::Object* Rows() const { return screen->spui->RankItem->Parent(); }
  // The parent also holds the template, and rows taken off an earlier list can still be among its
  // children until a frame has passed. Checking for active and alive leaves the rows of the
  // current list.
  std::vector<eng::Object*> Shown() const {
    std::vector<eng::Object*> out;
    for (eng::Object* c : Rows()->Children())
      if (c->ActiveSelf() && c->Alive()) out.push_back(c);
    return out;
  }
  // A null counts as off, here and in the overload below, so an EXPECT_TRUE covers both that the
  // object exists and that it is shown.
  bool On(eng::Object* o) const { return o && o->ActiveSelf(); }
  bool On(UIWidget* w) const { return w && w->GetObject()->ActiveSelf(); }

  mftest::BranchRecorder tutorial;
  UI_MilitaryAction* screen = nullptr;
};

// The player ties with id 4 at 9 kills but signed up later, so by kills the player's row is third
// in the list and has rank 2.
const std::vector<Member> kFour = {
    {kMe, "me", 9, 300}, {2, "four", 4, 100}, {3, "twelve", 12, 400}, {4, "early", 9, 200}};
const std::vector<uint8_t> kAskGroup = Bytes().u16(0x76).data();

TEST_F(MilitaryTest, EachPhaseOpensOnItsPageWithTheTutorialBranchAndTheGroupAsked) {
  struct Case {
    int32_t status;
    bool applied, award;
    int32_t page;
    std::vector<int> branchChild;
    bool asksGroup;
  };
  // Having signed up moves the signing phase from page 2 to 4 and the running phase from 1 to 5. A
  // waiting reward overrides the phase and gives page 6. The group is asked for in the cases where
  // the player has signed up.
  const Case cases[] = {
      {MILITARY_ACTION_STATUS_WAITING, false, false, 1, {33}, false},
      {MILITARY_ACTION_STATUS_SIGNING, false, false, 2, {32}, false},
      {MILITARY_ACTION_STATUS_SIGNING, true, false, 4, {34}, true},
      {MILITARY_ACTION_STATUS_STARTED, false, false, 1, {33}, false},
      {MILITARY_ACTION_STATUS_STARTED, true, false, 5, {}, true},
      {MILITARY_ACTION_STATUS_SIGNING, true, true, 6, {}, true},
      {MILITARY_ACTION_STATUS_UNKNOWN, false, false, 0, {}, false},
  };
  ASSERT_NE(OpenMap(), nullptr);
  for (const Case& c : cases) {
    Record(c.status, c.applied, c.award);
    tutorial.children.clear();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(screen->spui->UIState, c.page) << c.status << c.applied << c.award;
    EXPECT_EQ(tutorial.children, c.branchChild) << c.page;
    if (c.asksGroup) {
      EXPECT_THAT(held(), ElementsAre(kAskGroup)) << c.page;
    } else {
      EXPECT_THAT(held(), IsEmpty()) << c.page;
    }
    // The screen is removed and a frame passes, so the next case builds a new one from its own
    // record.
    ui->DeleteUI<UI_MilitaryAction>();
    Frames(1);
  }
}

TEST_F(MilitaryTest, ThePagesShowTheirTextsAndButtons) {
  Record(MILITARY_ACTION_STATUS_SIGNING, false, false);
  ASSERT_NE(Open(), nullptr);
  SPUI_MilitaryAction* v = screen->spui;
  EXPECT_EQ(v->LB_Content->text(), Word(1002803));
  EXPECT_TRUE(On(v->BT_Apply));
  // SetUIState shows a page without the record having to match it, so from here on the pages are
  // walked through directly.
  screen->SetUIState(1);
  EXPECT_EQ(v->LB_Content->text(), Word(1002802));
  EXPECT_FALSE(On(v->BT_Apply));
  screen->SetUIState(4);
  EXPECT_FALSE(On(v->ApplyInfo));
  EXPECT_TRUE(On(v->RankInfo));
  EXPECT_EQ(v->LB_RankDes->text(), Word(1002806));
  EXPECT_EQ(v->LB_SContent->text(), Word(1002807));
  EXPECT_TRUE(On(v->BT_CheckReward));
  EXPECT_FALSE(On(v->BT_Reward));
  screen->SetUIState(5);
  EXPECT_EQ(v->LB_RankDes->text(), Word(1002812));
  EXPECT_EQ(v->LB_SContent->text(), Word(1002813));
  screen->SetUIState(6);
  EXPECT_FALSE(On(v->LB_SContent));
  EXPECT_FALSE(On(v->LB_RankTime));
  EXPECT_FALSE(On(v->BT_CheckReward));
  EXPECT_TRUE(On(v->BT_Reward));
  EXPECT_TRUE(On(v->BT_Reward->Find("EFT")));
  EXPECT_TRUE(On(v->BT_Reward->Find("EFT1")));
  // On page 7 the button has another label and its collider is off, so taps no longer reach it.
  screen->SetUIState(7);
  EXPECT_EQ(LabelOf(v->BT_Reward->Find("Label")), Word(1002822));
  EXPECT_FALSE(v->BT_Reward->GetComponent<eng::ui::BoxCollider>()->Enabled());
  EXPECT_FALSE(On(v->BT_Reward->Find("EFT")));
}

TEST_F(MilitaryTest, TheMessageButtonOpensTheGroupChat) {
  Record(MILITARY_ACTION_STATUS_SIGNING, false, false);
  ASSERT_NE(Open(), nullptr);
  screen->SetUIState(4);
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Msg));
  Frames(1);
  UI_Chat* chat = ui->GetUI<UI_Chat>();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->CState, UI_Chat::State::MAChat);
}

TEST_F(MilitaryTest, TheCountdownRunsOnRealTimeAndLeavesThePageAtZero) {
  Record(MILITARY_ACTION_STATUS_SIGNING, false, false, 3);
  ASSERT_NE(Open(), nullptr);
  UILabel* time = screen->spui->LB_Time;
  EXPECT_EQ(time->text(), "00:00:03");
  // Game time stands still from here, so a change in the label has to come from real time.
  eng::Time::SetTimeScale(0);
  Frames(2);
  EXPECT_EQ(time->text(), "00:00:03") << "2.9 s left reads 3";
  // The text rounds up, and thirty frames take off one second. The two frames run before keep each
  // reading just past the whole second: about 1.9 s left reads 2.
  Frames(30);
  EXPECT_EQ(time->text(), "00:00:02") << "a paused game does not hold it";
  Frames(30);
  EXPECT_EQ(time->text(), "00:00:01");
  Frames(30);
  // A little more than three seconds have gone by now, and the text stops at zero instead of going
  // below it.
  EXPECT_EQ(time->text(), "00:00:00");
  // The time scale is global, so it is put back for whatever runs next.
  eng::Time::SetTimeScale(1);
  EXPECT_EQ(screen->spui->UIState, 2) << "the phase clock moves the page, not the count";
}

TEST_F(MilitaryTest, AnOpenScreenFollowsThePhaseClock) {
  Record(MILITARY_ACTION_STATUS_SIGNING, false, false);
  ASSERT_NE(Open(), nullptr);
  // WriteState reaches the screen that is already open. The page comes from the phase and isApply
  // together: started without a sign-up gives page 1, and signing with one gives page 4 below.
  Globals::MMilitaryActionManager->WriteState(MILITARY_ACTION_STATUS_STARTED);
  EXPECT_EQ(screen->spui->UIState, 1) << "running without the player";
  PlayerData::Instance()->MilActitonData.isApply = true;
  Globals::MMilitaryActionManager->WriteState(MILITARY_ACTION_STATUS_SIGNING);
  EXPECT_EQ(screen->spui->UIState, 4);
}

TEST_F(MilitaryTest, TheWaitingAnimationShowsAtLeastThreeSecondsOfGameTime) {
  struct Case {
    double replyAfter;
    double stillWaitingAt;  // after the reply
    double shownAt;
  };
  // With the reply at 1.0 s, 1.8 s later is 2.8 s after the tap and still page 3, while 2.1 s
  // later is 3.1 s and past the three. A reply at 5.0 s comes after the minimum, so the page
  // changes at once; the -1 skips the waiting check.
  const Case cases[] = {{1.0, 1.8, 2.1}, {5.0, -1, 0}};
  for (const Case& c : cases) {
    Record(MILITARY_ACTION_STATUS_SIGNING, false, false);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(driver.Tap(screen->spui->BT_Apply));
    EXPECT_THAT(held(), ElementsAre(Bytes().u16(0x75).data()));
    SPUI_MilitaryAction* v = screen->spui;
    EXPECT_EQ(v->UIState, 3);
    EXPECT_TRUE(On(v->Waite));
    EXPECT_FALSE(On(v->LB_Content));
    EXPECT_FALSE(On(v->BT_Apply));
    GameSeconds(c.replyAfter);
    ServeGroup(kFour);
    EXPECT_TRUE(PlayerData::Instance()->MilActitonData.isApply);
    if (c.stillWaitingAt >= 0) {
      GameSeconds(c.stillWaitingAt);
      EXPECT_EQ(v->UIState, 3) << c.replyAfter;
      GameSeconds(c.shownAt - c.stillWaitingAt);
    }
    EXPECT_EQ(v->UIState, 4) << c.replyAfter;
    EXPECT_FALSE(On(v->Waite));
    EXPECT_TRUE(On(v->RankInfo));
    EXPECT_EQ(Shown().size(), 4u) << "the same reply fills the list";
    ui->DeleteUI<UI_MilitaryAction>();
    Frames(1);
  }
}

TEST_F(MilitaryTest, FinalStandingsAreColouredByRankOnlyWhileARewardWaits) {
  const eng::Color kTemplate = eng::Color::White();
  struct Case {
    bool award;
    std::vector<eng::Color> colours;
  };
  // Colours go by rank, not by row: the two rows of rank 2 share one colour and the fourth row has
  // the colour of rank 3. Without a waiting reward the labels keep the template's white.
  const Case cases[] = {
      {true,
       {eng::Color::FromBytes(236, 184, 0, 255), eng::Color::FromBytes(215, 214, 211, 255),
        eng::Color::FromBytes(215, 214, 211, 255), eng::Color::FromBytes(211, 132, 94, 255)}},
      {false, {kTemplate, kTemplate, kTemplate, kTemplate}},
  };
  ASSERT_NE(OpenMap(), nullptr);
  for (const Case& c : cases) {
    // The player has signed up in both cases: the first opens page 6 and the second page 5, and
    // both order the rows by kills.
    Record(c.award ? MILITARY_ACTION_STATUS_SIGNING : MILITARY_ACTION_STATUS_STARTED, true, c.award);
    ASSERT_NE(Open(), nullptr);
    ServeGroup(kFour);
    std::vector<std::string> ids, ranks, kills;
    std::vector<eng::Color> colours;
    for (eng::Object* row : Shown()) {
      ids.push_back(row->Name());
      ranks.push_back(LabelOf(row->Find("LB_RankNum")));
      kills.push_back(LabelOf(row->Find("LabelShowNum")));
      colours.push_back(row->Find("LB_RankNum")->GetComponent<UILabel>()->color);
    }
    EXPECT_THAT(ids, ElementsAre("3", "4", std::to_string(kMe), "2")) << "the earlier of the two 9s first";
    EXPECT_THAT(ranks, ElementsAre("1", "2", "2", "3"));
    EXPECT_THAT(kills, ElementsAre("12", "9", "9", "4"));
    EXPECT_EQ(colours, c.colours) << c.award;
    eng::Object* mine = Shown()[2];
    auto* name = mine->Find("LabelName")->GetComponent<UILabel>();
    EXPECT_EQ(name->color, eng::Color::FromBytes(94, 178, 237, 255));
    EXPECT_EQ(name->effectStyle, LabelEffect::Outline);
    EXPECT_EQ(Shown()[0]->Find("LabelName")->GetComponent<UILabel>()->effectStyle, LabelEffect::None);
    EXPECT_EQ(LabelOf(mine->Find("LB_ID")), "0000000123");
    EXPECT_EQ(screen->MyRank, 2);
    if (c.award) {
      EXPECT_EQ(screen->spui->LB_RankDes->text(), "Reward for place 2");
    }
    ui->DeleteUI<UI_MilitaryAction>();
    Frames(1);
  }
}

TEST_F(MilitaryTest, FiveRowsShowTheMoreRowsArrowFourDoNot) {
  Record(MILITARY_ACTION_STATUS_SIGNING, true, false);
  ASSERT_NE(Open(), nullptr);
  ServeGroup(kFour);
  EXPECT_FALSE(On(screen->spui->Arrow));
  std::vector<Member> five = kFour;
  five.push_back({9, "nine", 0, 500});
  // No frame runs between the replies, so the count of 5 also shows that the rows of the earlier
  // list stop being active or alive at once.
  ServeGroup(five);
  EXPECT_EQ(Shown().size(), 5u) << "the rows of the last list only";
  EXPECT_TRUE(On(screen->spui->Arrow));
  ServeGroup(kFour);
  EXPECT_FALSE(On(screen->spui->Arrow));
}

TEST_F(MilitaryTest, AClaimWaitsForTheFinalStandingAndCreditsTheRanksReward) {
  Record(MILITARY_ACTION_STATUS_SIGNING, true, true);
  ASSERT_NE(Open(), nullptr);
  EXPECT_THAT(held(), ElementsAre(kAskGroup));
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Reward));
  EXPECT_THAT(held(), IsEmpty()) << "no standing yet: the rank to credit is unknown";
  ServeGroup(kFour);
  EXPECT_EQ(screen->MyRank, 2);
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  const int64_t money = basic.Money();
  const int32_t oil = basic.Oil();
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Reward));
  EXPECT_THAT(held(), ElementsAre(Bytes().u16(0x77).data()));
  // The answer is a single result byte without amounts, so the 3000 and 30 credited below come
  // from the client's own reward for MyRank.
  Serve(kRewardRes, Bytes().u8(0).data());
  EXPECT_EQ(screen->spui->UIState, 7);
  EXPECT_FALSE(PlayerData::Instance()->MilActitonData.canGetAward);
  EXPECT_EQ(basic.Money(), money + 3000) << "rank 2's reward";
  EXPECT_EQ(basic.Oil(), oil + 30);
  eng::Object* got = screen->spui->GetRwdInfo;
  ASSERT_TRUE(On(got));
  EXPECT_EQ(LabelOf(got->Find("IconBg/1/LB_Num")), "3000");
  EXPECT_EQ(LabelOf(got->Find("IconBg/2/LB_Num")), "30");
  // Filled slots are found by item id, 1 and 2 here. The reward has two items, so this slot keeps
  // its own name and stays hidden.
  EXPECT_FALSE(got->Find("IconBg/Icon_2")->ActiveSelf());
  EXPECT_FALSE(driver.Tap(screen->spui->BT_Reward)) << "greyed";
  EXPECT_THAT(held(), IsEmpty());
}

TEST_F(MilitaryTest, AFourItemRewardShowsTheFirstThreeByIdAndCreditsAll) {
  // In each entry the first number is the item id and the second the amount. The ids are written
  // from 4 down to 1, so the shown order 1, 2, 3 has to come from sorting. Item 4, the 7 bullets,
  // is the one that finds no slot.
  mftest::OverrideTable<MilitaryRewardConfig>(Globals::MDataTableManager.Get(), R"(<Items>
      <Item ID="1" MaxRank="1" Reward="4,7,100_10000_1|3,6,100_10000_1|2,5,100_10000_1|1,4,100_10000_1" />
      <Item ID="2" MaxRank="2" Reward="1,1,100_10000_1" /></Items>)");
  Record(MILITARY_ACTION_STATUS_SIGNING, true, true);
  ASSERT_NE(Open(), nullptr);
  // With 30 kills against 3 the player is first, which picks the row with MaxRank 1.
  ServeGroup({{kMe, "me", 30, 1}, {2, "other", 3, 2}});
  ASSERT_EQ(screen->MyRank, 1);
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  const int64_t money = basic.Money();
  const int32_t bullets = basic.Bullets();
  held();
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Reward));
  Serve(kRewardRes, Bytes().u8(0).data());
  eng::Object* slots = screen->spui->GetRwdInfo->Find("IconBg");
  std::vector<std::string> shown;
  for (eng::Object* c : slots->Children())
    if (c->ActiveSelf()) shown.push_back(c->Name() + "x" + LabelOf(c->Find("LB_Num")));
  EXPECT_THAT(shown, ElementsAre("1x4", "2x5", "3x6"));
  EXPECT_EQ(basic.Money(), money + 4);
  EXPECT_EQ(basic.Bullets(), bullets + 7) << "the fourth is credited though not shown";
}

TEST_F(MilitaryTest, ARefusedClaimKeepsPageSixAndTheClaimOpen) {
  Record(MILITARY_ACTION_STATUS_SIGNING, true, true);
  ASSERT_NE(Open(), nullptr);
  ServeGroup(kFour);
  held();
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Reward));
  // Announced before the answer is served; result 3 is reported as the four-digit 0003.
  ExpectError("0003");
  Serve(kRewardRes, Bytes().u8(3).data());
  EXPECT_EQ(screen->spui->UIState, 6);
  EXPECT_TRUE(PlayerData::Instance()->MilActitonData.canGetAward);
  // A refusal leaves the claim repeatable: with the queue emptied, the second tap must send the
  // same request again.
  held();
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Reward));
  EXPECT_THAT(held(), ElementsAre(Bytes().u16(0x77).data()));
}

TEST_F(MilitaryTest, TheRewardOverviewListsEachRankAndEachItemOnce) {
  Record(MILITARY_ACTION_STATUS_SIGNING, true, false);
  ASSERT_NE(Open(), nullptr);
  SPUI_MilitaryAction* v = screen->spui;
  // The second visit shows that opening the overview again does not add another set of rows to the
  // first.
  for (int visit = 0; visit < 2; ++visit) {
    ASSERT_TRUE(driver.Tap(v->BT_CheckReward));
    ASSERT_TRUE(On(v->RewardInfo));
    eng::Object* ranks = v->RewardItempfb->Parent();
    std::vector<std::string> names;
    for (eng::Object* c : ranks->Children())
      if (c->ActiveSelf() && c->Alive()) names.push_back(LabelOf(c->Find("LB_Rank")));
    EXPECT_THAT(names, ElementsAre("NO.1", "NO.2", "NO.3", "NO.4", "NO.5")) << visit;
    EXPECT_EQ(LabelOf(ranks->Find("0/Item/Icon_0/LB_Num")), "5000");
    std::vector<std::string> items;
    for (eng::Object* c : v->RewardItemDescPfb->Parent()->Children())
      if (c->ActiveSelf() && c->Alive()) items.push_back(c->Name());
    // The item rows are named by kind, so a kind listed once for each rank that gives it would
    // show up here as a repeated name.
    EXPECT_THAT(items, ElementsAre("money", "oil", "food")) << visit;
    ASSERT_TRUE(driver.Tap(v->BT_RewardClose));
    EXPECT_FALSE(On(v->RewardInfo));
    Frames(1);
  }
}

}  // namespace

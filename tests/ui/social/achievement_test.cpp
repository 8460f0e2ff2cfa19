// The achievements screen over a store the test lays out: the morale bar on
// the thresholds, the cards, a group's levels and achievements in their
// order, claims and their refresh, and the tutorial's look before closing.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "config/AchievementConfigConfig.h"
#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TextFormat.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/MapFixture.h"
#include "support/MapServicesFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Achievement.h"

namespace {

using mftest::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace eng::ui;
using PB = SPUI_Achievement::PBItem;

// The second value is the same for each threshold, as the cases below vary only the morale.
std::vector<PB> Thresholds(std::initializer_list<int32_t> morale) {
  std::vector<PB> out;
  for (int32_t m : morale) out.push_back({m, 1.0f});
  return out;
}

// The expected numbers fit a width running from 2 to 512 and a thumb running from -257 to 257.
// Morale 250 of 1000 is a quarter of the way: 2 + 510 x 0.25 = 129.5, expected as 129, and -257 +
// 514 x 0.25 = -128.5, expected as -129. Segments are equally wide whatever morale they span, so
// 200 on 0, 100, 300, 600 is one whole segment and half of the next.
TEST(AchievementBar, MoraleIsPlacedLinearlyWithinEqualSegments) {
  const auto eleven = Thresholds({0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
  struct Case {
    std::vector<PB> t;
    int32_t morale;
    int32_t width, thumb;
  };
  const Case cases[] = {
      {eleven, 250, 129, -129},   // i = 3: 0.1 x (2 + 0.5)
      {eleven, 1000, 512, 257},   // at the top
      {eleven, 5000, 512, 257},   // above it
      {eleven, 300, 155, -103},   // on a threshold: 3 / 10
      {eleven, 0, 2, -257},       // at the lowest
      {Thresholds({100, 200}), 50, 2, -257},  // below the lowest: the bar's start
      {Thresholds({0, 100, 300, 600}), 200, 257, 0},  // uneven thresholds, equal segments: 1.5 of 3
      {Thresholds({0}), 0, 512, 257},  // one threshold reached
      {{}, 10, 2, -257},               // none at all
  };
  for (const Case& c : cases) {
    const auto place = SPUI_Achievement::PlaceOnBar(c.t, c.morale);
    // The cases have no names, so a failure is identified by its morale and its number of
    // thresholds.
    EXPECT_EQ(place.width, c.width) << c.morale << " on " << c.t.size();
    EXPECT_EQ(place.thumbX, c.thumb) << c.morale << " on " << c.t.size();
  }
}

// The name gives the keys from the weakest to the strongest: being unclaimed outweighs being open,
// which outweighs being finished.
TEST(AchievementOrder, FinishedThenOpenThenUnclaimedKeepingTheStoreOrder) {
  using Item = SPUI_Achievement::Item;
  auto item = [](int id, bool finished, bool open, bool claimed) {
    Item i;
    i.id = id;
    i.allNum = 10;
    // There is no finished flag to set: an item counts as finished when its count reaches allNum,
    // so 10 of 10 is finished and 3 of 10 is not.
    i.compeleteNum = finished ? 10 : 3;
    i.isOpen = open;
    i.hasGet = claimed;
    return i;
  };
  // Item 4 is unclaimed, open and finished, so it leads. Items 1 and 5 tie on each key and must
  // keep their order, which needs a stable sort. Item 6 is finished but locked, so it comes after
  // the open ones and before 3. Item 2 is claimed and goes last although it is open and finished.
  std::vector<Item> items = {item(1, false, true, false), item(2, true, true, true), item(3, false, false, false),
                             item(4, true, true, false), item(5, false, true, false), item(6, true, false, false)};
  SPUI_Achievement::SortItems(items);
  std::vector<int> ids;
  for (const auto& i : items) ids.push_back(i.id);
  // Unclaimed first; among them open first; among those finished first.
  EXPECT_THAT(ids, ElementsAre(4, 1, 5, 6, 3, 2));
}

// Fills the achievement store in PlayerData directly, then opens the screen over it. LayOut, and
// any change a test makes to it, comes before Open, so that the screen is built from that data.
// The row helpers read through `screen`, which stays null until Open has succeeded.
class AchievementTest : public mftest::MapTest {
 protected:
  std::string Word(int32_t id) const { return Language::Instance.GetWord(id); }
  std::string Fmt(int32_t id, std::initializer_list<std::string_view> a) const { return FormatText(Word(id), a); }
  std::shared_ptr<Achivement> Add(AchivementLevelGroup& level, int32_t id, int32_t done, int32_t goal, bool open,
                                  bool claimed, int32_t morale = 10) {
    auto a = std::make_shared<Achivement>();
    a->ID = id;
    a->Desc = "Do thing " + std::to_string(id);
    a->Name = "Thing " + std::to_string(id);
    a->Morale = morale;
    a->Numerator = done;
    a->Denominator = goal;
    a->isOpen = open;
    a->HasGet = claimed;
    level.Achivements.push_back(a);
    // The level's list and the id map share one object, so a change made through the id, as the
    // claim test does with HasGet, is seen in the level as well.
    PlayerData::Instance()->Achievement.AchivementInID[id] = a;
    return a;
  }
  // Group 2 "Hunter" (level 1 done): level 1 with 201 claimed, level 2 (bonus 50)
  // with 202 finished, 203 open and unfinished, 204 locked. Group 1 "Builder"
  // with nothing to claim.
  void LayOut() {
    AchivementData& store = PlayerData::Instance()->Achievement;
    store.hasInit = true;
    // Both maps are emptied together: an entry left in AchivementInID would lead to an achievement
    // that no group lists.
    store.AchivementGroups.clear();
    store.AchivementInID.clear();
    AchivementGroup& builder = store.AchivementGroups[1];
    builder.Type = 1;
    builder.Name = "Builder";
    builder.Icon = "cj_build";
    AchivementLevelGroup& b1 = builder.AchivementLevelGroups[1];
    b1.Level = 1;
    Add(b1, 101, 0, 5, true, false);
    AchivementGroup& hunter = store.AchivementGroups[2];
    hunter.Type = 2;
    hunter.Name = "Hunter";
    hunter.Icon = "cj_hunt";
    // Level is the last level done, so level 2 is the one under way. The counts below agree with
    // the entries: four achievements, one of them claimed.
    hunter.Level = 1;
    hunter.GroupMorale = 40;
    hunter.AllCount = 4;
    hunter.CompeleteCount = 1;
    hunter.hasNew = true;
    AchivementLevelGroup& h1 = hunter.AchivementLevelGroups[1];
    h1.Level = 1;
    Add(h1, 201, 5, 5, true, true);
    AchivementLevelGroup& h2 = hunter.AchivementLevelGroups[2];
    h2.Level = 2;
    h2.ExtraMorale = 50;
    h2.hasNew = true;
    // Added as 203, 204, 202 on purpose: when the rows come out as 202, 203, 204, that order is
    // the sort's work and not the store's.
    Add(h2, 203, 1, 5, true, false);
    Add(h2, 204, 0, 5, false, false);
    Add(h2, 202, 5, 5, true, false, 30);
    // On thresholds 100 apart this gives the bar place worked out in the first bar case.
    // CompelteNum is the 1 in "1 of 5", the five being 101 and 201 to 204.
    store.Morale = 250;
    store.AchivementCritical = 1.25f;
    store.CompelteNum = 1;
  }
  UI_Achievement* Open() {
    // A test that needs the map earlier, to replace a table for instance, may open it itself; it
    // is not opened twice.
    if (!map && !OpenMap()) return nullptr;
    // The recorder goes in before the screen exists, so that the screen's first question to the
    // tutorial is caught.
    tutorial.Install();
    // Drops what was requested up to now. Requests made while the screen opens come later and are
    // still held, which is why the claim test drops them again.
    held();
    ui->AddUI<UI_Achievement>();
    screen = ui->GetUI<UI_Achievement>();
    return screen;
  }
  // Taking empties the store of held requests: each call returns just those made since the last
  // one, and a call whose result is ignored sets a fresh start.
  std::vector<std::vector<uint8_t>> held() { return mftest::TakeHeldRequests(); }
  // Rows are siblings of their template, so the template's parent is the list.
  eng::Object* Rows() const { return screen->spui->PFB_Item->Parent(); }
  eng::Object* Row(int id) const { return Rows()->Find(std::to_string(id)); }
  std::vector<std::string> RowIds() const {
    std::vector<std::string> out;
    // Starts at 1 because child 0 is the template. The ids come in child order, which is the order
    // on the screen.
    for (size_t i = 1; i < Rows()->ChildCount(); ++i) out.push_back(Rows()->Child(i)->Name());
    return out;
  }
  std::string Sprite(eng::Object* o) const { return o->GetComponent<UISprite>()->spriteName(); }

  mftest::BranchRecorder tutorial{true};
  UI_Achievement* screen = nullptr;
};

TEST_F(AchievementTest, TheOverviewShowsTheCardsInIdOrderAndTheMoraleOnTheBar) {
  LayOut();
  ASSERT_NE(OpenMap(), nullptr);
  // The table is replaced before Open so that the bar is built on it: eleven thresholds 100 apart,
  // under which 250 lies halfway between the third and the fourth.
  mftest::OverrideTable<AchievementConfigConfig>(Globals::MDataTableManager.Get(), R"(<Items>
      <Item ID="1" Critical="1" Morale="0" /><Item ID="2" Critical="1.1" Morale="100" />
      <Item ID="3" Critical="1.25" Morale="200" /><Item ID="4" Critical="1.5" Morale="300" />
      <Item ID="5" Critical="1.75" Morale="400" /><Item ID="6" Critical="2" Morale="500" />
      <Item ID="7" Critical="2.25" Morale="600" /><Item ID="8" Critical="2.5" Morale="700" />
      <Item ID="9" Critical="2.75" Morale="800" /><Item ID="10" Critical="3" Morale="900" />
      <Item ID="11" Critical="3.125" Morale="1000" /></Items>)");
  ASSERT_NE(Open(), nullptr);
  SPUI_Achievement* v = screen->spui;
  EXPECT_EQ(v->PB_CG->Width(), 129);
  // The thumb moves along x only; -129 belongs to the width of 129 as in the bar cases.
  EXPECT_EQ(v->PB_Thumb->transform().localPosition, (eng::Vec3{-129, -207, 0}));
  EXPECT_EQ(Text("UI_Achievement/Anchor_Center/FR_All/LB_Morale"), Fmt(1001706, {"250"}));
  EXPECT_EQ(Text("UI_Achievement/Anchor_Center/FR_All/LB_Critical"), Fmt(1001707, {"1.25"}));
  EXPECT_EQ(Text("UI_Achievement/Anchor_Center/FR_All/LB_Cpl"), Fmt(1001708, {"1", "5"}));
  // Ticks are named from 0, so "10" is the eleventh and last. U holds the threshold's morale and D
  // its critical.
  EXPECT_EQ(Text("UI_Achievement/Anchor_Center/FR_All/PB/PBItems/10/U"), "1000");
  EXPECT_EQ(Text("UI_Achievement/Anchor_Center/FR_All/PB/PBItems/10/D"), "3.125");

  eng::Object* cards = v->PFB_GroupItem->Parent();
  // The template and the two cards. The cards follow the group ids.
  ASSERT_EQ(cards->ChildCount(), 3u);
  eng::Object* builder = cards->Child(1);
  eng::Object* hunter = cards->Child(2);
  EXPECT_EQ(builder->Name(), "1");
  EXPECT_EQ(hunter->Name(), "2");
  EXPECT_FALSE(builder->Find("New")->ActiveSelf());
  EXPECT_TRUE(hunter->Find("New")->ActiveSelf());
  EXPECT_EQ(Sprite(builder->Find("SP_Icon")), "cj_build1") << "no level yet: level 1's icon, half seen";
  EXPECT_EQ(builder->Find("SP_Icon")->GetComponent<UISprite>()->color, eng::Color::FromBytes(255, 255, 255, 128));
  // The sprite name is the group's icon name with the level appended: "cj_hunt" and 1.
  EXPECT_EQ(Sprite(hunter->Find("SP_Icon")), "cj_hunt1");
  EXPECT_EQ(LabelOf(hunter->Find("LB_Morale")), Fmt(1001706, {"40"}));
  EXPECT_EQ(screen->newGroupIndex, 2);
}

// Runs on the shipped table, with no override, so a change to that data changes what is expected
// here. The bar has eleven ticks and the table four thresholds; the other seven ticks must be
// hidden, not left with stale labels.
TEST_F(AchievementTest, TheShippedThresholdsLabelOnlyTheTicksThatExist) {
  LayOut();
  ASSERT_NE(Open(), nullptr);
  eng::Object* ticks = UI("UI_Achievement/Anchor_Center/FR_All/PB/PBItems");
  ASSERT_EQ(ticks->ChildCount(), 11u);
  std::vector<std::string> shown;
  for (eng::Object* t : ticks->Children())
    if (t->ActiveSelf()) shown.push_back(LabelOf(t->Find("U")) + "/" + LabelOf(t->Find("D")));
  EXPECT_THAT(shown, ElementsAre("0/1", "100/1.1", "300/1.25", "600/1.5"));
}

TEST_F(AchievementTest, TheCloseButtonWaitsForTheTutorialsLook) {
  LayOut();
  ASSERT_NE(Open(), nullptr);
  EXPECT_THAT(tutorial.asked, IsEmpty());
  EXPECT_FALSE(driver.Tap("UI_Root/UI_Achievement/Anchor_Center/BT_Close")) << "not closable at once";
  // Long enough for the screen to ask the tutorial and let the button go. The tests below wait the
  // same time before they tap.
  GameSeconds(0.35);
  EXPECT_THAT(tutorial.asked, ElementsAre(30));
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Achievement/Anchor_Center/BT_Close"));
  // The closed window is looked up only after a frame has passed.
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Achievement>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
}

// Follows one group from its card to its detail view. The group stands at level 1, but level 2
// carries hasNew, and that decides which level is opened.
TEST_F(AchievementTest, AGroupOpensOnItsLevelWithSomethingToClaimInClaimOrder) {
  LayOut();
  ASSERT_NE(Open(), nullptr);
  GameSeconds(0.35);
  ASSERT_TRUE(driver.Tap(screen->spui->PFB_GroupItem->Parent()->Find("2")));
  SPUI_Achievement* v = screen->spui;
  EXPECT_FALSE(v->FR_All->ActiveSelf());
  ASSERT_TRUE(v->FR_Detail->ActiveSelf());
  EXPECT_EQ(v->currentLv, 2) << "the level with something to claim";
  EXPECT_EQ(v->Selected->Parent()->Name(), "2");
  eng::Object* levels = v->PFB_LevelItem->Parent();
  // The template and one item for each of the two levels.
  ASSERT_EQ(levels->ChildCount(), 3u);
  EXPECT_EQ(Sprite(levels->Find("1/Sprite")), "cj_hunt1");
  EXPECT_EQ(levels->Find("1/Sprite")->GetComponent<UISprite>()->color, eng::Color::White()) << "a level done";
  // Level 2 is above the group's level of 1, so its icon is drawn at half alpha, as a card without
  // a level is.
  EXPECT_EQ(levels->Find("2/Sprite")->GetComponent<UISprite>()->color, eng::Color::FromBytes(255, 255, 255, 128));
  EXPECT_TRUE(levels->Find("2/New")->ActiveSelf());
  EXPECT_FALSE(levels->Find("1/New")->ActiveSelf());
  // 202 can be claimed, 203 is open but unfinished and 204 is locked, so this is the sort order
  // seen on the screen.
  EXPECT_THAT(RowIds(), ElementsAre("202", "203", "204"));
  EXPECT_EQ(LabelOf(v->LB_D_Morale->GetObject()), Fmt(1001704, {"50"}));
  EXPECT_TRUE(v->LB_D_Morale->GetObject()->ActiveSelf());
  EXPECT_EQ(v->LB_D_Morale->color, eng::Color::FromBytes(0, 0, 0, 72)) << "a level not reached yet";

  eng::Object* finished = Row(202);
  EXPECT_EQ(Sprite(finished), "cj-chengjiu2");
  // The effect object exists on a claimable row and is gone after the claim; the check mark is the
  // reverse and shows once claimed.
  EXPECT_NE(finished->Find("EFT_CanGet"), nullptr);
  EXPECT_FALSE(finished->Find("Check")->ActiveSelf());
  EXPECT_EQ(LabelOf(finished->Find("LB_Name")), "Do thing 202");
  EXPECT_EQ(LabelOf(finished->Find("LB_Morale")), Fmt(1001706, {"30"}));
  EXPECT_EQ(LabelOf(finished->Find("LB_Cpl")), Fmt(1001708, {"5", "5"}));
  eng::Object* locked = Row(204);
  // A locked row gives nothing away: the description is replaced by a fixed text, and morale and
  // progress by question marks.
  EXPECT_EQ(LabelOf(locked->Find("LB_Name")), Word(1001709));
  EXPECT_EQ(LabelOf(locked->Find("LB_Morale")), Fmt(1001706, {"?"}));
  EXPECT_EQ(LabelOf(locked->Find("LB_Cpl")), Fmt(1001708, {"?", "?"}));

  // Level 1 has no bonus: its label hides, and shows again on level 2.
  ASSERT_TRUE(driver.Tap(v->PFB_LevelItem->Parent()->Find("1")));
  // LayOut gives level 1 no ExtraMorale. Switching there and back shows that the hidden label is
  // switched on again, not only off.
  EXPECT_THAT(RowIds(), ElementsAre("201"));
  EXPECT_EQ(Sprite(Row(201)), "cj-chengjiu1");
  EXPECT_FALSE(v->LB_D_Morale->GetObject()->ActiveSelf());
  ASSERT_TRUE(driver.Tap(v->PFB_LevelItem->Parent()->Find("2")));
  EXPECT_TRUE(v->LB_D_Morale->GetObject()->ActiveSelf());
}

// Covers the whole claim: which rows send a request, what is sent, and what the reply changes on
// the screen that is already open.
TEST_F(AchievementTest, OnlyAFinishedUnclaimedAchievementIsClaimedAndTheReplyRefreshesItsRow) {
  LayOut();
  ASSERT_NE(Open(), nullptr);
  GameSeconds(0.35);
  ASSERT_TRUE(driver.Tap(screen->spui->PFB_GroupItem->Parent()->Find("2")));
  // Clears the requests made by opening, so that the empty result below speaks of the two taps
  // alone.
  held();
  ASSERT_TRUE(driver.Tap(Row(203)));  // unfinished
  ASSERT_TRUE(driver.Tap(Row(204)));  // locked
  EXPECT_THAT(held(), IsEmpty());
  ASSERT_TRUE(driver.Tap(Row(202)));
  // Exactly one request is held, and its last field is the achievement's id.
  EXPECT_THAT(held(), ElementsAre(Bytes().u16(90).i32(202).data()));
  EXPECT_EQ(Sprite(Row(202)), "cj-chengjiu2") << "nothing changes before the reply";

  // The store takes the claim; the server's reply is notified.
  AchivementData& store = PlayerData::Instance()->Achievement;
  store.AchivementInID[202]->HasGet = true;
  store.Morale = 280;
  // The store has to be changed before this call, because the screen redraws from it while the
  // event is handled; the checks that follow run without a frame in between.
  EventManager::Notify(EventNames::AchievenMent::Fresh, int32_t{202});
  eng::Object* claimed = Row(202);
  EXPECT_EQ(Sprite(claimed), "cj-chengjiu1");
  EXPECT_EQ(claimed->Find("EFT_CanGet"), nullptr);
  EXPECT_TRUE(claimed->Find("Check")->ActiveSelf());
  ASSERT_NE(claimed->Find("SAOGUANG"), nullptr) << "the sweep";
  // Guards the empty case, so that a missing effect fails the assertion below instead of asking
  // for a child that is not there.
  eng::Object* number = screen->spui->EftNode->ChildCount() ? screen->spui->EftNode->Child(0) : nullptr;
  ASSERT_NE(number, nullptr) << "the rising morale";
  // The rising number is the achievement's own morale, 30, the same amount by which the store went
  // from 250 to 280.
  EXPECT_EQ(LabelOf(number->Find("r/LB_Name (2)")), "30");
  EXPECT_EQ(LabelOf(Row(204)->Find("LB_Name")), "THE ACHIEVEMET IS LOCKED") << "the refresh's own text";
  EXPECT_EQ(Text("UI_Achievement/Anchor_Center/FR_All/LB_Morale"), Fmt(1001706, {"280"})) << "the bar moved";
  // SortItems would now put the claimed 202 last; the refresh updates the rows where they stand,
  // so nothing jumps under the player's finger.
  EXPECT_THAT(RowIds(), ElementsAre("202", "203", "204")) << "rows keep their places";
  // Long enough for both effects to end and remove their objects. `claimed` can still be used
  // because the row itself was kept.
  GameSeconds(4.2);
  EXPECT_EQ(claimed->Find("SAOGUANG"), nullptr);
  EXPECT_EQ(screen->spui->EftNode->ChildCount(), 0u);
  ASSERT_TRUE(driver.Tap(Row(202)));
  EXPECT_THAT(held(), IsEmpty()) << "claimed already";
}

TEST_F(AchievementTest, AGroupWithEveryLevelDoneOpensOnLevelOneAndBackShowsTheCards) {
  LayOut();
  AchivementGroup& hunter = PlayerData::Instance()->Achievement.AchivementGroups[2];
  // Changed before Open, as the cards and the opening level are built from these values. With no
  // hasNew left, nothing points to level 2 and the view falls back to level 1.
  hunter.Level = 2;
  hunter.hasNew = false;
  hunter.AchivementLevelGroups[2].hasNew = false;
  ASSERT_NE(Open(), nullptr);
  GameSeconds(0.35);
  ASSERT_TRUE(driver.Tap(screen->spui->PFB_GroupItem->Parent()->Find("2")));
  EXPECT_EQ(screen->spui->currentLv, 1);
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Back));
  EXPECT_TRUE(screen->spui->FR_All->ActiveSelf());
  EXPECT_FALSE(screen->spui->FR_Detail->ActiveSelf());
  // The card's icon follows the group's level, now 2, and not the level last viewed, which was 1.
  EXPECT_EQ(screen->spui->PFB_GroupItem->Parent()->Find("2/SP_Icon")->GetComponent<UISprite>()->spriteName(), "cj_hunt2");
}

}  // namespace

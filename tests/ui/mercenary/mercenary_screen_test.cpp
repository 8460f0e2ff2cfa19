// The mercenary screen's head list and the selection the map asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/MercenaryFixture.h"

namespace mftest {
namespace {

// The heads 1020 and 1002 are owned, 1003 and 1001 are not. The expected order puts the owned pair
// in front and the screen starts on whichever head comes first, so a change to the sort also
// changes the title and the marked head checked below.
TEST_F(MercenaryScreenTest, OpensOnTheMainPageWithTheFirstHeadOfTheStrengthOrderSelected) {
  TwoOwnedTwoNot();
  UI_Mercenary* screen = TapMercenaryButton();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Heads(*screen), (std::vector<std::string>{"1020", "1002", "1003", "1001"}));
  EXPECT_EQ(screen->currentUI, UI_Mercenary::EUIStatus::Main);
  EXPECT_EQ(screen->selected.ID, 1020);
  EXPECT_EQ(Title(), "Cole/Overview");
  EXPECT_TRUE(screen->spui->FR_Main->ActiveSelf());
  EXPECT_FALSE(screen->spui->FR_Clue->ActiveSelf());
  ASSERT_NE(Marked(*screen), nullptr);
  // The mark is a child of the head it stands on and heads are named by mercenary id, so the
  // parent's name tells which one is marked.
  EXPECT_EQ(Marked(*screen)->Parent()->Name(), "1020");
  EXPECT_TRUE(Marked(*screen)->ActiveSelf());
  EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Right/LB_Sort"), "By strength");
}

// One screen stays open for the whole walk, and each step starts from the order the step before it
// left. Four taps to the right come back to strength; the fifth step then goes left from strength
// to clues, which proves the wrap in the other direction. Steps can't be reordered or dropped
// without working out the later rows again.
TEST_F(MercenaryScreenTest, TheArrowsCycleTheFourOrdersBothWays) {
  TwoOwnedTwoNot();
  UI_Mercenary* screen = TapMercenaryButton();
  ASSERT_NE(screen, nullptr);
  struct Step {
    const char* arrow;
    const char* label;
    std::vector<std::string> heads;
  };
  // By hit-point ceiling, by starting weapon type (smaller first), by clues
  // with the owned heads kept in the previous order, and back.
  const Step steps[] = {
      {"BT_Right", "By hit points", {"1002", "1020", "1003", "1001"}},
      {"BT_Right", "By weapon", {"1020", "1002", "1003", "1001"}},
      {"BT_Right", "By clues", {"1003", "1001", "1020", "1002"}},
      {"BT_Right", "By strength", {"1020", "1002", "1003", "1001"}},
      {"BT_Left", "By clues", {"1003", "1001", "1020", "1002"}},
      {"BT_Left", "By weapon", {"1020", "1002", "1003", "1001"}},
      {"BT_Left", "By hit points", {"1002", "1020", "1003", "1001"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.arrow) + " -> " + s.label);
    ASSERT_TRUE(driver.Tap(UI(std::string("UI_Mercenary/Anchor_Center/FR_Right/") + s.arrow)));
    // The label and the heads are read a frame after the tap.
    Frames(1);
    EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Right/LB_Sort"), s.label);
    EXPECT_EQ(Heads(*screen), s.heads);
  }
}

// The model is filled before the button is tapped, so the heads are drawn from these values when
// the screen opens and no notice is needed.
TEST_F(MercenaryScreenTest, HeadsShowOwnershipHitPointsStateAndClues) {
  TwoOwnedTwoNot();
  PlayerData* p = PlayerData::Instance();
  p->MercenaryDic[1020].HP(0);
  p->MercenaryDic[1020].MercenaryStates = EMercenaryStates::GATHER;
  p->MercenaryDic[1002].MercenaryStates = static_cast<EMercenaryStates>(10);  // training and gathering
  // Five clues are more than the three needed; the label further down must read 3/3, not 5/3.
  p->MercenaryClues[1003] = 5;
  UI_Mercenary* screen = TapMercenaryButton();
  ASSERT_NE(screen, nullptr);
  eng::Object* grid = screen->spui->GD_Hero->GetObject();
  auto sprite = [&](const std::string& path) { return grid->Find(path)->GetComponent<eng::ui::UISprite>(); };

  EXPECT_EQ(sprite("1002/SP_Hero")->spriteName(), "hero_bram");
  EXPECT_EQ(sprite("1002/SP_Hero")->color, eng::Color::White());
  EXPECT_FALSE(grid->Find("1002/SP_Stu")->ActiveSelf());  // a combined state has no icon
  EXPECT_TRUE(grid->Find("1002/PG_HP")->ActiveSelf());
  EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1002/LB_Count"), "");

  // A fallen mercenary who is still owned gets a reddish tint and keeps the bar, at zero. That
  // sets the head apart from an unowned one, which is black and has no bar.
  EXPECT_EQ(sprite("1020/SP_Hero")->color, eng::Color::FromBytes(255, 123, 123, 255));
  EXPECT_EQ(grid->Find("1020/PG_HP")->GetComponent<eng::ui::UIProgressBar>()->value(), 0.0f);
  EXPECT_TRUE(grid->Find("1020/SP_Stu")->ActiveSelf());
  EXPECT_EQ(sprite("1020/SP_Stu")->spriteName(), "tansuo");

  EXPECT_EQ(sprite("1003/SP_Hero")->color, eng::Color::Black());
  EXPECT_FALSE(grid->Find("1003/PG_HP")->ActiveSelf());
  // With enough clues the colour tag encloses the whole 3/3. With one of three, as for 1001, it
  // encloses just the number held.
  EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1003/LB_Count"), "[DEA202]3/3[-]");
  EXPECT_EQ(Text("UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1001/LB_Count"), "[DEA202]1[-]/3");
}

// The single values 2, 4 and 8 give the icon indexes 1, 2 and 3. Whatever else is tried gives 0: a
// sum such as 10 = 2 + 8, the lone values 1, 16 and 32, and -1.
TEST(MercenaryStateIcon, IndexOfEachState) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 0}, {6, 0},
                                               {7, 0}, {8, 3}, {9, 0}, {10, 0}, {16, 0}, {32, 0}, {-1, 0}};
  for (auto [state, index] : cases) EXPECT_EQ(UI_Mercenary::State2Int(state), index) << "state " << state;
}

TEST_F(MercenaryScreenTest, ChoosingAHeadShowsThePageItsOwnerAllows) {
  TwoOwnedTwoNot();
  PlayerData::Instance()->MercenaryDic[1020].HP(0);
  UI_Mercenary* screen = TapMercenaryButton();
  ASSERT_NE(screen, nullptr);
  struct Case {
    int32_t id;
    const char* title;
    // A pointer to member names the one frame the case expects, so the same loop can check that
    // frame as shown and the other two as hidden.
    eng::Object* SPUI_Mercenary::*frame;
  };
  const Case cases[] = {
      {1001, "Ada/Clues", &SPUI_Mercenary::FR_Clue},  // unowned
      {1020, "Cole/Rescue", &SPUI_Mercenary::FR_Rescue},  // fallen
      {1002, "Bram/Overview", &SPUI_Mercenary::FR_Main},
      {-1, "Cole/Rescue", &SPUI_Mercenary::FR_Rescue},  // the first head, 1020
  };
  // The cases run on one open screen, so each choice also has to undo the page and the mark of the
  // choice before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    screen->ChooseOneMer(c.id);
    EXPECT_EQ(screen->selected.ID, c.id == -1 ? 1020 : c.id);
    EXPECT_EQ(Title(), c.title);
    for (auto f : {&SPUI_Mercenary::FR_Main, &SPUI_Mercenary::FR_Clue, &SPUI_Mercenary::FR_Rescue})
      EXPECT_EQ((screen->spui->*f)->ActiveSelf(), f == c.frame);
    ASSERT_NE(Marked(*screen), nullptr);
    EXPECT_EQ(Marked(*screen)->Parent()->Name(), std::to_string(c.id == -1 ? 1020 : c.id));
  }
  // A head tap selects the same way, and only one head is marked.
  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1001")));
  EXPECT_EQ(screen->selected.ID, 1001);
  EXPECT_EQ(Title(), "Ada/Clues");
  int marked = 0;
  // ActiveSelf adds 1 for a marked head and 0 for the others, so a mark left behind on an earlier
  // head would make the sum 2.
  for (eng::Object* head : screen->spui->GD_Hero->GetChildList()) marked += head->Find("SP_Choose")->ActiveSelf();
  EXPECT_EQ(marked, 1);
}

// With no mercenary owned, 1001 leads the list through its single clue. The clue page is shown in
// place of the main one, yet currentUI stays Main: the visible frame and the remembered page are
// separate things.
TEST_F(MercenaryScreenTest, AFirstHeadThatIsNotOwnedShowsItsCluesAndKeepsTheMainPageForLater) {
  ASSERT_NE(OpenMap(), nullptr);  // with a fighter, so the refuge still stands
  PlayerData::Instance()->MercenaryDic.clear();
  PlayerData::Instance()->MercenaryClues[1001] = 1;
  UI_Mercenary* screen = TapMercenaryButton();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->selected.ID, 1001);
  EXPECT_FALSE(screen->selected.achived);
  EXPECT_EQ(Title(), "Ada/Clues");
  EXPECT_EQ(screen->currentUI, UI_Mercenary::EUIStatus::Main);
  EXPECT_TRUE(screen->spui->FR_Clue->ActiveSelf());
}

// Each step writes to PlayerData first and sends the notice second. The screen reads the model
// when the notice arrives, so the reverse order would draw the old state.
TEST_F(MercenaryScreenTest, TheListFollowsTheModelWhileOpenAndNotAfterClosing) {
  TwoOwnedTwoNot();
  UI_Mercenary* screen = TapMercenaryButton();
  ASSERT_NE(screen, nullptr);
  PlayerData* p = PlayerData::Instance();
  // 1003 joins: owned heads come first.
  p->MercenaryDic[1003].SetMercenaryData(1003, 104, 0, 1, 1000, 0, 0, 1, {});
  EventManager::Notify(EventNames::Mercenary::AddMercenary, 1003);
  // 1001 is now the one head without an owner, so it closes the list.
  EXPECT_EQ(Heads(*screen).back(), "1001");
  EXPECT_TRUE(screen->overviewMercenary[1003].achived);
  // The selected one leaves: the first head is selected again.
  screen->ChooseOneMer(1020);
  p->MercenaryDic.erase(1020);
  EventManager::Notify(EventNames::Mercenary::DeleteMercenary);
  // A mercenary who leaves keeps an entry in overviewMercenary; what changes is the achived flag.
  EXPECT_FALSE(screen->overviewMercenary[1020].achived);
  EXPECT_EQ(screen->selected.ID, std::stoi(Heads(*screen).front()));
  // A state change redraws only the state icons.
  p->MercenaryDic[1002].MercenaryStates = EMercenaryStates::TRAIN;
  EventManager::Notify(EventNames::Mercenary::FreshState);
  EXPECT_TRUE(screen->spui->GD_Hero->GetObject()->Find("1002/SP_Stu")->ActiveSelf());

  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Mercenary>(), nullptr);
  // Nothing is compared after these notices. They have to run through, with a frame after them,
  // while the screen that listened to them is gone.
  EventManager::Notify(EventNames::Mercenary::FreshAll);
  EventManager::Notify(EventNames::Mercenary::DeleteMercenary);
  Frames(1);
}

}  // namespace
}  // namespace mftest

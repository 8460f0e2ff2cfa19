// The mercenary screen's frame: page tabs and their gating, the openers
// (map, tutorial, backpack), the fallen mercenary's sound, the tab column's
// springs and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "config/DataTableManager.h"
#include "config/GuidanceConfig.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/SoundManager.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "platform/audio.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "ui/mercenary/MercenaryFixture.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "ui/mercenary/UI_Backpack.h"

namespace mftest {
namespace {

using Page = UI_Mercenary::EUIStatus;
using View = SPUI_Mercenary;

// Every test here starts from the record setup and input driver of MercenaryScreenTest; the
// helpers below add opening on one known mercenary, tapping a tab by name and asking whether the
// rescue sound is playing.
class MercenaryFrameTest : public MercenaryScreenTest {
 protected:
  // Returns null when the button brought up no screen, so each caller asserts on the result before
  // using it. The ID check is an EXPECT because gtest's ASSERT macros need a function that returns
  // void.
  UI_Mercenary* OpenOnCole() {
    TwoOwnedTwoNot();
    UI_Mercenary* screen = TapMercenaryButton();
    if (screen) {
      EXPECT_EQ(screen->selected.ID, 1020);
    }
    return screen;
  }
  // The tab is passed as a pointer to member, so a test names the tab and the view of the given
  // screen supplies the object. One frame runs even after a failed tap; the result goes back for
  // the caller to assert.
  bool TapTab(const UI_Mercenary& screen, eng::Object* View::*tab) {
    const bool tapped = driver.Tap(screen.spui->*tab);
    Frames(1);
    return tapped;
  }
  eng::AudioSource* SecondChannel() const {
    SoundManager* sound = Globals::MSoundManager.Get();
    return sound ? sound->BGMAudio2.Get() : nullptr;
  }
  // The clip is matched by part of its name, and a missing manager, channel or clip reads as not
  // playing. A false result therefore means something only after a true one in the same test.
  bool RescueSoundPlays() const {
    eng::AudioSource* bgm2 = SecondChannel();
    return bgm2 && bgm2->IsPlaying() && bgm2->Clip() && bgm2->Clip()->name.find("SoundRescueInterface") != std::string::npos;
  }
};

TEST_F(MercenaryFrameTest, EachTabShowsItsFrameTitleAndTutorialBranch) {
  UI_Mercenary* screen = OpenOnCole();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(tutorial.asked, std::vector<int>{1});  // the main page the map opened on
  struct Case {
    eng::Object* View::*tab;
    const char* frame;
    Page page;
    const char* title;
    int branch;  // 0: none
  };
  // The main tab comes last on purpose: the screen opens on the main page, where a tap on that tab
  // redraws nothing, so another page has to be current before its title and branch 1 can be seen.
  const Case cases[] = {
      {&View::BT_FightLv, "FR_FightLv", Page::FightLv, "Cole/Fighting level", 2},
      {&View::BT_Physique, "FR_Physique", Page::Physique, "Cole/Body", 5},
      {&View::BT_Emotion, "FR_Emotion", Page::Emotion, "Cole/Moods", 7},
      {&View::BT_Weapon, "FR_Weapon", Page::Weapon, "Cole/Weapon", 3},
      {&View::BT_WeaponTrain, "FR_WeaponTrain", Page::WeaponTrain, "Cole/Weapon training", 4},
      {&View::BT_HeadShot, "FR_HeadShot", Page::HeadShot, "Cole/Head shot", 37},
      {&View::BT_Exploration, "FR_Exploration", Page::Exploration, "Cole/Exploration", 6},
      {&View::BT_Summary, "FR_Summary", Page::Summary, "Cole/Summary", 0},
      {&View::BT_Statistics, "FR_Statistics", Page::Statistics, "Cole/Statistics", 0},
      {&View::BT_Main, "FR_Main", Page::Main, "Cole/Overview", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    // Drops the branch recorded by the opening or by the previous tab, so the list compared below
    // holds this tab's request alone.
    tutorial.asked.clear();
    // The column scrolls; the tab is brought into its window as a player would.
    (screen->spui->*c.tab)->SetActive(true);
    // The click handler is called directly and no frame runs before the checks, so frame, title,
    // marker and tutorial must all be up to date when it returns.
    screen->ClickButton(screen->spui->*c.tab);
    EXPECT_EQ(ShownFrame(*screen), c.frame);
    EXPECT_EQ(screen->currentUI, c.page);
    EXPECT_EQ(Title(), c.title);
    // A branch of 0 expects an empty list, not a list holding 0: the summary and statistics pages
    // must ask the tutorial for nothing at all.
    EXPECT_EQ(tutorial.asked, c.branch ? std::vector<int>{c.branch} : std::vector<int>{});
    for (int child : tutorial.children) EXPECT_EQ(child, 0) << "branch " << c.branch;
    // Only the tab tapped is lit, and the marker sits on it.
    for (eng::Object* tab : screen->spui->FR_Left->Children())
      EXPECT_EQ(tab->Find("SP_Icon")->ActiveSelf(), tab == screen->spui->*c.tab) << tab->Name();
    EXPECT_EQ(screen->spui->selectSP->Parent(), screen->spui->*c.tab);
  }
}

TEST_F(MercenaryFrameTest, ATapOnTheMainTabWhileOnTheMainPageRedrawsNothing) {
  UI_Mercenary* screen = OpenOnCole();
  ASSERT_NE(screen, nullptr);
  // The model's address serves as the sign of a redraw: together with an empty tutorial list it
  // shows that the tap did no drawing work.
  eng::Object* model = screen->spui->model.Get();
  ASSERT_NE(model, nullptr);
  tutorial.asked.clear();
  ASSERT_TRUE(TapTab(*screen, &View::BT_Main));
  EXPECT_EQ(tutorial.asked, std::vector<int>{});
  EXPECT_EQ(screen->spui->model.Get(), model);
  EXPECT_EQ(ShownFrame(*screen), "FR_Main");
}

TEST_F(MercenaryFrameTest, ATabChosenForAMercenaryWithoutPagesWaitsForTheNextOwnedOne) {
  UI_Mercenary* screen = OpenOnCole();
  ASSERT_NE(screen, nullptr);
  // The record is changed behind the screen's back, so the screen is refreshed by hand before it
  // is expected to treat 1002 as fallen.
  PlayerData::Instance()->MercenaryDic[1002].HP(0);
  screen->FreshAllMercenary();
  struct Case {
    int32_t id;
    const char* frame;
  };
  // Unowned, then fallen: the tab only records the page.
  for (const Case& c : {Case{1001, "FR_Clue"}, Case{1002, "FR_Rescue"}}) {
    SCOPED_TRACE(c.id);
    screen->ChooseOneMer(c.id);
    // Cleared after the choice and before the tap, so that only a branch asked for by the tap
    // would show up.
    tutorial.asked.clear();
    ASSERT_TRUE(TapTab(*screen, &View::BT_FightLv));
    EXPECT_EQ(screen->currentUI, Page::FightLv);
    EXPECT_EQ(ShownFrame(*screen), c.frame);
    EXPECT_EQ(tutorial.asked, std::vector<int>{});
    // Puts the page back, or the second round would find FightLv already recorded and pass without
    // the tap doing anything.
    screen->currentUI = Page::Main;
  }
  screen->currentUI = Page::FightLv;
  tutorial.asked.clear();
  // Choosing an owned mercenary is what draws the recorded page: FightLv was set while 1002 was
  // selected, and 1020 now opens on it and asks for branch 2 instead of the main page's 1.
  screen->ChooseOneMer(1020);
  EXPECT_EQ(ShownFrame(*screen), "FR_FightLv");
  EXPECT_EQ(Title(), "Cole/Fighting level");
  EXPECT_EQ(tutorial.asked, std::vector<int>{2});
}

TEST_F(MercenaryFrameTest, TheBackpackOpensThePageOfTheItemUsed) {
  TwoOwnedTwoNot();
  PlayerData::Instance()->MercenaryDic[1002].HP(0);
  struct Case {
    int32_t page;
    int32_t id;
    const char* frame;
    Page current;
    std::vector<int> branches;
  };
  // Several item pages share one frame: 5 and 11 lead to the body page, and 7, 12 and 18 to the
  // weapon page. The mercenary's state comes before the item, so page 8 shows the head-shot frame
  // for 1020 but the rescue frame for the fallen 1002.
  const Case cases[] = {
      {8, 1020, "FR_HeadShot", Page::HeadShot, {37}},
      {5, 1020, "FR_Physique", Page::Physique, {5}},
      {11, 1020, "FR_Physique", Page::Physique, {5}},
      {6, 1020, "FR_WeaponTrain", Page::WeaponTrain, {4}},
      {7, 1020, "FR_Weapon", Page::Weapon, {3}},
      {12, 1020, "FR_Weapon", Page::Weapon, {3}},
      {18, 1020, "FR_Weapon", Page::Weapon, {3}},
      {3, 1003, "FR_Clue", Page::Main, {8}},       // a clue item of an unowned mercenary
      {8, 1002, "FR_Rescue", Page::HeadShot, {}},  // fallen: only the page is recorded
      // No page of its own: the title only, over the frame the view starts on.
      {2, 1020, "FR_Main", Page::None, {}},
  };
  OpenMap();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.id));
    tutorial.asked.clear();
    ui->AddUI<UI_Mercenary>([&](UI_Mercenary* m) { m->JumpTo(c.page, c.id); });
    UI_Mercenary* screen = ui->GetUI<UI_Mercenary>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->FromBackpack);
    EXPECT_EQ(screen->selected.ID, c.id);
    EXPECT_EQ(ShownFrame(*screen), c.frame);
    EXPECT_EQ(screen->currentUI, c.current);
    EXPECT_EQ(tutorial.asked, c.branches);
    // Each jump needs a new view. The last case relies on it, since it expects the starting frame
    // and Page::None, which a screen left over from an earlier jump would no longer have.
    ui->DeleteUI<UI_Mercenary>();
    Frames(1);
  }
}

TEST_F(MercenaryFrameTest, AFallenMercenaryPlaysTheRescueSoundUntilAnotherHeadOrTheClose) {
  TwoOwnedTwoNot();
  PlayerData::Instance()->MercenaryDic[1002].HP(0);
  OpenMap();
  Frames(1);
  // The tutorial's opener: the main page and the first fallen mercenary.
  ui->AddUI<IMercenaryView>([](IMercenaryView* v) {
    // The page is set before the mercenary is chosen because the choice does the drawing and reads
    // the current page.
    v->SetCurrentUI(IMercenaryView::EUIStatus::Main);
    v->ChooseOneMer(1002);
  });
  UI_Mercenary* screen = ui->GetUI<UI_Mercenary>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->currentUI, Page::Main);
  EXPECT_EQ(ShownFrame(*screen), "FR_Rescue");
  EXPECT_EQ(Title(), "Bram/Rescue");
  EXPECT_TRUE(RescueSoundPlays());
  EXPECT_EQ(tutorial.asked, std::vector<int>{});

  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1020")));
  // No frame runs between the tap and this check, so the sound has to stop within the handling of
  // the tap.
  EXPECT_FALSE(RescueSoundPlays());
  EXPECT_EQ(ShownFrame(*screen), "FR_Main");
  // Going back to the fallen mercenary starts the sound again, which gives the close below
  // something to stop.
  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/FR_Right/SV_Hero/GD/1002")));
  EXPECT_TRUE(RescueSoundPlays());
  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Close")));
  Frames(1);
  EXPECT_FALSE(RescueSoundPlays());
}

TEST_F(MercenaryFrameTest, ClosingGoesBackWhereTheScreenCameFromAndEndsEveryHandler) {
  using M = EventNames::Mercenary;
  const std::vector<std::string> names = {
      M::StrengthenWeapon.name, M::HeadShotCompelete.name, M::UpgradBodyLv.name,   M::WeaponMaster.name,
      M::StartHeadShot.name,    M::ActiveMercenaryClue.name, M::RescueMercenary.name, M::DeleteMercenary.name,
      M::AddMercenary.name,     M::FreshState.name,        M::FreshAll.name};
  // The counts come back in the order of names, so index i means the same event in every snapshot.
  auto counts = [&] {
    std::vector<size_t> out;
    for (const std::string& n : names) out.push_back(EventManager::SubscriberCount(n));
    return out;
  };
  TwoOwnedTwoNot();
  OpenMap();
  Frames(1);
  ASSERT_TRUE(driver.Tap(map->spui->BT_Backpack));
  Frames(1);
  UI_Backpack* backpack = ui->GetUI<UI_Backpack>();
  ASSERT_NE(backpack, nullptr);
  // The baseline is taken with the map and backpack already open, so only the difference made by
  // the mercenary screen is measured. It serves the second round too, after the backpack is
  // deleted.
  const std::vector<size_t> before = counts();
  for (bool fromBackpack : {true, false}) {
    SCOPED_TRACE(fromBackpack ? "from the backpack" : "from the map");
    if (fromBackpack) {
      // The first round does by hand what using an item does: the backpack is hidden, not deleted,
      // so the close has something to show again.
      backpack->Hide(true);
      ui->AddUI<UI_Mercenary>([](UI_Mercenary* m) { m->JumpTo(8, 1020); });
    } else {
      ui->DeleteUI<UI_Backpack>();
      Frames(1);
      ASSERT_TRUE(driver.Tap(map->spui->BT_Mercenary));
    }
    Frames(1);
    ASSERT_NE(ui->GetUI<UI_Mercenary>(), nullptr);
    UI_Mercenary* screen = ui->GetUI<UI_Mercenary>();
    // Exactly one more subscriber per event: a handler registered twice fails here just as a
    // missing one does.
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(counts()[i], before[i] + 1) << names[i];
    // The close ends the handlers itself, before the screen object is gone.
    eng::ui::UIEventListener::Get(screen->spui->BT_Close)->onClick(screen->spui->BT_Close);
    EXPECT_EQ(counts(), before);
    Frames(1);
    EXPECT_EQ(ui->GetUI<UI_Mercenary>(), nullptr);
    if (fromBackpack) {
      // The backpack pointer is good only in this round; the next one deletes the object.
      EXPECT_TRUE(backpack->GetObject()->ActiveSelf());
    } else {
      EXPECT_TRUE(map->GetObject()->ActiveSelf());
    }
  }
}

TEST_F(MercenaryFrameTest, TheServerRemovingTheSelectedMercenarySelectsTheFirstHeadAgain) {
  UI_Mercenary* screen = OpenOnCole();
  ASSERT_NE(screen, nullptr);
  GSNetMgr* server = Globals::MNetManager.Get();
  ASSERT_NE(server, nullptr);
  // The removal as the game server sends it: the mercenary id, 4 bytes little-endian.
  DeliverBody(*server, GS2C_DELETE_MERCENARY, Bytes().raw({0xFC, 0x03, 0x00, 0x00}));  // 1020
  EXPECT_FALSE(screen->overviewMercenary[1020].achived);
  // The lost mercenary keeps a head but moves from the owned ones to the end, which leaves 1002
  // first and therefore selected.
  EXPECT_EQ(Heads(*screen), (std::vector<std::string>{"1002", "1003", "1001", "1020"}));
  EXPECT_EQ(screen->selected.ID, 1002);
  EXPECT_EQ(Title(), "Bram/Overview");
  EXPECT_EQ(ShownFrame(*screen), "FR_Main");
}

TEST_F(MercenaryFrameTest, EveryBranchTheScreenStartsHasItsFirstStepInTheShippedTutorial) {
  const GuidanceConfig* steps = Globals::MDataTableManager->GetConfig<GuidanceConfig>();
  ASSERT_NE(steps, nullptr);
  // These are the branches expected by the tests above, 8 being the clue page. A first step's ID
  // is 200000 plus 100 times the branch, so branch 37 needs row 203700. A page given a new branch
  // needs it added here.
  for (int branch : {1, 2, 3, 4, 5, 6, 7, 8, 37})
    EXPECT_NE(steps->GetConfigElementByID(200000 + 100 * branch), nullptr) << "branch " << branch;
}

TEST(MercenaryTabColumn, ADragEndsOnTheNearestMultipleOfNinety) {
  // The halfway point goes up: 45 gives 90 while 44.9 gives 0, and 134 and 136 fall on either side
  // of 135. A column pulled above its top, at -30, returns to 0.
  const std::pair<float, float> cases[] = {{134, 90},  {136, 180}, {0, 0},     {44, 0},    {44.9f, 0},
                                           {45, 90},   {90, 90},   {539, 540}, {540, 540}, {-30, 0}};
  for (auto [y, snapped] : cases) EXPECT_EQ(SPUI_Mercenary::LeftColumnSnap(y), snapped) << "y " << y;
}

TEST_F(MercenaryFrameTest, TheTabColumnSpringsToItsEndsAndToTheSnapOfADrag) {
  UI_Mercenary* screen = OpenOnCole();
  ASSERT_NE(screen, nullptr);
  eng::Object* column = screen->spui->SV_Left->GetObject();
  // A missing or disabled spring reads as -1 on each axis, which matches no expected target, so
  // the comparison fails instead of reading a stale one.
  auto target = [&] {
    auto* spring = column->GetComponent<eng::ui::SpringPanel>();
    return spring && spring->Enabled() ? spring->target : eng::Vec3{-1, -1, -1};
  };
  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Down")));
  EXPECT_EQ(target(), (eng::Vec3{View::kLeftColumnX, 540, 0}));
  ASSERT_TRUE(driver.Tap(UI("UI_Mercenary/Anchor_Center/BT_Up")));
  EXPECT_EQ(target(), (eng::Vec3{View::kLeftColumnX, 0, 0}));
  for (auto [y, snapped] : {std::pair{134.0f, 90.0f}, std::pair{136.0f, 180.0f}}) {
    // The position is written and the drag ended with no frame between them, so a spring left from
    // the last tap cannot move the column before the snap is worked out.
    column->transform().localPosition.y = y;
    screen->spui->SV_Left->onDragFinished();
    EXPECT_EQ(target(), (eng::Vec3{View::kLeftColumnX, snapped, 0})) << "y " << y;
  }
  // The last drag aimed at 180. The spring closes in on its target gradually, hence the many
  // frames and the tolerance of 1.
  Frames(90);
  EXPECT_NEAR(column->transform().localPosition.y, 180, 1);
}

TEST_F(MercenaryFrameTest, ARedrawOfTheHeadsStopsTheHeadListSpring) {
  UI_Mercenary* screen = OpenOnCole();
  ASSERT_NE(screen, nullptr);
  eng::Object* list = screen->spui->GD_Hero->GetObject()->Parent();
  auto* spring = eng::ui::SpringPanel::Begin(list, {0, 300, 0}, 8);
  // Proves the spring was running first; otherwise the final check would also pass on one that had
  // never started.
  ASSERT_TRUE(spring->Enabled());
  EventManager::Notify(EventNames::Mercenary::FreshAll);
  EXPECT_FALSE(spring->Enabled());
}

}  // namespace
}  // namespace mftest

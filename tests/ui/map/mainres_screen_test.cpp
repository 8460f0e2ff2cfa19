// The main resource-point screen's frame, Info and LevelUp pages, driven by
// taps and frames: what it shows from the model, what it sends, how it closes.
#include <gmock/gmock.h>

#include "config/Language.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "state/HelpUtil.h"
#include "core/TextFormat.h"
#include "platform/ui/ui.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MainResFixture.h"

namespace {

using mftest::ByteVec;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Word(int32_t id) { return Language::Instance.GetWord(id); }

class MainResScreenTest : public mftest::MainResTest {
 protected:
  int Depth(eng::Object* bt) const { return bt->GetComponent<eng::ui::UISprite>()->depth; }
  bool ChooseShown(eng::Object* bt) const { return Shown(bt->Find("Choose")); }
  // Puts a fresh item 101 in the bag with the given count. The old entry is erased first because
  // emplace would keep it. No event is raised, so an open screen isn't told of the change.
  void GiveMaterial(int32_t count) {
    auto& bag = PlayerData::Instance()->ItemDic;
    bag.erase(101);
    bag.emplace(101, ItemData(101, 101, 0, 255, "")).first->second.Count = count;
  }
};

TEST_F(MainResScreenTest, TheMapOpensItOnInfoAndThePointButtonsFollowTheModel) {
  // A fighter keeps the map from a game over, as in the start screen tests; tests that open this
  // screen directly do without one.
  Mercenary(1001, 0, 100);
  MainPoint(kFarm, 3);
  MainPoint(kPrison, 5);
  MainPoint(kTown, 2, EResPointStatus::Red);
  OpenMap();
  ASSERT_TRUE(TapDistrict(kFarm));
  // The map created the screen here, not the fixture's Open, so the test sets the screen and view
  // pointers itself.
  screen = ui->GetUI<UI_MainRes>();
  ASSERT_NE(screen, nullptr);
  view = screen->spui;

  EXPECT_TRUE(Shown(view->FR_Info));
  EXPECT_FALSE(Shown(view->FR_LevelUp) || Shown(view->FR_Train) || Shown(view->FR_Recover));
  EXPECT_EQ(TextOf(view->LB_Title), Word(1000401) + "/" + Word(1000441));
  EXPECT_EQ(LabelAt(view->FR_Basic, "LB_Level"), FormatText(Word(1000039), {"3"}));
  // The level 3 farm yields 30 food, 15 experience and 9 recovery: 10, 5 and 3 for each level. The
  // level-up test expects 40, 20 and 12 for level 4 by the same rule.
  EXPECT_EQ(LabelAt(view->FR_Basic, "LB_Food"), FormatText(Word(1000040), {"30"}));
  EXPECT_EQ(LabelAt(view->FR_Basic, "LB_Exp"), FormatText(Word(1000040), {"15"}));
  EXPECT_EQ(LabelAt(view->FR_Basic, "LB_Recover"), FormatText(Word(1000040), {"9"}));
  EXPECT_EQ(TextOf(view->LB_Info), Word(1000601));
  EXPECT_EQ(view->SP_Name->spriteName(), "nongchangdengji");
  // The chosen button lies on top at 12 and the others drop by 2 for each place away from it: 12,
  // 10, 8 with the farm chosen, then 10, 12, 10 with the prison in the middle.
  EXPECT_EQ(Depth(view->BT_Farm), 12);
  EXPECT_EQ(Depth(view->BT_Prison), 10);
  EXPECT_EQ(Depth(view->BT_Town), 8);
  EXPECT_TRUE(ChooseShown(view->BT_Farm));
  EXPECT_FALSE(ChooseShown(view->BT_Prison));

  // The Red town is locked: no collider, the lock instead of the icon.
  EXPECT_FALSE(Shown(view->BT_Town->Find("Icon")));
  EXPECT_TRUE(Shown(view->BT_Town->Find("Lock")));
  EXPECT_FALSE(driver.Tap(view->BT_Town));

  ASSERT_TRUE(driver.Tap(view->BT_Prison));
  // The first word of the title names the tab and the second the point, so only the second changes
  // here.
  EXPECT_EQ(TextOf(view->LB_Title), Word(1000401) + "/" + Word(1000442));
  EXPECT_EQ(LabelAt(view->FR_Basic, "LB_Level"), FormatText(Word(1000039), {"5"}));
  EXPECT_EQ(TextOf(view->LB_Info), Word(1000602));
  EXPECT_EQ(view->SP_Name->spriteName(), "jianyudengji");
  EXPECT_EQ(Depth(view->BT_Farm), 10);
  EXPECT_EQ(Depth(view->BT_Prison), 12);
  EXPECT_EQ(Depth(view->BT_Town), 10);
  EXPECT_FALSE(ChooseShown(view->BT_Farm));
  // An icon that isn't chosen is drawn at about half opacity, 128 / 255 = 0.502.
  EXPECT_NEAR(view->BT_Farm->Find("Icon")->GetComponent<eng::ui::UISprite>()->Alpha(), 128 / 255.0f, 1e-4);
}

TEST_F(MainResScreenTest, TabsShowTheirFrameAskForTheirLessonAndAreKeptAcrossPoints) {
  MainPoint(kFarm, 1);
  MainPoint(kPrison, 1);
  ASSERT_NE(Open(kFarm), nullptr);
  EXPECT_THAT(tutorial_.asked, ElementsAre(16));
  EXPECT_THAT(tutorial_.children, ElementsAre(0));

  ASSERT_TRUE(driver.Tap(view->BT_Train));
  EXPECT_TRUE(Shown(view->FR_Train));
  EXPECT_FALSE(Shown(view->FR_Info));
  // One marker serves all the tabs: it moves to the height of the tapped button and takes over its
  // label.
  EXPECT_EQ(view->BT_Select->transform().localPosition.y, view->BT_Train->transform().localPosition.y);
  EXPECT_EQ(LabelAt(view->BT_Select, "Label"), Word(1000403));
  EXPECT_EQ(TextOf(view->LB_Title), Word(1000403) + "/" + Word(1000441));

  // Another point keeps the tab.
  ASSERT_TRUE(driver.Tap(view->BT_Prison));
  EXPECT_TRUE(Shown(view->FR_Train));
  EXPECT_EQ(TextOf(view->LB_Title), Word(1000403) + "/" + Word(1000442));

  ASSERT_TRUE(driver.Tap(view->BT_Recover));
  ASSERT_TRUE(driver.Tap(view->BT_LevelUp));
  ASSERT_TRUE(driver.Tap(view->BT_Info));
  // Each page shown asks for its lesson, even when only the point changed: 16 on opening, 18 for
  // Train, 18 again for the prison, then 19 for Recover, 17 for LevelUp and 16 for Info.
  EXPECT_THAT(tutorial_.asked, ElementsAre(16, 18, 18, 19, 17, 16));
  EXPECT_THAT(tutorial_.children, Each(0));

  // A new screen starts over on Info.
  ASSERT_TRUE(driver.Tap(view->BT_LevelUp));
  ASSERT_TRUE(driver.Tap(view->BT_Close));
  ASSERT_NE(Open(kFarm), nullptr);
  EXPECT_TRUE(Shown(view->FR_Info));
  EXPECT_FALSE(Shown(view->FR_LevelUp));
}

TEST_F(MainResScreenTest, LevelUpNeedsTheMaterialAndShowsBothLevels) {
  MainPoint(kFarm, 3);
  ASSERT_NE(Open(kFarm), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_LevelUp));

  EXPECT_TRUE(Shown(view->LV_NotMax) && Shown(view->LV_Start));
  EXPECT_FALSE(Shown(view->LV_Max) || Shown(view->LV_Runing));
  EXPECT_EQ(TextOf(view->LB_LevelUpNeedTime), FormatText(Word(1000409), {"1800"}));
  EXPECT_EQ(LabelAt(view->LV_From, "LB_Level"), FormatText(Word(1000039), {"3"}));
  EXPECT_EQ(LabelAt(view->LV_To, "LB_Level"), FormatText(Word(1000039), {"4"}));
  EXPECT_EQ(LabelAt(view->LV_To, "LB_Food"), FormatText(Word(1000040), {"40"}));
  EXPECT_EQ(LabelAt(view->LV_To, "LB_Exp"), FormatText(Word(1000040), {"20"}));
  EXPECT_EQ(LabelAt(view->LV_To, "LB_Recover"), FormatText(Word(1000040), {"12"}));
  // Owned before needed: the bag holds none of the one item this level asks for.
  EXPECT_EQ(TextOf(view->LB_LevelUpItemCount), "0/1");
  EXPECT_EQ(view->SP_LevelUpItemIcon->spriteName(), "material");

  // The button still takes taps without the material; the handler answers with a toast and sends
  // nothing.
  ASSERT_TRUE(driver.Tap(view->BT_LV_LevelUp));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000428)));
  EXPECT_THAT(TakeSent(), IsEmpty());

  GiveMaterial(1);
  // Nothing has refreshed the page since the material arrived, so this passes only if the handler
  // reads the bag at the moment of the tap.
  ASSERT_TRUE(driver.Tap(view->BT_LV_LevelUp));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(14).i32(kFarm))));
}

TEST_F(MainResScreenTest, ARunningLevelUpCountsDownAndFinishesForItsOilPrice) {
  ResourcePoint& p = MainPoint(kFarm, 3);
  // Started 100 s ago out of 600, which puts the bar at 100 / 600 and leaves 500 s to pay for.
  p.startLevelTime = kNow - 100;
  p.allLevelUpTime(600);
  ASSERT_NE(Open(kFarm), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_LevelUp));
  Frames(1);
  ASSERT_TRUE(Shown(view->LV_Runing));
  EXPECT_FALSE(Shown(view->LV_Start));

  // 500 s left: ceil(500 / 60) = 9, 9^1.5 = 27, times 2.
  EXPECT_NEAR(view->PG_LevelUp->value(), 100 / 600.0f, 1e-4);
  EXPECT_EQ(TextOf(view->LB_LevelUpTime), HelpUtil::FormatTime(500, 1000410));
  EXPECT_EQ(TextOf(view->LB_LevelUpOil), "-54");

  // One oil short of the price of 54: a toast, and no confirmation box. Exactly 54 is enough, and
  // the request goes out after the confirmation.
  PlayerData::Instance()->BasicData.Oil(53);
  ASSERT_TRUE(driver.Tap(view->BT_LV_CD));
  EXPECT_THAT(Toasts(), ElementsAre(Word(1000430)));
  EXPECT_THAT(BoxButtons(), IsEmpty());
  PlayerData::Instance()->BasicData.Oil(54);
  ASSERT_TRUE(driver.Tap(view->BT_LV_CD));
  EXPECT_EQ(ConfirmBox(), Word(1000429));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(15).i32(kFarm).u16(1))));

  // Run out with no word from the server: the labels stay as they were.
  Wait(600);
  EXPECT_EQ(TextOf(view->LB_LevelUpTime), HelpUtil::FormatTime(500, 1000410));
  EXPECT_EQ(TextOf(view->LB_LevelUpOil), "-54");
  // The next refresh offers the table's duration again.
  EventManager::Notify(EventNames::ResPoint::LevelUp);
  // The refresh finds the time used up and goes back to the start group. The client doesn't raise
  // the level itself, so the 1800 is still the duration for level 3.
  EXPECT_TRUE(Shown(view->LV_Start));
  EXPECT_EQ(TextOf(view->LB_LevelUpNeedTime), FormatText(Word(1000409), {"1800"}));
}

TEST_F(MainResScreenTest, AtTheTopLevelOnlyTheMaxGroupShowsWithTheSecondPicture) {
  const std::string base = "Resources/UI/UIAtlas/UITextrue/ResPoint/DT-NC";
  // The smallest PNG head the loader reads: signature, IHDR, 1 x 1.
  const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                'R',  0,   0,   0,   1,    0,    0,    0,   1,  8, 6, 0, 0,  0};
  // The length is passed explicitly because the bytes contain zeros, which would cut a plain C
  // string short.
  const std::string png(reinterpret_cast<const char*>(head), sizeof head);
  // Both pictures exist before the screen opens, so the one shown depends on the page and level
  // and not on which file was found.
  assets.Write(base + "1.png", png);
  assets.Write(base + "2.png", png);
  MainPoint(kFarm, 10);
  ASSERT_NE(Open(kFarm), nullptr);
  ASSERT_TRUE(driver.Tap(view->BT_LevelUp));
  EXPECT_TRUE(Shown(view->LV_Max));
  EXPECT_FALSE(Shown(view->LV_NotMax));
  EXPECT_EQ(LabelAt(view->LV_MaxVal, "LB_Level"), FormatText(Word(1000039), {"10"}));
  EXPECT_EQ(LabelAt(view->LV_MaxVal, "LB_Food"), FormatText(Word(1000040), {"100"}));
  // At level 10 the LevelUp page takes the second picture while the Info page keeps the first. The
  // texture names leave out the Resources folder and the extension.
  EXPECT_EQ(view->SP_TextureBig->mainTexture, "UI/UIAtlas/UITextrue/ResPoint/DT-NC2");
  EXPECT_EQ(view->SP_InfoBig->mainTexture, "UI/UIAtlas/UITextrue/ResPoint/DT-NC1");
}

TEST_F(MainResScreenTest, StoredFoodIsCountedCollectedAndShownAsAReward) {
  ResourcePoint& farm = MainPoint(kFarm, 5);  // 50 food an hour
  // An hour at 50 plus the 5 already stored gives 55. Half an hour more adds 25, which makes 80.
  farm.FoodStartTime = kNow - 3600;
  farm.FoodBefore = 5;
  ASSERT_NE(Open(kFarm), nullptr);
  EXPECT_EQ(TextOf(view->LB_FoodGet), "55");
  clock->utc += 1800;
  // Moving the clock alone doesn't redraw the label; the screen needs some game time to run its
  // next count.
  GameSeconds(0.6);
  EXPECT_EQ(TextOf(view->LB_FoodGet), "80");

  ASSERT_TRUE(driver.Tap(view->BT_GetFood));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(137).i32(kFarm))));
  // The tap only sends the request. The reward appears when this event reports the amount, so the
  // test raises it in place of the server's answer.
  EventManager::Notify(EventNames::ResPoint::FreshFood, 80);
  EXPECT_THAT(mftest::ProbeReward::Shown(), ElementsAre(std::map<int32_t, int32_t>{{3, 80}}));
}

TEST_F(MainResScreenTest, APointThatStoresNoFoodHidesItsGroupAndCollectsNothing) {
  MainPoint(kFarm, 5);
  ASSERT_NE(Open(kFarm), nullptr);
  EXPECT_FALSE(Shown(view->BT_GetFood));
  // The button is hidden and can't be tapped, so the handler is called directly to show that it
  // refuses on its own.
  screen->OnClickGetFood();
  EXPECT_THAT(TakeSent(), IsEmpty());
}

TEST_F(MainResScreenTest, ClosingGoesBackToTheMapAndDropsTheSubscriptions) {
  Mercenary(1001, 0, 100);
  MainPoint(kFarm, 3);
  // Counted before the map opens, so the difference of one below covers the map and the screen
  // together, and the close must bring it back to this number.
  const size_t before = EventManager::SubscriberCount(EventNames::ResPoint::LevelUp.name);
  OpenMap();
  ASSERT_TRUE(TapDistrict(kFarm));
  ASSERT_NE(ui->GetUI<UI_MainRes>(), nullptr);
  // Hidden by hand, so that finding the map active at the end proves the close brought it back.
  map->Hide(true);
  EXPECT_EQ(EventManager::SubscriberCount(EventNames::ResPoint::LevelUp.name), before + 1);
  ASSERT_TRUE(driver.Tap(ui->GetUI<UI_MainRes>()->spui->BT_Close));
  EXPECT_EQ(ui->GetUI<UI_MainRes>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
  EXPECT_EQ(EventManager::SubscriberCount(EventNames::ResPoint::LevelUp.name), before);
}

TEST_F(MainResScreenTest, OpenedFromTheBackpackItShowsLevelUpAndReturnsToTheBackpack) {
  MainPoint(kFarm, 3);
  ui->AddUI("UI_Backpack");
  auto* backpack = dynamic_cast<mftest::ProbeBackpack*>(ui->GetUI("UI_Backpack"));
  ASSERT_NE(backpack, nullptr);
  backpack->Hide(true);
  // The second argument marks the backpack as the opener. It changes both ends: the screen starts
  // on LevelUp instead of Info, and closing it shows and resumes the backpack, exactly once.
  ASSERT_NE(Open(kFarm, true), nullptr);
  EXPECT_TRUE(Shown(view->FR_LevelUp));
  EXPECT_EQ(TextOf(view->LB_Title), Word(1000402) + "/" + Word(1000441));
  ASSERT_TRUE(driver.Tap(view->BT_Close));
  EXPECT_EQ(ui->GetUI<UI_MainRes>(), nullptr);
  EXPECT_TRUE(backpack->GetObject()->ActiveSelf());
  EXPECT_EQ(backpack->resumes, 1);
}

}  // namespace

// The backpack's item grid and the use of a building material.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "state/PlayerData.h"
#include "ui/framework/UIManager.h"
#include "support/MapFixture.h"
#include "ui/map/SPUI_Main.h"
#include "ui/mercenary/UI_Backpack.h"

namespace mftest {
namespace {

constexpr int32_t kMaterial = 101;

class BackpackTest : public MapTest {
 protected:
  void Give(int32_t typeId, int32_t count) {
    ItemData item(typeId, typeId, 0, 255, "");
    item.Count = count;
    PlayerData::Instance()->ItemDic.insert_or_assign(typeId, item);
  }
  UI_Backpack* TapBackpackButton() {
    OpenMap();
    Frames(1);
    EXPECT_TRUE(driver.Tap(map->spui->BT_Backpack));
    Frames(1);
    return ui->GetUI<UI_Backpack>();
  }
  // Names of the shown cells, in grid order.
  std::vector<std::string> Cells(const UI_Backpack& pack) const {
    std::vector<std::string> out;
    for (eng::Object* c : pack.spui->ItemPfb->Parent()->Children())
      if (c != pack.spui->ItemPfb && c->ActiveSelf()) out.push_back(c->Name());
    return out;
  }
  bool UseEnabled(const UI_Backpack& pack) const {
    return pack.spui->BT_Use->GetComponent<eng::ui::BoxCollider>()->Enabled();
  }
};

TEST_F(BackpackTest, AnEmptyBagShowsSixteenEmptySlotsAndNothingToUse) {
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(Cells(*pack), std::vector<std::string>(16, "empty"));
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Name"), "");
  EXPECT_FALSE(UI("UI_Backpack/Anchor_Center/Info/LB_Info")->ActiveSelf());
  EXPECT_FALSE(UseEnabled(*pack));
}

TEST_F(BackpackTest, ItemsAreListedByRankThenPaddedAndTheFirstIsSelected) {
  Give(405, 1);          // rank 4
  Give(kMaterial, 3);    // rank 2
  Give(1201, 7);         // rank 1, no price
  Point(3000004, EResPointType::Main, EResPointStatus::Colorful).level = 2;  // the material has a use
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  std::vector<std::string> expected{"1201", "101", "405"};
  expected.resize(16, "empty");
  EXPECT_EQ(Cells(*pack), expected);
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/FR_Goods/GD/101/LB_Count"), "3");
  EXPECT_EQ(pack->spui->selected.id, 1201);
  EXPECT_FALSE(UseEnabled(*pack));  // a pack has no use here yet
  EXPECT_FALSE(UI("UI_Backpack/Anchor_Center/Info/LB_Val")->ActiveSelf());

  ASSERT_TRUE(driver.Tap(UI("UI_Backpack/Anchor_Center/FR_Goods/GD/101")));
  EXPECT_EQ(pack->spui->selected.id, kMaterial);
  EXPECT_TRUE(UseEnabled(*pack));
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Val"), "$ 50");
  EXPECT_TRUE(UI("UI_Backpack/Anchor_Center/FR_Goods/GD/101/SP_Choose")->ActiveSelf());
  EXPECT_FALSE(UI("UI_Backpack/Anchor_Center/FR_Goods/GD/1201/SP_Choose")->ActiveSelf());
  // Empty slots take no tap.
  EXPECT_FALSE(driver.Tap(pack->spui->ItemPfb->Parent()->Child(5)));

  // A refresh keeps the cell clicked last selected.
  EventManager::Notify(EventNames::Package::FreshUI);
  EXPECT_EQ(pack->spui->selected.id, kMaterial);
}

TEST_F(BackpackTest, TwentyItemsTakeTwentyCellsAndFewerReuseThem) {
  for (int32_t id : {1, 2, 3, 4, 5, 9901, 101, 301, 302, 401, 402, 403, 404, 405, 406, 1101, 1201, 1202, 1203})
    Give(id, 1);
  Give(1309, 1);
  ASSERT_EQ(PlayerData::Instance()->ItemDic.size(), 20u);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  const std::vector<std::string> cells = Cells(*pack);
  EXPECT_EQ(cells.size(), 20u);
  EXPECT_EQ(std::count(cells.begin(), cells.end(), "empty"), 0);
  eng::Object* grid = pack->spui->ItemPfb->Parent();
  EXPECT_EQ(grid->ChildCount(), 21u);  // the template stays in the grid, hidden
  PlayerData::Instance()->ItemDic.clear();
  Give(kMaterial, 1);
  EventManager::Notify(EventNames::Package::FreshUI);
  EXPECT_EQ(grid->ChildCount(), 17u);
  EXPECT_EQ(Cells(*pack).front(), "101");
}

TEST_F(BackpackTest, ABuildingMaterialOpensTheFirstMainDistrictThatCanStillGrow) {
  Give(kMaterial, 2);
  Point(3000001, EResPointType::Main, EResPointStatus::Colorful).level = 10;    // at the top
  Point(3000002, EResPointType::Main, EResPointStatus::Green).level = 1;        // not whole
  Point(3000003, EResPointType::Secondary, EResPointStatus::Colorful).level = 1;
  Point(3000004, EResPointType::Main, EResPointStatus::Colorful).level = 9;
  Point(3000005, EResPointType::Main, EResPointStatus::Colorful).level = 2;
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  ASSERT_EQ(pack->spui->selected.id, kMaterial);
  ASSERT_TRUE(driver.Tap(UI("UI_Backpack/Anchor_Center/BT_Use")));
  Frames(1);
  EXPECT_EQ(Opened(), std::vector<std::string>{"UI_MainRes 3000004"});
  // Hidden, not closed: the district screen shows it again.
  ASSERT_EQ(ui->GetUI<UI_Backpack>(), pack);
  EXPECT_FALSE(pack->GetObject()->ActiveSelf());
  PlayerData::Instance()->ItemDic.at(kMaterial).Count = 1;
  pack->Hide(false);
  EXPECT_TRUE(pack->GetObject()->ActiveSelf());
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/FR_Goods/GD/101/LB_Count"), "1");
}

TEST_F(BackpackTest, ABuildingMaterialWithNoDistrictToGrowCannotBeUsed) {
  Give(kMaterial, 1);
  Point(3000001, EResPointType::Main, EResPointStatus::Colorful).level = 10;
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  ASSERT_EQ(pack->spui->selected.id, kMaterial);
  EXPECT_FALSE(UseEnabled(*pack));
  EXPECT_FALSE(driver.Tap(UI("UI_Backpack/Anchor_Center/BT_Use")));
  // A use that still reaches the handler finds no district and does nothing.
  pack->ClickUse();
  Frames(1);
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(pack->GetObject()->ActiveInHierarchy());
}

}  // namespace
}  // namespace mftest

// The collection screen (pages, held count and score, gold pile, details),
// its handbook button and the zombie handbook, on the shipped templates with
// tables written by the tests where the sample pack lacks the rows.
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "config/CollectionConfig.h"
#include "config/DataTableManager.h"
#include "config/MonsterEffectConfig.h"
#include "core/Globals.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "platform/effects.h"
#include "platform/renderer.h"
#include "platform/ui/ui.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/HeldRequests.h"
#include "support/MapFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/social/UI_Collection.h"
#include "ui/social/UI_CollectionDetail.h"
#include "ui/social/UI_HandBook.h"

namespace mftest {
namespace {

using eng::Object;
using ::testing::ElementsAre;
using namespace eng::ui;

// A collectible row: id, type, rarity rank, value.
std::string Row(int32_t id, int32_t type, int32_t rareInt, int64_t value) {
  // The icon is "c" plus the id, so row 2003 carries c2003, for which the screen draws sprite
  // c2003A. Rare stays 1 in these rows; only RareInt varies.
  return "<Item ID=\"" + std::to_string(id) + "\" Icon=\"c" + std::to_string(id) + "\" Type=\"" + std::to_string(type) +
         "\" Rare=\"1\" RareInt=\"" + std::to_string(rareInt) + "\" Value=\"" + std::to_string(value) + "\" />";
}

// Fixture for both screens. A test writes its table and the player's holdings first and then opens
// the screen, which shows what they held at that moment.
class CollectionTest : public MapTest {
 protected:
  void Table(const std::string& rows) {
    OverrideTable<CollectionConfig>(Globals::MDataTableManager.Get(), "<Items>" + rows + "</Items>");
  }
  // Gold bar 1000 and `others` plain rows from 2001 on.
  void GoldAnd(int others) {
    // GoldAnd(7) gives 1000 and 2001 to 2007. The bar is the type 1 row and the rest are type 2;
    // GoldAnd(0) leaves the bar alone in the table.
    std::string rows = Row(1000, 1, 10, 100);
    for (int i = 0; i < others; ++i) rows += Row(2001 + i, 2, 1, 10);
    Table(rows);
  }
  // The map is opened only if it is not there yet, so a test can close the screen and open it
  // again with other data. One frame runs before the screen is looked up; the returned pointer is
  // good until that screen is closed.
  UI_Collection* Open() {
    if (!map) OpenMap();
    ui->AddUI<UI_Collection>();
    Frames(1);
    return ui->GetUI<UI_Collection>();
  }
  std::string FR(const std::string& path) const { return Text("UI_Collection/FR/" + path); }
  // Counts from 0 over the whole list, not per page: with six to a page, Cell(6) is the first of
  // page 2.
  Object* Cell(int i) const { return UI("UI_Collection/FR/FR_Items/GD/" + std::to_string(i)); }
  // Lists the active pile pieces in child order, so an expected list has to name them in that
  // order too.
  std::vector<std::string> GoldShown() const {
    std::vector<std::string> out;
    for (Object* o : UI("UI_Collection/FR/Glod")->Children())
      if (o->ActiveSelf()) out.push_back(o->Name());
    return out;
  }
  std::vector<std::vector<uint8_t>> Held() const { return mftest::HeldRequests(); }
};

TEST_F(CollectionTest, SixToAPageAndTheArrowsBounceAtBothEnds) {
  // The counts sit on the page boundaries: 6 fill one page, 7 need a second, and 13 need two full
  // pages and a third for the last one. With no plain row there is still one page.
  const std::pair<int, const char*> cases[] = {{0, "1/1"}, {1, "1/1"}, {6, "1/1"}, {7, "1/2"}, {13, "1/3"}};
  for (const auto& [others, label] : cases) {
    SCOPED_TRACE(others);
    GoldAnd(others);
    UI_Collection* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(FR("LB_Page"), label);
    EXPECT_EQ(screen->list.size(), static_cast<size_t>(others)) << "the gold bar is apart";
    ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/BT_Left"));
    EXPECT_EQ(FR("LB_Page"), label) << "page 1 stays";
    ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/BT_Close"));
    Frames(1);
  }
  GoldAnd(7);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/BT_Right"));
  EXPECT_EQ(FR("LB_Page"), "2/2");
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/BT_Right"));
  EXPECT_EQ(FR("LB_Page"), "2/2") << "the last page stays";
  // localPosition is measured against the grid. Cell 4 belongs to page 1 and can still be read
  // here, so turning the page does not drop the cells of the page before.
  EXPECT_EQ(Cell(6)->transform().localPosition.x, 556.0f) << "the seventh cell opens the second page";
  EXPECT_EQ(Cell(4)->transform().localPosition.y, -86.5f);
}

// A row scores RareInt times Value times the count held: 4 * 500 * 3 = 6000 for 2001, and 2000 *
// 2000000 * 1 = 4000000000 for 2002, which is past the 2147483647 that a signed 32-bit number can
// hold.
TEST_F(CollectionTest, TheScoreIsSixtyFourBitAndTheHeldCountLeavesOutTheGoldBar) {
  Table(Row(1000, 1, 10, 100) + Row(2001, 2, 4, 500) + Row(2002, 2, 2000, 2000000) + Row(2003, 2, 1, 1) +
        Row(2004, 2, 1, 1));
  PlayerData* p = PlayerData::Instance();
  // 2003 has an entry of 0, which adds nothing to the score, while 2004 has no entry at all. That
  // makes 3 held of the 4 rows besides the bar.
  p->Collections = {{2001, 3}, {2002, 1}, {2003, 0}};
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(FR("LB_Val"), "4000006000");
  EXPECT_EQ(FR("LB_Num"), "3/4") << "an entry of 0 is held; the total leaves one row out";
  // Two bars add 10 * 100 * 2 = 2000, taking the score from 4000006000 to 4000008000. The screen
  // is closed and opened again to show the new entry.
  p->Collections[1000] = 2;
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/BT_Close"));
  Frames(1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(FR("LB_Num"), "3/4") << "the gold bar is not counted";
  EXPECT_EQ(FR("LB_Val"), "4000008000") << "but it scores";
}

// Both 1 and 19 bars add Glod_1, 20 swaps it for Glod_2, and at 40 Glod_0 has gone and Glod_3 has
// joined. The text turns plural above one bar, and 0 reads as the singular.
TEST_F(CollectionTest, TheGoldPileGrowsWithTheCount) {
  struct Case {
    uint32_t count;
    std::vector<std::string> shown;
    const char* text;
  };
  const Case cases[] = {{0, {"Glod_0"}, "Gold bar"},
                        {1, {"Glod_0", "Glod_1"}, "Gold bar"},
                        {19, {"Glod_0", "Glod_1"}, "Gold bars"},
                        {20, {"Glod_0", "Glod_2"}, "Gold bars"},
                        {40, {"Glod_2", "Glod_3"}, "Gold bars"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    GoldAnd(1);
    PlayerData::Instance()->Collections = {{1000, c.count}};
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(GoldShown(), c.shown);
    EXPECT_EQ(FR("LB_GlodNum"), std::to_string(c.count));
    EXPECT_EQ(FR("LB_GlodDEs"), c.text);
    ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/BT_Close"));
    Frames(1);
  }
}

TEST_F(CollectionTest, OnlyHeldCollectiblesOpenTheDetailAndAMercenarysAreTinted) {
  Table(Row(1000, 1, 10, 100) + Row(2001, 2, 1, 10) + Row(2002, 3, 1, 10) + Row(2003, 2, 1, 10));
  PlayerData* p = PlayerData::Instance();
  // The cells follow the table: 0 is 2001, held by the player alone; 1 is 2002, held by the player
  // and the mercenary; 2 is 2003, held by the mercenary alone. The tint and the taps below tell
  // these three apart.
  p->Collections = {{2001, 2}, {2002, 4}, {1000, 7}};
  p->MercenaryDic[1020].SetMercenaryData(1020, 101, 0, 1, 1000, 0, 0, 1, {});
  p->MercenaryDic[1020].Collections = {{2002, 1}, {2003, 1}};
  UI_Collection* screen = Open();
  ASSERT_NE(screen, nullptr);
  // Only the alpha is compared, so the red, green and blue given here play no part.
  const float tinted = eng::Color::FromBytes(0, 0, 1, 92).a;
  // The bar is held too, with a count of 7, but it is tapped on its own pile and has no entry
  // here.
  EXPECT_EQ(screen->bts.size(), 2u) << "2001 and 2002";
  EXPECT_FLOAT_EQ(Cell(1)->Find("SP_Icon")->GetComponent<UIWidget>()->color.a, tinted);
  EXPECT_FLOAT_EQ(Cell(2)->Find("SP_Icon")->GetComponent<UIWidget>()->color.a, tinted);
  EXPECT_FLOAT_EQ(Cell(0)->Find("SP_Icon")->GetComponent<UIWidget>()->color.a, 1.0f);
  EXPECT_EQ(Cell(2)->Find("SP_Icon")->GetComponent<UISprite>()->spriteName(), "c2003A") << "drawn, not held";

  // The tap has to land for the next check to mean anything: it reaches the cell and still opens
  // nothing.
  ASSERT_TRUE(driver.Tap(Cell(2)));
  EXPECT_EQ(ui->GetUI<UI_CollectionDetail>(), nullptr) << "held only by a mercenary: no detail";
  ASSERT_TRUE(driver.Tap(Cell(1)));
  auto* detail = ui->GetUI<UI_CollectionDetail>();
  ASSERT_NE(detail, nullptr);
  EXPECT_FALSE(detail->BT_Buy->ActiveSelf());
  // This is the player's own 4; the mercenary's 1 is not added.
  EXPECT_EQ(Text("UI_CollectionDetail/FR_Detail/TW/Gold/LB_Num"), "X4") << "type 3 shows the count";
  EXPECT_FALSE(detail->DT_Icon->Parent()->ActiveSelf());
  ASSERT_TRUE(driver.Tap(detail->BT_Close));
  // The pop-up goes within this frame, so the later lookup can only find the one opened for the
  // bar.
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_CollectionDetail>(), nullptr);

  // Glod_1 can be tapped because 7 bars fall in the range that shows it.
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/Glod/Glod_1"));
  ASSERT_NE(ui->GetUI<UI_CollectionDetail>(), nullptr);
  EXPECT_EQ(Text("UI_CollectionDetail/FR_Detail/TW/Gold/LB_Num"), "X7");
  // Closing the screen closes the pop-up with it.
  screen->ClickClose();
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_CollectionDetail>(), nullptr);
  EXPECT_EQ(ui->GetUI<UI_Collection>(), nullptr);
}

TEST_F(CollectionTest, TheHandbookButtonClearsTheMarkerAndTellsTheServer) {
  PlayerData::Instance()->ZombieAltData.HasNewZombie = true;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(UI("UI_Collection/FR/NewZombie")->ActiveSelf());
  // Opening the map and the screen may have queued requests. With the list emptied, the exact
  // match below sees just what the tap sent.
  Globals::MNetManager->sendListTemp.clear();
  ASSERT_TRUE(driver.Tap("UI_Root/UI_Collection/FR/BT_Zombies"));
  Frames(1);
  EXPECT_NE(ui->GetUI<UI_HandBook>(), nullptr);
  EXPECT_FALSE(PlayerData::Instance()->ZombieAltData.HasNewZombie);
  EXPECT_FALSE(UI("UI_Collection/FR/NewZombie")->ActiveSelf());
  EXPECT_THAT(Held(), ElementsAre(Bytes().u16(C2GS_READ_ZOMBIE_MANUAL).data()));
  // Closing the handbook shows the collection again.
  ASSERT_TRUE(driver.Tap("UI_Root/UI_HandBook/FR/BT_Close"));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_HandBook>(), nullptr);
  EXPECT_NE(ui->GetUI<UI_Collection>(), nullptr);
}

// ---- Handbook ----

class HandBookTest : public CollectionTest {
 protected:
  UI_HandBook* OpenBook() {
    if (!map) OpenMap();
    ui->AddUI<UI_HandBook>();
    Frames(1);
    return ui->GetUI<UI_HandBook>();
  }
  std::string Page() const { return Text("UI_HandBook/FR/LB_Page"); }
  // Counts the points whose first child is active. A point must have at least one child for
  // front() to be valid.
  int Lit(const std::string& row) const {
    int lit = 0;
    for (Object* point : UI("UI_HandBook/FR/AttributeInfo/" + row + "/Point")->Children())
      lit += point->Children().front()->ActiveSelf() ? 1 : 0;
    return lit;
  }
  // Returns void because ASSERT_TRUE leaves the function it stands in.
  void Tap(const char* arrow) { ASSERT_TRUE(driver.Tap(std::string("UI_Root/UI_HandBook/FR/") + arrow)); }
};

TEST_F(HandBookTest, ThePagesRunByRankAndWrapAtBothEnds) {
  UI_HandBook* book = OpenBook();
  ASSERT_NE(book, nullptr);
  // The page texts below are written for three kinds, so the test stops here if the table holds
  // another number.
  ASSERT_EQ(book->spui->zombiedInfoList.size(), 3u);
  EXPECT_EQ(Page(), "[DCA200]1[-]/3");
  Tap("BT_Left");
  EXPECT_EQ(Page(), "[DCA200]3[-]/3") << "page 1 wraps to the last";
  EXPECT_EQ(book->spui->currentZombie.ResName, "z_brute");
  Tap("BT_Right");
  EXPECT_EQ(Page(), "[DCA200]1[-]/3") << "the last wraps to page 1";
  Tap("BT_Right");
  EXPECT_EQ(Page(), "[DCA200]2[-]/3");
  EXPECT_EQ(book->spui->currentZombie.ResName, "z_runner");
}

TEST_F(HandBookTest, AnUnlockedKindShowsItsRatingsAndALockedOneABlackStillModel) {
  // The walker comes first in the table and has the lower Id, but its rank is 2. The runner
  // leading the pages therefore shows that Rank decides the order.
  OverrideTable<MonsterEffectConfig>(Globals::MDataTableManager.Get(),
                                     "<Items>"
                                     "<Item Id=\"7\" ResName=\"z_walker\" Gender=\"1\" HP=\"4\" Attack=\"0\" "
                                     "Speed=\"9\" Armor=\"1\" Dodge=\"5\" Recover=\"2\" "
                                     "Rank=\"2\" />"
                                     "<Item Id=\"8\" ResName=\"z_runner\" Gender=\"0\" HP=\"3\" Attack=\"3\" "
                                     "Speed=\"3\" Armor=\"3\" Dodge=\"3\" Recover=\"3\" "
                                     "Rank=\"1\" />"
                                     "</Items>");
  // Unlocking goes by Id: 7 is the walker. The runner stays locked, so its ratings of 3 are not
  // shown.
  PlayerData::Instance()->ZombieAltData.ZombiesIdData = {7};
  UI_HandBook* book = OpenBook();
  ASSERT_NE(book, nullptr);
  // Rank 1 first: the runner, locked.
  EXPECT_EQ(book->spui->currentZombie.Id, 8);
  EXPECT_FALSE(UI("UI_HandBook/FR/AttributeInfo")->ActiveSelf());
  EXPECT_FALSE(UI("UI_HandBook/FR/SP_Line")->ActiveSelf());
  EXPECT_EQ(Text("UI_HandBook/FR/LB_Des"), "");
  Object* model = book->spui->model.Get();
  ASSERT_NE(model, nullptr);
  for (auto* r : model->GetComponentsInChildren<eng::Renderer>(true))
    EXPECT_EQ(r->material().color(), eng::Color::Black());
  EXPECT_FALSE(model->GetComponent<eng::Animation>()->IsPlaying()) << "motionless";

  Tap("BT_Right");
  EXPECT_EQ(book->spui->currentZombie.Id, 7);
  EXPECT_TRUE(UI("UI_HandBook/FR/AttributeInfo")->ActiveSelf());
  EXPECT_TRUE(UI("UI_HandBook/FR/SP_Line")->ActiveSelf());
  EXPECT_EQ(Lit("LB_HP"), 4) << "a rating of 4 lights four of five";
  EXPECT_EQ(Lit("LB_ATK"), 0);
  EXPECT_EQ(Lit("LB_MoveSpeed"), 5) << "above the points lights them all";
  EXPECT_EQ(Lit("LB_HJ"), 1);
  EXPECT_EQ(Lit("LB_Dodge"), 5);
  EXPECT_EQ(Lit("LB_Recovery"), 2);
  // The page turn changed the zombie, so the model is fetched again instead of using the earlier
  // pointer.
  model = book->spui->model.Get();
  ASSERT_NE(model, nullptr);
  for (auto* r : model->GetComponentsInChildren<eng::Renderer>(true))
    EXPECT_EQ(r->material().color(), eng::Color::White());
  EXPECT_TRUE(model->GetComponent<eng::Animation>()->IsPlaying("Idle_001"));
}

}  // namespace
}  // namespace mftest

// The backpack on the shipped template and tables, opened from the map:
// its grid and tabs, which items have a use and on whom, what a use sends
// or opens, the gift pop-up the use reply opens, and the sale through the
// amount picker. Requests are read back as the bytes they go out as; the
// server's replies are handed to the game-server connection as it receives them.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/ArmedHelicopterConfig.h"
#include "config/WeaponMasterConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "net/GSNetMgr.h"
#include "net/MsgId.h"
#include "state/PlayerData.h"
#include "support/HeldRequests.h"
#include "support/FrameBuilder.h"
#include "support/HandlerFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/map/SPUI_Main.h"
#include "ui/mercenary/MercenaryFixture.h"
#include "ui/mercenary/UI_AirportRemould.h"
#include "ui/mercenary/UI_AmountSet.h"
#include "ui/mercenary/UI_Backpack.h"

namespace mftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Item 101, a building material that the bag prices at $ 50. Whether it can be used depends on the
// resource points, so a test has to set up its points before it opens the screen.
constexpr int32_t kMaterial = 101;
constexpr int32_t kAidKit = 1101;     // rescue (kind 10)
constexpr int32_t kPlanePart = 1401;  // helicopter (kind 19)
constexpr int32_t kPieceA = 302;      // map piece of area 2 (kind 4)

class BackpackTest : public MercenaryScreenTest {
 protected:
  // The bag is keyed by type id here, so a second call for the same item replaces the entry and
  // its count instead of adding to it.
  void Give(int32_t typeId, int32_t count) {
    ItemData item(typeId, typeId, 0, 255, "");
    item.Count = count;
    PlayerData::Instance()->ItemDic.insert_or_assign(typeId, item);
  }
  // A resource box of bag id -`number`, found on `point`.
  void GiveBox(int32_t number, int32_t point) {
    // A box has type id 0 and is known by its number alone. It is stored under the negative
    // number, so box 7 gets the key -7 and a cell named "-7", which cannot clash with a real
    // item's id.
    ItemData box(0, number, point, 0, "");
    box.Count = 1;
    PlayerData::Instance()->ItemDic.insert_or_assign(-number, box);
  }
  // Reads the button's collider, which is what decides whether a tap lands: where this is false,
  // tapping the same button returns false too.
  bool SaleEnabled(const UI_Backpack& pack) const {
    return pack.spui->BT_Sale->GetComponent<eng::ui::BoxCollider>()->Enabled();
  }
  // A fatal assertion in a helper ends only the helper, so after a missed tap the test runs on
  // with the old selection and reports its later checks as well.
  void Select(const std::string& cell) { ASSERT_TRUE(driver.Tap(UI("UI_Backpack/Anchor_Center/FR_Goods/GD/" + cell))); }
  // Id and payload of every request queued since the last call, in order.
  std::vector<ByteVec> TakeSent() { return mftest::TakeHeldRequests(); }
  // Begins an expected request with its message id, and the caller chains the payload fields after
  // it in wire order.
  Bytes Req(uint16_t id) { return std::move(Bytes().u16(id)); }
  // The handler runs inside this call, so most tests check the player data and the screen straight
  // after it. Frames are run only where a screen has to open or close.
  void Reply(uint16_t id, const Bytes& body) { DeliverBody(*Globals::MNetManager.Get(), id, body); }
  // Mercenary `id` (a table row) with `weapon` at `weaponLevel` and `hp` hit points.
  MercenaryData& Hire(int32_t id, int32_t weapon, int32_t weaponLevel, int32_t hp) {
    // Creates the roster entry when the id is new and refills it when it is not. The caller sets
    // the levels it cares about through the returned reference.
    MercenaryData& m = PlayerData::Instance()->MercenaryDic[id];
    m.SetMercenaryData(id, weapon, 0, 1, 1000, 0, 0, weaponLevel, {});
    m.HP(hp);
    return m;
  }
  // Helicopter levels 0 to `top`.
  void HelicopterRows(int top) {
    // Both ends are included: a top of 10 writes eleven rows, 0 to 10, and level 10 is then the
    // highest one.
    std::string xml = "<Items>";
    for (int i = 0; i <= top; ++i)
      xml += "<Item ID=\"" + std::to_string(i) + "\" Atk=\"1\" MaxOil=\"100\" ReadyTime=\"1\" MonsterPara=\"0\" />";
    OverrideTable<ArmedHelicopterConfig>(Globals::MDataTableManager.Get(), xml + "</Items>");
  }
  // The gift pop-up's content cells, by name in grid order.
  std::vector<std::string> GiftCells(const UI_Backpack& pack) const {
    // The template cell lives in the same grid and has to be left out. Hidden cells are not
    // filtered here, so a leftover cell from an earlier pop-up would show up in the result.
    std::vector<std::string> out;
    for (eng::Object* c : pack.spui->GiftRoot->Children())
      if (c != pack.spui->GiftItemPFB) out.push_back(c->Name());
    return out;
  }
  // Goes through the map's real button, so the screen is opened the way a player opens it. The
  // result is null if it did not open, which is why callers assert on it before they use it.
  UI_Backpack* TapBackpackButton() {
    OpenMap();
    Frames(1);
    EXPECT_TRUE(driver.Tap(map->spui->BT_Backpack));
    Frames(1);
    return ui->GetUI<UI_Backpack>();
  }
  // Names of the shown cells, in grid order.
  std::vector<std::string> Cells(const UI_Backpack& pack) const {
    // Children come in grid order, which makes this a check of the sorting too. The padding slots
    // are active and are returned under the name "empty".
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
  // The grid is padded to sixteen cells even with nothing to list. No cell is selected then, so
  // the name is blank, the description is hidden and both buttons are off.
  EXPECT_EQ(Cells(*pack), std::vector<std::string>(16, "empty"));
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Name"), "");
  EXPECT_FALSE(UI("UI_Backpack/Anchor_Center/Info/LB_Info")->ActiveSelf());
  EXPECT_FALSE(UseEnabled(*pack));
  EXPECT_FALSE(SaleEnabled(*pack));
}

TEST_F(BackpackTest, ItemsAreListedByRankThenPaddedAndTheFirstIsSelected) {
  Give(405, 1);          // rank 4
  Give(kMaterial, 3);    // rank 2
  Give(1201, 7);         // rank 1, no price
  Point(3000004, EResPointType::Main, EResPointStatus::Colorful).level = 2;  // the material has a use
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  // The three are given in the order 405, 101, 1201 and their ids would sort as 101, 405, 1201.
  // Only the ranks 1, 2 and 4 give the order expected here.
  std::vector<std::string> expected{"1201", "101", "405"};
  // Three items leave thirteen of the sixteen slots to padding.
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
  // Without the memory of the last click the refresh would fall back to the first cell, 1201, as
  // it did on opening.
  EXPECT_EQ(pack->spui->selected.id, kMaterial);
}

TEST_F(BackpackTest, TwentyItemsTakeTwentyCellsAndFewerReuseThem) {
  // Nineteen ids here and 1309 below make twenty, four more than the padded minimum, so the grid
  // has to grow and no "empty" cell may remain.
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
  // One item, fifteen empty slots and the template make 17 children. The four surplus cells have
  // left the grid altogether, since hidden ones would still be counted here.
  EXPECT_EQ(grid->ChildCount(), 17u);
  EXPECT_EQ(Cells(*pack).front(), "101");
}

TEST_F(BackpackTest, ABuildingMaterialOpensTheFirstMainDistrictThatCanStillGrow) {
  Give(kMaterial, 2);
  Point(3000001, EResPointType::Main, EResPointStatus::Colorful).level = 10;    // at the top
  Point(3000002, EResPointType::Main, EResPointStatus::Green).level = 1;        // not whole
  Point(3000003, EResPointType::Secondary, EResPointStatus::Colorful).level = 1;
  Point(3000004, EResPointType::Main, EResPointStatus::Colorful).level = 9;
  // This district could grow as well, and from a lower level, but 3000004 comes first and is the
  // one opened. The order of the points decides, not how much room they have left.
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
  // The count changes behind the hidden screen and no event is sent, so the "1" read below can
  // only come from the redraw that Hide(false) does.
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
  // Confirms that the material really is selected, so the disabled button below is down to the
  // district at level 10 and not to an empty selection.
  ASSERT_EQ(pack->spui->selected.id, kMaterial);
  EXPECT_FALSE(UseEnabled(*pack));
  EXPECT_FALSE(driver.Tap(UI("UI_Backpack/Anchor_Center/BT_Use")));
  // A use that still reaches the handler finds no district and does nothing.
  pack->ClickUse();
  Frames(1);
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(pack->GetObject()->ActiveInHierarchy());
}

TEST_F(BackpackTest, TheHeaderShowsTheStockAndTheCloseButtonReturnsToTheMap) {
  PlayerBasicData& basic = PlayerData::Instance()->BasicData;
  basic.Oil(12);
  // Five billion does not fit in 32 bits, so a header or a field that narrowed the money would
  // show a different number.
  basic.Money(5000000000);
  basic.Food(34);
  basic.Bullets(56);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Oil"), "12");
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Money"), "5000000000");
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Food"), "34");
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Bullets"), "56");
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Backpack>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
  // The screen is gone by now. A subscription left behind would run its handler on a closed
  // screen.
  EventManager::Notify(EventNames::Package::FreshUI);  // nobody listens any more
}

TEST_F(BackpackTest, EachTabListsItsCategoryUnderTheHighlight) {
  Give(405, 1);   // drug
  Give(kMaterial, 1);  // parts
  Give(1201, 1);  // other
  ItemData stray(1203, 1203, 0, 255, "");
  // The entry is also missing from the All tab, so that tab is the sum of the five categories and
  // not the whole content of the bag.
  stray.Tpye = 0;  // no category of the five: never listed
  PlayerData::Instance()->ItemDic.insert_or_assign(1203, stray);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  // Drops the padding so that only real items are compared. The lambda reads the grid anew on
  // every call and can be used again after each tab change.
  const auto items = [&] {
    std::vector<std::string> shown = Cells(*pack);
    shown.erase(std::remove(shown.begin(), shown.end(), "empty"), shown.end());
    return shown;
  };
  EXPECT_EQ(items(), (std::vector<std::string>{"1201", "101", "405"}));
  struct Case {
    const char* tab;
    const char* caption;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"BT_Drug", "Drugs", {"405"}},   {"BT_Parts", "Parts", {"101"}}, {"BT_HandBook", "Handbooks", {}},
      {"BT_Clue", "Clues", {}},        {"BT_Other", "Other", {"1201"}}, {"BT_All", "All", {"1201", "101", "405"}},
  };
  // The screen opens on All, which was checked above. The list leaves it first and comes back to
  // it last, so the final tap is a real change of tab too.
  for (const Case& c : cases) {
    eng::Object* tab = UI(std::string("UI_Backpack/Anchor_Center/BTS/") + c.tab);
    ASSERT_TRUE(driver.Tap(tab)) << c.tab;
    EXPECT_EQ(items(), c.items) << c.tab;
    // Padding is applied per tab: Handbooks has no item and shows sixteen empty slots, Drugs has
    // one item and fifteen.
    EXPECT_EQ(Cells(*pack).size(), 16u) << c.tab;
    const eng::Vec3 at = pack->spui->BT_Select->transform().localPosition;
    // The highlight is one shared object that is moved to the tapped tab. It keeps the tab's x and
    // sits 4 units lower.
    const eng::Vec3 want = tab->transform().localPosition + eng::Vec3{0, -4, 0};
    EXPECT_EQ(at.x, want.x) << c.tab;
    EXPECT_EQ(at.y, want.y) << c.tab;
    EXPECT_EQ(Text("UI_Backpack/Anchor_Center/BTS/BT_Select/Label"), c.caption);
    // An empty tab has no first cell to select, so the item chosen on the previous tab must not
    // keep the buttons alive.
    if (c.items.empty()) {
      EXPECT_FALSE(UseEnabled(*pack)) << c.tab;
      EXPECT_FALSE(SaleEnabled(*pack)) << c.tab;
    }
  }
  // A refresh stays on the tab shown.
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Drug));
  Give(401, 1);
  EventManager::Notify(EventNames::Package::FreshUI);
  std::vector<std::string> drugs = items();
  // Sorted by name because this part is about which items the Drugs tab lists after the refresh,
  // not about their order.
  std::sort(drugs.begin(), drugs.end());
  EXPECT_EQ(drugs, (std::vector<std::string>{"401", "405"}));
}

TEST_F(BackpackTest, ABoxIsUsedAsTheBoxItemWithItsNumberAndThePopUpShowsWhatItHeld) {
  GiveBox(7, 3000001);
  PlayerData::Instance()->ItemDic.at(-7).Desc = "Found in the old hospital.";
  Give(kMaterial, 1);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  // Throws away whatever was queued while the screen opened, so the next call returns the use
  // request alone.
  TakeSent();
  Select("-7");
  EXPECT_TRUE(UseEnabled(*pack));
  EXPECT_FALSE(SaleEnabled(*pack)) << "a box has no price";
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Use));
  // The entry's type id is 0, so the request names item 1501 in its place and adds the box number
  // as a positive 7, although the bag key is -7.
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(26).i32(1501).i32(7))));
  EXPECT_FALSE(pack->spui->GiftUseInfo->ActiveSelf()) << "not before the reply";
  // The reply: result, item type, box number, then the contents.
  Reply(GS2C_USE_ITEMS_RES, Bytes().i32(0).i32(1501).u16(7).u16(2).i32(401).i32(1).i32(3).i32(5));
  // The body says result 0, item 1501, box 7 and two contents: one of 401 and five of 3. The
  // pop-up opens from the reply itself, with no frame in between.
  ASSERT_TRUE(pack->spui->GiftUseInfo->ActiveSelf());
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/GiftUseInfo/Root/LB_Name"), "Resource box");
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/GiftUseInfo/Root/LB_itemsInfo"), "Found in the old hospital.");
  EXPECT_EQ(pack->spui->Gift_Icon->spriteName(), "resbox");
  // The reply lists 401 before 3, so the order seen here comes from sorting and not from the wire.
  EXPECT_EQ(GiftCells(*pack), (std::vector<std::string>{"3", "401"})) << "by rank";
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/GiftUseInfo/Root/GiftInfoList/GD/3/LB_Count"), "5");
  // The bag is redrawn under the pop-up: the box is gone, the drug is in.
  const std::vector<std::string> bag = Cells(*pack);
  // The reply handler has changed the bag before the screen redraws. The single box is used up and
  // its cell is gone, while 401 has become an ordinary entry.
  EXPECT_EQ(std::count(bag.begin(), bag.end(), "-7"), 0);
  EXPECT_EQ(std::count(bag.begin(), bag.end(), "401"), 1);
  ASSERT_TRUE(driver.Tap(pack->spui->Gift_Close));
  EXPECT_FALSE(pack->spui->GiftUseInfo->ActiveSelf());
}

TEST_F(BackpackTest, AUseThatYieldsNothingStillShowsThePopUpAndTakesOne) {
  // A gift box: stored under the negative of its number, named by the server.
  ItemData gift(0, 5, 0, 1, "Birthday parcel");
  // Two are held so that one use leaves the cell in place with a count of 1, which also gives the
  // failed use below something to act on.
  gift.Count = 2;
  PlayerData::Instance()->ItemDic.insert_or_assign(-5, gift);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  TakeSent();
  Select("-5");
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Name"), "Birthday parcel");
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Use));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(26).i32(1501).i32(5))));
  // The reply names item 1309 although 1501 was asked for, and the title and text of the pop-up
  // follow the reply. Its count of contents is 0, which must still open the pop-up, over an empty
  // grid.
  Reply(GS2C_USE_ITEMS_RES, Bytes().i32(0).i32(1309).u16(5).u16(0));
  EXPECT_TRUE(pack->spui->GiftUseInfo->ActiveSelf());
  EXPECT_THAT(GiftCells(*pack), IsEmpty());
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/GiftUseInfo/Root/LB_Name"), "Gift box");
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/GiftUseInfo/Root/LB_itemsInfo"), "A gift from a friend.")
      << "the box has no text of its own: the used item's";
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/FR_Goods/GD/-5/LB_Count"), "1");
  // A failed use leaves the screen as it was.
  ASSERT_TRUE(driver.Tap(pack->spui->Gift_Close));
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Use));
  // The expected code is the reply's result padded to four digits, 7 giving "0007". It is
  // announced before the reply because the error is raised while the reply is handled.
  ExpectError("0007", 1);
  Reply(GS2C_USE_ITEMS_RES, Bytes().i32(7).i32(1309).u16(5).u16(0));
  EXPECT_FALSE(pack->spui->GiftUseInfo->ActiveSelf());
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/FR_Goods/GD/-5/LB_Count"), "1");
}

TEST_F(BackpackTest, AGiftContentWithoutAnItemRowIsLeftOutWithAWarning) {
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  OrderedMap<int32_t, int32_t> contents;
  // The id without a row goes in first, so the test also shows that skipping it does not end the
  // loop: the 3 behind it still gets its cell.
  contents.Set(999999, 4);
  contents.Set(3, 5);
  // Sends the event directly instead of a server reply, so the pop-up opens with no clicked box to
  // take a description from.
  EventManager::Notify(EventNames::Package::GiftUse, contents, 1501);
  EXPECT_EQ(GiftCells(*pack), std::vector<std::string>{"3"});
  EXPECT_EQ(log->Count("gift content 999999 is not in ItemConfig"), 1);
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/GiftUseInfo/Root/LB_itemsInfo"), "Found at a resource point.")
      << "no box was clicked: the used item's own description";
}

TEST_F(BackpackTest, TheHelicopterPartIsUsableBelowTheTopLevelAndReturnsToTheBackpack) {
  HelicopterRows(10);
  Give(kPlanePart, 1);
  struct Case {
    bool plane;
    int32_t level;
    bool usable;
  };
  // With rows 0 to 10, level 9 can still rise and level 10 cannot. In the last case only plane 2
  // exists, and its level 0 must not make the part usable.
  for (const Case c : {Case{true, 0, true}, Case{true, 9, true}, Case{true, 10, false}, Case{false, 0, false}}) {
    auto& planes = PlayerData::Instance()->AirportData.Planes;
    planes.clear();
    if (c.plane) planes[1] = {1, c.level, 100};
    planes[2] = {2, 0, 100};  // another plane counts for nothing
    UI_Backpack* pack = TapBackpackButton();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(UseEnabled(*pack), c.usable) << c.plane << " " << c.level;
    // Closing ends the round on the map, so the next round opens the screen afresh and judges the
    // part against the new planes.
    ASSERT_TRUE(driver.Tap(pack->spui->BT_Close));
    Frames(1);
  }
  PlayerData::Instance()->AirportData.Planes[1] = {1, 3, 100};
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Use));
  Frames(1);
  auto* plane = ui->GetUI<UI_AirportRemould>();
  ASSERT_NE(plane, nullptr);
  EXPECT_FALSE(pack->GetObject()->ActiveSelf()) << "hidden, not closed";
  ASSERT_TRUE(driver.Tap(plane->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AirportRemould>(), nullptr);
  // The same object comes back, which shows that the backpack was hidden and shown again rather
  // than built a second time.
  EXPECT_EQ(ui->GetUI<UI_Backpack>(), pack);
  EXPECT_TRUE(pack->GetObject()->ActiveSelf());
}

TEST_F(BackpackTest, EachFunctionKindFindsItsTarget) {
  PlayerData* p = PlayerData::Instance();
  p->MercenaryDic.clear();
  // 1001: body type 1 at the top body and head-shot levels, a full type-1
  // weapon never reformed, mastered to the top of type 1 (3 rows).
  MercenaryData& a = Hire(1001, 101, 5, 100);
  // Mercenary 1001 is at the top in body, head shot and mastery, which leaves a first reform (kind
  // 7) as the one use that finds her.
  a.BodyLv = 10, a.HeadShotLv = 10, a.WeaponMasterLv = 3;
  // 1002: body type 2 at body level 4, a full type-7 weapon reformed once.
  MercenaryData& b = Hire(1002, 102, 5, 100);
  b.BodyLv = 4, b.HeadShotLv = 9, b.WeaponMasterLv = 0, b.UsedWeapon = {101};
  // 1020: fallen, body type 3, a type-4 weapon at level 3.
  MercenaryData& c = Hire(1020, 103, 3, 0);
  c.BodyLv = 1;
  ASSERT_EQ(c.HP(), 0);
  // Pieces found per area. Twelve complete an area, so area 2 with 11 still accepts one and area 3
  // does not.
  p->MapLocation = {{2, 11}, {3, 12}};
  struct Case {
    int32_t type;
    const char* function;
    bool usable;
    int32_t merId;
  };
  // Most kinds get a hit and a near miss. Kind 5 with "2" finds 1002, whose body level is 4, and
  // with "1" fails because 1001 stands at level 10. Kind 12 fails although 1020's weapon is only
  // at level 3, because he has fallen. Uses that need no mercenary leave the id at 0.
  const Case cases[] = {
      {1, "", true, 0},          {2, "", false, 0},         // no main point to level
      {3, "1003", true, 1003},   {3, "1002", false, 0},     // a clue of a mercenary not yet owned
      {4, "2", true, 0},         {4, "3", false, 0},        // area 3 holds all 12 pieces
      {4, "5", false, 0},        {4, "300", false, 0},      // no entry for the area; not an area
      {5, "2", true, 1002},      {5, "1", false, 0},        // body type 1: at the top
      {5, "3", false, 0},        {5, "x", false, 0},        // the fallen do not count
      {6, "7", true, 1002},      {6, "1", false, 0},        // mastery at its top
      {6, "4", false, 0},        {6, "9", false, 0},        // weapon type 9 has no mastery rows
      {7, "1", true, 1001},      {7, "7", false, 0},        // reformed once already
      {18, "7", true, 1002},     {18, "1", false, 0},       // never reformed
      {8, "", true, 1002},       {10, "", true, 1020},
      {12, "", false, 0},        {11, "", false, 0},        // every living weapon full; no drug held
      {13, "50", false, 0},      {19, "", false, 0},        // no helicopter
  };
  for (const Case& k : cases) {
    // Reset for every row, since CanUse hands the mercenary back through this variable and an id
    // left from the previous row would hide a missing or a wrong write.
    int32_t merId = 0;
    EXPECT_EQ(UI_Backpack::CanUse(k.type, k.function, merId), k.usable) << k.type << " " << k.function;
    EXPECT_EQ(merId, k.merId) << k.type << " " << k.function;
  }
  // Kind 11 was refused in the table with no drug in the bag. Holding 402 is enough to turn it,
  // and it picks 1002, who is alive and below the top body level.
  Give(402, 1);
  int32_t merId = 0;
  EXPECT_TRUE(UI_Backpack::CanUse(11, "", merId)) << "a body drug held";
  EXPECT_EQ(merId, 1002);
}

TEST_F(BackpackTest, ARescueKitOpensTheFallenMercenarysRescuePageAndClosesBackToTheBackpack) {
  TwoOwnedTwoNot();
  // With no hit points left 1002 is a target for the kit, and the screen has to open on that
  // mercenary's rescue page without a further pick.
  PlayerData::Instance()->MercenaryDic[1002].HP(0);
  Give(kAidKit, 2);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  Select(std::to_string(kAidKit));
  ASSERT_TRUE(UseEnabled(*pack));
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Use));
  Frames(1);
  UI_Mercenary* screen = ui->GetUI<UI_Mercenary>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->selected.ID, 1002);
  EXPECT_EQ(ShownFrame(*screen), "FR_Rescue");
  EXPECT_FALSE(pack->GetObject()->ActiveSelf());
  ASSERT_TRUE(driver.Tap(screen->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_Mercenary>(), nullptr);
  EXPECT_TRUE(pack->GetObject()->ActiveSelf());
}

TEST_F(BackpackTest, AMapPieceMovesTheMapToItsDrawerAndClosesTheBackpack) {
  PlayerData::Instance()->MapLocation = {{2, 3}, {3, 1}};
  Give(kPieceA, 1);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  ASSERT_TRUE(UseEnabled(*pack));
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Use));
  // The camera glides to its target over several frames. Forty of them let it arrive before the
  // position is read, and the half unit of tolerance below takes up what is left.
  Frames(40);
  EXPECT_EQ(ui->GetUI<UI_Backpack>(), nullptr);
  EXPECT_TRUE(map->GetObject()->ActiveSelf());
  ASSERT_NE(map->spui->mapCamera, nullptr);
  const eng::Vec3 at = map->spui->mapCamera->GetObject()->transform().localPosition;
  // The expected point is converted by the map's own function, so the check compares camera
  // positions and not a map position with a camera position.
  const eng::Vec2 drawer = UI_Main::CameraLookPos(-1916, -404);
  EXPECT_NEAR(at.x, drawer.x, 0.5);
  EXPECT_NEAR(at.y, drawer.y, 0.5);
}

TEST_F(BackpackTest, ASaleGoesThroughThePickerAndTheReplyRedrawsTheBag) {
  Give(405, 3);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  TakeSent();
  ASSERT_EQ(pack->spui->selected.id, 405);
  ASSERT_TRUE(SaleEnabled(*pack));
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Sale));
  Frames(1);
  UI_AmountSet* picker = ui->GetUI<UI_AmountSet>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->spui->LB_SalePrice->text(), "500");
  // The fallback "?" makes a missing description fail as a plain text mismatch instead of reading
  // an empty optional.
  EXPECT_EQ(picker->spui->LB_SaleDes->text(), PlayerData::Instance()->ItemDic.at(405).Desc.value_or("?"));
  EXPECT_EQ(picker->spui->SP_SaleIcon->spriteName(), "med5");
  EXPECT_TRUE(pack->GetObject()->ActiveSelf()) << "the picker lies over the backpack";
  // Five taps with three held must stop at 3. The one tap to the left afterwards then gives 2, the
  // amount found in the request.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(driver.Tap(picker->spui->BT_Right));
  EXPECT_EQ(picker->Amount(), 3) << "no more than held";
  ASSERT_TRUE(driver.Tap(picker->spui->BT_Left));
  ASSERT_TRUE(driver.Tap(picker->spui->BT_OK));
  EXPECT_THAT(TakeSent(), ElementsAre(ByteVec(Req(5).i32(405).u16(2))));
  // The reply: result, item, count left, money.
  Reply(GS2C_SALE_ITEMS_RES, Bytes().i32(0).i32(405).i32(1).i64(1000));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
  // Both figures come from the reply, the count left (1) and the new total of money (1000).
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/FR_Goods/GD/405/LB_Count"), "1");
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/Info/LB_Money"), "1000");
}

TEST_F(BackpackTest, AFailedSaleKeepsThePickerOpenAndClosingItStillRedrawsTheBag) {
  Give(405, 3);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  ASSERT_TRUE(driver.Tap(pack->spui->BT_Sale));
  Frames(1);
  UI_AmountSet* picker = ui->GetUI<UI_AmountSet>();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(driver.Tap(picker->spui->BT_Right));
  ASSERT_TRUE(driver.Tap(picker->spui->BT_OK));
  ExpectError("0009", 1);
  Reply(GS2C_SALE_ITEMS_RES, Bytes().i32(9).i32(405).i32(0).i64(0));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), picker) << "a failed sale notifies nothing";
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/FR_Goods/GD/405/LB_Count"), "3");
  // The bag is changed without an event, so the label moves from 3 to 2 only if closing the picker
  // makes the backpack redraw.
  PlayerData::Instance()->ItemDic.at(405).Count = 2;  // the bag as the server has it now
  ASSERT_TRUE(driver.Tap(picker->spui->BT_Close));
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
  EXPECT_EQ(Text("UI_Backpack/Anchor_Center/FR_Goods/GD/405/LB_Count"), "2");
}

TEST_F(BackpackTest, AnItemWithoutAPriceCannotBeSold) {
  Give(1201, 4);
  UI_Backpack* pack = TapBackpackButton();
  ASSERT_NE(pack, nullptr);
  EXPECT_FALSE(SaleEnabled(*pack));
  EXPECT_FALSE(driver.Tap(pack->spui->BT_Sale));
  // Calls the handler directly to show that it checks the price itself and does not rely on the
  // disabled button alone.
  pack->SaleClick();  // a tap that still reaches the handler
  Frames(1);
  EXPECT_EQ(ui->GetUI<UI_AmountSet>(), nullptr);
}

}  // namespace
}  // namespace mftest

// The player model's records over the shipped sample tables.
#include <gmock/gmock.h>

#include "config/WeaponConfig.h"
#include "config/WeaponMasterConfig.h"
#include "state/PlayerData.h"
#include "support/HolderFixture.h"
#include "support/TableOverride.h"

namespace {

// Checks the records that hang off the player model: player code, team choice, starting values,
// item data, bag operations and weapon mastery. The fixture loads the tables and then drops the
// model, so the instance a test creates is built with the rows in place; starting values such as
// the 30 minute limit come from them. Tests that need other rows write or override a table before
// they build the record that reads it. The destructor drops the model again, since it outlives a
// single test.
class PlayerRecordsTest : public mftest::HolderTest {
 protected:
  PlayerRecordsTest() {
    tables->InitDataTable();
    PlayerData::RestData();
  }
  ~PlayerRecordsTest() override { PlayerData::RestData(); }
};

// The code is the id modulo ten to the tenth, padded with zeros on the left. 12345678901 has
// eleven digits and loses its leading 1, and the largest 64-bit id keeps just 3709551615.
TEST(PlayerCodeTest, CodeIsTheIdsLastTenDigitsPadded) {
  const std::pair<uint64_t, const char*> cases[] = {{123, "0000000123"},
                                                    {7, "0000000007"},
                                                    {0, "0000000000"},
                                                    {12345678901ull, "2345678901"},
                                                    {18446744073709551615ull, "3709551615"}};
  for (const auto& [id, code] : cases) {
    PlayerBasicData d;
    d.ID = id;
    EXPECT_EQ(d.Code(), code) << id;
  }
}

TEST(PlayerBasicDataTest, HungerClampsAtZero) {
  PlayerBasicData d;
  d.HungryVal(-0.5f);
  EXPECT_EQ(d.HungryVal(), 0.0f);
  d.HungryVal(42.5f);
  EXPECT_FLOAT_EQ(d.HungryVal(), 42.5f);
}

TEST_F(PlayerRecordsTest, SelectedTeamStaysWithinTheThreeFormations) {
  PlayerData& p = *PlayerData::Instance();
  // An index of 3 or more falls back to 0 and not to the nearest formation. The 2 stored just
  // before the 3 shows that the 0 is written, not left over.
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 0}, {5, 0}, {255, 0}, {1, 1}};
  for (const auto& [set, stored] : cases) {
    p.SelectedTeam(static_cast<uint8_t>(set));
    EXPECT_EQ(p.SelectedTeam(), stored) << set;
  }
}

TEST_F(PlayerRecordsTest, ANewModelStartsWithTheDocumentedValues) {
  PlayerData& p = *PlayerData::Instance();
  EXPECT_EQ(p.TodayChatLimit, 10);
  EXPECT_FALSE(p.HasNewNotice);
  EXPECT_TRUE(p.OilWellData.Show);
  EXPECT_FLOAT_EQ(p.OilWellData.y, -200.0f);
  EXPECT_EQ(p.OilWellData.KeepDigTime, 3600);
  EXPECT_EQ(p.UnlimitedModeData.AllSafeTime, 30 * 60) << "tuning parameter 201, in minutes";
  EXPECT_EQ(p.DeadTideData.status(), DeadTide::DEAD_TIDE_STATUS_UNKNOWN);
  std::vector<int32_t> lists;
  for (const auto& [id, list] : p.RankingData.RankingData) {
    lists.push_back(id);
    EXPECT_TRUE(list.empty());
  }
  EXPECT_THAT(lists, ::testing::ElementsAre(1, 2, 3)) << "one list per ranking row";
  for (const auto& row : p.Teams) EXPECT_THAT(row, ::testing::Each(0));
}

// Each field that Reset should clear or keep, apart from Show, gets a non-zero value first, so a
// cleared field can be told from one that was never set.
TEST_F(PlayerRecordsTest, WellResetKeepsTheTargetAndTheTip) {
  WellData w;
  w.TargetDepth = 800;
  w.message = 4;
  w.CurrentDepth = 300;
  w.KeepDigTime = 99;
  w.StartDigTime = 1000;
  w.well.push_back({100, 5});
  w.Reset();
  EXPECT_FALSE(w.Show);
  EXPECT_EQ(w.CurrentDepth, 0);
  EXPECT_EQ(w.KeepDigTime, 0);
  EXPECT_EQ(w.StartDigTime, 0);
  EXPECT_TRUE(w.well.empty());
  EXPECT_EQ(w.TargetDepth, 800);
  EXPECT_EQ(w.message, 4);

  DeadTide tide;
  tide.SetStatus(DeadTide::DEAD_TIDE_STATUS_WARNING);
  EXPECT_EQ(tide.status(), 3);
}

// The fourth argument selects the kind: 255 is a plain item, 0 a resource box and 1 a gift box.
// Plain items take type and key from the first argument. Boxes ignore it, so 777 becomes 1501 or
// 1309, and take their key from the second. The given name is used for the gift alone.
TEST_F(PlayerRecordsTest, ItemDataByKind) {
  ItemData plain(101, 999, 0, 255, "ignored");
  EXPECT_EQ(plain.TypeID, 101);
  EXPECT_EQ(plain.LogicID, 101) << "plain items are keyed by their item id";
  EXPECT_EQ(plain.Name, "Building material");
  EXPECT_EQ(plain.Desc, "Used to upgrade a resource point.");
  EXPECT_EQ(plain.Icon, "material");
  EXPECT_EQ(plain.Price, 50);
  EXPECT_EQ(plain.Tpye, static_cast<int32_t>(ItemData::EType::Parts));

  ItemData box(777, 11, 3000001, 0, "ignored");
  EXPECT_EQ(box.TypeID, 1501);
  EXPECT_EQ(box.LogicID, -11) << "boxes are keyed by the negative server id";
  EXPECT_EQ(box.Name, "Resource box");
  EXPECT_EQ(box.Desc, "Found at a resource point.");
  EXPECT_EQ(box.Icon, "resbox");

  ItemData gift(777, 12, 0, 1, "From Bram");
  EXPECT_EQ(gift.TypeID, 1309);
  EXPECT_EQ(gift.LogicID, -12);
  EXPECT_EQ(gift.Name, "From Bram");
  EXPECT_EQ(gift.Desc, std::nullopt);

  // An id without an item row keeps its TypeID, but its key stays 0 and its texts stay unset,
  // which is different from being empty.
  ItemData unknown(424242, 5, 0, 255, "");
  EXPECT_EQ(unknown.TypeID, 424242);
  EXPECT_EQ(unknown.LogicID, 0);
  EXPECT_EQ(unknown.Count, 0);
  EXPECT_EQ(unknown.Price, 0);
  EXPECT_EQ(unknown.Name, std::nullopt);

  // Negating -2147483648 would need 2147483648, one more than an int32_t can hold, so the key is
  // held at 2147483647.
  ItemData extreme(0, INT32_MIN, 0, 1, "edge");
  EXPECT_EQ(extreme.LogicID, INT32_MAX) << "no overflow on the most negative box id";
}

TEST_F(PlayerRecordsTest, AResourceBoxNamesThePointItCameFrom) {
  UseAssets();
  // The description is put together from three sources: row 1501 makes the box known, the text
  // table supplies "Found at {0}.", and the name of point 3000009 replaces the placeholder.
  WriteTable("ItemConfig",
             "<Items><Item Id=\"1501\" Icon=\"resbox\" Type=\"5\" FuncType=\"11\" Price=\"3\" StoreLimit=\"99\" "
             "Rank=\"2\" /></Items>");
  WriteTable("MapAreaConfig",
             "<Items><Item Id=\"3000009\" Type=\"2\" Location=\"2\" Number=\"9\" Wild=\"0\" /></Items>");
  assets.Write("Config/Lan/TextLanEN.txt",
               "ItemConfig\tName\t1501\tBox\nItemConfig\tDesc\t1501\tFound at {0}.\n"
               "MapAreaConfig\tName\t3000009\tOld mill\n");
  ItemData box(0, 4, 3000009, 0, "");
  EXPECT_EQ(box.Name, "Box");
  EXPECT_EQ(box.Desc, "Found at Old mill.");
  EXPECT_EQ(box.Price, 3);
  ItemData stray(0, 5, 123, 0, "");
  EXPECT_EQ(stray.Desc, "Found at .") << "a point without a row gives the empty name";
}

TEST_F(PlayerRecordsTest, BagQueries) {
  PlayerData& p = *PlayerData::Instance();
  // Server ids 1 to 3 give the keys -1 to -3, so three boxes of the same item type stay separate
  // entries and GetItemNum(-2) finds the second one.
  for (int32_t box = 1; box <= 3; ++box) {
    ItemData entry(0, box, 3000001, 0, "");
    // The constructor takes no count, so it has to be set before the entry is copied into the bag.
    entry.Count = 1;
    p.ItemDic.emplace(entry.LogicID, entry);
  }
  ItemData material(101, 0, 0, 255, "");
  material.Count = 40;
  p.ItemDic.emplace(101, material);
  EXPECT_EQ(p.GetResourceBoxNum(), 3) << "entries, not their counts";
  EXPECT_EQ(p.GetItemNum(101), 40);
  EXPECT_EQ(p.GetItemNum(-2), 1);
  EXPECT_EQ(p.GetItemNum(5), 0);

  p.MercenaryClues[1002] = 2;
  EXPECT_EQ(p.GetActivedCluesNum(1002), 2);
  EXPECT_EQ(p.GetActivedCluesNum(1001), 0);
}

TEST_F(PlayerRecordsTest, UseItemTakesFromTheBagAndRemovesEmptyEntries) {
  struct Case {
    int32_t count;
    int32_t use;
    bool kept;
    int32_t left;
  };
  // Using exactly what is there removes the entry, and so does asking for 9 of 1, which leaves
  // nothing instead of -8. Using 0 changes nothing.
  const Case cases[] = {{2, 2, false, 0}, {5, 2, true, 3}, {1, 9, false, 0}, {4, 0, true, 4}};
  for (const auto& c : cases) {
    PlayerData& p = *PlayerData::Instance();
    ItemData entry(101, 0, 0, 255, "");
    entry.Count = c.count;
    // Key 101 may still be there from the case before: {5, 2} leaves 3 behind. A plain emplace
    // would keep that old entry and ignore the new count.
    p.ItemDic.insert_or_assign(101, entry);
    p.UseItem(101, c.use);
    EXPECT_EQ(p.ItemDic.count(101), c.kept ? 1u : 0u) << c.count << " use " << c.use;
    EXPECT_EQ(p.GetItemNum(101), c.left);
  }
  PlayerData& p = *PlayerData::Instance();
  const size_t before = p.ItemDic.size();
  p.UseItem(31337, 1);
  EXPECT_EQ(p.ItemDic.size(), before) << "a missing key does nothing";
}

// The mastery ladder is the one of the weapon row's Type, also where its
// attack type (ProityType) names another ladder.
TEST_F(PlayerRecordsTest, MasteryLevelsClimbTheLadderOfTheWeaponsType) {
  // Weapon 101 has Type 7 but ProityType 1, and both ladders exist with different steps.
  // Experience 10 would already be level 1 on ladder 1 but is level 0 on ladder 7, and 30 would be
  // level 2 instead of 1, so reading the wrong column fails the test.
  mftest::OverrideTable<WeaponConfig>(
      tables,
      R"(<Items><Item Id="101" Type="7" WeaponRes="1" Attack="12" AttackInc="3" AtkFix="1.5"
      AttackSpeed="10" AttackSpdInc="0" Critical="5" CriticalInc="1" AttackRange="8.5" Cartridge="12" ReloadTime="2"
      AmmoCost="1" AmmoFix="1.2" ProityType="1" ExplotionRadius="0" AverageAmount="1" Penetration="2" NextWeapon=""
      StrItem="101" ReformItem="0" StrRatio="1,1,1,1,1" /></Items>)");
  mftest::OverrideTable<WeaponMasterConfig>(tables, R"(<Items>
      <Item Type="1" level="1" Item="1501" Exp="10" /><Item Type="1" level="2" Item="1501" Exp="30" />
      <Item Type="7" level="1" Item="1503" Exp="20" /><Item Type="7" level="2" Item="1503" Exp="50" /></Items>)");
  // A step is reached at its exact value: 19 is level 0 and 20 is level 1, 49 is level 1 and 50 is
  // level 2. Beyond the last row the level stays at 2.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {10, 0}, {19, 0}, {20, 1}, {30, 1}, {49, 1}, {50, 2}, {9999, 2}};
  for (const auto& [exp, level] : cases) {
    MercenaryData m;
    m.SetMercenaryData(1001, 101, 0, 0, 10, exp, 0, 0, {});
    EXPECT_EQ(m.WeaponMasterLv, level) << "set up with " << exp;
    // Going through 0 first takes the level down again, so the next check sees a level worked out
    // by the setter and not the one left by SetMercenaryData.
    m.WeaponMasterExp(0);
    m.WeaponMasterExp(exp);
    EXPECT_EQ(m.WeaponMasterLv, level) << "set to " << exp;
  }
}

}  // namespace

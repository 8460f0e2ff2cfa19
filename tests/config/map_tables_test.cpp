// Map and area tables: columns, keys, the event spots and their lookups.
#include <gmock/gmock.h>

#include <filesystem>

#include "config/EventLocationConfig.h"
#include "config/LocationAreaConfig.h"
#include "config/MainAreaConfig.h"
#include "config/MapAreaConfig.h"
#include "config/ResourceConfig.h"
#include "config/ScenesEffectConfig.h"
#include "config/ZoneConfig.h"
#include "support/TableFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Loads the map and area tables and checks their columns, keys and lookups. Shipped reads a table
// from the sample data, Load builds one from XML given in the test, and LoadError returns the
// message of a load that has to fail. Rows are reached by id through pointers that are null for an
// absent id, so the tests assert a row before reading several of its fields. Some tests follow a
// key from one table into another.
class MapTablesTest : public mftest::TableTest {};

TEST_F(MapTablesTest, ShippedAreasCarryTheirRegionNameAndWildFlag) {
  const auto* areas = Shipped<MapAreaConfig>();
  const auto* station = areas->GetConfigElementByID(3000005);
  ASSERT_TRUE(station);
  EXPECT_EQ(station->Name, "Police station");
  EXPECT_EQ(station->Type, 2);
  EXPECT_EQ(station->Location, 3);
  EXPECT_EQ(station->Number, 5);
  EXPECT_EQ(*station->Desc, "area 3000005");
  EXPECT_EQ(*station->Pic1, "pic_3000005");
  EXPECT_EQ(*station->Pic2, "pic2_3000005");
  EXPECT_TRUE(station->Wild);
  EXPECT_FALSE(areas->GetConfigElementByID(3000001)->Wild);
  // Never filled by the loader.
  EXPECT_FALSE(station->FirstStage.has_value());
  EXPECT_EQ(station->ResAmount, 0);
  // The map view walks the areas in file order: every district, by id.
  std::vector<int32_t> ids, districts;
  for (const auto& [id, row] : areas->_dictMapAreaObject) ids.push_back(id);
  for (int32_t id = 3000001; id <= 3000017; ++id) districts.push_back(id);
  // Comparing whole vectors checks order and number as well: exactly 17 rows, 3000001 to 3000017,
  // ascending.
  EXPECT_EQ(ids, districts);
}

// A battle at any district at any time of day finds its look, and the scene
// it names is shipped (a miss logs an error and fights in a bare field).
TEST_F(MapTablesTest, EveryDistrictHasABattleLookForEachTimeOfDayOnAShippedScene) {
  const auto* areas = Shipped<MapAreaConfig>();
  const auto* looks = Shipped<ScenesEffectConfig>();
  for (const auto& [id, row] : areas->_dictMapAreaObject) {
    for (int32_t time = 1; time <= 4; ++time) {
      // The key is the district id times 100 plus the time of day: district 3000005 at time 2 is
      // row 300000502. The largest, 300001704, still fits in 32 bits.
      const auto* look = looks->GetConfigElementByID(id * 100 + time);
      // Stops the test at the first missing row, because the next checks read through the pointer.
      ASSERT_TRUE(look) << id << " at time " << time;
      ASSERT_TRUE(look->SceneName) << id;
      EXPECT_TRUE(std::filesystem::is_regular_file(std::string(MF_ASSETS_DIR) + "/Resources/ScenesPfb/" +
                                                   look->SceneName->str() + ".json"))
          << look->SceneName->str();
    }
  }
}

TEST_F(MapTablesTest, AreaWithoutTextsLoadsEmptyButWildIsRequired) {
  // The only text belongs to id 8, so the Name column exists but has nothing for row 7.
  const auto* areas = Load<MapAreaConfig>("<Items><Item Id=\"7\" Type=\"1\" Location=\"1\" Number=\"1\" Wild=\"1\"/></Items>",
                                          "MapAreaConfig\tName\t8\tElsewhere\n");
  const auto* area = areas->GetConfigElementByID(7);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->Name, "");
  // These three stay without a value, while a missing Name is an empty string.
  EXPECT_FALSE(area->Desc || area->Pic1 || area->Pic2);

  // The same row without Wild: a missing text is accepted, a missing flag fails the load.
  EXPECT_THAT(LoadError<MapAreaConfig>("<Items><Item Id=\"7\" Type=\"1\" Location=\"1\" Number=\"1\"/></Items>"),
              HasSubstr("\"Wild\" is missing"));
}

TEST_F(MapTablesTest, MainAreaLevelsByRegionAndRepeatedKeysKeepTheirPlace) {
  const auto* shipped = Shipped<MainAreaConfig>();
  // The key is ID times 1000 plus Level, so region 3 at level 10 is 3010. GetConfigElement takes
  // the two parts separately.
  const auto* top = shipped->GetConfigElementByID(3010);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->ID, 3);
  EXPECT_EQ(top->Level, 10);
  EXPECT_EQ(shipped->GetConfigElement(2, 4)->Food, 80);
  EXPECT_FLOAT_EQ(shipped->GetConfigElement(1, 2)->Time, 1200.0f);

  // The first and third rows share key 1001 (1 * 1000 + 1). The third replaces the values of the
  // first but keeps its position, so entry 0 has Food 9, entry 1 is still level 2, and the size is
  // 2.
  const auto* main = Load<MainAreaConfig>(
      "<Items><M ID=\"1\" Level=\"1\" Food=\"1\" Exp=\"2\" HP=\"3\" Time=\"4\"/>"
      "<M ID=\"1\" Level=\"2\" Food=\"5\" Exp=\"6\" HP=\"7\" Time=\"8.5\"/>"
      "<M ID=\"1\" Level=\"1\" Food=\"9\" Exp=\"10\" HP=\"11\" Time=\"12\"/></Items>");
  ASSERT_EQ(main->_dictMainAreaObject.size(), 2u);
  EXPECT_EQ(main->_dictMainAreaObject.At(0).first, 1001);
  EXPECT_EQ(main->_dictMainAreaObject.At(0).second.Food, 9);
  EXPECT_EQ(main->_dictMainAreaObject.At(1).second.Exp, 6);
  EXPECT_EQ(main->GetConfigElement(1, 3), nullptr);
  // All attributes are present, but Time is not a number; the message has to name the attribute.
  EXPECT_THAT(LoadError<MainAreaConfig>("<Items><M ID=\"1\" Level=\"1\" Food=\"1\" Exp=\"2\" HP=\"3\" Time=\"soon\"/></Items>"),
              HasSubstr("\"Time\""));
}

TEST_F(MapTablesTest, ResourcePreferenceAndZoneNames) {
  const auto* res = Shipped<ResourceConfig>();
  EXPECT_EQ(res->GetConfigElementByID(1)->ResPrefer, 3);
  EXPECT_EQ(res->GetConfigElementByID(4)->ResPrefer, 9901);
  EXPECT_EQ(res->_dictAchievementObject.size(), 4u);

  const auto* zones = Shipped<ZoneConfig>();
  EXPECT_EQ(zones->GetConfigElementByID(2)->Name, "Old town");
  EXPECT_EQ(zones->GetConfigElementByID(3)->ID, 3);

  EXPECT_THAT(LoadError<ResourceConfig>("<Items><R ID=\"1\"/></Items>"), HasSubstr("\"ResPrefer\" is missing"));
  // A zone needs no text: without one its name is empty. The resource row above fails without its
  // number.
  EXPECT_EQ(Load<ZoneConfig>("<Items><Z ID=\"5\"/></Items>")->GetConfigElementByID(5)->Name, "");
}

TEST_F(MapTablesTest, EventAreasPointToSpotsWithPositionAndRadius) {
  const auto* areas = Shipped<LocationAreaConfig>();
  const auto* spots = Shipped<EventLocationConfig>();
  const auto* area = areas->GetConfigElementByID(2);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->Belong, 3000002);
  // LocationID of the area row is the key into the spot table; the area's own id is not used
  // there.
  const auto* spot = spots->GetConfigElementByID(area->LocationID);
  ASSERT_TRUE(spot);
  EXPECT_FLOAT_EQ(spot->X, 210.0f);
  EXPECT_FLOAT_EQ(spot->Y, -35.25f);
  EXPECT_FLOAT_EQ(spot->Radius, 25.0f);
  EXPECT_EQ(areas->_listLocationAreaObject.size(), 4u);

  // Position and description are given, so Radius is the only attribute the load can miss.
  EXPECT_THAT(LoadError<EventLocationConfig>("<Items><L ID=\"1\" X=\"1\" Y=\"2\" Des=\"gate\"/></Items>"),
              HasSubstr("\"Radius\" is missing"));
}

TEST_F(MapTablesTest, RepeatedEventAreaReplacesInTheMapAndStaysInTheList) {
  // Area 5 comes twice. The map keeps one row per id, the later one, while the list keeps each row
  // in file order: three entries, the first still with LocationID 1. Code that walks the list
  // therefore sees rows that the lookup by id no longer returns.
  const auto* areas = Load<LocationAreaConfig>(
      "<Items><A AreaID=\"5\" LocationID=\"1\" Belong=\"0\"/><A AreaID=\"6\" LocationID=\"2\" Belong=\"0\"/>"
      "<A AreaID=\"5\" LocationID=\"3\" Belong=\"1\"/></Items>");
  EXPECT_EQ(areas->GetConfigElementByID(5)->LocationID, 3);
  EXPECT_EQ(areas->_dictLocationAreaObject.size(), 2u);
  std::vector<std::pair<int32_t, int32_t>> list;
  for (const auto& a : areas->_listLocationAreaObject) list.emplace_back(a.AreaID, a.LocationID);
  EXPECT_THAT(list, ElementsAre(Pair(5, 1), Pair(6, 2), Pair(5, 3)));
}

TEST_F(MapTablesTest, LookupOfAnAbsentIdGivesNullInEveryTable) {
  EXPECT_EQ(Shipped<MapAreaConfig>()->GetConfigElementByID(3000099), nullptr);
  // By the key rule this is region 3 at level 11, one above the level 10 row that does exist.
  EXPECT_EQ(Shipped<MainAreaConfig>()->GetConfigElementByID(3011), nullptr);
  EXPECT_EQ(Shipped<ResourceConfig>()->GetConfigElementByID(99), nullptr);
  EXPECT_EQ(Shipped<ZoneConfig>()->GetConfigElementByID(0), nullptr);
  // A negative id is looked up like others and simply not found.
  EXPECT_EQ(Shipped<LocationAreaConfig>()->GetConfigElementByID(-1), nullptr);
  EXPECT_EQ(Shipped<EventLocationConfig>()->GetConfigElementByID(1), nullptr);
}

}  // namespace

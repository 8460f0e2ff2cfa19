// The preloaded tables' own rules: derived columns, keys and lookups.
#include <gmock/gmock.h>

#include "config/GamblingConfig.h"
#include "config/MainAreaConfig.h"
#include "config/MapAreaConfig.h"
#include "config/MercenaryConfig.h"
#include "config/PeopleTalkingConfig.h"
#include "config/PopulationConfig.h"
#include "config/WeaponConfig.h"
#include "support/TableFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TablesTest : public mftest::TableTest {
 protected:
  // Fills in every other attribute with a plausible value, so a load that fails can be blamed on
  // StrRatio alone. A null ratio leaves the attribute out altogether, which is a different case
  // from a malformed one.
  static std::string Weapon(int id, const char* ratio) {
    std::string w = "<W Id=\"" + std::to_string(id) +
                    "\" Type=\"1\" WeaponRes=\"1\" Attack=\"1\" AttackInc=\"1\" AtkFix=\"1\" AttackSpeed=\"1\" "
                    "AttackSpdInc=\"1\" Critical=\"1\" CriticalInc=\"1\" AttackRange=\"1\" Cartridge=\"1\" "
                    "ReloadTime=\"1\" AmmoCost=\"1\" AmmoFix=\"1\" ProityType=\"1\" ExplotionRadius=\"1\" "
                    "AverageAmount=\"1\" Penetration=\"1\" StrItem=\"1\" ReformItem=\"0\"";
    if (ratio) w += std::string(" StrRatio=\"") + ratio + "\"";
    return w + "/>";
  }
};

TEST_F(TablesTest, WeaponStrengthenChancesNeedFiveIntegers) {
  // Seven values are accepted, but the row keeps just the first five.
  EXPECT_THAT(Load<WeaponConfig>("<Items>" + Weapon(1, "1,2,3,4,5,6,7") + "</Items>")->GetConfigElementByID(1)->StrengthenRatio,
              ElementsAre(1, 2, 3, 4, 5));
  // Too few values, a non-integer among them and a missing attribute must each fail with an error
  // naming the column. The list type is spelled out because string literals and nullptr deduce no
  // common element type.
  for (const char* bad : std::initializer_list<const char*>{"1,2,3,4", "1,2,x,4,5", nullptr})
    EXPECT_THAT(LoadError<WeaponConfig>("<Items>" + Weapon(1, bad) + "</Items>"), HasSubstr("\"StrRatio\""))
        << (bad ? bad : "missing");
}

TEST_F(TablesTest, PeopleTalkingGroupsAndRandomLines) {
  ExpectError("2======");
  const auto* talk = Load<PeopleTalkingConfig>(
      "<Items><T ID=\"1\" Mentality=\"5\" banishMentality=\"13\"/><T ID=\"2\" Mentality=\"5\" "
      "banishMentality=\"4,2\"/><T ID=\"3\" Mentality=\"5\" banishMentality=\"9\"/>"
      "<T ID=\"4\" Mentality=\"1\"/><T ID=\"4\" Mentality=\"1\"/></Items>");
  // Digits are read singly: "13" puts row 1 in groups 1 and 3, and "4,2" puts row 2 in groups 4
  // and 2. The "9" of row 3 lands in none of the groups checked.
  EXPECT_THAT(talk->driveAll.at(1), ElementsAre(1));
  EXPECT_THAT(talk->driveAll.at(2), ElementsAre(2));
  EXPECT_THAT(talk->driveAll.at(3), ElementsAre(1));
  EXPECT_THAT(talk->driveAll.at(4), ElementsAre(2));
  EXPECT_TRUE(talk->driveAll.at(0).empty());
  // The repeated ID 4 stays twice in the list but takes one dictionary entry, so five rows give
  // four. With both entries equal, a random pick from this list can be asserted exactly.
  EXPECT_THAT(talk->listAll.at(1), ElementsAre(4, 4));
  EXPECT_EQ(talk->_dictPeopleTalkingObject.size(), 4u);
  EXPECT_EQ(talk->GetWord(1, 0), 4);
  EXPECT_EQ(talk->GetWord(2, 0), 0);
  EXPECT_TRUE(log->Contains("2======"));
  // Without this, the earlier "2======" would also match the shorter text checked next.
  log->Clear();
  EXPECT_EQ(talk->GetWord(7, 1), 0);
  EXPECT_FALSE(log->Contains("======"));

  // Row 4 above loads without banishMentality at Mentality 1; at Mentality 5 the same omission
  // fails the load.
  LoadError<PeopleTalkingConfig>("<Items><T ID=\"1\" Mentality=\"5\"/></Items>");
}

TEST_F(TablesTest, MapAreaWildAndMainAreaKeys) {
  const auto* areas = Load<MapAreaConfig>(
      "<Items><A Id=\"1\" Type=\"0\" Location=\"2\" Number=\"0\" Wild=\"0\"/><A Id=\"2\" Type=\"0\" "
      "Location=\"2\" Number=\"0\" Wild=\"-1\"/><A Id=\"3\" Type=\"0\" Location=\"2\" Number=\"0\" Wild=\"7\" "
      "Desc=\"d\"/></Items>");
  // Only the positive value counts as wild: 0 and -1 both read as false.
  EXPECT_FALSE(areas->GetConfigElementByID(1)->Wild);
  EXPECT_FALSE(areas->GetConfigElementByID(2)->Wild);
  EXPECT_TRUE(areas->GetConfigElementByID(3)->Wild);
  EXPECT_FALSE(areas->GetConfigElementByID(1)->Desc.has_value());

  const auto* main = Load<MainAreaConfig>(
      "<Items><M ID=\"3\" Level=\"10\" Food=\"1\" Exp=\"1\" HP=\"1\" Time=\"1.5\"/>"
      "<M ID=\"3\" Level=\"1000\" Food=\"2\" Exp=\"1\" HP=\"1\" Time=\"1\"/>"
      "<M ID=\"4\" Level=\"0\" Food=\"3\" Exp=\"1\" HP=\"1\" Time=\"1\"/></Items>");
  // The key is ID x 1000 + Level, here 3 x 1000 + 10.
  EXPECT_EQ(main->GetConfigElementByID(3010)->Level, 10);
  EXPECT_EQ(main->GetConfigElement(3, 10), main->GetConfigElementByID(3010));
  EXPECT_EQ(main->_dictMainAreaObject.size(), 2u);  // 3 x 1000 + 1000 meets 4 x 1000 + 0
  // On a key clash the later row wins, so Food is 3 and not 2.
  EXPECT_EQ(main->GetConfigElementByID(4000)->Food, 3);
  // 3000000001 exceeds the int32_t maximum, so the key wraps to -1294967295; unsigned arithmetic
  // keeps the expected value free of signed overflow.
  EXPECT_EQ(MainAreaConfig::Key(3000000, 1), static_cast<int32_t>(3000000u * 1000u + 1u));
}

TEST_F(TablesTest, PopulationMaximaComeFromTheLastRow) {
  const auto* pop = Load<PopulationConfig>("<Items><P ID=\"1\" Hunger=\"150\"/><P ID=\"5\" Hunger=\"100\"/></Items>");
  // Row 1 has the larger Hunger, 150, yet the last row's 100 is used, and MaxLevel is that row's
  // ID.
  EXPECT_FLOAT_EQ(pop->MaxHunger, 100.0f);
  EXPECT_EQ(pop->MaxLevel, 5);
}

TEST_F(TablesTest, MercenaryColumnsAreReadInOrderAndAllRequired) {
  const auto* heroes = Shipped<MercenaryConfig>();
  const auto* ada = heroes->GetConfigElementByID(1001);
  ASSERT_TRUE(ada);
  EXPECT_EQ(ada->Name, "Ada");
  EXPECT_EQ(ada->Words, "Stay close, keep moving.");
  EXPECT_EQ(*ada->Emotion, "1,1,1,1,1");
  EXPECT_FLOAT_EQ(ada->HPFix, 2.5f);
  EXPECT_EQ(ada->InitialWeapon, 101);
  EXPECT_EQ(Registered<GamblingConfig>()->ValueData(2), "Will the helicopter be called?");
  // An unknown ID yields empty text.
  EXPECT_EQ(Registered<GamblingConfig>()->ValueData(99), "");
}

}  // namespace

// Tutorial steps, random-event kinds and radio kinds.
#include <gmock/gmock.h>

#include "config/EventsInfoConfig.h"
#include "config/GuidanceConfig.h"
#include "config/RadioConfig.h"
#include "support/TableFixture.h"

namespace {

using ::testing::HasSubstr;

// Checks how three script tables turn their columns into fields: which may be missing, which must
// be numbers and what range they accept. Shipped reads the table of the sample pack, Load takes
// XML written in the test, and LoadError gives the message of a load that must fail. After such a
// failure Registered returns the table as the registry kept it, with the rows read before the bad
// one. Row builders keep the XML short, so each test shows just the columns it is about.
class ScriptTablesTest : public mftest::TableTest {
 protected:
  // Writes the columns that every step here needs and leaves Text, AddHero and the other optional
  // ones to extra, so a test decides whether they are missing, empty or wrong.
  static std::string Step(int step, const std::string& extra = "") {
    return "<Item Step=\"" + std::to_string(step) + "\" NextStep=\"0\" Record=\"0\" TeachType=\"2\" " + extra + "/>";
  }
};

TEST_F(ScriptTablesTest, ShippedStepsReadEveryColumn) {
  const auto* guide = Shipped<GuidanceConfig>();
  const auto* hero = guide->GetConfigElementByID(100300);
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->NextStep, 100400);
  EXPECT_EQ(hero->Record, 0);
  EXPECT_EQ(hero->TeachType, 5);
  EXPECT_EQ(hero->Text, 1000002);
  EXPECT_EQ(*hero->Texture, "card_ada");
  // The column is in the file with an empty text, so it has a value; a column that is left out has
  // none.
  EXPECT_EQ(*hero->HighLightArea, "");
  EXPECT_EQ(hero->AddHero, 1001);
  EXPECT_EQ(*hero->Back, "");
  EXPECT_EQ(*hero->CamPos, "-4.5,2");

  const auto* camera = guide->GetConfigElementByID(100200);
  EXPECT_EQ(camera->Record, 1);
  EXPECT_EQ(camera->Text, 0);  // empty in the file
  EXPECT_EQ(camera->AddHero, 0);
  EXPECT_EQ(*camera->Back, "12.5");
  EXPECT_EQ(*guide->GetConfigElementByID(100400)->TipPos, "0,-120");
  EXPECT_EQ(guide->GetConfigElementByID(200100)->TeachType, 4);
  EXPECT_EQ(guide->MinID, 100100);
  EXPECT_EQ(guide->MaxID, 203700);  // the head-shot branch
}

// One case: the steps written to the table, in file order, and the lowest and highest id expected
// afterwards.
struct Bounds {
  std::vector<int> steps;
  int minId, maxId;
};

class GuidanceBoundsTest : public ScriptTablesTest, public ::testing::WithParamInterface<Bounds> {};

TEST_P(GuidanceBoundsTest, LoadingOnlyWidensTheFirstAndFallbackSteps) {
  std::string xml = "<Items>";
  for (int s : GetParam().steps) xml += Step(s);
  const auto* guide = Load<GuidanceConfig>(xml + "</Items>");
  EXPECT_EQ(guide->MinID, GetParam().minId);
  EXPECT_EQ(guide->MaxID, GetParam().maxId);
}

// The bounds start at 100100 and 108500 and only move outwards. In the first case step 50 lowers
// the minimum, while 108000 stays below 108500 and changes nothing. In the second the smallest
// step, 100200, does not raise the minimum, but 200250 raises the maximum.
INSTANTIATE_TEST_SUITE_P(Steps, GuidanceBoundsTest,
                         ::testing::Values(Bounds{{100200, 50, 108000}, 50, 108500},          // below both
                                           Bounds{{100200, 100300, 200100, 200250}, 100100, 200250},  // branches above
                                           Bounds{{100100, 108500}, 100100, 108500},
                                           Bounds{{-5, 300000}, -5, 300000}));

TEST_F(ScriptTablesTest, TextIsOptionalAndAddHeroMustBeAnIntegerWhenGiven) {
  // An empty, non-numeric, fractional or missing Text reads as 0 without failing the load, and
  // spaces around 42 are accepted. AddHero may be empty too, as step 5 shows.
  const auto* guide = Load<GuidanceConfig>("<Items>" + Step(1, "Text=\"\"") + Step(2, "Text=\"abc\"") +
                                           Step(3, "Text=\"1.5\"") + Step(4) + Step(5, "Text=\" 42 \" AddHero=\"\"") +
                                           "</Items>");
  for (int s = 1; s <= 4; ++s) {
    EXPECT_EQ(guide->GetConfigElementByID(s)->Text, 0) << s;
    EXPECT_EQ(guide->GetConfigElementByID(s)->AddHero, 0) << s;
    EXPECT_FALSE(guide->GetConfigElementByID(s)->CamPos.has_value()) << s;
  }
  EXPECT_EQ(guide->GetConfigElementByID(5)->Text, 42);

  // AddHero is stricter than Text: a word in it stops the load.
  EXPECT_THAT(LoadError<GuidanceConfig>("<Items>" + Step(1) + Step(2, "AddHero=\"ada\"") + "</Items>"),
              HasSubstr("GuidanceConfig row 2: \"AddHero\""));
  // Step 1 was stored before row 2 failed, and it stays.
  EXPECT_EQ(Registered<GuidanceConfig>()->_dictGuidanceObject.size(), 1u);
  // Record must fit a byte, so 256 is the first value too large.
  EXPECT_THAT(LoadError<GuidanceConfig>(
                  "<Items><Item Step=\"1\" NextStep=\"0\" Record=\"256\" TeachType=\"2\"/></Items>"),
              HasSubstr("\"Record\""));
  EXPECT_THAT(LoadError<GuidanceConfig>("<Items><Item Step=\"1\" Record=\"0\" TeachType=\"2\"/></Items>"),
              HasSubstr("\"NextStep\" is missing"));
}

TEST_F(ScriptTablesTest, BattleEventOnlyForAPositiveBattleField) {
  // Events 1 to 5 have a BattleField that is empty, missing, zero, negative or a word. None of
  // these fails the load and none counts as a battle; only the positive number in event 6 does.
  const auto* events = Load<EventsInfoConfig>(
      "<Items><E ID=\"1\" Tpye=\"1\" BattleField=\"\"/><E ID=\"2\" Tpye=\"1\"/><E ID=\"3\" Tpye=\"1\" BattleField=\"0\"/>"
      "<E ID=\"4\" Tpye=\"1\" BattleField=\"-3000005\"/><E ID=\"5\" Tpye=\"1\" BattleField=\"north\"/>"
      "<E ID=\"6\" Tpye=\"6\" BattleField=\"3000005\"/></Items>");
  for (int id = 1; id <= 5; ++id) EXPECT_FALSE(events->GetConfigElementByID(id)->IsBatleEvent()) << id;
  const auto* battle = events->GetConfigElementByID(6);
  EXPECT_TRUE(battle->IsBatleEvent());
  EXPECT_EQ(battle->Tpye, 6);
  // Location is not in the row and reads as 0.
  EXPECT_EQ(battle->Location, 0);
  EXPECT_FALSE(events->GetConfigElementByID(2)->BattleField.has_value());
  EXPECT_THAT(LoadError<EventsInfoConfig>("<Items><E ID=\"1\" BattleField=\"1\"/></Items>"),
              HasSubstr("\"Tpye\" is missing"));
}

TEST_F(ScriptTablesTest, RadioKindsAreKeyedByTheirByteType) {
  const auto* radio = Shipped<RadioConfig>();
  const auto* trader = radio->GetConfigElementByID(2);
  ASSERT_TRUE(trader);
  EXPECT_EQ(trader->Type, 2);
  EXPECT_EQ(trader->Title, "Trader");
  EXPECT_EQ(trader->Content, "A trader offers {0} for {1}.");
  EXPECT_EQ(trader->CanIngnore, 1);
  EXPECT_EQ(trader->ShowFrame, 1);
  EXPECT_EQ(radio->GetConfigElementByID(3)->ShowFrame, 2);

  // Type 7 comes twice. The later row replaces the earlier one in its place, so two rows remain
  // and the first of them has ShowFrame 2.
  const auto* plain = Load<RadioConfig>(
      "<Items><R Type=\"7\" CanIngnore=\"0\" ShowFrame=\"1\"/><R Type=\"9\" CanIngnore=\"0\" ShowFrame=\"1\"/>"
      "<R Type=\"7\" CanIngnore=\"1\" ShowFrame=\"2\"/></Items>");
  EXPECT_EQ(plain->_dictRadioObject.size(), 2u);
  EXPECT_EQ(plain->_dictRadioObject.At(0).second.ShowFrame, 2);
  EXPECT_EQ(plain->GetConfigElementByID(9)->Title, "");
  EXPECT_EQ(plain->GetConfigElementByID(9)->Content, "");

  // One past the largest byte: the load fails instead of wrapping the key round to 0. The next
  // check does the same below zero.
  EXPECT_THAT(LoadError<RadioConfig>("<Items><R Type=\"256\" CanIngnore=\"0\" ShowFrame=\"1\"/></Items>"),
              HasSubstr("\"Type\""));
  EXPECT_THAT(LoadError<RadioConfig>("<Items><R Type=\"1\" CanIngnore=\"0\" ShowFrame=\"-1\"/></Items>"),
              HasSubstr("\"ShowFrame\""));
}

TEST_F(ScriptTablesTest, LookupOfAnAbsentIdGivesNullInEveryTable) {
  EXPECT_EQ(Shipped<GuidanceConfig>()->GetConfigElementByID(100500), nullptr);
  EXPECT_EQ(Shipped<EventsInfoConfig>()->GetConfigElementByID(99), nullptr);
  // Type is a byte, so no row can have the key 256.
  EXPECT_EQ(Shipped<RadioConfig>()->GetConfigElementByID(256), nullptr);
}

}  // namespace

// The refuge's talk lines, hunger levels, sign-in tips and diary entries.
#include <gmock/gmock.h>

#include "config/DiaryConfig.h"
#include "config/PeopleTalkingConfig.h"
#include "config/PopulationConfig.h"
#include "config/TipsConfig.h"
#include "support/TableFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks four refuge tables, loaded from the pack or from inline XML, and the values and groups
// they derive from their rows. The talk table does the most: a line goes into `listAll` under its
// `Mentality`, except that a line of state 5 goes into `driveAll` under each state its
// `banishMentality` names. `GetWord` and `GetDriveInt` then pick a line id from those groups.
// Failed loads are examined through `Registered`, which shows the rows read before the error.
class RefugeTablesTest : public mftest::TableTest {};

TEST_F(RefugeTablesTest, ShippedLinesAreGroupedByStateAndDrivenAwayStates) {
  const auto* talk = Shipped<PeopleTalkingConfig>();
  EXPECT_THAT(talk->listAll.at(1), ElementsAre(1, 2));
  EXPECT_THAT(talk->listAll.at(4), ElementsAre(7));
  EXPECT_EQ(talk->listAll.count(5), 0u);
  // "13" lands in groups 1 and 3, "4,2" in 2 and 4.
  EXPECT_THAT(talk->driveAll.at(1), ElementsAre(5));
  EXPECT_THAT(talk->driveAll.at(3), ElementsAre(5));
  EXPECT_THAT(talk->driveAll.at(2), ElementsAre(6));
  EXPECT_THAT(talk->driveAll.at(4), ElementsAre(6));
  // `at` throws for an absent key, so this also checks that group 0 exists though no line belongs
  // to it.
  EXPECT_THAT(talk->driveAll.at(0), IsEmpty());
  const auto* line = talk->GetConfigElementByID(6);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Mentality, 5);
  EXPECT_EQ(*line->banishMentality, "4,2");
  EXPECT_EQ(*line->movement, "shout");
  EXPECT_EQ(line->content, "You will regret this!");
  EXPECT_FALSE(talk->GetConfigElementByID(1)->banishMentality.has_value());
}

TEST_F(RefugeTablesTest, RandomLineIsDrawnUniformlyFromTheStateOrTheDrivenAwayGroup) {
  ExpectError("5======");
  const auto* talk = Shipped<PeopleTalkingConfig>();
  ScriptRandom({1, 0, 0});
  EXPECT_EQ(talk->GetWord(1, 0), 2);
  EXPECT_EQ(talk->GetWord(1, 0), 1);
  EXPECT_EQ(talk->GetWord(3, 1), 5);
  // A state outside 0 to 4, and key 0, which no line names, give 0 silently.
  EXPECT_EQ(talk->GetDriveInt(7), 0);
  EXPECT_EQ(talk->GetDriveInt(0), 0);
  // Has to stand before the lookup of state 5, which writes this very text to the log.
  EXPECT_FALSE(log->Contains("======"));
  // A state without lines gives 0 and the error line.
  EXPECT_EQ(talk->GetWord(5, 0), 0);
  EXPECT_TRUE(log->Contains("5======"));
}

TEST_F(RefugeTablesTest, DrivenAwayLineWithoutStatesFailsAfterItsRowIsStored) {
  EXPECT_THAT(LoadError<PeopleTalkingConfig>("<Items><T ID=\"1\" Mentality=\"1\"/><T ID=\"2\" Mentality=\"5\"/>"
                                             "<T ID=\"3\" Mentality=\"1\"/></Items>"),
              HasSubstr("PeopleTalkingConfig row 2: \"banishMentality\""));
  const auto* partial = Registered<PeopleTalkingConfig>();
  EXPECT_EQ(partial->_dictPeopleTalkingObject.size(), 2u);
  EXPECT_THAT(partial->listAll.at(1), ElementsAre(1));
  EXPECT_THAT(partial->driveAll.at(1), IsEmpty());
  // Only lines of state 5 need the attribute, and "9" names no state.
  const auto* talk = Load<PeopleTalkingConfig>("<Items><T ID=\"1\" Mentality=\"0\"/><T ID=\"2\" Mentality=\"5\" "
                                               "banishMentality=\"9\"/></Items>");
  for (int d = 0; d <= 4; ++d) EXPECT_THAT(talk->driveAll.at(d), IsEmpty()) << d;
  EXPECT_THAT(talk->listAll.at(0), ElementsAre(1));
}

TEST_F(RefugeTablesTest, HungerLevelsAndTheTopOfTheScale) {
  const auto* levels = Shipped<PopulationConfig>();
  EXPECT_FLOAT_EQ(levels->MaxHunger, 100.0f);
  EXPECT_EQ(levels->MaxLevel, 4);
  const auto* ok = levels->GetConfigElementByID(2);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok->Icon, "ok");
  EXPECT_FALSE(ok->Desc.empty());
  EXPECT_FALSE(ok->Effect3.empty());
  // `Hunger` is the upper bound of a level and not part of it: level 1 ends below 20, so 20 itself
  // is level 2. At 100 no bound is left above the value and the result is null, so a caller that
  // passes `MaxHunger` must be ready for that.
  EXPECT_EQ(levels->GetLevelByHunger(0)->ID, 1);
  EXPECT_EQ(levels->GetLevelByHunger(20)->ID, 2);  // a bound belongs to the next level
  EXPECT_EQ(levels->GetLevelByHunger(99.5f)->ID, 4);
  EXPECT_EQ(levels->GetLevelByHunger(100), nullptr);

  // Both limits come from the last row in the file, not from the largest value: 150 comes first,
  // yet `MaxHunger` is 100, and `MaxLevel` is the last row's id, 5.
  const auto* last = Load<PopulationConfig>("<Items><P ID=\"1\" Hunger=\"150\"/><P ID=\"5\" Hunger=\"100\"/></Items>");
  EXPECT_FLOAT_EQ(last->MaxHunger, 100.0f);
  EXPECT_EQ(last->MaxLevel, 5);
  EXPECT_EQ(last->GetConfigElementByID(5)->Desc, "");
  EXPECT_THAT(LoadError<PopulationConfig>("<Items><P ID=\"1\" Icon=\"x\"/></Items>"), HasSubstr("\"Hunger\" is missing"));
}

TEST_F(RefugeTablesTest, TipsAreAListInFileOrder) {
  EXPECT_THAT(Shipped<TipsConfig>()->Tips,
              ElementsAre("Heal your mercenaries before a long fight.", "The dead tide returns on a cycle: be ready.",
                          "Head shots deal far more damage."));
  // The second argument supplies the language text for id 2. Id 9 has none and gives an empty tip,
  // and the repeated id 2 is kept as a third entry, since tips are a list and not keyed by id.
  const auto* tips = Load<TipsConfig>("<Items><T ID=\"2\"/><T ID=\"9\"/><T ID=\"2\"/></Items>",
                                      "TipsConfig\tTips\t2\tSecond\n");
  EXPECT_THAT(tips->Tips, ElementsAre("Second", "", "Second"));
  EXPECT_THAT(LoadError<TipsConfig>("<Items><T ID=\"1\"/><T Id=\"2\"/></Items>"), HasSubstr("row 2: \"ID\" is missing"));
  // Row 1 was added before row 2 failed, and it is empty because this load was given no text for
  // it.
  EXPECT_THAT(Registered<TipsConfig>()->Tips, ElementsAre(""));
}

TEST_F(RefugeTablesTest, DiaryEntriesWithDatePictureAndSignature) {
  const auto* diary = Shipped<DiaryConfig>();
  const auto* radio = diary->GetConfigElementByID(2);
  ASSERT_TRUE(radio);
  EXPECT_EQ(radio->MainWord, "We found a working radio.");
  EXPECT_EQ(*radio->Date, "Day 4");
  EXPECT_EQ(*radio->Image, "diary_2");
  EXPECT_EQ(radio->Sign, "Bram");
  std::vector<int32_t> ids;
  for (const auto& [id, row] : diary->_dictDiaryObject) ids.push_back(id);
  EXPECT_THAT(ids, ElementsAre(1, 2, 3));

  // A missing `Date` or `Image` stays distinguishable from an empty one, while a missing signature
  // simply reads as empty text.
  const auto* bare = Load<DiaryConfig>("<Items><D ID=\"4\"/></Items>")->GetConfigElementByID(4);
  EXPECT_FALSE(bare->Date.has_value());
  EXPECT_FALSE(bare->Image.has_value());
  EXPECT_EQ(bare->Sign, "");
}

// The ids tried lie just outside the shipped ranges, such as level 5 after a `MaxLevel` of 4 and
// entry 0 before diary entry 1.
TEST_F(RefugeTablesTest, LookupOfAnAbsentIdGivesNull) {
  EXPECT_EQ(Shipped<PeopleTalkingConfig>()->GetConfigElementByID(8), nullptr);
  EXPECT_EQ(Shipped<PopulationConfig>()->GetConfigElementByID(5), nullptr);
  EXPECT_EQ(Shipped<DiaryConfig>()->GetConfigElementByID(0), nullptr);
}

}  // namespace

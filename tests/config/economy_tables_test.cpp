// Items, collectibles, the trade rate by day and the bet questions.
#include <gmock/gmock.h>

#include "config/CashTradeConfig.h"
#include "config/CollectionConfig.h"
#include "config/GamblingConfig.h"
#include "config/ItemConfig.h"
#include "support/TableFixture.h"

namespace {

using ::testing::HasSubstr;

// Adds nothing to the table fixture but a suite name and a base for the rate cases below. Tests
// use Shipped for the sample pack's rows, Load for a table given as text and LoadError for the
// message of a load that must fail.
class EconomyTablesTest : public mftest::TableTest {};

TEST_F(EconomyTablesTest, ShippedItemsReadEveryColumnWithTheirTexts) {
  const auto* items = Shipped<ItemConfig>();
  const auto* material = items->GetConfigElementByID(101);
  // An absent id gives null, so the test has to stop here before the fields are read.
  ASSERT_TRUE(material);
  EXPECT_EQ(material->Name, "Building material");
  EXPECT_EQ(*material->Icon, "material");
  EXPECT_EQ(material->Desc, "Used to upgrade a resource point.");
  EXPECT_EQ(material->Type, 2);
  EXPECT_EQ(material->FuncType, 2);  // the backpack's kind: a building material
  EXPECT_EQ(*material->Function, "1");
  EXPECT_EQ(material->Price, 50);
  EXPECT_EQ(material->StoreLimit, 99);
  EXPECT_EQ(material->Rank, 2);
  // A food pack's function is its size.
  EXPECT_EQ(items->GetConfigElementByID(1201)->FuncType, 13);
  EXPECT_EQ(*items->GetConfigElementByID(1201)->Function, "50");
  // Every resource is an item.
  for (int id : {1, 2, 3, 4, 5, 9901}) EXPECT_TRUE(items->GetConfigElementByID(id)) << id;
}

TEST_F(EconomyTablesTest, ItemRankIsRequiredAndFunctionIsNot) {
  // The tag is left open so that each case can add Rank or close the row without it.
  const std::string base = "<Items><I Id=\"1\" Type=\"5\" FuncType=\"0\" Price=\"0\" StoreLimit=\"9\"";
  const auto* items = Load<ItemConfig>(base + " Rank=\"1\"/></Items>");
  EXPECT_FALSE(items->GetConfigElementByID(1)->Function.has_value());
  EXPECT_FALSE(items->GetConfigElementByID(1)->Icon.has_value());
  EXPECT_THAT(LoadError<ItemConfig>(base + "/></Items>"), HasSubstr("\"Rank\" is missing"));
  // The failed load leaves no rows behind, not even the row that loaded well a few lines earlier.
  EXPECT_TRUE(Registered<ItemConfig>()->_dictItemObject.empty());
}

TEST_F(EconomyTablesTest, ShippedCollectiblesReadEveryColumn) {
  const auto* bullion = Shipped<CollectionConfig>()->GetConfigElementByID(1000);
  ASSERT_TRUE(bullion);
  EXPECT_EQ(bullion->Name, "Gold bullion");
  EXPECT_EQ(*bullion->Icon, "bullion");
  EXPECT_EQ(bullion->Type, 1);
  EXPECT_EQ(bullion->Desc, "A bar of gold.");
  EXPECT_EQ(bullion->Rare, 5);
  EXPECT_EQ(bullion->RareInt, 10);
  EXPECT_EQ(bullion->value, 100);
  // Column names are case-sensitive: the field is called value, but the column must be Value, so
  // the lower-case attribute counts as missing.
  EXPECT_THAT(LoadError<CollectionConfig>("<Items><C ID=\"1\" Type=\"1\" Rare=\"1\" RareInt=\"1\" value=\"3\"/></Items>"),
              HasSubstr("\"Value\" is missing"));
}

struct RateCase {
  int day;
  double rate;
};

// The parameter interface is mixed in beside the fixture, so a case has both Load and GetParam.
class TradeRateTest : public EconomyTablesTest, public ::testing::WithParamInterface<RateCase> {};

// The rate comes from the last row whose day is not later than the one asked for. Day 9 still gets
// 1.3 from the row of day 3, and day 4000 keeps the 2.5 of day 10.
TEST_P(TradeRateTest, RateIsAStepFunctionOfTheDay) {
  const auto* trade = Load<CashTradeConfig>(
      "<Items><T Day=\"0\" TradeRate=\"1.1\"/><T Day=\"3\" TradeRate=\"1.3\"/><T Day=\"10\" TradeRate=\"2.5\"/></Items>");
  EXPECT_DOUBLE_EQ(trade->GetTradeRate(GetParam().day), GetParam().rate) << GetParam().day;
}

// The days sit on both sides of each step, 2 and 3, then 9 and 10. Day -1 lies before the first
// row and gets the default of 1.0.
INSTANTIATE_TEST_SUITE_P(Days, TradeRateTest,
                         ::testing::Values(RateCase{0, 1.1}, RateCase{2, 1.1}, RateCase{3, 1.3}, RateCase{9, 1.3},
                                           RateCase{10, 2.5}, RateCase{4000, 2.5}, RateCase{-1, 1.0}));

TEST_F(EconomyTablesTest, RateBeforeTheFirstDayIsOneAndTheScanStopsAtALaterDay) {
  const auto* late = Load<CashTradeConfig>("<Items><T Day=\"2\" TradeRate=\"3\"/></Items>");
  EXPECT_DOUBLE_EQ(late->GetTradeRate(0), 1.0);
  EXPECT_DOUBLE_EQ(late->GetTradeRate(1), 1.0);
  EXPECT_DOUBLE_EQ(late->GetTradeRate(2), 3.0);
  // Rows out of order: the walk stops at the first later day.
  const auto* unordered = Load<CashTradeConfig>(
      "<Items><T Day=\"0\" TradeRate=\"1\"/><T Day=\"9\" TradeRate=\"4\"/><T Day=\"3\" TradeRate=\"2\"/></Items>");
  // Day 5 passes the row of day 0, stops at day 9 and never sees day 3, so the rate is 1 and not
  // 2. Rows must therefore be in ascending order of day.
  EXPECT_DOUBLE_EQ(unordered->GetTradeRate(5), 1.0);

  const auto* shipped = Shipped<CashTradeConfig>();
  EXPECT_DOUBLE_EQ(shipped->GetTradeRate(5), 1.2);
  EXPECT_DOUBLE_EQ(shipped->GetConfigElementByID(7)->TradeRate, 1.5);
  // Lookup by id needs a row for exactly that day. Day 5 has none, though GetTradeRate above finds
  // 1.2 for it from an earlier row.
  EXPECT_EQ(shipped->GetConfigElementByID(5), nullptr);
  EXPECT_THAT(LoadError<CashTradeConfig>("<Items><T Day=\"1\" TradeRate=\"x\"/></Items>"), HasSubstr("\"TradeRate\""));
}

TEST_F(EconomyTablesTest, BetQuestionsAndTheirTexts) {
  const auto* bets = Shipped<GamblingConfig>();
  const auto* question = bets->GetElemetByID(1);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->Content, "More male or female zombies?");
  // The placeholders come back unfilled; putting the numbers in is left to the caller.
  EXPECT_EQ(bets->ValueResultContent(1), "Male {0}, female {1}.");
  EXPECT_FLOAT_EQ(question->Para, 0.5f);
  // Questions are drawn from 1 to the row count.
  for (int id = 1; id <= static_cast<int>(bets->_dictConfigObject.size()); ++id) EXPECT_TRUE(bets->GetElemetByID(id));
  // Together with the loop above, this holds the pack to at most three questions, numbered without
  // a gap. Adding a fourth means changing this line.
  EXPECT_EQ(bets->GetElemetByID(4), nullptr);

  const auto* bare = Load<GamblingConfig>("<Items><G ID=\"1\" Para=\"0.25\"/></Items>");
  EXPECT_EQ(bare->GetElemetByID(1)->Content, "");
  EXPECT_EQ(bare->GetElemetByID(1)->ResultContent, "");
  // An absent question gives an empty text rather than a failure, the same result as a row whose
  // text is missing.
  EXPECT_EQ(bare->ValueResultContent(2), "");
}

TEST_F(EconomyTablesTest, LookupOfAnAbsentIdGivesNull) {
  EXPECT_EQ(Shipped<ItemConfig>()->GetConfigElementByID(6), nullptr);
  // Id 1 exists among the items but not here, so the two tables keep separate ids.
  EXPECT_EQ(Shipped<CollectionConfig>()->GetConfigElementByID(1), nullptr);
}

}  // namespace

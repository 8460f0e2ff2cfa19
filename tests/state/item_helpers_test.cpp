// The bag and counter helpers the handlers share, over the shipped item table.
#include <gmock/gmock.h>

#include "platform/services/analytics.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"

namespace {

// The helpers are called directly on the receiver, with no message in between, and they change the
// shared player data that p reads. Expected values are therefore the start value set in a test
// plus the effect of its calls.
class ItemHelpers : public mftest::HandlerTest {
 protected:
  NetReceiver& r = *NetReceiver::Instance();
  PlayerData& p = *PlayerData::Instance();
  eng::services::RecordingAnalytics& analytics() {
    // The static_cast is unchecked, so it relies on the recording implementation being installed
    // as the primary analytics during these tests.
    return static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  }
};

TEST_F(ItemHelpers, DropsOfOneIdAreSummedAndCreditedOnce) {
  p.BasicData.Food(10);
  // The two drops of id 3 are merged first: 5 + 7 = 12 is credited once, giving 22, and the result
  // holds one entry of 12.
  const auto gained = r.AddItem({{3, 5}, {3, 7}});
  EXPECT_EQ(p.BasicData.Food(), 22);
  ASSERT_EQ(gained.size(), 1u);
  ASSERT_NE(gained.Find(3), nullptr);
  EXPECT_EQ(*gained.Find(3), 12);
}

TEST_F(ItemHelpers, CountersClampAndBagEntriesAreCreatedOrGrown) {
  p.BasicData.Oil(100);
  p.BasicData.Money(5);
  p.BasicData.People(2147483600);
  // Oil would be 100 - 500 = -400 and money 5 - 9 = -4, so both stop at 0. People would pass the
  // 32-bit maximum by 953 and stay at that maximum.
  r.AddItem({{2, -500}, {1, -9}, {9901, 1000}, {401, 2}});
  EXPECT_EQ(p.BasicData.Oil(), 0);
  EXPECT_EQ(p.BasicData.Money(), 0);
  EXPECT_EQ(p.BasicData.People(), 2147483647) << "saturates instead of wrapping";
  ASSERT_TRUE(p.ItemDic.contains(401));
  EXPECT_EQ(p.ItemDic.at(401).Count, 2);
  EXPECT_EQ(p.ItemDic.at(401).LogicID, 401);
  r.AddItem({{401, 3}});
  EXPECT_EQ(p.ItemDic.at(401).Count, 5);
}

TEST_F(ItemHelpers, AnIdWithoutAnItemRowIsLoggedAndTheRestIsCredited) {
  // The unknown id comes first, so the food is credited only if the loop carries on past it.
  r.AddItem({{777777, 1}, {3, 4}});
  EXPECT_FALSE(p.ItemDic.contains(777777));
  EXPECT_EQ(p.BasicData.Food(), 4);
  EXPECT_TRUE(log->Contains("item 777777 is not in ItemConfig"));
}

TEST_F(ItemHelpers, SetAndDeleteCounts) {
  r.AddItem({{401, 3}});
  r.DeleteItem(401, 1);
  EXPECT_EQ(p.ItemDic.at(401).Count, 2);
  r.SetItmeCount(401, 7);
  EXPECT_EQ(p.ItemDic.at(401).Count, 7);
  // Taking all 7 erases the entry, so an item with nothing left is absent from the bag and not
  // stored with count 0.
  r.DeleteItem(401, 7);
  EXPECT_FALSE(p.ItemDic.contains(401));
  r.DeleteItem(401, 1);  // missing: nothing happens
  // Setting a count does not create an entry: 402 is not held, so the call is logged and the bag
  // stays as it is. AddItem is the call that creates one.
  r.SetItmeCount(402, 4);
  EXPECT_FALSE(p.ItemDic.contains(402));
  EXPECT_TRUE(log->Contains("SetItmeCount: item 402"));
  r.AddItem({{402, 1}});
  r.SetItmeCount(402, 0);
  EXPECT_FALSE(p.ItemDic.contains(402));
}

TEST_F(ItemHelpers, OilSpentIsReportedOnlyWhenItFalls) {
  r.CostOilRecored(500, 500, NetReceiver::ECostOilType::FinishTrain);
  r.CostOilRecored(500, 800, NetReceiver::ECostOilType::FinishTrain);
  EXPECT_TRUE(analytics().spendings.empty());
  // The oil falls from 500 to 200 and is recorded as one purchase priced at the difference, 300.
  // Equal or rising values, as in the two calls before, record nothing.
  r.CostOilRecored(500, 200, NetReceiver::ECostOilType::FinishTrain);
  ASSERT_EQ(analytics().spendings.size(), 1u);
  EXPECT_EQ(analytics().spendings[0].item, "FinishTrain");
  EXPECT_EQ(analytics().spendings[0].amount, 1);
  EXPECT_DOUBLE_EQ(analytics().spendings[0].price, 300.0);
}

}  // namespace

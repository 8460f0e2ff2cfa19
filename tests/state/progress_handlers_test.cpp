// Aircraft, military-action, ranking, trade and handbook pushes and replies
// handed to the game-server dispatch as bytes written from the layouts.
#include <gmock/gmock.h>

#include <any>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/OrderedMap.h"
#include "core/TimeManager.h"
#include "platform/services/analytics.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"
#include "support/HandlerFixture.h"
#include "world/MilitaryActionManager.h"

namespace {

using mftest::Bytes;

// Feeds server messages as raw bytes into the dispatch and checks what comes out: the player
// model, the events notified, the logged errors and the spending reported to analytics. Most tests
// seed the model, subscribe to the events of interest, push a message and then read the results,
// and the subscription has to come before the push for the event to be seen. The fixture stops the
// device clock and pins server time, so time stamps can be compared exactly. Its destructor takes
// the fake clock away again, because the clock source is shared by the whole process.
class ProgressHandlers : public mftest::HandlerTest {
 protected:
  ProgressHandlers() {
    // A device clock that stands still, so server time now is exact.
    auto wall = std::make_unique<mftest::FakeWallClock>();
    eng::WallClock::SetSource(std::move(wall));
    clock = holder->AddComponent<MilitaryActionManager>();
    // The action handler is given nothing but bytes, so the component is published here and also
    // kept in clock, where the tests ask it whether it is counting.
    Globals::MMilitaryActionManager = clock;
    Globals::MTimeManager->SetLoginTime(kServerNow);
  }
  ~ProgressHandlers() override { eng::WallClock::SetSource(nullptr); }
  // Records, in one sequence, which of `names` were notified.
  void RecordOrder(std::vector<std::string> names) {
    // The events share one vector, because separate logs could not show which came first. The
    // handler copies the name, as the loop variable is gone by the time it runs, and it holds
    // this, so the subscriptions are kept in the fixture.
    for (const std::string& name : names) {
      auto sub = EventManager::Subscribe(name);
      sub->Handler([this, name](const EventArgs&) { order.push_back(name); });
      subs.push_back(std::move(sub));
    }
  }
  eng::services::RecordingAnalytics& analytics() {
    // The cast is unchecked: it relies on the recording service being the primary one while these
    // tests run.
    return static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  }

  static constexpr uint64_t kServerNow = 1700000000;
  // Bound once when the fixture is built. A test that dropped the model halfway would leave this
  // reference pointing at the old one.
  PlayerData& p = *PlayerData::Instance();
  MilitaryActionManager* clock = nullptr;
  std::vector<std::shared_ptr<ISubscriber>> subs;
  std::vector<std::string> order;
};

// ---- Aircraft ----

TEST_F(ProgressHandlers, TheAircraftPushReplacesEveryPlane) {
  // Plane 9 is missing from the push, so a handler that merged would end with three planes instead
  // of two.
  p.AirportData.Planes[9] = {9, 9, 9};
  // 16499: u16 count, then {i32 id, u16 level, i32 fuel}.
  Push(16499, Bytes().u16(2).i32(1).u16(3).i32(400).i32(2).u16(65535).i32(-1));
  const auto& planes = p.AirportData.Planes;
  ASSERT_EQ(planes.size(), 2u);
  EXPECT_EQ(planes.at(1).ID, 1);
  EXPECT_EQ(planes.at(1).Level, 3);
  EXPECT_EQ(planes.at(1).MaxOIl, 400);
  EXPECT_EQ(planes.at(2).Level, 65535);
  EXPECT_EQ(planes.at(2).MaxOIl, -1);

  // A count of zero is a complete message and empties the map.
  Push(16499, Bytes().u16(0));
  EXPECT_TRUE(p.AirportData.Planes.empty());
}

TEST_F(ProgressHandlers, AnUpgradeReplyOnlyNotifiesOnSuccess) {
  // Result codes are logged as four hexadecimal digits, so 0x0101 shows up as 0101 and not as 257.
  ExpectError("0101");
  Record(EventNames::PlanRemould::Fresh);
  p.AirportData.Planes[1] = {1, 2, 300};
  // 16500: u16 result.
  Push(16500, Bytes().u16(0x0101));
  EXPECT_TRUE(log->Contains("0101"));
  EXPECT_TRUE(Events(EventNames::PlanRemould::Fresh).empty());
  Push(16500, Bytes().u16(0));
  EXPECT_EQ(Events(EventNames::PlanRemould::Fresh).size(), 1u);
  EXPECT_EQ(p.AirportData.Planes.at(1).Level, 2) << "levels change only through the aircraft push";
}

// ---- Military action ----

// 16504: u8 applied, u8 status, i32 seconds left, u8 award waiting.
Bytes ActionInfo(uint8_t apply, uint8_t status, int32_t remain, uint8_t award) {
  return Bytes().u8(apply).u8(status).i32(remain).u8(award);
}

TEST_F(ProgressHandlers, TheActionStateIsStoredAndItsPhaseCounted) {
  // Both flags are bytes where any non-zero value means true: applied is 2 here and the award byte
  // is 7 in the second push. Phase 2 starts the count and phase 0 stops it.
  Push(16504, ActionInfo(2, 2, 3600, 0));
  const MilitaryActionData& m = p.MilActitonData;
  EXPECT_TRUE(m.isApply);
  EXPECT_EQ(m.militaryActstatus, 2);
  EXPECT_EQ(m.remainSecond, 3600);
  EXPECT_FALSE(m.canGetAward);
  EXPECT_EQ(m.stateChangeTime, static_cast<int64_t>(kServerNow));
  EXPECT_TRUE(clock->Counting());

  Push(16504, ActionInfo(0, 0, 50, 7));
  EXPECT_FALSE(m.isApply);
  EXPECT_TRUE(m.canGetAward);
  EXPECT_EQ(m.militaryActstatus, 0);
  EXPECT_FALSE(clock->Counting()) << "an unknown phase is not counted";
}

// 16505: u16 count, then {u64 role, 64-byte name, i32 kills, i64 signed up}.
Bytes Group() {
  return Bytes().u16(2).u64(11).text(64, "Ann").i32(30).i64(1699999000).u64(12).text(64, "Bo").i32(4).i64(5);
}

TEST_F(ProgressHandlers, TheGroupRankingReplacesTheMembers) {
  p.MilActitonData.GroupItems.push_back({99, "old", 1, 1});
  Push(16505, Group());
  const auto& g = p.MilActitonData.GroupItems;
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].id, 11u);
  // Three letters plus 61 NULs make 64. The expected string needs an explicit length, since a
  // plain literal would end at the first NUL. The ranking message below cuts its names there
  // instead.
  EXPECT_EQ(g[0].name, std::string("Ann") + std::string(61, '\0')) << "the name keeps all 64 bytes";
  EXPECT_EQ(g[0].killNum, 30);
  EXPECT_EQ(g[0].tmSignTime, 1699999000);
  EXPECT_EQ(g[1].id, 12u);
  EXPECT_EQ(g[1].killNum, 4);
}

struct GroupCase {
  bool applied, award;
  std::vector<std::string> want;
};

// The parameter comes in through WithParamInterface because the fixture is already a test class,
// and TestWithParam would add a second Test base.
class GroupNotifications : public ProgressHandlers, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupNotifications, ApplyComesFirstOnlyWhenNeitherAppliedNorAwarded) {
  const GroupCase c = GetParam();
  // The group message carries neither flag. The handler decides from what the model already holds,
  // so both are set before the push.
  p.MilActitonData.isApply = c.applied;
  p.MilActitonData.canGetAward = c.award;
  RecordOrder({EventNames::MilitaryRwdInfo::Apply, EventNames::MilitaryRwdInfo::FreshRank});
  Push(16505, Group());
  EXPECT_EQ(order, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    States, GroupNotifications,
    ::testing::Values(GroupCase{false, false, {"MilitaryRwdInfo.Apply", "MilitaryRwdInfo.FreshRank"}},
                      GroupCase{true, false, {"MilitaryRwdInfo.FreshRank"}},
                      GroupCase{false, true, {"MilitaryRwdInfo.FreshRank"}},
                      GroupCase{true, true, {"MilitaryRwdInfo.FreshRank"}}));

TEST_F(ProgressHandlers, TheRewardReplyNotifiesOnlyOnSuccess) {
  ExpectError("0003");
  Record(EventNames::MilitaryRwdInfo::GetReward);
  p.MilActitonData.canGetAward = true;
  // This reply has a one-byte result, unlike the two bytes of the aircraft reply, yet the code is
  // still logged with four digits.
  Push(16512, Bytes().u8(3));
  EXPECT_TRUE(log->Contains("0003"));
  EXPECT_TRUE(Events(EventNames::MilitaryRwdInfo::GetReward).empty());
  Push(16512, Bytes().u8(0));
  EXPECT_EQ(Events(EventNames::MilitaryRwdInfo::GetReward).size(), 1u);
  EXPECT_TRUE(p.MilActitonData.canGetAward) << "the reply changes nothing in the model";
}

// ---- Rankings ----

TEST_F(ProgressHandlers, RankingsAreReplacedAndARepeatedRoleKeepsItsLaterEntry) {
  Record(EventNames::RankEvent::Fresh);
  p.RankingData.RankItemsData[5] = {};
  // 16488: u16 count, then {u64 role, 64-byte name, i32 points, i32 rank}.
  Push(16488, Bytes()
                  .u16(3)
                  .u64(30).text(64, "Cy").i32(900).i32(1)
                  .u64(10).text(64, "Al").i32(500).i32(2)
                  .u64(30).text(64, "Cy2").i32(100).i32(3));
  const auto& items = p.RankingData.RankItemsData;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items.at(30).name, "Cy2");
  EXPECT_EQ(items.at(30).count, 100);
  EXPECT_EQ(items.at(30).rank, 3);
  EXPECT_EQ(items.at(10).id, 10u);
  EXPECT_EQ(items.at(10).name, "Al") << "the name ends at its first NUL";

  ASSERT_EQ(Events(EventNames::RankEvent::Fresh).size(), 1u);
  // The cast throws unless the event carries exactly this map type. Its order is that of arrival,
  // with 30 ahead of 10, which sorting by role would reverse.
  const auto& fresh =
      std::any_cast<const OrderedMap<uint64_t, RankingItem>&>(Events(EventNames::RankEvent::Fresh)[0].at(0));
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_EQ(fresh.At(0).first, 30u) << "the server's order is kept";
  EXPECT_EQ(fresh.At(0).second.name, "Cy2");
  EXPECT_EQ(fresh.At(1).first, 10u);
}

// ---- Trade ----

struct TradeCase {
  const char* name;
  uint8_t type;
  uint64_t value;
  int32_t curOil;
  int32_t food, bullets, planeOil, oil;
  int64_t money;
  const char* kind;  // the oil spending reported
};

class Trades : public ProgressHandlers, public ::testing::WithParamInterface<TradeCase> {};

TEST_P(Trades, AddWhatTheOilBoughtAndSetTheOilLeft) {
  const TradeCase c = GetParam();
  PlayerBasicData& b = p.BasicData;
  // Each resource starts from a different amount, so a purchase credited to the wrong one changes
  // a total that the case pins.
  b.Food(10);
  b.Bullets(20);
  b.PlaneOil(30);
  b.Money(40);
  b.Oil(500);
  Record(EventNames::Other::Trade);
  // 16493: u8 type, i32 oil after the trade, u64 amount bought.
  Push(16493, Bytes().u8(c.type).i32(c.curOil).u64(c.value));
  EXPECT_EQ(b.Food(), c.food);
  EXPECT_EQ(b.Bullets(), c.bullets);
  EXPECT_EQ(b.PlaneOil(), c.planeOil);
  EXPECT_EQ(b.Money(), c.money);
  EXPECT_EQ(b.Oil(), c.oil);
  EXPECT_EQ(Events(EventNames::Other::Trade).size(), 1u);
  ASSERT_EQ(analytics().spendings.size(), 1u);
  EXPECT_EQ(analytics().spendings[0].item, c.kind);
  // The price is the old oil minus the value as sent, before clamping: with -5 it is 505, although
  // the stored oil is 0.
  EXPECT_DOUBLE_EQ(analytics().spendings[0].price, 500.0 - c.curOil);
}

constexpr uint64_t kWide = 0x100000005ull;  // above the 32-bit range, low 32 bits 5

// Food adds just the low 32 bits of the amount: kWide counts as 5 and gives 15, and 0xFFFFFF00
// counts as -256, so 10 would become -246 and is stored as 0. Money adds all 64 bits. Type 7 buys
// nothing but still sets the oil, and its spending is reported under the same name as bullets.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Trades,
    ::testing::Values(TradeCase{"FoodTakesTheLow32Bits", 1, kWide, 200, 15, 20, 30, 200, 40, "ExchageFood"},
                      TradeCase{"Bullets", 2, 7, 499, 10, 27, 30, 499, 40, "ExchageAmmo"},
                      TradeCase{"MoneyTakesAll64Bits", 3, kWide, 100, 10, 20, 30, 100, 40 + 4294967301ll,
                                "ExchageMoney"},
                      TradeCase{"Fuel", 4, 3, 0, 10, 20, 33, 0, 40, "ExchageFuel"},
                      TradeCase{"OtherTypeChangesOnlyTheOil", 7, 99, 300, 10, 20, 30, 300, 40, "ExchageAmmo"},
                      TradeCase{"NegativeLow32ClampsAtZero", 1, 0xFFFFFF00ull, 450, 0, 20, 30, 450, 40,
                                "ExchageFood"},
                      TradeCase{"NegativeOilIsStoredAsZero", 2, 1, -5, 10, 21, 30, 0, 40, "ExchageAmmo"}),
    [](const ::testing::TestParamInfo<TradeCase>& info) { return std::string(info.param.name); });

TEST_F(ProgressHandlers, OilThatRisesInATradeIsNotReportedAsSpent) {
  p.BasicData.Oil(100);
  // Going from 100 to 150 would give a price of -50, so no spending is recorded, while the new oil
  // value is still stored.
  Push(16493, Bytes().u8(1).i32(150).u64(1));
  EXPECT_EQ(p.BasicData.Oil(), 150);
  EXPECT_TRUE(analytics().spendings.empty());
}

TEST_F(ProgressHandlers, MoneyStopsAtItsLargestValue) {
  p.BasicData.Money(10);
  // Read as signed, this amount is -16 and would pull the money below zero. It counts as a huge
  // unsigned number instead, and the sum is held at the top of the range.
  Push(16493, Bytes().u8(3).i32(0).u64(0xFFFFFFFFFFFFFFF0ull));
  EXPECT_EQ(p.BasicData.Money(), std::numeric_limits<int64_t>::max());
}

// ---- Zombie handbook ----

TEST_F(ProgressHandlers, HandbookIdsAreTheSignedFirstTwoBytesOfEachSlot) {
  p.ZombieAltData.ZombiesIdData = {1, 2, 3, 4};
  // 16496: u16 count, u8 new entries, then count slots of 4 bytes.
  Push(16496, Bytes().u16(3).u8(1).raw({5, 0, 0, 0}).raw({0xFF, 0xFF, 0, 0}).raw({0x34, 0x12, 0xAA, 0xBB}));
  EXPECT_TRUE(p.ZombieAltData.HasNewZombie);
  EXPECT_THAT(p.ZombieAltData.ZombiesIdData, ::testing::ElementsAre(5, -1, 0x1234));

  Push(16496, Bytes().u16(0).u8(0));
  EXPECT_FALSE(p.ZombieAltData.HasNewZombie);
  EXPECT_TRUE(p.ZombieAltData.ZombiesIdData.empty());
}

}  // namespace

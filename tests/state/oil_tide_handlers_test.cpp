// Oil-well and dead-tide pushes and replies handed to the game-server
// dispatch as bytes laid out by hand. The shipped tuning table has
// parameter 61 (food per layer) 20 and 62 (minutes per layer) 5.
#include <gmock/gmock.h>

#include <any>
#include <memory>

#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/TimeManager.h"
#include "platform/services/analytics.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"
#include "support/HandlerFixture.h"
#include "world/DeadTideManager.h"

namespace {

using mftest::Bytes;

// 16434: count (u16); status, develop mode, interval layer, tip (u8 each);
// current and target depth, current oil, last storage, fresh time, exploit
// minutes (i32 each); start time (i64); max total oil (i32); x, y (f32);
// layer count (u16) and the layers (u16 each).
mftest::ByteVec WellInfo(uint8_t status, int32_t cur, int32_t dest, int64_t start, int32_t minutes,
                         const std::vector<uint16_t>& layers, uint8_t tip = 0) {
  // Fields that no parameter sets get fixed values, such as the position and a current oil of 500.
  // The fixed part is 52 bytes and each layer adds 2, so four layers make 60.
  Bytes b;
  b.u16(1).u8(status).u8(1).u8(2).u8(tip);
  b.i32(cur).i32(dest).i32(500).i32(600).i32(700).i32(minutes);
  b.i64(start).i32(9000).f32(120.5f).f32(-340.25f);
  b.u16(static_cast<uint16_t>(layers.size()));
  // A layer's place in the list gives its depth: the first entry belongs to 100, the second to
  // 200. The value is sent as raw bits, and the tests expect a set top bit to read as negative.
  for (uint16_t l : layers) b.u16(l);
  return b;
}

class OilTideReplies : public mftest::HandlerTest {
 protected:
  OilTideReplies() {
    // Record feeds Events(), which groups by event and does not show the order between events. The
    // second loop adds that order for five of the names; GiveUp, ShowTip and the tide's start and
    // show events never appear in order.
    for (const char* e : std::initializer_list<const char*>{EventNames::OilWell::MapState, EventNames::OilWell::Fresh, EventNames::OilWell::GiveUp,
                          EventNames::OilWell::ShowTip, EventNames::Amount::Close, EventNames::DeadTide::DeadTideStart,
                          EventNames::DeadTide::DeadTideShow, EventNames::DeadTide::DeadTideOver,
                          EventNames::DeadTide::DeadTideOverIMT, EventNames::Other::GMToolTestZombie})
      Record(e);
    // Every notification in order, by name.
    for (const char* e : std::initializer_list<const char*>{EventNames::OilWell::MapState, EventNames::OilWell::Fresh, EventNames::Amount::Close,
                          EventNames::DeadTide::DeadTideOver, EventNames::DeadTide::DeadTideOverIMT}) {
      auto sub = EventManager::Subscribe(e);
      sub->Handler([this, e](const EventArgs&) { order.push_back(e); });
      subs.push_back(std::move(sub));
    }
  }
  WellData& Well() { return PlayerData::Instance()->OilWellData; }
  PlayerBasicData& Basic() { return PlayerData::Instance()->BasicData; }
  std::vector<std::pair<int32_t, int32_t>> Nodes() {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& n : Well().well) out.emplace_back(n.depth, n.amounts);
    return out;
  }
  using Nodes_t = std::vector<std::pair<int32_t, int32_t>>;

  std::vector<std::string> order;
  std::vector<std::shared_ptr<ISubscriber>> subs;
};

// ---- Full well state ----

TEST_F(OilTideReplies, LayersWithOilBecomeNodesAndTheirSumIsTheOilGot) {
  // Depth 100 has 0 and gives no node, 200 gives 30, 300 is negative as a signed 16-bit number and
  // is skipped, and 400 gives 12. The total is 30 + 12 = 42, not the 500 in the current oil field.
  Push(16434, WellInfo(1, 250, 400, 1700000100, 90, {0, 30, 0x8005, 12}, 6));
  EXPECT_EQ(Nodes(), (Nodes_t{{200, 30}, {400, 12}}));
  EXPECT_EQ(Well().OilGet, 42);
  EXPECT_TRUE(Well().Show);
  EXPECT_FLOAT_EQ(Well().Pos.x, 120.5f);
  EXPECT_FLOAT_EQ(Well().Pos.y, -340.25f);
  EXPECT_EQ(Well().message, 6);
  EXPECT_EQ(Well().CurrentDepth, 250);
  EXPECT_EQ(Well().TargetDepth, 400);
  EXPECT_EQ(Well().TimeCost, 600);  // 5 x (250 / 100) x 60
  EXPECT_EQ(Well().FoodCost, 40);   // 20 x 2
  EXPECT_EQ(Well().StartDigTime, 1700000100);
  EXPECT_EQ(Well().KeepDigTime, 5400);
  EXPECT_EQ(order, (std::vector<std::string>{"OilWell.MapState", "OilWell.Fresh"}));
}

TEST_F(OilTideReplies, AWellAtItsTargetIsNotDiggingAndANewStateReplacesTheNodes) {
  Push(16434, WellInfo(1, 100, 200, 1700000100, 60, {40}));
  // Current and target depth are both 300, so the start time in the message is not kept. The node
  // from the first push must go; merging would leave two nodes and 47 oil.
  Push(16434, WellInfo(0, 300, 300, 1700000100, 60, {0x8000, 0, 7}));
  EXPECT_EQ(Well().StartDigTime, 0);
  EXPECT_FALSE(Well().Show);
  EXPECT_EQ(Nodes(), (Nodes_t{{300, 7}}));
  EXPECT_EQ(Well().OilGet, 7);
}

struct CostCase {
  int32_t depth;
  int32_t time;
  int32_t food;
};
class WellCosts : public OilTideReplies, public ::testing::WithParamInterface<CostCase> {};

TEST_P(WellCosts, CountWholeLayers) {
  Push(16428, Bytes().i32(GetParam().depth).u16(0));
  EXPECT_EQ(Well().CurrentDepth, GetParam().depth);
  EXPECT_EQ(Well().TimeCost, GetParam().time);
  EXPECT_EQ(Well().FoodCost, GetParam().food);
}

// Depth is divided by 100 first and the rest dropped, so 99 costs nothing. 2147483600 gives
// 21474836 layers: food, times 20, still fits in 32 bits, but time, times 300, is 6442450800 and
// must stop at 2147483647. The product needs a wider type before it is capped.
INSTANTIATE_TEST_SUITE_P(OilWell, WellCosts,
                         ::testing::Values(CostCase{250, 600, 40}, CostCase{99, 0, 0}, CostCase{100, 300, 20},
                                           CostCase{0, 0, 0},
                                           // A depth no well reaches must not overflow the products.
                                           CostCase{2147483600, 2147483647, 429496720}));

// ---- One dig step ----

struct StepCase {
  const char* name;
  uint16_t oil;
  int32_t gained;  // 0: no node
};
class DigSteps : public OilTideReplies, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DigSteps, AddOilOnlyWhenTheLayerHolds) {
  const StepCase& c = GetParam();
  Basic().Oil(100);
  // The well starts with 10 oil at 200, so a step must add to the nodes and not replace them. With
  // 25, the player's oil goes from 100 to 125 and OilGet from 10 to 35.
  Push(16434, WellInfo(1, 100, 500, 1700000100, 60, {0, 10}));
  Push(16428, Bytes().i32(300).u16(c.oil));
  EXPECT_EQ(Well().CurrentDepth, 300);
  EXPECT_EQ(Basic().Oil(), 100 + c.gained);
  EXPECT_EQ(Well().OilGet, 10 + c.gained);
  const Nodes_t want = c.gained > 0 ? Nodes_t{{200, 10}, {300, c.gained}} : Nodes_t{{200, 10}};
  EXPECT_EQ(Nodes(), want);
  // One refresh is from the full state and one from the step, which is announced even when the
  // layer was dry.
  EXPECT_EQ(Events(EventNames::OilWell::Fresh).size(), 2u);
}

// As signed 16-bit numbers 0x8000 is -32768 and 0xFFFF is -1, and neither may lower the player's
// oil. 0x7FFF is the largest amount that counts.
INSTANTIATE_TEST_SUITE_P(OilWell, DigSteps,
                         ::testing::Values(StepCase{"Oil", 25, 25}, StepCase{"None", 0, 0},
                                           StepCase{"TopBitIsNegative", 0x8000, 0}, StepCase{"MinusOne", 0xFFFF, 0},
                                           StepCase{"Largest", 0x7FFF, 32767}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Dig, complete, give up ----

// 16429: result, metres, current food (i32), start time (i64), exploit minutes (i32).
TEST_F(OilTideReplies, ADigGoesDownFromTheCurrentDepth) {
  Push(16434, WellInfo(1, 300, 300, 0, 60, {}));
  order.clear();
  // The 200 is a distance and is added to the current depth of 300, giving the target 500. Food is
  // a new total, and the 90 minutes are kept as 5400 seconds.
  Push(16429, Bytes().i32(0).i32(200).i32(880).i64(1700000200).i32(90));
  EXPECT_EQ(Well().TargetDepth, 500);
  EXPECT_EQ(Basic().Food(), 880);
  EXPECT_EQ(Well().StartDigTime, 1700000200);
  EXPECT_EQ(Well().KeepDigTime, 5400);
  ASSERT_EQ(Events(EventNames::Amount::Close).size(), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(Events(EventNames::Amount::Close)[0][0]), 3);
  EXPECT_EQ(order, (std::vector<std::string>{"Amount.Close", "OilWell.Fresh"}));
}

TEST_F(OilTideReplies, ADigReplyWithNegativeFoodStoresNone) {
  Basic().Food(50);
  Push(16429, Bytes().i32(0).i32(100).i32(-20).i64(1700000200).i32(60));
  EXPECT_EQ(Basic().Food(), 0);
}

TEST_F(OilTideReplies, FailedDigAndCompletionRepliesChangeNothing) {
  ExpectError("0401");
  ExpectError("0402");
  Basic().Oil(300);
  Basic().Food(50);
  Push(16434, WellInfo(1, 300, 500, 1700000100, 60, {0, 0, 9}));
  Push(16429, Bytes().i32(0x0401).i32(200).i32(880).i64(1700000200).i32(90));
  Push(16431, Bytes().i32(0x0402).i32(40).u16(1).i32(400).u16(5));
  EXPECT_TRUE(log->Contains("0401"));
  EXPECT_TRUE(log->Contains("0402"));
  EXPECT_EQ(Well().TargetDepth, 500);
  EXPECT_EQ(Well().CurrentDepth, 300);
  EXPECT_EQ(Well().StartDigTime, 1700000100);
  EXPECT_EQ(Nodes(), (Nodes_t{{300, 9}}));
  EXPECT_EQ(Basic().Oil(), 300);
  EXPECT_EQ(Basic().Food(), 50);
  EXPECT_TRUE(Events(EventNames::Amount::Close).empty());
  // This one refresh is from the full state. Both replies carry values behind their error codes,
  // such as food 880 and oil 40, so a handler that stored first and checked the result later would
  // fail.
  EXPECT_EQ(Events(EventNames::OilWell::Fresh).size(), 1u);
}

// 16431: result, oil after paying (i32), count (u16), then depth (i32) and oil (u16).
TEST_F(OilTideReplies, CompletionEndsTheDigAtTheTargetAndReportsTheOilSpent) {
  auto& analytics = static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  Basic().Oil(300);
  Push(16434, WellInfo(1, 200, 500, 1700000100, 60, {0, 11}));
  Bytes done;
  done.i32(0).i32(120).u16(4);
  // 400 is dry and 500 is negative, so two of the four layers become nodes. The well stops at its
  // target 500 although the list reaches 600, and the costs follow from 500: 5 x 5 x 60 = 1500 and
  // 20 x 5 = 100.
  done.i32(300).u16(5).i32(400).u16(0).i32(500).u16(0x8001).i32(600).u16(2);
  Push(16431, done);
  EXPECT_EQ(Basic().Oil(), 120);
  ASSERT_EQ(analytics.spendings.size(), 1u);
  EXPECT_EQ(analytics.spendings[0].item, "FinishDigOilWell");
  // 300 held before minus 120 left, so the old total must be read before the new one is stored.
  EXPECT_DOUBLE_EQ(analytics.spendings[0].price, 180.0);
  EXPECT_EQ(Well().StartDigTime, 0);
  EXPECT_EQ(Well().KeepDigTime, 0);
  EXPECT_EQ(Well().CurrentDepth, 500);
  EXPECT_EQ(Well().TimeCost, 1500);
  EXPECT_EQ(Well().FoodCost, 100);
  // The earlier node goes; only layers with at least 1 count.
  EXPECT_EQ(Nodes(), (Nodes_t{{300, 5}, {600, 2}}));
  EXPECT_EQ(Well().OilGet, 7);
}

TEST_F(OilTideReplies, ACompletionThatRaisesTheOilReportsNoSpending) {
  auto& analytics = static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  Basic().Oil(100);
  Push(16431, Bytes().i32(0).i32(150).u16(0));
  EXPECT_EQ(Basic().Oil(), 150);
  // Checked before the second push, because that one lowers the total from 150 to 0.
  EXPECT_TRUE(analytics.spendings.empty());
  Push(16431, Bytes().i32(0).i32(-5).u16(0));
  EXPECT_EQ(Basic().Oil(), 0);
}

TEST_F(OilTideReplies, GivingUpAndAStatusPushResetTheWellButKeepTargetAndTip) {
  Push(16434, WellInfo(1, 200, 500, 1700000100, 60, {0, 11}, 4));
  Push(16430, Bytes());
  EXPECT_FALSE(Well().Show);
  EXPECT_TRUE(Well().well.empty());
  EXPECT_EQ(Well().OilGet, 0);
  EXPECT_EQ(Well().CurrentDepth, 0);
  EXPECT_EQ(Well().StartDigTime, 0);
  EXPECT_EQ(Well().KeepDigTime, 0);
  EXPECT_EQ(Well().TimeCost, 0);
  // The reset is partial: after giving up, the target and tip of the old dig can still be read.
  EXPECT_EQ(Well().TargetDepth, 500);
  EXPECT_EQ(Well().message, 4);
  EXPECT_EQ(Events(EventNames::OilWell::GiveUp).size(), 1u);

  // Filled again so that the status push has nodes and a depth to clear. That push must also leave
  // the well visible at its new position, so clearing may not undo the visibility it sets.
  Push(16434, WellInfo(1, 200, 500, 1700000100, 60, {0, 11}, 4));
  Push(16445, Bytes().u8(3).f32(-10.0f).f32(55.5f));
  EXPECT_TRUE(Well().Show);
  EXPECT_FLOAT_EQ(Well().Pos.x, -10.0f);
  EXPECT_FLOAT_EQ(Well().Pos.y, 55.5f);
  EXPECT_TRUE(Well().well.empty());
  EXPECT_EQ(Well().CurrentDepth, 0);
  EXPECT_EQ(Events(EventNames::OilWell::MapState).size(), 3u);
  Push(16445, Bytes().u8(0).f32(0).f32(0));
  EXPECT_FALSE(Well().Show);
}

TEST_F(OilTideReplies, ATipIsStoredAndShown) {
  Push(16433, Bytes().u8(9));
  EXPECT_EQ(Well().message, 9);
  EXPECT_EQ(Events(EventNames::OilWell::ShowTip).size(), 1u);
}

// ---- Dead tide ----

// 16446: count (u16), then item id and count (i32 each).
TEST_F(OilTideReplies, APassedTideListsOnlyDropsWithACount) {
  Basic().Food(10);
  // A leftover entry shows that the list is rebuilt and not appended to. Of the two drops sent, id
  // 1 has count 0 and is left out.
  PlayerData::Instance()->DeadTideData.items.push_back({1, 2, 3});
  Push(16446, Bytes().u16(2).i32(1).i32(0).i32(3).i32(50));
  const auto& items = PlayerData::Instance()->DeadTideData.items;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, 3);
  EXPECT_EQ(items[0].count, 50);
  EXPECT_EQ(Basic().Food(), 10);
  EXPECT_TRUE(log->Contains("Rec OnFreshDeadTideItems"));
  EXPECT_EQ(order, (std::vector<std::string>{"DeadTide.DeadTideOver", "DeadTide.DeadTideOverIMT"}));
}

TEST_F(OilTideReplies, TheRefugeReplySetsTheFallFlag) {
  Push(16447, Bytes().u8(2));
  EXPECT_TRUE(PlayerData::Instance()->DeadTideData.refugeWillFall);
  Push(16447, Bytes().u8(0));
  EXPECT_FALSE(PlayerData::Instance()->DeadTideData.refugeWillFall);
}

// The dead-tide state push with the poll on the holder and a still device
// clock: the server time is set to the clock's now.
class DeadTidePushes : public OilTideReplies {
 protected:
  DeadTidePushes() {
    auto fake = std::make_unique<mftest::FakeWallClock>();
    // The pointer is taken before the move empties fake. The clock source owns the object from
    // then on, so clock must not be used once the destructor has reset the source.
    clock = fake.get();
    eng::WallClock::SetSource(std::move(fake));
    poll = holder->AddComponent<DeadTideManager>();
    Globals::MDeadTideManager = poll;
    Globals::MTimeManager->SetLoginTime(kNow);
  }
  ~DeadTidePushes() override { eng::WallClock::SetSource(nullptr); }

  // 16444: status (u8), keep time (i32), start (i64), refuge (i32), path
  // count (u16) and points (f32 x, f32 y).
  void Tide(uint8_t status, int32_t keep, int64_t start) {
    Bytes b;
    b.u8(status).i32(keep).i64(start).i32(3000002);
    b.u16(2).f32(1.5f).f32(2.5f).f32(-3.0f).f32(4.0f);
    Push(16444, b);
  }
  size_t StateRequests() const {
    size_t n = 0;
    // Both lists are searched so that a request counts wherever it is queued. Each comparison adds
    // 1 for message id 41 and 0 otherwise.
    for (const auto& m : gs->sendListTemp) n += m->m_wMsgId == 41;
    for (const auto& m : gs->sendList) n += m->m_wMsgId == 41;
    return n;
  }

  static constexpr int64_t kNow = 1700000000;
  mftest::FakeWallClock* clock = nullptr;
  DeadTideManager* poll = nullptr;
};

TEST_F(DeadTidePushes, TheStateIsStoredAndASweepIsAnnouncedEachTime) {
  // Two identical pushes must raise two start events, so a state equal to the stored one may not
  // be skipped. Status 4 leaves the poll off although 600 seconds remain.
  Tide(4, 600, kNow);
  Tide(4, 600, kNow);
  const DeadTide& tide = PlayerData::Instance()->DeadTideData;
  EXPECT_EQ(tide.status(), 4);
  EXPECT_EQ(tide.keepTime, 600);
  EXPECT_EQ(tide.startTime, kNow);
  EXPECT_EQ(tide.refugetRespoint, 3000002);
  ASSERT_EQ(tide.path.size(), 2u);
  EXPECT_FLOAT_EQ(tide.path[1].x, -3.0f);
  EXPECT_FLOAT_EQ(tide.path[1].y, 4.0f);
  EXPECT_EQ(Events(EventNames::DeadTide::DeadTideStart).size(), 2u);
  EXPECT_FALSE(poll->IsChecking());
  EXPECT_EQ(StateRequests(), 0u);
}

TEST_F(DeadTidePushes, AWarningIsShownAndPolled) {
  Tide(3, 600, kNow);
  EXPECT_EQ(Events(EventNames::DeadTide::DeadTideShow).size(), 1u);
  EXPECT_TRUE(Events(EventNames::DeadTide::DeadTideStart).empty());
  EXPECT_TRUE(poll->IsChecking());
}

TEST_F(DeadTidePushes, ASafeTideStartsThePollAndNotifiesNothing) {
  // This state ends at kNow + 600 and so has time left: the poll starts and no request goes out
  // yet.
  Tide(2, 600, kNow);
  EXPECT_TRUE(poll->IsChecking());
  EXPECT_TRUE(Events(EventNames::DeadTide::DeadTideStart).empty());
  EXPECT_TRUE(Events(EventNames::DeadTide::DeadTideShow).empty());
  EXPECT_EQ(StateRequests(), 0u);
  EXPECT_EQ(Globals::GameState, 1);
}

TEST_F(DeadTidePushes, AStatusAlreadyRunOutAsksAtOnce) {
  // Start plus keep time is exactly kNow, and that already counts as run out: one request goes out
  // and the poll stays off.
  Tide(2, 600, kNow - 600);
  EXPECT_EQ(StateRequests(), 1u);
  EXPECT_FALSE(poll->IsChecking());
}

TEST_F(DeadTidePushes, ANoKeepTimeAsksNothing) {
  // By start and keep time alone this state ended 5000 seconds ago. A keep time of 0 is the
  // exception and leads to neither a request nor a poll.
  Tide(1, 0, kNow - 5000);
  EXPECT_FALSE(poll->IsChecking());
  EXPECT_EQ(StateRequests(), 0u);
}

TEST_F(DeadTidePushes, TheTestConsoleHearsOfEveryTideOnlyWithPrivilege) {
  Tide(2, 600, kNow);
  EXPECT_TRUE(Events(EventNames::Other::GMToolTestZombie).empty());
  Basic().GMLEVEL = 1;
  // The same state is pushed twice and just the second push reaches the console, so the total is 1
  // and not 2.
  Tide(2, 600, kNow);
  EXPECT_EQ(Events(EventNames::Other::GMToolTestZombie).size(), 1u);
}

}  // namespace

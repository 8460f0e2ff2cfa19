// Bag pushes and a box-use reply written by the scripted game server over a
// real socket during the login: the id table, the decoding and the handlers
// all take part.
#include <gmock/gmock.h>

#include <any>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/OrderedMap.h"
#include "core/ResourceManager.h"
#include "net/GSNetMgr.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class ItemFlow : public mftest::LoginFlowTest {
 protected:
  ItemFlow() {
    sub = EventManager::Subscribe(EventNames::Package::GiftUse);
    sub->Handler([this](const EventArgs& args) { uses.push_back(args); });
  }

  std::shared_ptr<ISubscriber> sub;
  std::vector<EventArgs> uses;
};

TEST_F(ItemFlow, TheBagThenItsBoxesThenABoxOpened) {
  // 16391: two items. 16519: two resource boxes (id, point, kind 0, name).
  // 16418: box 42 opened, giving 20 food and one medicine 402.
  LogInWith({
      mftest::Frame(16391, mftest::Bytes().u16(2).i32(401).i32(3).i32(101).i32(5)),
      mftest::Frame(
          16519,
          mftest::Bytes().u16(2).i32(42).i32(3000001).u8(0).text(64, "").i32(43).i32(3000002).u8(0).text(64, "")),
      mftest::Frame(16418, mftest::Bytes().i32(0).i32(1501).u16(42).u16(2).i32(3).i32(20).i32(402).i32(1)),
  });
  PlayerData& p = *PlayerData::Instance();
  std::vector<std::pair<int32_t, int32_t>> counts;
  for (auto& [k, item] : p.ItemDic) counts.emplace_back(k, item.Count);
  EXPECT_THAT(counts, ElementsAre(Pair(-43, 1), Pair(101, 5), Pair(401, 3), Pair(402, 1)));
  EXPECT_EQ(p.BasicData.Food(), 20);
  ASSERT_EQ(uses.size(), 1u);
  const auto gained = std::any_cast<OrderedMap<int32_t, int32_t>>(uses[0][0]);
  EXPECT_EQ(gained.size(), 2u);
  EXPECT_EQ(std::any_cast<int32_t>(uses[0][1]), 1501);
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

}  // namespace

// The point list pushed during a real loopback login, then a whole
// gathering: the request goes out through the sender, the scripted game
// server answers it from the request's own bytes, and the replies come back
// through the socket, the id table, the decoding and the handlers.
#include <gmock/gmock.h>

#include <any>
#include <array>
#include <atomic>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"

namespace {

using ::testing::ElementsAre;
using St = EMercenaryStates;

// One 138-byte point record: id, type, status, then zeros but for the five
// gathering mercenaries (record offset 82) and the gather value (114).
void PointRecord(mftest::Bytes& b, int32_t id, uint8_t type, uint8_t status, std::array<int32_t, 5> mers = {},
                 int32_t gatherVal = 0) {
  b.i32(id).u8(type).u8(status).u8(0).f32(0).i32(0).i64(0).i32(0).i32(0).i32(0).i64(0).i32(0).u16(1);
  b.i64(0).i32(0).i32(0).u8(0).i64(0).i32(0).i32(0);
  for (int32_t m : mers) b.i32(m);
  b.i64(mers[0] ? 1000 : 0).i32(0).i32(gatherVal).i32(0).i32(0).i64(0).i32(0);
}

class ResPointFlow : public mftest::LoginFlowTest {
 protected:
  ResPointFlow() {
    for (int32_t id : {1001, 1004, 1005}) {
      MercenaryData m;
      m.ID = id;
      m.MercenaryStates = St::ACTIVE;
      PlayerData::Instance()->MercenaryDic.insert_or_assign(id, m);
    }
    for (const char* name : std::initializer_list<const char*>{EventNames::ResPoint::StartGather, EventNames::ResPoint::CompeleteGather}) {
      auto sub = EventManager::Subscribe(name);
      sub->Handler([this, name](const EventArgs& args) {
        if (std::string_view(name) == EventNames::ResPoint::CompeleteGather.name) completed.push_back(args);
        else ++started;
      });
      subs.push_back(sub);
    }
    game.OnRequest([this](mftest::ServerConnection& c, const mftest::ClientFrame& f) {
      if (f.id == 21) {
        // 21: point, five mercenaries, people. Answer with what was asked.
        mftest::Bytes reply;
        reply.i32(0);
        for (size_t at = 0; at < 28; at += 4) reply.u32(mftest::ReadU32(f.payload, at));
        reply.i64(2000).i32(1800);
        game.Write(c, mftest::Frame(16412, reply));
      } else if (f.id == 22) {
        // 22: point, pay flag. The first mercenary found a collectible.
        mftest::Bytes reply;
        reply.i32(0).u32(mftest::ReadU32(f.payload, 0));
        reply.i32(1005).u16(2).u16(5).u32(6001).u32(0).u32(0).u32(0).u32(0).i32(40);
        for (int i = 0; i < 4; ++i) reply.i32(0).u16(0).u16(5).u32(0).u32(0).u32(0).u32(0).u32(0).i32(0);
        reply.i32(0).i64(1).i32(0).i32(0).i32(12).u16(1).i32(3).i32(25);
        game.Write(c, mftest::Frame(16413, reply));
      }
    });
  }
  ~ResPointFlow() override {
    for (auto& s : subs) s->Unsubscribe();
  }

  static ResourcePoint& Point(int32_t id) { return PlayerData::Instance()->ResourcePointDic.at(id); }
  static MercenaryData& Mer(int32_t id) { return PlayerData::Instance()->MercenaryDic.at(id); }

  std::vector<std::shared_ptr<ISubscriber>> subs;
  int started = 0;
  std::vector<EventArgs> completed;
};

TEST_F(ResPointFlow, TheLoginsPointListSetsUpTheMapAndTheGatherers) {
  mftest::Bytes list;
  list.u16(3);
  PointRecord(list, 3000016, 3, 5);
  PointRecord(list, 3000017, 2, 1);
  PointRecord(list, 3000002, 2, 5, {1004, 0, 0, 0, 0}, 90);
  LogInWith({mftest::Frame(16393, list)});
  EXPECT_EQ(Point(3000016).resPoinType, 1);  // the untouched first point makes it the refuge
  EXPECT_EQ(Point(3000017).resPoinStatus, 0);
  EXPECT_THAT(Point(3000002).gatheringMercenary, ElementsAre(1004));
  EXPECT_EQ(Point(3000002).gatherVal, 90);
  EXPECT_EQ(Mer(1004).MercenaryStates, St::GATHER);
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

TEST_F(ResPointFlow, AGatheringRoundTripSendsAndBringsBackTheMercenaries) {
  mftest::Bytes list;
  list.u16(1);
  PointRecord(list, 3000002, 2, 5, {}, 500);
  LogInWith({mftest::Frame(16393, list)});
  started = 0;  // the list itself announces the gatherings it holds

  NetSender::Instance()->OnGather(3000002, {1005, 1001}, 4);
  ASSERT_TRUE(Until([this] { return started == 1; }));
  EXPECT_THAT(Point(3000002).gatheringMercenary, ElementsAre(1005, 1001));
  EXPECT_EQ(Point(3000002).peopleCount, 4);
  EXPECT_EQ(Point(3000002).startGatherTime, 2000);
  EXPECT_EQ(Mer(1001).MercenaryStates, St::GATHER);

  NetSender::Instance()->OnGatherComplete(3000002, 0);
  ASSERT_TRUE(Until([this] { return completed.size() == 1; }));
  EXPECT_THAT(Point(3000002).gatheringMercenary, ::testing::IsEmpty());
  EXPECT_EQ(Point(3000002).gatherVal, 12);
  EXPECT_EQ(Mer(1001).MercenaryStates, St::ACTIVE);
  EXPECT_EQ(Mer(1005).MercenaryStates, St::ACTIVE);
  EXPECT_EQ(Mer(1005).Money(), 40);
  EXPECT_EQ(Mer(1005).Collections.at(1000), 2u);
  EXPECT_EQ(Mer(1005).StatisitcsData->collectionCount, 3);
  EXPECT_EQ(PlayerData::Instance()->BasicData.Food(), 25);
  const auto gained = std::any_cast<OrderedMap<int32_t, int32_t>>(completed[0].at(0));
  ASSERT_NE(gained.Find(3), nullptr);
  EXPECT_EQ(*gained.Find(3), 25);
}

}  // namespace

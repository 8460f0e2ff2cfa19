// The roster and later mercenary pushes written by the scripted game server
// over a real socket during the login.
#include <gmock/gmock.h>

#include "config/DataTableManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "net/GSNetMgr.h"
#include "state/PlayerData.h"
#include "support/FrameBuilder.h"
#include "support/LoginFlowFixture.h"
#include "support/ScriptedServers.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// One mercenary record: 143 fixed bytes, then the two texts.
void AppendMerc(mftest::Bytes& b, int32_t id, int32_t hp, uint32_t status, std::string usedWeapons) {
  b.i32(id).i32(0).i32(1).i32(hp).i64(0);     // id, exp, body level, hit points, head-shot start
  b.i32(0).i32(0).i32(101).i32(2);            // mastery exp, head-shot level, weapon, weapon level
  b.i64(0).i32(0).i64(0).i32(0);              // death time, mood, mood start, mood time
  b.u32(status).u8(0).i64(50).u32(0).u16(0);  // state, clue, money, bullion, collection count
  for (int i = 0; i < 5; ++i) b.u32(0);       // collection ids
  for (int i = 0; i < 9; ++i) b.i32(i);       // statistics
  b.u16(static_cast<uint16_t>(usedWeapons.size())).u16(0).raw(usedWeapons);
}

class MercenaryFlow : public mftest::LoginFlowTest {
 protected:
  MercenaryFlow() {
    for (const char* e :
         {EventNames::Mercenary::FreshAll, EventNames::Mercenary::DeleteMercenary, EventNames::Other::GameOver}) {
      auto sub = EventManager::Subscribe(e);
      std::string name = e;
      sub->Handler([this, name](const EventArgs&) { journal.push_back(name); });
      subs.push_back(std::move(sub));
    }
  }

  std::vector<std::shared_ptr<ISubscriber>> subs;
  std::vector<std::string> journal;
};

TEST_F(MercenaryFlow, RosterDeletionCluesAndStates) {
  mftest::Bytes roster;
  roster.u16(2);
  AppendMerc(roster, 1001, 15, 1, "102");
  AppendMerc(roster, 1002, 12, 1, "");
  LogInWith({
      mftest::Frame(16392, roster),
      mftest::Frame(16425, mftest::Bytes().i32(1002).i32(2)),
      mftest::Frame(16421, mftest::Bytes().i32(1002)),
      mftest::Frame(16440, mftest::Bytes().i32(1001).i32(0).u8(0).i64(0).u32(16)),
  });

  PlayerData& p = *PlayerData::Instance();
  ASSERT_EQ(p.MercenaryDic.size(), 1u);
  const MercenaryData& m = p.MercenaryDic.at(1001);
  EXPECT_EQ(m.HP(), 15);
  EXPECT_THAT(m.UsedWeapon, ElementsAre(102));
  EXPECT_EQ(m.MercenaryStates, EMercenaryStates::DYING);
  EXPECT_EQ(m.StatisitcsData->guessWinCount, 8);
  EXPECT_THAT(p.MercenaryClues, ElementsAre(Pair(1002, 0)));
  EXPECT_THAT(journal, ElementsAre(EventNames::Mercenary::FreshAll, EventNames::Other::GameOver,
                                   EventNames::Mercenary::DeleteMercenary, EventNames::Other::GameOver));
  EXPECT_FALSE(log->Contains("Unknown packet type"));
}

}  // namespace

// The handlers reach the world services and the battle through the hooks of
// the client state: with none installed they say so and go on, with a fake
// installed they ask it for what the push means.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/EventNames.h"
#include "net/messages/BattleMessages.h"
#include "net/messages/DeadTideMessages.h"
#include "net/messages/PlayerResourceMessages.h"
#include "net/messages/ProgressMessages.h"
#include "net/messages/RadioChatMessages.h"
#include "state/BattleHooks.h"
#include "state/NetReceiver.h"
#include "state/PlayerData.h"
#include "state/WorldHooks.h"
#include "support/HandlerFixture.h"

namespace {

// Records every call, in order; `haveServices` answers the calls that ask
// whether the service is there.
class FakeWorld final : public IWorldServices {
 public:
  void OpenChatStore() override { calls.push_back("chat"); }
  void ResetRadio() override { calls.push_back("radio reset"); }
  bool StoreRadio(const CMsgRadioMsgInfo& msg) override {
    // The item count goes into the entry, so a push with two items is recorded as "radio 2". The
    // entry is made before the answer, so a refused call shows up as well.
    calls.push_back("radio " + std::to_string(msg.m_listItem.size()));
    return haveServices;
  }
  bool MuteRadio(const CMsgRadioState& msg) override {
    calls.push_back("mute " + std::to_string(msg.m_listItem.size()));
    return haveServices;
  }
  void PollDeadTide() override { calls.push_back("tide"); }
  bool CountMilitaryAction() override {
    calls.push_back("military");
    return haveServices;
  }
  std::vector<std::string> calls;
  // Set to false, it makes StoreRadio, MuteRadio and CountMilitaryAction answer that their service
  // is absent; the three void calls have no answer to change.
  bool haveServices = true;
};

class FakeBattle final : public IBattleState {
 public:
  // Read afresh on each call, so a test can change `type` between two pushes without installing
  // the fake again.
  EFightType CurrentFightType() const override { return type; }
  bool Fighting() const override { return false; }
  EFightType type = EFightType::RESOURCE_POINT;
};

class WorldHooks : public mftest::HandlerTest {
 protected:
  // The hooks are process-wide, so the ones in place are remembered here before a test body can
  // install its own.
  WorldHooks() : installedWorld_(IWorldServices::Get()), installedBattle_(IBattleState::Get()) {
    Record(EventNames::Radio::NewMsg);
    Record(EventNames::Battle::Account);
  }
  // `world` is a member of this fixture, so leaving it installed would hand the next test a
  // dangling pointer. This body runs before the members are destroyed.
  ~WorldHooks() override {
    IWorldServices::Install(installedWorld_);
    IBattleState::Install(installedBattle_);
  }

  // Every push that drives a world service, once each.
  void PushAll() {
    // The order of these pushes is part of the contract: the test with the services installed
    // compares the recorded calls as a sequence.
    r.OnAccountInfoRecv(CMsgAccountInfoRes{});
    r.OnBasicInfo(CMsgBasicRes{});
    CMsgFreshDeadTide tide;
    // The status decides whether the handler polls: SAFE leads to a "tide" entry, while DO, used
    // in a later test, leads to none.
    tide.m_byStatus = DeadTide::DEAD_TIDE_STATUS_SAFE;
    r.OnFreshDeadTide(tide);
    CMsgRadioMsgInfo radio;
    radio.m_listItem.resize(2);
    r.OnRadioInfo(radio);
    CMsgRadioState mute;
    // One element whose value is 2, not two elements, hence "mute 1" in the recorded calls.
    mute.m_listItem = {2};
    r.OnRadioStateInfo(mute);
    r.OnMilitaryActionInfo(CMsgMilitaryActionInfo{});
  }

  NetReceiver& r = *NetReceiver::Instance();
  FakeWorld world;

 private:
  IWorldServices* installedWorld_;
  IBattleState* installedBattle_;
};

TEST_F(WorldHooks, WithoutTheWorldServicesEachHandlerSaysSoOnceAndGoesOn) {
  IWorldServices::Install(nullptr);
  PushAll();
  for (const char* line : {"OnAccountInfoRecv: no world services; the chat store stays closed",
                           "OnBasicInfo: no world services; the radio inbox is not reset",
                           "OnFreshDeadTide: no world services; the dead tide is not asked again",
                           "OnRadioInfo: no radio inbox; dropped", "OnRadioStateInfo: no radio inbox; dropped",
                           "OnMilitaryActionInfo: no military-action clock; the phase is not counted"})
    EXPECT_EQ(log->Count(line), 1) << line;
  EXPECT_TRUE(Events(EventNames::Radio::NewMsg).empty()) << "nothing was filed";
  // The login goes on past the hooks.
  EXPECT_EQ(PlayerData::Instance()->DeadTideData.status(), DeadTide::DEAD_TIDE_STATUS_SAFE);
}

TEST_F(WorldHooks, TheInstalledServicesAreAskedForWhatEachPushMeans) {
  IWorldServices::Install(&world);
  PushAll();
  // ElementsAre checks order and length together, so an extra or doubled call fails too. The 2
  // comes from the resized radio list and the 1 from the single mute entry.
  EXPECT_THAT(world.calls,
              ::testing::ElementsAre("chat", "radio reset", "tide", "radio 2", "mute 1", "military"));
  // The event follows from StoreRadio answering true; with `haveServices` false the same push
  // raises none.
  EXPECT_EQ(Events(EventNames::Radio::NewMsg).size(), 1u);
  EXPECT_FALSE(log->Contains("no world services"));
  EXPECT_FALSE(log->Contains("no radio inbox"));
  EXPECT_FALSE(log->Contains("no military-action clock"));
}

TEST_F(WorldHooks, ASweepingTideIsNotAskedAgain) {
  IWorldServices::Install(&world);
  CMsgFreshDeadTide tide;
  tide.m_byStatus = DeadTide::DEAD_TIDE_STATUS_DO;
  r.OnFreshDeadTide(tide);
  EXPECT_TRUE(world.calls.empty());
}

TEST_F(WorldHooks, ServicesWithoutTheirManagerAreReportedLikeNoServices) {
  IWorldServices::Install(&world);
  // The hook itself is present here, but its bool calls answer false. The handlers must then log
  // the same lines as with no hook at all, and no radio event may go out.
  world.haveServices = false;
  PushAll();
  EXPECT_EQ(log->Count("OnRadioInfo: no radio inbox; dropped"), 1);
  EXPECT_EQ(log->Count("OnRadioStateInfo: no radio inbox; dropped"), 1);
  EXPECT_EQ(log->Count("OnMilitaryActionInfo: no military-action clock"), 1);
  EXPECT_TRUE(Events(EventNames::Radio::NewMsg).empty());
}

// A result reply changes the point it names unless the fight was a random event.
TEST_F(WorldHooks, TheBattleResultAsksTheBattleWhichFightItAnswers) {
  PlayerData* p = PlayerData::Instance();
  // The subscript creates the point if it is missing. Status 2 differs from the 4 a written result
  // leaves, so the checks can tell a skipped write from a made one.
  p->ResourcePointDic[3000005].resPoinStatus = 2;
  CMsgBattleResultRes result;
  result.m_nRespointID = 3000005;
  result.m_byStatus = 3;

  FakeBattle battle;
  battle.type = EFightType::RANDOM_EVENT;
  IBattleState::Install(&battle);
  r.OnBattleResultRes(result);
  // A random event is not fought over the point, so the id in the reply must not touch it and the
  // status stays 2.
  EXPECT_EQ(p->ResourcePointDic.at(3000005).resPoinStatus, 2);

  // The same reply is pushed again with only the fight type changed, so the type alone explains
  // the different outcome: the reply's 3 now leaves the point at 4.
  battle.type = EFightType::UNLIMITED_MODE;
  r.OnBattleResultRes(result);
  EXPECT_EQ(p->ResourcePointDic.at(3000005).resPoinStatus, 4);

  // Without the hook: said once, and the point is written as after a
  // resource-point fight.
  p->ResourcePointDic[3000005].resPoinStatus = 2;
  // The status was put back to 2 first, so the 4 checked below can only come from this third push.
  IBattleState::Install(nullptr);
  r.OnBattleResultRes(result);
  EXPECT_EQ(log->Count("OnBattleResultRes: no battle state; taken as a resource-point fight"), 1);
  EXPECT_EQ(p->ResourcePointDic.at(3000005).resPoinStatus, 4);
  // One event for each of the three pushes: the random event raises it too, although it leaves the
  // point alone.
  EXPECT_EQ(Events(EventNames::Battle::Account).size(), 3u);
}

}  // namespace

// The notification bus and its names.
#include <gmock/gmock.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"

namespace {

using ::testing::ElementsAre;

// Exercises the static notification bus, then the text of its event names. A typical bus test
// subscribes handlers through Sub, fires Notify and compares the labels gathered in `calls` with
// the expected order. The subscriptions are shared by the whole process, so the fixture empties
// the bus on both sides of a test. Several tests change the bus from inside a running handler to
// fix what that Notify still delivers. The second half pairs name constants with their literal
// texts, because the bus matches names exactly.
class EventManagerTest : public ::testing::Test {
 protected:
  EventManagerTest() { EventManager::UnsubscribeAll(); }
  // Handlers made by Sub hold `this`, and the bus keeps them after the test body ends. Clearing
  // here, while the members still exist, leaves no callback into a destroyed fixture.
  ~EventManagerTest() override { EventManager::UnsubscribeAll(); }

  // Subscribes a handler that journals `label` and then runs `then`.
  std::shared_ptr<ISubscriber> Sub(const std::string& name, const std::string& label,
                                   std::function<void()> then = nullptr) {
    // The place in the calling order is taken here, by Subscribe; the handler is attached
    // afterwards.
    auto s = EventManager::Subscribe(name);
    // `label` and `then` are captured by value because the handler runs long after Sub has
    // returned.
    s->Handler([this, label, then](const EventArgs&) {
      // The label is recorded before `then` runs, so the call shows in the journal even when
      // `then` removes its own subscription or clears the bus.
      calls.push_back(label);
      if (then) then();
    });
    return s;
  }
  std::vector<std::string> calls;
};

TEST_F(EventManagerTest, NotifyCallsInSubscriptionOrderWithTheArguments) {
  std::vector<uint16_t> seen;
  auto a = EventManager::Subscribe("Net.ServerList");
  // The any_cast needs the exact type that was sent: the Notify below passes uint16_t{2}, since a
  // plain 2 would arrive as an int and make the cast throw.
  a->Handler([&](const EventArgs& args) { seen.push_back(std::any_cast<uint16_t>(args.at(0))); });
  auto b = Sub("Net.ServerList", "b");
  auto same = EventManager::Subscribe("Net.ServerList");  // same handler twice: called twice
  auto twice = [&](const EventArgs&) { calls.push_back("twice"); };
  same->Handler(twice);
  // A second subscription with an equal callable is a separate entry; the bus does not merge them,
  // hence "twice" appears two times after "b".
  auto again = EventManager::Subscribe("Net.ServerList");
  again->Handler(twice);
  EventManager::Notify("Net.ServerList", {uint16_t{2}});
  EXPECT_THAT(seen, ElementsAre(2));
  EXPECT_THAT(calls, ElementsAre("b", "twice", "twice"));
}

TEST_F(EventManagerTest, NamesAreExactText) {
  // This constant's text ends in a blank, so it names a different event from the literal in the
  // next subscription.
  auto blank = Sub(EventNames::LoginGame::GoogleLogin, "blank");
  auto plain = Sub("LoginGame.GoogleLogn", "plain");
  EventManager::Notify("LoginGame.GoogleLogn ");
  // The lower-case spelling matches neither subscription, which leaves "blank" from the first
  // Notify as the only call.
  EventManager::Notify("logingame.googlelogn ");
  EXPECT_THAT(calls, ElementsAre("blank"));
}

TEST_F(EventManagerTest, NotifyWithoutSubscribersCreatesNoList) {
  EventManager::Notify("Battle.Start");
  // Notify has to look the name up without inserting it; a lookup that creates an empty list would
  // make this count 1.
  EXPECT_EQ(EventManager::NameCount(), 0u);
  EXPECT_FALSE(EventManager::HasSubscribers("Battle.Start"));
}

TEST_F(EventManagerTest, AHandlerThatUnsubscribesALaterOneStopsItInThisNotify) {
  // Declared ahead of the first handler so that the handler can refer to it. It is filled only
  // after `first` has subscribed, which makes it the later one in calling order.
  std::shared_ptr<ISubscriber> second;
  auto first = Sub("Chat.NewMA", "first", [&] { second->Unsubscribe(); });
  second = Sub("Chat.NewMA", "second");
  EventManager::Notify("Chat.NewMA");
  // The second round calls Unsubscribe on a handle already removed, which must do nothing;
  // "second" is missing from both rounds.
  EventManager::Notify("Chat.NewMA");
  EXPECT_THAT(calls, ElementsAre("first", "first"));
}

TEST_F(EventManagerTest, AHandlerSubscribedDuringNotifyWaitsForTheNextOne) {
  std::shared_ptr<ISubscriber> late;
  auto first = Sub("Radio.NewMsg", "first", [&] {
    // The check on `late` stops the second Notify from adding another subscriber. Round one gives
    // "first", round two gives "first", "late".
    if (!late) late = Sub("Radio.NewMsg", "late");
  });
  EventManager::Notify("Radio.NewMsg");
  EXPECT_THAT(calls, ElementsAre("first"));
  EventManager::Notify("Radio.NewMsg");
  EXPECT_THAT(calls, ElementsAre("first", "first", "late"));
}

TEST_F(EventManagerTest, UnsubscribeAllInsideAHandlerLetsTheSnapshotFinish) {
  // Unlike a single Unsubscribe, clearing the whole bus does not cut the running round short: b
  // and c are still called although their list is already gone.
  auto a = Sub("Other.WillLogout", "a", [] { EventManager::UnsubscribeAll(); });
  auto b = Sub("Other.WillLogout", "b");
  auto c = Sub("Other.WillLogout", "c");
  EventManager::Notify("Other.WillLogout");
  EXPECT_THAT(calls, ElementsAre("a", "b", "c"));
  EXPECT_EQ(EventManager::NameCount(), 0u);
  EventManager::Notify("Other.WillLogout");
  EXPECT_EQ(calls.size(), 3u);
  // Old handles stay harmless, also against a new list of the same name.
  auto fresh = Sub("Other.WillLogout", "fresh");
  // The handle b belongs to the list that was cleared. Its Unsubscribe must not touch the new list
  // under the same name, or "fresh" would not be called.
  b->Unsubscribe();
  EventManager::Notify("Other.WillLogout");
  EXPECT_THAT(calls, ElementsAre("a", "b", "c", "fresh"));
}

TEST_F(EventManagerTest, TheBusKeepsASubscriptionWhoseHandleWasDropped) {
  // The returned handle dies at the end of this statement, so the subscription survives only if
  // the bus itself owns a reference.
  Sub("Package.FreshUI", "kept");  // handle dropped at once
  EventManager::Notify("Package.FreshUI");
  EXPECT_THAT(calls, ElementsAre("kept"));
  // Clearing the bus ends that ownership; the next Notify finds nobody and the count stays at 1.
  EventManager::UnsubscribeAll();
  EventManager::Notify("Package.FreshUI");
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventManagerTest, LastUnsubscribeRemovesTheNameAndSecondCallsDoNothing) {
  auto a = EventManager::Subscribe("Amount.Close");  // no handler: never called
  auto b = Sub("Amount.Close", "b");
  EventManager::Notify("Amount.Close");
  a->Unsubscribe();
  // A subscription without a handler still counts: there were two, and one is left after a's
  // removal.
  EXPECT_EQ(EventManager::SubscriberCount("Amount.Close"), 1u);
  b->Unsubscribe();
  b->Unsubscribe();
  EXPECT_FALSE(EventManager::HasSubscribers("Amount.Close"));
  // The name was removed with its last subscriber, so this subscription has to start a new list.
  auto c = Sub("Amount.Close", "c");
  EventManager::Notify("Amount.Close");
  EXPECT_THAT(calls, ElementsAre("b", "c"));
}

TEST_F(EventManagerTest, AHandlerMayUnsubscribeItselfAndDropItsOwnHandle) {
  std::shared_ptr<ISubscriber> self;
  self = Sub("Guidance.Drop", "self", [&] {
    // The handler gives up its bus entry and then the test's handle while it is still executing.
    // Notify must hold the subscriber until the call returns, or the running lambda and its
    // captures would be destroyed under it.
    self->Unsubscribe();
    self.reset();
  });
  auto next = Sub("Guidance.Drop", "next");
  EventManager::Notify("Guidance.Drop");
  EventManager::Notify("Guidance.Drop");
  // Removing itself must not make the loop skip its neighbour: "next" is called in the first round
  // too.
  EXPECT_THAT(calls, ElementsAre("self", "next", "next"));
}

TEST_F(EventManagerTest, AThrowingHandlerStopsTheNotifyAndReachesTheCaller) {
  auto a = EventManager::Subscribe("Other.Trade");
  a->Handler([](const EventArgs&) { throw std::runtime_error("bad reply"); });
  auto b = Sub("Other.Trade", "b");
  // The exception leaves Notify unchanged in type, and b, which subscribed later, is not reached
  // in that round.
  EXPECT_THROW(EventManager::Notify("Other.Trade"), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, PublisherPrefixesItsNames) {
  // The publisher supplies its name through a virtual method, and Notify joins it to the event
  // with a colon: "progress" is sent as "WwwLoader:progress".
  struct Loader : EventManager::Publisher {
    std::string Name() const override { return "WwwLoader"; }
  } loader;
  auto s = Sub("WwwLoader:progress", "progress");
  loader.Notify("progress", {0.5f});
  EXPECT_THAT(calls, ElementsAre("progress"));
}

// ---- Names ----

struct NameCase {
  // Holds the text of the constant, not its identifier.
  const char* field;
  const char* value;
};

class EventNamesTest : public ::testing::TestWithParam<NameCase> {};

// EXPECT_STREQ compares characters; comparing the two pointers would say nothing about the
// spelling.
TEST_P(EventNamesTest, ValueIsSpelledExactly) { EXPECT_STREQ(GetParam().field, GetParam().value); }

// The group and field are resolved inside EventNames, so renaming or removing a constant breaks
// the build here.
#define NAME(group, field, value) \
  NameCase { EventNames::group::field, value }
// Texts are pinned as they stand, even where they differ from the constant: Battle::Airplane is
// "Battle.MonsterInfo", Other::CloseServer is "Other.WillLogout", and three LoginGame texts end in
// a blank.
const NameCase kNames[] = {
    NAME(AchievenMent, Fresh, "AchievenMent.Fresh"),
    NAME(AchievenMent, NewMsg, "AchievenMent.NewMsg"),
    NAME(Amount, Close, "Amount.Close"),
    NAME(Battle, GotoScene, "Battle.GotoScene"),
    NAME(Battle, Start, "Battle.Start"),
    NAME(Battle, Airplane, "Battle.MonsterInfo"),
    NAME(Battle, Account, "Battle.Account"),
    NAME(Chat, CommonFresh, "Chat.CommonFresh"),
    NAME(Chat, MAFresh, "Chat.MAFresh"),
    NAME(Chat, P2PMessageMine, "Chat.P2PMessageMine"),
    NAME(Chat, P2PMessageFriend, "Chat.P2PMessageFirend"),
    NAME(Chat, MAMessage, "Chat.MAMessage"),
    NAME(Chat, NewP2PMessage, "Chat.NewP2P"),
    NAME(Chat, NewMAMessage, "Chat.NewMA"),
    NAME(Chat, SendBack, "Chat.SendBack"),
    NAME(Chat, MAResult, "Chat.MAResult"),
    NAME(DeadTide, DeadTideStart, "DeadTide.DeadTideStart"),
    NAME(DeadTide, DeadTideShow, "DeadTide.DeadTideShow"),
    NAME(DeadTide, DeadTideOver, "DeadTide.DeadTideOver"),
    NAME(DeadTide, DeadTideOverIMT, "DeadTide.DeadTideOverIMT"),
    NAME(Guidance, FirstWin, "Guidance.FirstWin"),
    NAME(Guidance, StartGather, "Guidance.StartGather"),
    NAME(Guidance, Drop, "Guidance.Drop"),
    NAME(Guidance, HelicopterArrived, "Guidance.HilicopterArrived"),
    NAME(Guidance, HilicopterStartAttack, "Guidance.HilicopterStartAttack"),
    NAME(Guidance, HilicopterForceRage, "Guidance.HilicopterForceRage"),
    NAME(Guidance, EnterBattle, "Guidance.EnterBattle"),
    NAME(Guidance, OpenMap, "Guidance.OpenMap"),
    NAME(Guidance, EnterMainUI, "Guidance.EnterMainUI"),
    NAME(LoginGame, HasMapData, "LoginGame.HasMapData"),
    NAME(LoginGame, CompelteSetName, "LoginGame.CompelteSetName "),
    NAME(LoginGame, GoogleLogin, "LoginGame.GoogleLogn "),
    NAME(LoginGame, GoogleLogout, "LoginGame.GoogleLogout "),
    NAME(Mercenary, StrengthenWeapon, "Mercenary.StrengthenWeapon"),
    NAME(Mercenary, HeadShotCompelete, "Mercenary.HeadShotCompelete"),
    NAME(Mercenary, UpgradBodyLv, "Mercenary.UpgradBodyLv"),
    NAME(Mercenary, WeaponMaster, "Mercenary.WeaponMaster"),
    NAME(Mercenary, WeaponRefrom, "Mercenary.WeaponRefrom"),
    NAME(Mercenary, StartHeadShot, "Mercenary.StartHeadShot"),
    NAME(Mercenary, ActiveMercenaryClue, "Mercenary.ActiveMercenaryClue"),
    NAME(Mercenary, RescueMercenary, "Mercenary.RescueMercenary"),
    NAME(Mercenary, DeleteMercenary, "Mercenary.DeleteMercenary"),
    NAME(Mercenary, AddMercenary, "Mercenary.AddMercenary"),
    NAME(Mercenary, FreshCollection, "Mercenary.FreshCollection"),
    NAME(Mercenary, FreshState, "Mercenary.FreshState"),
    NAME(Mercenary, FreshAll, "Mercenary.FreshAll"),
    NAME(MilitaryRwdInfo, GetReward, "MilitaryRwdInfo.GetReward"),
    NAME(MilitaryRwdInfo, Apply, "MilitaryRwdInfo.Apply"),
    NAME(MilitaryRwdInfo, FreshRank, "MilitaryRwdInfo.FreshRank"),
    NAME(Net, ServerList, "Net.ServerList"),
    NAME(OilWell, Fresh, "OilWell.Fresh"),
    NAME(OilWell, MapState, "OilWell.MapState"),
    NAME(OilWell, GiveUp, "OilWell.GiveUp"),
    NAME(OilWell, ShowTip, "OilWell.ShowTip"),
    NAME(Other, DrawMap, "Other.DrawMap"),
    NAME(Other, Trade, "Other.Trade"),
    NAME(Other, GMTool, "Other.GMTool"),
    NAME(Other, GMToolTestZombie, "Other.GMToolTestZombie"),
    NAME(Other, GameOver, "Other.GameOver"),
    NAME(Other, Sign, "Other.Sign"),
    NAME(Other, Exchange, "Other.Exchange"),
    NAME(Other, MainRes, "Other.MainRes"),
    NAME(Other, CloseServer, "Other.WillLogout"),
    NAME(Package, StartGather, "Package.StartGather"),
    NAME(Package, FreshUI, "Package.FreshUI"),
    NAME(Package, GiftUse, "Package.GiftUse"),
    NAME(People, FreshUI, "People.FreshUI"),
    NAME(PlanRemould, Fresh, "PlanRemould.Fresh"),
    NAME(Radio, NewMsg, "Radio.NewMsg"),
    NAME(RandomEvent, OpenDrop, "RandomEvent.OpenDrop"),
    NAME(RandomEvent, Open, "RandomEvent.Open"),
    NAME(RandomEvent, Fresh, "RandomEvent.Fresh"),
    NAME(RandomEvent, FreshDrop, "RandomEvent.FreshDrop"),
    NAME(RandomEvent, MapFresh, "RandomEvent.MapFresh"),
    NAME(RankEvent, Fresh, "RankEvent.Fresh"),
    NAME(ResPoint, MapState, "ResPoint.MapState"),
    NAME(ResPoint, LevelUp, "ResPoint.LevelUp"),
    NAME(ResPoint, TrainMercenary, "ResPoint.TrainMercenary"),
    NAME(ResPoint, RecoverMercenary, "ResPoint.RecoverMercenary"),
    NAME(ResPoint, StartGather, "ResPoint.StartGather"),
    NAME(ResPoint, CompeleteGather, "ResPoint.CompeleteGather"),
    NAME(ResPoint, FreshFood, "ResPoint.FreshFood"),
    NAME(ResPointRankInfo, FreshTop, "ResPointRankInfo.FreshTop"),
    NAME(ResPointRankInfo, FreshMy, "ResPointRankInfo.FreshMy"),
    NAME(ResPointRankInfo, Account, "ResPointRankInfo.Account"),
    NAME(SDK, UWP_BIND_ACCOUNT, "UWP_BIND_ACCOUNT"),
    NAME(Unlimited, RefreshInfo, "UnlimitedBattle.RefreshInfo"),
    NAME(ZombiedInfo, Fresh, "ZombiedInfo.Fresh"),
};
#undef NAME

INSTANTIATE_TEST_SUITE_P(AllNames, EventNamesTest, ::testing::ValuesIn(kNames));

TEST(EventNamesCount, EightyEightDistinctNames) {
  std::set<std::string> values;
  // The set collects the texts, so two constants sharing one text would shrink it below the row
  // count; such a pair would also receive each other's events. A new row means raising both
  // numbers.
  for (const auto& n : kNames) values.insert(n.field);
  EXPECT_EQ(std::size(kNames), 88u);
  EXPECT_EQ(values.size(), 88u);
}

}  // namespace

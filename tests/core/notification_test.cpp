// Local reminders through the recording Android bridge, and the push service start.
#include <gmock/gmock.h>

#include <ctime>

#include "app/ManagersRoot.h"
#include "config/DataTableManager.h"
#include "core/AndroidNativeNotification.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "world/LocalNotificationManager.h"
#include "core/PushServiceManager.h"
#include "core/ResourceManager.h"
#include "core/TimeManager.h"
#include "platform/android_bridge.h"
#include "platform/services/push_service.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"

namespace {

using ::testing::ElementsAre;

// Builds the managers on one object, fills PlayerData with start times and durations in seconds,
// then pauses the application and reads the ShowNotification calls the Android bridge recorded.
// Pausing schedules the reminders and resuming clears them, so a test must set its model, toggles
// and login state before the pause. The push tests use a second fixture: they add
// PushServiceManager, run a few frames and read the calls the push service recorded.
class NotificationTest : public mftest::ClientTest {
 protected:
  NotificationTest() {
    // Taken once, so that start times and the login time share one origin and the expected delays
    // follow from the durations alone.
    now = static_cast<uint64_t>(std::time(nullptr));
    holder = engine->CreateObject("GlobalScripts");
    holder->AddComponent<ResourceManager>();
    holder->AddComponent<DataTableManager>();
    clockManager = holder->AddComponent<TimeManager>();
    notifications = holder->AddComponent<LocalNotificationManager>();
    holder->AddComponent<ManagersRoot>();
    clockManager->SetLoginTime(now);
    // Switched on explicitly, so that a missing reminder comes from the data of the test and not
    // from a setting left by another one.
    GameDefine::PushSetting_Explored(true);
    GameDefine::PushSetting_Healed(true);
    GameDefine::PushSetting_Trained(true);
    GameDefine::PushSetting_RefugeUpdated(true);
    GameDefine::PushSetting_OilExploited(true);
    GameDefine::PushSetting_Zombies(true);
    area.Name = "Old mill";
    merc.Name = "Bram";
  }
  // The bridge keeps adding to its record, as the clear count going from 1 to 2 shows, so a test
  // with two pauses sees the calls of both.
  std::vector<eng::JavaCall> Shown() {
    return eng::AndroidBridge::Current().CallsTo(AndroidNativeNotification::fullClassName, "ShowNotification");
  }
  size_t Cleared() {
    return eng::AndroidBridge::Current().CallsTo(AndroidNativeNotification::fullClassName, "ClearNotification").size();
  }
  // Arguments 2 and 3 of ShowNotification are the message and the delay in seconds; std::get
  // throws if the type is not the expected one.
  static std::string Text(const eng::JavaCall& c) { return std::get<std::string>(c.args[2]); }
  static int32_t Delay(const eng::JavaCall& c) { return std::get<int32_t>(c.args[3]); }
  void LogIn() { Globals::GameState = 1; }
  // Creates the point on first use and returns a reference into the player's dictionary. The point
  // borrows the fixture's area, which supplies the name in the messages.
  ResourcePoint& Point(int id) {
    ResourcePoint& p = PlayerData::Instance()->ResourcePointDic[id];
    p.maparea = &area;
    return p;
  }
  void Merc(int id) {
    MercenaryData m;
    m.ID = id;
    m.mercenary = &merc;
    PlayerData::Instance()->MercenaryDic.insert_or_assign(id, m);
  }

  uint64_t now = 0;
  eng::Object* holder = nullptr;
  TimeManager* clockManager = nullptr;
  LocalNotificationManager* notifications = nullptr;
  MapAreaConfig::MapAreaObject area;
  MercenaryConfig::MercenaryObject merc;
};

TEST_F(NotificationTest, WakeAndResumeClearAndAPauseBeforeLoginSchedulesNothing) {
  // The first clear happened during set-up, before any pause; resuming below adds the second.
  EXPECT_EQ(Cleared(), 1u);
  Point(1).startGatherTime = now;
  Point(1).allGatherTime = 600;
  engine->SetApplicationPaused(true);
  EXPECT_TRUE(Shown().empty());
  engine->SetApplicationPaused(false);
  EXPECT_EQ(Cleared(), 2u);
}

TEST_F(NotificationTest, SafeTimeEndingFirstRemindsOfItAndTrainingAddsASecondReminder) {
  LogIn();
  ResourcePoint& p = Point(1);
  p.startGatherTime = now;
  p.allGatherTime = 3600;
  p.startSafeTime = now;
  p.safeTime = 3000;  // ends ten minutes before the gathering
  p.startTrainTime = now;
  p.allTrainTime = 120;
  p.trainingMercenary = 1002;
  Merc(1002);
  engine->SetApplicationPaused(true);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].args.size(), 5u);
  EXPECT_EQ(std::get<std::string>(shown[0].args[0]), "com.ostrel.plugin.MainActivity");
  EXPECT_EQ(std::get<std::string>(shown[0].args[1]), eng::Application::ProductName());
  EXPECT_EQ(Text(shown[0]), "The safe time at Old mill is over.");
  // The safe time ends at now + 3000 and the gathering at now + 3600, so the earlier one is used
  // and the gathering gets no reminder of its own. The tolerance of 2 allows for the clock moving
  // on since the constructor read it.
  EXPECT_NEAR(Delay(shown[0]), 3000, 2);
  EXPECT_FALSE(std::get<bool>(shown[0].args[4]));
  EXPECT_EQ(Text(shown[1]), "Bram has finished training.");
  EXPECT_NEAR(Delay(shown[1]), 120, 2);
}

TEST_F(NotificationTest, SafeTimeEndingWithTheGatheringRemindsOfTheGathering) {
  LogIn();
  ResourcePoint& p = Point(1);
  // Both end at now + 900. With equal ends the gathering message is chosen, so the safe time must
  // end earlier to replace it.
  p.startGatherTime = p.startSafeTime = now;
  p.allGatherTime = p.safeTime = 900;
  engine->SetApplicationPaused(true);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Text(Shown()[0]), "Gathering at Old mill is finished.");
}

TEST_F(NotificationTest, TogglesPastMomentsAndUnknownMercenariesSkipReminders) {
  LogIn();
  ResourcePoint& p = Point(1);
  p.startRecoverTime = now;
  p.allRecoverTime = 100;
  p.recoveringMercenary = 77;  // not in the model
  // With a duration of 10 this ended at now - 990.
  p.startLevelTime = now - 1000;
  p.allLevelUpTime(10);  // already over
  PlayerData::Instance()->DeadTideData.startTime = now + 500;
  GameDefine::PushSetting_Zombies(false);
  engine->SetApplicationPaused(true);
  EXPECT_TRUE(Shown().empty());

  engine->SetApplicationPaused(false);
  GameDefine::PushSetting_Zombies(true);
  PlayerData::Instance()->DeadTideData.startTime = now - 5;  // passed
  engine->SetApplicationPaused(true);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(NotificationTest, OilWellAndDeadTideReminders) {
  LogIn();
  PlayerData::Instance()->OilWellData.StartDigTime = now;
  PlayerData::Instance()->OilWellData.KeepDigTime = 60;
  PlayerData::Instance()->DeadTideData.startTime = now + 500;
  engine->SetApplicationPaused(true);
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(Text(shown[0]), "The oil well has been dug.");
  EXPECT_EQ(Text(shown[1]), "The dead tide is coming!");
  EXPECT_TRUE(log->Contains("=============PlayerData.Instance.OilWellData.StartDigTime = " + std::to_string(now)));
}

class PushServiceTest : public mftest::ClientTest {};

TEST_F(PushServiceTest, StartsWithTheConfiguredIdAndKeepsTheUserIdOnceThereIsAToken) {
  PushServiceManager::userID.clear();
  GameDefine::UseOnsignal = true;
  auto& push = eng::PushService::Current();
  // An id without a token is not enough: userID must stay empty until the service gives both.
  push.SetIds("user-1", "");
  engine->CreateObject("push")->AddComponent<PushServiceManager>();
  Frames(3);
  EXPECT_TRUE(push.Started());
  EXPECT_TRUE(eng::IsLowerCaseUuid(push.AppId()));
  EXPECT_THAT(push.Calls(), ElementsAre("Init " + push.AppId(), "IdsAvailable", "ClearAllNotifications"));
  EXPECT_EQ(PushServiceManager::userID, "");

  push.SetIds("user-2", "token");
  engine->CreateObject("push2")->AddComponent<PushServiceManager>();
  Frames(3);
  EXPECT_EQ(PushServiceManager::userID, "user-2");

  push.Open({});
  Frames(2);
  EXPECT_TRUE(log->Contains("=======================sadfhasjhdflkahsdflkhasldfjkhlshdflakjsdf9999999999999"));
  // The first start made one of these three calls; the second start and the opened notification
  // account for the others.
  EXPECT_EQ(push.CountCalls("ClearAllNotifications"), 3);
}

TEST_F(PushServiceTest, SwitchedOffStartsNothing) {
  GameDefine::UseOnsignal = false;
  engine->CreateObject("push")->AddComponent<PushServiceManager>();
  Frames(2);
  EXPECT_FALSE(eng::PushService::Current().Started());
  EXPECT_TRUE(eng::PushService::Current().Calls().empty());
  // The flag is static, so it is set back for tests that run after this one.
  GameDefine::UseOnsignal = true;
}

}  // namespace

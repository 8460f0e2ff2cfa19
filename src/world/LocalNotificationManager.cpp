/*
 * Turns the player's running jobs into device notifications each time the application pauses, and
 * cancels them on resume and at start. SetNotification reads end times from PlayerData, Remind
 * builds the text, and NotificationMessage converts the moment into a delay for the Android layer.
 * SetNotification cancels nothing itself, so it relies on that earlier cancel to begin from an
 * empty list. Each kind of reminder also needs its own push setting.
 */
#include "world/LocalNotificationManager.h"
#include <climits>

#include "config/Language.h"
#include "core/AndroidNativeNotification.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "platform/application.h"
#include "platform/log.h"
#include "state/PlayerData.h"

MF_COMPONENT(LocalNotificationManager);

namespace {
// A null arg means the text is used as it is, with no formatting step. The moment is an absolute
// time, not a delay.
void Remind(int32_t textId, const std::string* arg, uint64_t moment) {
  std::string text = Language::Instance.GetWord(textId);
  if (arg) text = FormatText(text, {*arg});
  LocalNotificationManager::NotificationMessage(text, HelpUtil::Long2Time(moment), false);
}
}  // namespace

// Reminders scheduled by an earlier run can still be pending when the process starts afresh.
void LocalNotificationManager::Awake() { CleanNotification(); }

void LocalNotificationManager::OnApplicationPause(bool paused) {
  if (paused)
    SetNotification();
  else
    CleanNotification();
}

void LocalNotificationManager::CleanNotification() { AndroidNativeNotification::CancelNotification(); }

void LocalNotificationManager::SetNotification() {
  if (Globals::GameState != 1) return;
  PlayerData* player = PlayerData::Instance();
  for (const auto& [id, point] : player->ResourcePointDic) {
    const std::string area = point.maparea ? point.maparea->Name : std::string();
    if (point.isGathering() && GameDefine::PushSetting_Explored()) {
      // One reminder per gathering point, for whichever end comes first. With both starts at 1000,
      // a safe time of 600 and a gather time of 3600, the ends are 1600 and 4600, so text 1001931
      // is set for 1600. Equal ends choose the gathering text.
      const uint64_t safeEnd = static_cast<uint64_t>(point.startSafeTime + point.safeTime);
      const uint64_t gatherEnd = static_cast<uint64_t>(point.startGatherTime + point.allGatherTime);
      if (safeEnd < gatherEnd)
        Remind(1001931, &area, safeEnd);
      else
        Remind(1001913, &area, gatherEnd);
    }
    // These checks are independent, so one point can yield several reminders. An id missing from
    // MercenaryDic gives none.
    if (point.IsRecovering() && GameDefine::PushSetting_Healed())
      if (auto it = player->MercenaryDic.find(point.recoveringMercenary); it != player->MercenaryDic.end()) {
        const MercenaryData* m = &it->second;
        const std::string name = m->mercenary ? m->mercenary->Name : std::string();
        Remind(1001915, &name, static_cast<uint64_t>(point.startRecoverTime + point.allRecoverTime));
      }
    if (point.IsTraining() && GameDefine::PushSetting_Trained())
      if (auto it = player->MercenaryDic.find(point.trainingMercenary); it != player->MercenaryDic.end()) {
        const MercenaryData* m = &it->second;
        const std::string name = m->mercenary ? m->mercenary->Name : std::string();
        Remind(1001914, &name, static_cast<uint64_t>(point.startTrainTime + point.allTrainTime));
      }
    if (point.IsBuilding() && GameDefine::PushSetting_RefugeUpdated())
      Remind(1001916, &area, static_cast<uint64_t>(point.startLevelTime + point.allLevelUpTime()));
  }
  const WellData& well = player->OilWellData;
  if (well.StartDigTime > 0 && GameDefine::PushSetting_OilExploited()) {
    eng::Log::Info("=============PlayerData.Instance.OilWellData.StartDigTime = " + std::to_string(well.StartDigTime));
    Remind(1001919, nullptr, well.StartDigTime + static_cast<uint64_t>(well.KeepDigTime));
  }
  // Without a clock now is 0, so a positive start time passes here and is left to the check in
  // NotificationMessage. Testing tide > 0 before the cast keeps a negative value from becoming a
  // huge unsigned one.
  const TimeManager* clock = Globals::MTimeManager.Get();
  const uint64_t now = clock ? clock->ServerLongTimeNow() : 0;
  const int64_t tide = player->DeadTideData.startTime;
  if (tide > 0 && static_cast<uint64_t>(tide) > now && GameDefine::PushSetting_Zombies())
    Remind(1001911, nullptr, static_cast<uint64_t>(tide));
}

void LocalNotificationManager::NotificationMessage(const std::string& message, HelpUtil::DateTime newDate,
                                                   bool isRepeatDay) {
  const HelpUtil::DateTime now = HelpUtil::Now();
  if (newDate <= now) return;
  // The early return leaves a positive delay. The cap stops a distant date from wrapping negative
  // when narrowed to 32 bits.
  const auto delay = (newDate - now).count();
  const int32_t seconds = delay > INT32_MAX ? INT32_MAX : static_cast<int32_t>(delay);
  AndroidNativeNotification::SendNotification(eng::Application::ProductName(), message, seconds, isRepeatDay);
}

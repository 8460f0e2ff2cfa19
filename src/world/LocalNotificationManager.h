#pragma once
// Schedules the reminders of long-running work as device notifications when
// the application goes to the background, and clears them when it returns.
#include <string>

#include "state/HelpUtil.h"
#include "platform/object.h"

class LocalNotificationManager : public eng::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;

  void CleanNotification();
  // Schedules every reminder that applies (logged-in players only).
  void SetNotification();
  // One notification at the local date and time `newDate`; nothing for a
  // moment that is not in the future.
  static void NotificationMessage(const std::string& message, HelpUtil::DateTime newDate, bool isRepeatDay);
};

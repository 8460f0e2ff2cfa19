#pragma once
// What the platform's plug-in calls on the game, by method name.
#include <string>

#include "platform/object.h"

class SDKReceiver : public eng::Component {
 public:
  // The social network signed the user out: restart, and let the new start
  // screen skip the automatic device-identifier login once.
  void SDK_OnSocialLogout();
  // Calls the operation named `method`; false when there is none.
  bool Invoke(const std::string& method);
};

// The application's persistent data folder.
class DeviceInfo {
 public:
  static std::string PersistentDataPath();
};

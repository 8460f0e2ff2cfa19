#pragma once
// Starts the push-notification service so the server side can reach the device.
#include <string>

#include "platform/object.h"
#include "platform/services/push_service.h"

class PushServiceManager : public eng::Component {
 public:
  static inline std::string userID;  // the service's id of this device's user

  void Start() override;
  static void HandleNotificationOpened(const eng::PushOpenedResult& result);
};

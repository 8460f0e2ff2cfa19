#pragma once
// Push-notification service client, as a recording stand-in. The game starts
// it with its application id and a handler for opened notifications, asks for
// the device's ids and clears the tray. A test scripts the ids the service
// reports and the notifications the player opens; their handlers run on the
// main thread at the start of a later frame, never inside the call that
// caused them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace eng {

struct PushNotification {
  std::string id;
  std::string title;
  std::string body;
  nlohmann::json additionalData = nlohmann::json::object();
};

struct PushOpenedResult {
  PushNotification notification;
  std::string actionId;  // the button pressed; empty for a tap on the notification
  bool appInFocus = false;
};

class PushService final : public EngineService {
 public:
  using OpenedHandler = std::function<void(const PushOpenedResult&)>;
  using IdsHandler = std::function<void(const std::string& userId, const std::string& pushToken)>;
  static PushService& Current();

  // ---- Game side ----
  // Starts the service. The id must be a UUID in lower case (36 characters of
  // hexadecimal digits and hyphens, 8-4-4-4-12): anything else is refused
  // with a log line and the service stays stopped. A second Init replaces the
  // handler and keeps the service running.
  bool Init(const std::string& appId, OpenedHandler onOpened);
  bool Started() const { return started_; }
  const std::string& AppId() const { return appId_; }
  // Asks for the device's ids; `handler` runs once on a later frame, when the
  // service is started and has them. The push token is empty while the device
  // is not registered for pushes.
  void IdsAvailable(IdsHandler handler);
  // Removes every notification of the game from the tray.
  void ClearAllNotifications();

  // ---- Scripting (tests) ----
  // The ids the service reports from now on.
  void SetIds(std::string userId, std::string pushToken);
  // A notification arrives in the tray.
  void Receive(PushNotification notification);
  // The player opens a notification: the opened handler runs on the next
  // frame after the service has started.
  void Open(PushOpenedResult result);
  const std::vector<PushNotification>& Tray() const { return tray_; }
  // Calls the game made, in order: "Init <id>", "IdsAvailable", "ClearAllNotifications".
  const std::vector<std::string>& Calls() const { return calls_; }
  int CountCalls(const std::string& call) const;

  void OnFrameBegin() override;

 private:
  bool started_ = false;
  std::string appId_;
  OpenedHandler opened_;
  std::vector<IdsHandler> idsWaiting_;
  bool haveIds_ = false;
  std::string userId_;
  std::string pushToken_;
  std::vector<PushOpenedResult> toOpen_;
  std::vector<PushNotification> tray_;
  std::vector<std::string> calls_;
};

// True for "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hexadecimal.
bool IsLowerCaseUuid(const std::string& text);

}  // namespace eng

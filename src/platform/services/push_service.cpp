/*
 * Checks the application id, queues what the game asks for and what a test scripts, and delivers
 * both from OnFrameBegin. IdsAvailable and Open fill separate queues, and a frame drains them only
 * after Init has accepted an id, with the ids first and the opened notifications second. Each
 * queue is moved out before its handlers run, so a request made inside a handler waits for a later
 * frame.
 */
#include "platform/services/push_service.h"

#include <algorithm>

#include "platform/guarded.h"
#include "platform/log.h"

namespace eng {
bool IsLowerCaseUuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The hyphens of the 8-4-4-4-12 form: 8, then 8 + 1 + 4 = 13, then 18 and 23.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

PushService& PushService::Current() { return Engine::Current().Service<PushService>(); }

bool PushService::Init(const std::string& appId, OpenedHandler onOpened) {
  // Recorded before the check, so a refused Init still shows in Calls().
  calls_.push_back("Init " + appId);
  if (!IsLowerCaseUuid(appId)) {
    Log::Error("Push service: the application id is not a lower-case UUID; the service is not started");
    return false;
  }
  started_ = true;
  appId_ = appId;
  opened_ = std::move(onOpened);
  return true;
}

void PushService::IdsAvailable(IdsHandler handler) {
  calls_.push_back("IdsAvailable");
  if (handler) idsWaiting_.push_back(std::move(handler));
}

void PushService::ClearAllNotifications() {
  calls_.push_back("ClearAllNotifications");
  tray_.clear();
}

void PushService::SetIds(std::string userId, std::string pushToken) {
  haveIds_ = true;
  userId_ = std::move(userId);
  pushToken_ = std::move(pushToken);
}

void PushService::Receive(PushNotification notification) { tray_.push_back(std::move(notification)); }

void PushService::Open(PushOpenedResult result) {
  // Opening takes it out of the tray.
  const std::string id = result.notification.id;
  tray_.erase(std::remove_if(tray_.begin(), tray_.end(), [&](const PushNotification& n) { return n.id == id; }),
              tray_.end());
  toOpen_.push_back(std::move(result));
}

int PushService::CountCalls(const std::string& call) const {
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void PushService::OnFrameBegin() {
  if (!started_) return;
  if (haveIds_ && !idsWaiting_.empty()) {
    auto waiting = std::move(idsWaiting_);
    idsWaiting_.clear();
    // Copies, because a handler may call SetIds while the loop is still passing these strings by
    // reference.
    const std::string user = userId_;
    const std::string token = pushToken_;
    for (auto& h : waiting) Guarded("Push service ids handler", [&] { h(user, token); });
  }
  if (!toOpen_.empty()) {
    // Emptied even when no handler is set, in which case these results are dropped.
    auto opened = std::move(toOpen_);
    toOpen_.clear();
    for (auto& r : opened)
      if (opened_) {
        OpenedHandler handler = opened_;  // the handler may call Init again
        Guarded("Push service opened handler", [&] { handler(r); });
      }
  }
}

}  // namespace eng

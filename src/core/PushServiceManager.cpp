/*
 * Starts push notifications when the game's switch is on, keeps the user id the service reports,
 * and clears shown notifications at start and whenever one is opened.
 */
#include "core/PushServiceManager.h"

#include "core/GameDefine.h"
#include "core/Registration.h"
#include "core/ServiceSettings.h"
#include "platform/log.h"

MF_COMPONENT(PushServiceManager);

void PushServiceManager::Start() {
  if (!GameDefine::UseOnsignal) return;
  auto& push = eng::PushService::Current();
  if (!push.Init(ServiceSettings::Load().PushAppId, &PushServiceManager::HandleNotificationOpened)) return;
  push.IdsAvailable([](const std::string& userId, const std::string& pushToken) {
    // The id is kept only when a push token comes with it; otherwise userID stays as it was.
    if (!pushToken.empty()) userID = userId;
  });
  push.ClearAllNotifications();
}

void PushServiceManager::HandleNotificationOpened(const eng::PushOpenedResult&) {
  eng::Log::Info("=======================sadfhasjhdflkahsdflkhasldfjkhlshdflakjsdf9999999999999");
  eng::PushService::Current().ClearAllNotifications();
}

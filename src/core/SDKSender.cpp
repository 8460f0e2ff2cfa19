/*
 * Forwards the analytics calls straight to the primary analytics client and itself keeps only the
 * application id and channel. Configure must run before AnalyticsStart, which passes whatever is
 * stored at that moment, empty strings included.
 */
#include "core/SDKSender.h"

#include "platform/services/analytics.h"

void SDKSender::Configure(std::string appId, std::string channel) {
  appId_ = std::move(appId);
  channel_ = std::move(channel);
}

void SDKSender::AnalyticsStart() { eng::services::PrimaryAnalytics().StartSession(appId_, channel_); }

void SDKSender::AnalyticsEnd() { eng::services::PrimaryAnalytics().EndSession(); }

void SDKSender::AnalyticsSetUser(const std::string& name) { eng::services::PrimaryAnalytics().SetUser(name); }

void SDKSender::AnalyticsEvent(const std::string& name) { eng::services::PrimaryAnalytics().TrackEvent(name); }

void SDKSender::AnalyticsSpend(const std::string& item, int32_t amount, double price) {
  eng::services::PrimaryAnalytics().TrackSpending(item, amount, price);
}

std::string SDKSender::GetDeviceId() { return eng::services::PrimaryAnalytics().DeviceId(); }

// Pure text work with no address lookup: "game" gives "game&&ipv4".
std::string SDKSender::GetIPv6(const std::string& mHost, const std::string& /*mPort*/) { return mHost + "&&ipv4"; }

#pragma once
// The game's calls into the outside services: analytics sessions and the
// account report, the device identifier, the socket layer's address-family
// answer, and the social-network hooks (empty in this build).
#include <string>

class SDKSender {
 public:
  // The analytics application id and channel name of this build
  // (configuration, set once at start-up).
  static void Configure(std::string appId, std::string channel);
  static const std::string& AppId() { return appId_; }

  static void AnalyticsStart();
  static void AnalyticsEnd();
  // Reports `name` as the analytics account.
  static void AnalyticsSetUser(const std::string& name);
  // Counts one analytics event.
  static void AnalyticsEvent(const std::string& name);
  // One spending of `amount` x `item` for `price` in all.
  static void AnalyticsSpend(const std::string& item, int32_t amount, double price);
  // The device identifier as the analytics client reports it.
  static std::string GetDeviceId();
  // `mHost` followed by "&&ipv4": every connection is IPv4 to the configured
  // address. `mPort` is not used.
  static std::string GetIPv6(const std::string& mHost, const std::string& mPort);

  static void ShowSocialWindowIn() {}
  static void ShowSocialWindowOutIn() {}
  static void SocialGameLogout() {}
  static void SocialLogout() {}

 private:
  static inline std::string appId_;
  static inline std::string channel_;
};

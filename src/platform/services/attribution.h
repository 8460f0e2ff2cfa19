/*
 * Interface through which the game configures install attribution, with a recording implementation
 * whose public fields can be read back. Callers reach the current service by reference through
 * InstallAttribution, while SetInstallAttribution takes ownership of the one passed in.
 */
#pragma once
// Install-attribution service.
#include <memory>
#include <string>

namespace eng::services {

class Attribution {
 public:
  // The object the attribution library delivers its conversion data to.
  static constexpr const char* kCallbackObject = "AttributionTrackerCallbacks";

  // Virtual because services are owned, and so destroyed, through a std::unique_ptr to this base.
  virtual ~Attribution() = default;
  virtual void SetDebugLog(bool on) = 0;
  virtual void Init(const std::string& developerKey) = 0;
  virtual void SetAppId(const std::string& packageId) = 0;
  // Names the receiver by string rather than by pointer; kCallbackObject holds such a name.
  virtual void RequestConversionData(const std::string& callbackObject) = 0;
  virtual void SetPushSenderNumber(const std::string& senderNumber) = 0;
};

class RecordingAttribution : public Attribution {
 public:
  void SetDebugLog(bool on) override;
  void Init(const std::string& developerKey) override;
  void SetAppId(const std::string& packageId) override;
  void RequestConversionData(const std::string& callbackObject) override;
  void SetPushSenderNumber(const std::string& senderNumber) override;

  bool debugLog = false;
  std::string developerKey;
  std::string packageId;
  std::string conversionCallbackObject;
  std::string pushSenderNumber;
};

Attribution& InstallAttribution();
void SetInstallAttribution(std::unique_ptr<Attribution> service);

}  // namespace eng::services

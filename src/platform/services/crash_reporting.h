#pragma once
// Crash-reporting service.
#include <memory>
#include <string>

namespace eng::services {

class CrashReporting {
 public:
  virtual ~CrashReporting() = default;
  // Whether the service ends the application after reporting a crash.
  virtual void SetAutoQuit(bool quit) = 0;
  virtual void Init(const std::string& appId) = 0;
};

class RecordingCrashReporting : public CrashReporting {
 public:
  void SetAutoQuit(bool quit) override;
  void Init(const std::string& appId) override;

  bool autoQuit = true;
  bool initialised = false;
  std::string appId;
};

CrashReporting& CrashReports();
void SetCrashReports(std::unique_ptr<CrashReporting> service);

}  // namespace eng::services

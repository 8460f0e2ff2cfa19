#pragma once
// Identifiers of the outside services, read from the shipped
// "Settings/services.json" (never written into the code).
#include <string>

struct ServiceSettings {
  std::string AnalyticsAppId;
  std::string AnalyticsChannel;
  std::string CrashReportingAppId;
  std::string AttributionDevKey;
  std::string PackageId;
  std::string PushSenderNumber;
  std::string SecondAnalyticsKey;
  std::string PushAppId;  // the push service's application id (a lower-case UUID)

  // Reads the file under the assets folder; a missing or malformed file is
  // logged and leaves every value empty.
  static ServiceSettings Load();
};

/*
 * Reads the service identifiers from one JSON file and turns open, parse and type errors alike
 * into a single log line and an all-empty result.
 */
#include "core/ServiceSettings.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/log.h"

ServiceSettings ServiceSettings::Load() {
  ServiceSettings s;
  const std::string file = eng::Application::AssetsPath() + "/Settings/services.json";
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file);
    const auto doc = nlohmann::json::parse(in);
    // value() gives the empty string for an absent key but throws when the key holds another type,
    // so a number where a text belongs rejects the whole file.
    s.AnalyticsAppId = doc.value("AnalyticsAppId", std::string());
    s.AnalyticsChannel = doc.value("AnalyticsChannel", std::string());
    s.CrashReportingAppId = doc.value("CrashReportingAppId", std::string());
    s.AttributionDevKey = doc.value("AttributionDevKey", std::string());
    s.PackageId = doc.value("PackageId", std::string());
    s.PushSenderNumber = doc.value("PushSenderNumber", std::string());
    s.SecondAnalyticsKey = doc.value("SecondAnalyticsKey", std::string());
    s.PushAppId = doc.value("PushAppId", std::string());
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("Service settings unavailable: ") + e.what());
    // Drops fields filled before the throw, so no half-read set is returned.
    s = ServiceSettings{};
  }
  return s;
}

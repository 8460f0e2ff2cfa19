// The XML table loader: parse any bytes as a table file and load them into
// tables of every column kind (and as an event script).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "config/AchievementConfig.h"
#include "config/AchievementGroupConfig.h"
#include "config/ConfigConfig.h"
#include "config/EvtConfig.h"
#include "config/GuidanceConfig.h"
#include "config/ItemConfig.h"
#include "config/MainAreaConfig.h"
#include "config/MercenaryConfig.h"
#include "config/PeopleTalkingConfig.h"
#include "config/SystemConfig.h"
#include "config/WeaponConfig.h"
#include "platform/log.h"

namespace {

template <class T>
void LoadAs(pugi::xml_node root) {
  T table;
  try {
    table.Load(root);
  } catch (const ConfigError&) {
    // A bad value is a load failure the caller sees; the rows before it stay.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  pugi::xml_document doc;
  try {
    SystemConfig::ParseXml(doc, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ConfigError&) {
    return 0;
  }
  const pugi::xml_node root = doc.document_element();
  LoadAs<ConfigConfig>(root);
  LoadAs<ItemConfig>(root);
  LoadAs<WeaponConfig>(root);
  LoadAs<MainAreaConfig>(root);
  LoadAs<PeopleTalkingConfig>(root);
  LoadAs<MercenaryConfig>(root);
  LoadAs<GuidanceConfig>(root);
  LoadAs<AchievementGroupConfig>(root);
  LoadAs<AchievementConfig>(root);
  LoadAs<EvtConfig>(root);
  return 0;
}

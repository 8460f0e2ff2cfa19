// The bundle manifest parser on any text: a manifest that parses writes out
// to text that parses to the same entries, and the update's name check
// decides on every name without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "core/VersionManager.h"
#include "platform/bundle.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::shared_ptr<eng::AssetBundleManifest> m;
  try {
    m = eng::AssetBundleManifest::Parse(text);
  } catch (const std::runtime_error&) {
    return 0;
  }
  auto again = eng::AssetBundleManifest::Parse(m->ToJson());
  if (again->Entries().size() != m->Entries().size()) std::abort();
  for (size_t i = 0; i < m->Entries().size(); ++i) {
    const auto& a = m->Entries()[i];
    const auto& b = again->Entries()[i];
    if (a.name != b.name || !(a.hash == b.hash) || a.dependencies != b.dependencies) std::abort();
    const bool safe = VersionManager::IsSafeBundleName(a.name);
    if (safe && (a.name.find('/') != std::string::npos || a.name.find("..") != std::string::npos)) std::abort();
  }
  return 0;
}

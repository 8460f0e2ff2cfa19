// The bundle sizes file parser on any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/VersionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  OrderedMap<std::string, int64_t> sizes;
  const bool ok = VersionManager::ParseSizes(text, sizes);
  // Without a line feed nothing is read; names never hold a separator.
  if (text.find('\n') == std::string_view::npos && (!ok || sizes.size() != 0)) std::abort();
  for (const auto& [name, value] : sizes) {
    (void)value;
    if (name.find(':') != std::string::npos || name.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}

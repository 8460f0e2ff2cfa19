// The update server's list parser on any text: it yields a list or raises
// std::runtime_error, nothing else.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "core/VersionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const ServerList list = ServerList::Parse(text);
    for (const Server& s : list.List) {
      (void)s.IPAddress.size();
      (void)s.Version.size();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}

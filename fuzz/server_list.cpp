// The update server's list on any text, as the update check reads it: the
// parser yields a list or raises std::runtime_error, and the choice of entry
// names an entry of the list or raises std::runtime_error, nothing else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "core/VersionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ServerList list;
  try {
    list = ServerList::Parse(text);
  } catch (const std::runtime_error&) {
    return 0;
  }
  for (const Server& s : list.List) {
    (void)s.IPAddress.size();
    (void)s.Version.size();
  }
  // Installed package versions around the usual ones, and the extremes.
  for (const std::array<int32_t, 4> installed :
       {std::array<int32_t, 4>{0, 3, 0, 1}, {0, 0, 0, 0}, {0, INT32_MAX, INT32_MAX, 0}, {0, INT32_MIN, -1, 0}}) {
    try {
      const ServerList::Choice c = list.Choose(installed);
      if (c.target >= list.List.size()) std::abort();
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}

// The runner's --servers file on any text: it parses to addresses the runner
// can use (a port from 1 to 65535, an update address without a trailing "/")
// or raises std::runtime_error, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/ServersFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const ServersFile f = ServersFile::Parse(text);
    if (f.update && !f.update->empty() && f.update->back() == '/') std::abort();
    if (f.login && (f.login->port < 1 || f.login->port > 65535)) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}

#pragma once
// What the fuzz targets that write player files share.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <stdlib.h>
#include <unistd.h>

#include "platform/files.h"

namespace fuzzsupport {

// A fresh folder named after `tag` in memory (/dev/shm) where there is one,
// else under $TMPDIR (or /tmp); removed at exit, made once per process
// (libFuzzer runs every input in the same one). Files are written there
// without a sync: on a disk, a sync or the flush that replacing a file
// brings held a run to a few dozen inputs a second.
inline std::string TempFolder(std::string_view tag) {
  eng::files::SetSyncWrites(false);
  const char* base = std::getenv("TMPDIR");
  if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mf_fuzz_" + std::string(tag) + "_XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  static std::string made;
  made = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  return pattern;
}

}  // namespace fuzzsupport

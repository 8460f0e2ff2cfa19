// "/Setting.txt" from any bytes: whatever the file holds, the client keeps
// running, and the file it leaves behind reads back whole, to the same
// record, without a word in the log (a file the reader refuses resets every
// setting on the next start).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/GameDefine.h"
#include "fuzz_support.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

namespace {
int warnings = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine engine;
  static const std::string folder = [] {
    eng::Log::SetSink([](eng::LogLevel level, std::string_view) { warnings += level != eng::LogLevel::Info; });
    return fuzzsupport::TempFolder("settings");
  }();
  eng::Application::SetPersistentDataPath(folder);
  if (!eng::files::WriteAtomic(GameDefine::ConfigFilePath(),
                               std::string_view(reinterpret_cast<const char*>(data), size)))
    std::abort();
  GameDefine::_locaData = LocalData{};
  GameDefine::ReadConfigFile();
  const LocalData first = GameDefine::_locaData;
  GameDefine::WriteConfigFile();
  warnings = 0;
  GameDefine::VersionLost = false;  // the file just written carries the versions
  GameDefine::_locaData = LocalData{};
  GameDefine::ReadConfigFile();
  if (warnings != 0 || GameDefine::VersionLost) __builtin_trap();
  // NaN is the one value that is not equal to itself; it is never kept.
  if (!(GameDefine::_locaData == first)) __builtin_trap();
  if (GameDefine::_locaData.LastLogin != 0 && GameDefine::_locaData.LastLogin != 1) __builtin_trap();
  return 0;
}

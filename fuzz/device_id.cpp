// The "device_id" file from any bytes: the identifier is always 32 hex
// digits, a good file is taken as stored, and whatever was there, the file
// left behind gives the same identifier on the next start.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine engine;
  static const std::string folder = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return fuzzsupport::TempFolder("device");
  }();
  eng::Application::SetPersistentDataPath(folder);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!eng::files::WriteAtomic(folder + "/device_id", text)) std::abort();
  std::string parsed, why;
  const bool good = eng::Application::ParseDeviceIdentifier(text, parsed, why);
  eng::Application::SetDeviceUniqueIdentifier("");
  const std::string id = eng::Application::DeviceUniqueIdentifier();
  if (id.size() != 32 || id.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) __builtin_trap();
  if (good && id != parsed) __builtin_trap();
  eng::Application::SetDeviceUniqueIdentifier("");
  if (eng::Application::DeviceUniqueIdentifier() != id) __builtin_trap();
  return 0;
}

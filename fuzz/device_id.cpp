// The "device_id" file from any bytes: the identifier is always 32 hex
// digits, a good file is taken as stored, and whatever was there, the file
// left behind gives the same identifier on the next start.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

namespace {
std::string TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mf_fuzz_device_XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  static std::string made;
  made = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  return pattern;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine engine;
  static const std::string folder = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return TempFolder();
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

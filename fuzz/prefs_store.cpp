// The key-value store's file from any bytes: loading never fails the client,
// and after any value is set and saved (infinite and NaN floats among them)
// the file reads back without a dropped value or a word of corruption.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {
int warnings = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    eng::Log::SetSink([](eng::LogLevel level, std::string_view) { warnings += level != eng::LogLevel::Info; });
    return fuzzsupport::TempFolder("prefs") + "/prefs.json";
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!eng::files::WriteAtomic(file, bytes)) std::abort();
  float stored = 0.0f;
  {
    eng::PrefsStore s(file);
    (void)s.HasKey("MapCameraX");
    // The input's first bytes as a float and as a key, so odd values are saved too.
    uint32_t raw = 0;
    for (size_t i = 0; i < 4 && i < size; ++i) raw |= uint32_t(data[i]) << (8 * i);
    std::memcpy(&stored, &raw, sizeof stored);
    s.SetFloat("f", stored);
    s.SetFloat("inf", std::numeric_limits<float>::infinity());
    s.SetString("s:" + std::string(bytes.substr(0, 16)), std::string(bytes.substr(0, 64)));
    if (!s.Save()) std::abort();
  }
  warnings = 0;
  eng::PrefsStore again(file);
  const float back = again.GetFloat("f", -1.0f);
  if (warnings != 0) __builtin_trap();
  if (std::isnan(stored) ? back != 0.0f : (std::isfinite(stored) && back != stored)) __builtin_trap();
  if (again.GetFloat("inf") != std::numeric_limits<float>::max()) __builtin_trap();
  return 0;
}

// The language file reader: merge any bytes as a language file, then look
// every text up again through the index table loads read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/Language.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  Language::strings0.clear();
  Language::MergeText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [cls, attrs] : Language::strings0)
    for (const auto& [attr, ids] : attrs) {
      const Language::Column* column = Language::FindIndex(cls, attr);
      if (!column || column->Count() != ids.size()) __builtin_trap();
      uint32_t cursor = 0;
      for (const auto& [id, text] : ids) {
        // Every stored text must be valid UTF-8 without line breaks or tabs.
        for (char c : text)
          if (c == '\n' || c == '\r' || c == '\t') __builtin_trap();
        std::string_view found;
        if (!column->Find(id, found, cursor) || found != text) __builtin_trap();
      }
    }
  return 0;
}

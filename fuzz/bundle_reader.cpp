// The bundle container and manifest reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto bundle = eng::AssetBundle::LoadFromMemory(bytes, "fuzz.ab", error);
  if (bundle) {
    std::vector<eng::AssetBundle::Entry> entries;
    bool whole = true;
    for (const std::string& name : bundle->GetAllAssetNames()) {
      auto asset = bundle->LoadAsset(name);
      if (!asset) {
        whole = false;  // a template whose JSON is malformed
        continue;
      }
      (void)asset->Text();
      entries.push_back({asset->Kind(), std::string(asset->Name()), std::string(asset->Bytes())});
    }
    bundle->GetManifest();
    // A bundle that reads whole writes back to the same bytes.
    if (whole && eng::AssetBundle::Build(entries) != bytes) __builtin_trap();
  }
  try {
    eng::AssetBundleManifest::Parse(bytes);
  } catch (const std::exception&) {
  }
  return 0;
}

#pragma once
// Asset bundles: downloadable containers of named assets, and the manifest
// that lists every bundle with its content hash and dependencies.
// The file formats are described in docs/bundles.md.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async.h"
#include "platform/resources.h"

namespace eng {

// A 128-bit content hash: the first 16 bytes of SHA-256 over a file's bytes.
struct Hash128 {
  std::array<uint8_t, 16> bytes{};

  static Hash128 Of(std::string_view content);
  // From 32 hex digits (either case); false when the text is not one.
  static bool Parse(std::string_view hex, Hash128& out);
  // 32 lower-case hex digits.
  std::string ToString() const;
  // False for the all-zero hash, which stands for "no hash".
  bool IsValid() const;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

// The list of bundles: names in order (each ending in ".ab"), their hashes
// and the bundles each one needs, in load order.
class AssetBundleManifest {
 public:
  struct Entry {
    std::string name;
    Hash128 hash;
    std::vector<std::string> dependencies;
  };
  // Parses the manifest text; throws std::runtime_error with the reason.
  static std::shared_ptr<AssetBundleManifest> Parse(std::string_view json);
  std::string ToJson() const;

  std::vector<std::string> GetAllAssetBundles() const;
  // The all-zero hash for a name the manifest does not list.
  Hash128 GetAssetBundleHash(std::string_view name) const;
  // Empty for a name the manifest does not list.
  std::vector<std::string> GetAllDependencies(std::string_view name) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  void Add(Entry entry);

 private:
  std::vector<Entry> entries_;
};

// The name of the manifest asset inside the manifest bundle.
inline constexpr std::string_view kManifestAssetName = "assetbundlemanifest";

class AssetBundle {
 public:
  struct Entry {
    AssetKind kind;
    std::string name;
    std::string bytes;
  };

  // Reads a bundle file. Null, with an error line, when the file cannot be
  // read or is not a well-formed bundle.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& file);
  // Parses bundle bytes; null with the reason in `error` when malformed.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view bytes, std::string name, std::string& error);
  // Completes within the call (local file); the caller polls IsDone.
  class CreateRequest;
  static std::shared_ptr<CreateRequest> LoadFromFileAsync(const std::string& file);

  const std::string& Name() const { return name_; }
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  // The named asset, or null when the bundle has none or was unloaded. A
  // template asset whose JSON is malformed is logged and gives null.
  std::shared_ptr<Asset> LoadAsset(std::string_view assetName) const;
  // The manifest held by a manifest bundle, or null (logged when malformed).
  std::shared_ptr<AssetBundleManifest> GetManifest() const;
  // Frees the bundle's data. Assets taken from it stay alive.
  void Unload(bool unloadAllLoadedObjects);
  bool IsUnloaded() const { return unloaded_; }

  // Number of bundle files read since the process started (diagnostics).
  static uint64_t FilesRead();

  // Builds bundle bytes from entries (the build step and tests use it).
  static std::string Build(const std::vector<Entry>& entries);
  // Builds the manifest bundle for `manifest`.
  static std::string BuildManifestBundle(const AssetBundleManifest& manifest);

 private:
  std::string name_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::string> order_;
  bool unloaded_ = false;
};

class AssetBundle::CreateRequest : public AsyncOperation {
 public:
  std::shared_ptr<AssetBundle> assetBundle;  // null when the file could not be read
};

}  // namespace eng

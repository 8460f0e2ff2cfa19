/*
 * Reads and writes bundles: an eight-byte little-endian header, a directory of entries, then the
 * entries' data laid end to end. LoadFromFile hands the file's bytes to LoadFromMemory, which
 * checks the whole directory and its sizes before it copies entry data. LoadAsset then makes
 * assets from the stored bytes on demand, and GetManifest passes one of them to the JSON parser.
 * Build writes the layout LoadFromMemory reads, so the two must change together. Malformed bundles
 * give null, while Build and the manifest parser throw.
 */
#include "platform/bundle.h"

#include <atomic>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "platform/hex.h"
#include "platform/log.h"

namespace eng {
namespace {

constexpr char kMagic[4] = {'M', 'F', 'A', 'B'};
constexpr uint16_t kVersion = 1;
// The header holds the count in 16 bits, so this limit must stay at or below 65535 for Build's
// cast to keep the value.
constexpr size_t kMaxEntries = 4096;

// Shared by all bundles in the process. Relaxed ordering is enough because the count guards no
// other data.
std::atomic<uint64_t> g_filesRead{0};

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters:
// bytes 34 12 give 0x1234.
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const unsigned char* p) {
  // Each byte is widened before its shift; a plain p[3] << 24 would be done in int and could reach
  // the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// ---- Hash128 ----

Hash128 Hash128::Of(std::string_view content) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  Hash128 h;
  // A failure returns the all-zero hash, which IsValid reports as false. The length test keeps the
  // 16-byte copy below within what was written.
  if (EVP_Digest(content.data(), content.size(), digest, &len, EVP_sha256(), nullptr) != 1 || len < 16) {
    Log::Error("Hash128: SHA-256 failed");
    return h;
  }
  for (size_t i = 0; i < 16; ++i) h.bytes[i] = digest[i];
  return h;
}

bool Hash128::Parse(std::string_view text, Hash128& out) {
  if (text.size() != 32) return false;
  // Filled locally first, so `out` keeps its old value when a later digit turns out bad.
  Hash128 h;
  for (size_t i = 0; i < 16; ++i) {
    const int hi = hex::Digit(text[2 * i]);
    const int lo = hex::Digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The first digit is the high half: "a7" gives 10 * 16 + 7 = 167.
    h.bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = h;
  return true;
}

std::string Hash128::ToString() const {
  return hex::Encode(bytes);
}

bool Hash128::IsValid() const {
  for (uint8_t b : bytes)
    if (b) return true;
  return false;
}

// ---- Manifest ----

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view json) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("manifest is not JSON: ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array())
    throw std::runtime_error("manifest has no \"bundles\" array");
  auto m = std::make_shared<AssetBundleManifest>();
  for (const auto& b : doc["bundles"]) {
    // b is const, and indexing a const JSON object by a missing key is undefined, so each contains
    // test must come before its lookup.
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("hash") ||
        !b["hash"].is_string())
      throw std::runtime_error("manifest entry needs a \"name\" and a \"hash\"");
    Entry e;
    e.name = b["name"].get<std::string>();
    if (!Hash128::Parse(b["hash"].get<std::string>(), e.hash))
      throw std::runtime_error("manifest entry '" + e.name + "' has a bad hash");
    // The list is optional; without it the entry has no dependencies.
    if (b.contains("dependencies")) {
      if (!b["dependencies"].is_array()) throw std::runtime_error("dependencies of '" + e.name + "' are not a list");
      for (const auto& d : b["dependencies"]) {
        if (!d.is_string()) throw std::runtime_error("a dependency of '" + e.name + "' is not a name");
        e.dependencies.push_back(d.get<std::string>());
      }
    }
    m->Add(std::move(e));
  }
  return m;
}

std::string AssetBundleManifest::ToJson() const {
  // The ordered type writes keys in the order they are set; the plain one would sort them by name.
  nlohmann::ordered_json doc;
  doc["format"] = 1;
  doc["bundles"] = nlohmann::ordered_json::array();
  for (const auto& e : entries_) {
    nlohmann::ordered_json b;
    b["name"] = e.name;
    b["hash"] = e.hash.ToString();
    b["dependencies"] = e.dependencies;
    doc["bundles"].push_back(std::move(b));
  }
  return doc.dump(2);
}

// Keeps names unique: adding a, b and then a again leaves the order a, b, with the later values
// for a.
void AssetBundleManifest::Add(Entry entry) {
  for (auto& e : entries_)
    if (e.name == entry.name) {
      e = std::move(entry);
      return;
    }
  entries_.push_back(std::move(entry));
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.name);
  return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return e.hash;
  return {};
}

// Returns the list stored with the entry as it stands. The dependencies' own entries are not
// followed.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return e.dependencies;
  return {};
}

// ---- Bundles ----

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view bytes, std::string name, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  // Magic, version and count take 4 + 2 + 2 bytes, so this size test also covers the two reads
  // that follow.
  if (n < 8 || bytes.substr(0, 4) != std::string_view(kMagic, 4)) {
    error = "not a bundle (bad magic)";
    return nullptr;
  }
  if (ReadU16(p + 4) != kVersion) {
    error = "unsupported bundle version " + std::to_string(ReadU16(p + 4));
    return nullptr;
  }
  const size_t count = ReadU16(p + 6);
  if (count > kMaxEntries) {
    error = "too many entries";
    return nullptr;
  }
  // The data starts only where the directory ends, so entries are gathered here until that place
  // is known.
  struct Dir {
    AssetKind kind;
    std::string name;
    uint32_t size;
  };
  std::vector<Dir> dir;
  dir.reserve(count);
  size_t at = 8;
  uint64_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    // `at` never passes n, so the subtraction cannot wrap. Each length is compared with what
    // remains before `at` moves on.
    if (n - at < 2) {
      error = "directory is cut short";
      return nullptr;
    }
    const uint8_t kind = p[at];
    const size_t nameLen = p[at + 1];
    at += 2;
    // Manifest is taken as the highest kind; a kind numbered above it is refused here.
    if (kind > static_cast<uint8_t>(AssetKind::Manifest)) {
      error = "entry " + std::to_string(i) + " has an unknown kind";
      return nullptr;
    }
    if (nameLen == 0) {
      error = "entry " + std::to_string(i) + " has no name";
      return nullptr;
    }
    // The extra 4 is the data size stored right after the name.
    if (n - at < nameLen + 4) {
      error = "directory is cut short";
      return nullptr;
    }
    Dir d{static_cast<AssetKind>(kind), std::string(bytes.substr(at, nameLen)), ReadU32(p + at + nameLen)};
    at += nameLen + 4;
    if (d.name.find('\0') != std::string::npos) {
      error = "entry " + std::to_string(i) + " has a NUL in its name";
      return nullptr;
    }
    // At most 4096 sizes of 32 bits stay below 2^44, so the 64-bit sum cannot overflow.
    total += d.size;
    dir.push_back(std::move(d));
  }
  // Must match exactly, which refuses both missing and trailing bytes and keeps the copies below
  // in bounds. One entry with a 3-byte name ends the directory at 8 + 2 + 3 + 4 = 17, so with 5
  // bytes of data the bundle is 22 bytes long.
  if (total != n - at) {
    error = "data size " + std::to_string(n - at) + " does not match the directory's " + std::to_string(total);
    return nullptr;
  }
  auto bundle = std::make_shared<AssetBundle>();
  bundle->name_ = std::move(name);
  for (auto& d : dir) {
    // A repeated name would be listed twice in order_ while the map kept only its first entry.
    if (bundle->entries_.count(d.name)) {
      error = "asset '" + d.name + "' appears twice";
      return nullptr;
    }
    Entry e{d.kind, d.name, std::string(bytes.substr(at, d.size))};
    at += d.size;
    bundle->order_.push_back(d.name);
    bundle->entries_.emplace(d.name, std::move(e));
  }
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& file) {
  std::string bytes;
  if (!Resources::ReadFile(file, bytes)) {
    Log::Error("AssetBundle: cannot read " + file);
    return nullptr;
  }
  // Counted before parsing, so a malformed file counts and an unreadable one does not.
  g_filesRead.fetch_add(1, std::memory_order_relaxed);
  const size_t slash = file.find_last_of('/');
  std::string error;
  // The bundle is named after the last part of the path: "data/ui.ab" gives "ui.ab".
  auto b = LoadFromMemory(bytes, slash == std::string::npos ? file : file.substr(slash + 1), error);
  if (!b) Log::Error("AssetBundle: " + file + " is malformed: " + error);
  return b;
}

std::shared_ptr<AssetBundle::CreateRequest> AssetBundle::LoadFromFileAsync(const std::string& file) {
  auto req = std::make_shared<CreateRequest>();
  req->assetBundle = LoadFromFile(file);
  // Finished even when the load failed, so a caller must test assetBundle for null as well as
  // IsDone.
  req->Finish();
  return req;
}

bool AssetBundle::Contains(std::string_view assetName) const {
  return !unloaded_ && entries_.find(assetName) != entries_.end();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const { return unloaded_ ? std::vector<std::string>() : order_; }

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view assetName) const {
  if (unloaded_) return nullptr;
  auto it = entries_.find(assetName);
  if (it == entries_.end()) return nullptr;
  const Entry& e = it->second;
  // Templates are parsed anew on each call, so a malformed one shows up here and not when the
  // bundle is loaded.
  if (e.kind == AssetKind::Template) {
    try {
      auto tmpl = Resources::ParseTemplate(name_ + ":" + e.name, e.bytes);
      return std::make_shared<Asset>(AssetKind::Template, e.name, e.bytes, std::move(tmpl));
    } catch (const std::exception& ex) {
      Log::Error("AssetBundle: template '" + e.name + "' in " + name_ + " is malformed: " + ex.what());
      return nullptr;
    }
  }
  return std::make_shared<Asset>(e.kind, e.name, e.bytes);
}

std::shared_ptr<AssetBundleManifest> AssetBundle::GetManifest() const {
  auto asset = LoadAsset(kManifestAssetName);
  if (!asset || asset->Kind() != AssetKind::Manifest) return nullptr;
  try {
    return AssetBundleManifest::Parse(asset->Text());
  } catch (const std::exception& e) {
    Log::Error("AssetBundle: manifest in " + name_ + " is malformed: " + e.what());
    return nullptr;
  }
}

void AssetBundle::Unload(bool /*unloadAllLoadedObjects*/) {
  // Assets are shared, so objects taken from the bundle stay alive either way.
  entries_.clear();
  order_.clear();
  // Nothing sets this back; to use the assets again the bundle has to be loaded anew.
  unloaded_ = true;
}

uint64_t AssetBundle::FilesRead() { return g_filesRead.load(std::memory_order_relaxed); }

std::string AssetBundle::Build(const std::vector<Entry>& entries) {
  if (entries.size() > kMaxEntries) throw std::invalid_argument("too many bundle entries");
  std::string out(kMagic, 4);
  PutU16(out, kVersion);
  PutU16(out, static_cast<uint16_t>(entries.size()));
  for (const auto& e : entries) {
    // The name's length is written as a single byte, and zero is refused by the reader.
    if (e.name.empty() || e.name.size() > 255) throw std::invalid_argument("bundle entry names are 1 to 255 bytes");
    if (e.bytes.size() > UINT32_MAX) throw std::invalid_argument("bundle entry too large");
    out.push_back(static_cast<char>(e.kind));
    out.push_back(static_cast<char>(e.name.size()));
    out += e.name;
    PutU32(out, static_cast<uint32_t>(e.bytes.size()));
  }
  // The directory stores sizes but no offsets, so the data must follow in the same order as the
  // entries.
  for (const auto& e : entries) out += e.bytes;
  return out;
}

std::string AssetBundle::BuildManifestBundle(const AssetBundleManifest& manifest) {
  return Build({{AssetKind::Manifest, std::string(kManifestAssetName), manifest.ToJson()}});
}

}  // namespace eng

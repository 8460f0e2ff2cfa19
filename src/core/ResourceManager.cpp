#include "core/ResourceManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/GameDefine.h"
#include "core/Registration.h"
#include "platform/application.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"

MF_COMPONENT(ResourceManager);

namespace {

constexpr const char* kManifestBundle = "AssetBundles";
enum Form { kOrigin = 0, kWorld = 1, kLocal = 2 };

// One status call, without the path object std::filesystem builds and
// splits.
bool FileExists(const char* file) {
  struct stat st {};
  return ::stat(file, &st) == 0 && S_ISREG(st.st_mode);
}

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerChar(c);
  return out;
}

// The lower-case copy of `from` written at `to`.
// Eight ASCII bytes lowered at once, without carries between bytes: the
// high bit of `fromA` is set from 'A' up, that of `pastZ` past 'Z'; bytes of
// 0x80 and over are left as they are.
uint64_t LowerWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const uint64_t low = w & ~kHigh;
  const uint64_t fromA = low + kOnes * (0x80 - 'A');
  const uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
  return w | (fromA & ~pastZ & ~w & kHigh) >> 2;  // 0x80 >> 2 is the case bit, 0x20
}

// The lower-case copy of `from` written at `to`, a word at a time: the
// bundle name is made on every load. The last word overlaps the one before
// it, which lowering again leaves the same.
void LowerInto(char* to, std::string_view from) {
  const size_t n = from.size();
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) to[i] = LowerChar(from[i]);
    return;
  }
  for (size_t i = 0;; i += 8) {
    const size_t at = std::min(i, n - 8);
    uint64_t w;
    std::memcpy(&w, from.data() + at, 8);
    w = LowerWord(w);
    std::memcpy(to + at, &w, 8);
    if (at == n - 8) return;
  }
}

// The text after the last "/" of `path` (the whole path when none).
std::string_view LastPart(std::string_view path) {
  // memrchr rather than rfind, which steps back one character at a time.
  const auto* slash = static_cast<const char*>(::memrchr(path.data(), '/', path.size()));
  return slash ? path.substr(static_cast<size_t>(slash - path.data()) + 1) : path;
}

// BundleName(path) appended to `out`.
void AppendBundleName(std::string& out, std::string_view path) {
  const std::string_view name = LastPart(path);
  const size_t at = out.size();
  out.resize(at + name.size());
  LowerInto(out.data() + at, name);
}

// A dependency name from the manifest must stay inside the bundle folder.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

bool ResourceManager::InBundleSet(std::string_view path) {
  // Each prefix written out: compares of a known length are inlined, and
  // every table load asks.
  return path.starts_with("Config") || path.starts_with("ScenesPfb/stage_") || path.starts_with("MercenaryPrefab/") ||
         path.starts_with("ZombiePrefab/");
}

std::string ResourceManager::BundleName(std::string_view path) {
  std::string name;
  AppendBundleName(name, path);
  return name;
}

std::string ResourceManager::BundleFile(std::string_view path) {
  std::string file = GameDefine::AssetbundlePath();
  AppendBundleName(file, path);
  return file.append(".ab");
}

bool ResourceManager::ReadManifest() {
  if (manifest) return true;
  // No manifest on disk (nothing downloaded yet) is no error.
  const std::string file = GameDefine::AssetbundlePath() + kManifestBundle;
  if (!FileExists(file.c_str())) return false;
  auto bundle = eng::AssetBundle::LoadFromFile(file);
  if (!bundle) return false;
  manifest = bundle->GetManifest();
  bundle->Unload(false);
  if (!manifest) eng::Log::Error("ResourceManager: the bundle manifest holds no manifest");
  return manifest != nullptr;
}

std::vector<std::string> ResourceManager::GetDependencies(const std::string& name) {
  ReadManifest();
  return manifest ? manifest->GetAllDependencies(name) : std::vector<std::string>();
}

eng::Hash128 ResourceManager::GetAssetBundleHash(const std::string& name) {
  ReadManifest();
  return manifest ? manifest->GetAssetBundleHash(name) : eng::Hash128{};
}

std::vector<std::string> ResourceManager::DependencyFiles(const std::string& bundleName) {
  std::vector<std::string> files;
  for (const std::string& dep : GetDependencies(bundleName + ".ab")) {
    if (!IsPlainFileName(dep)) {
      eng::Log::Error("ResourceManager: dependency '" + dep + "' of " + bundleName + " is not a file name; skipped");
      continue;
    }
    files.push_back(GameDefine::AssetbundlePath() + Lower(dep));
  }
  return files;
}

std::shared_ptr<eng::AssetBundle> ResourceManager::CachedBundle(const std::string& file) {
  if (auto it = AllAssetBundle.find(file); it != AllAssetBundle.end()) return it->second;
  auto bundle = eng::AssetBundle::LoadFromFile(file);
  if (bundle) AllAssetBundle[file] = bundle;
  return bundle;
}

std::shared_ptr<eng::Asset> ResourceManager::FromBundle(const std::string& path, bool& served) {
  served = false;
  if (!GameDefine::UseHotUpgrade || !InBundleSet(path)) return nullptr;
  // GameDefine::AssetbundlePath() + name + ".ab", named on the stack: the
  // strings are made only for a bundle that is there. A name that does not
  // fit is one no status call could find (it would fail as too long).
  char look[PATH_MAX];
  const std::string& data = eng::Application::PersistentDataPath();
  const std::string_view part = LastPart(path);
  const size_t size = data.size() + 5 + part.size() + 3;
  if (size >= sizeof look) return nullptr;
  std::memcpy(look, data.data(), data.size());
  char* at = look + data.size();
  std::memcpy(at, "/ABs/", 5);
  LowerInto(at += 5, part);
  std::memcpy(at + part.size(), ".ab\0", 4);
  // The manifest matters only for a downloaded bundle: built-in resources
  // are served without looking for it.
  // Watched from the data folder down: the folders above it may hold many
  // entries, which a watch would walk.
  if (!bundleFiles_.IsRegularFile(look, data.size() + 4, data.size())) return nullptr;
  const std::string name = BundleName(path);
  const std::string file(look, size);
  ReadManifest();
  served = true;
  if (auto it = AllAssetBundle.find(file); it != AllAssetBundle.end()) return it->second->LoadAsset(name);
  for (const std::string& dep : DependencyFiles(name)) CachedBundle(dep);
  if (auto bundle = CachedBundle(file)) return bundle->LoadAsset(name);
  // An unreadable download is no reason to lose the resource: the
  // built-in one of the same path still serves.
  eng::Log::Warning("ResourceManager: using the built-in " + path + " instead of " + file);
  served = false;
  return nullptr;
}

std::shared_ptr<eng::Asset> ResourceManager::Load(const std::string& path) {
  bool served = false;
  auto asset = FromBundle(path, served);
  return served ? asset : eng::Resources::Load(path);
}

std::shared_ptr<eng::Asset> ResourceManager::LoadText(const std::string& path) {
  bool served = false;
  auto asset = FromBundle(path, served);
  if (served) return asset;
  if (auto text = eng::Resources::LoadText(path)) return text;
  return eng::Resources::Load(path);
}

void ResourceManager::UnloadAllAssetBundle() {
  for (auto& [file, bundle] : AllAssetBundle) bundle->Unload(false);
  AllAssetBundle.clear();
}

eng::Object* ResourceManager::MakeInstance(const std::string& path, const std::shared_ptr<eng::Asset>& asset,
                                           eng::Vec3 posion) {
  try {
    if (!asset) throw std::runtime_error("no resource at this path");
    if (!asset->IsTemplate()) throw std::runtime_error("the resource is not an object template");
    eng::Object* obj = eng::Instantiate(*asset->GetTemplate());
    if (!obj) throw std::runtime_error("the template could not be instantiated");
    obj->transform().localPosition = posion;
    obj->transform().localEulerAngles = {};
    return obj;
  } catch (const std::exception& e) {
    eng::Log::Error(std::string(e.what()) + "======" + path);
    return nullptr;
  }
}

eng::Object* ResourceManager::MakeInstance(const std::string& path, eng::Vec3 posion) {
  return MakeInstance(path, Load(path), posion);
}

eng::Object* ResourceManager::CreatObjectAtWorld(const std::string& path, eng::Vec3 posion, eng::Vec3) {
  return MakeInstance(path, posion);
}

eng::Object* ResourceManager::CreatObjectAtLocal(const std::string& path, eng::Object* parent, eng::Vec3 posion,
                                                 eng::Vec3 eulerAngles) {
  eng::Object* obj = MakeInstance(path, posion);
  if (!obj) return nullptr;
  obj->SetParent(parent, false);
  obj->transform().localPosition = posion;
  obj->transform().localEulerAngles = eulerAngles;
  return obj;
}

eng::Object* ResourceManager::LoadResource(const std::string& path, eng::Vec3 position, bool isLocal,
                                           eng::Object* parent) {
  eng::Object* obj = MakeInstance(path, position);
  if (!obj || !isLocal) return obj;
  obj->SetParent(parent, false);
  obj->transform().localPosition = position;
  return obj;
}

void ResourceManager::Restart(eng::Object* obj) {
  for (eng::ParticleSystem* ps : obj->GetComponentsInChildren<eng::ParticleSystem>()) ps->Play();
  for (eng::Animation* anim : obj->GetComponentsInChildren<eng::Animation>()) {
    anim->SetEnabled(true);
    anim->Play();
  }
}

std::shared_ptr<MPoolObject> ResourceManager::Take(const std::string& path, eng::Object* parent, eng::Vec3 posion,
                                                   eng::Vec3 eulerAngles, int form) {
  auto& pool = _allObj[path];  // made empty on first take, so a give-back is kept
  if (pool.empty()) {
    eng::Object* obj = MakeInstance(path, form == kOrigin ? eng::Vec3{} : posion);
    if (obj && form == kLocal) {
      obj->SetParent(parent, false);
      obj->transform().localPosition = posion;
      obj->transform().localEulerAngles = eulerAngles;
    }
    return std::make_shared<MPoolObject>(path, obj);
  }
  std::shared_ptr<MPoolObject> entry = pool.back();
  pool.pop_back();
  if (!entry->obj) {
    // The instance was destroyed while pooled (a scene load, say): make a
    // replacement rather than hand out an empty entry.
    eng::Object* obj = MakeInstance(path, form == kOrigin ? eng::Vec3{} : posion);
    if (obj && form == kLocal) {
      obj->SetParent(parent, false);
      obj->transform().localPosition = posion;
      obj->transform().localEulerAngles = eulerAngles;
    }
    entry->obj = obj;
    if (!obj) return entry;
  }
  eng::Object* obj = entry->obj.Get();
  obj->SetActive(true);
  if (form == kWorld) {
    obj->transform().SetPosition(posion);
  } else if (form == kLocal) {
    obj->SetParent(parent, false);
    obj->transform().localPosition = posion;
    obj->transform().localEulerAngles = eulerAngles;
  }
  Restart(obj);
  return entry;
}

std::shared_ptr<MPoolObject> ResourceManager::PoolCreateObject(const std::string& path) {
  return Take(path, nullptr, {}, {}, kOrigin);
}

std::shared_ptr<MPoolObject> ResourceManager::PoolCreateObject(const std::string& path, eng::Vec3 posion) {
  return Take(path, nullptr, posion, {}, kWorld);
}

std::shared_ptr<MPoolObject> ResourceManager::PoolCreateObjectLocal(const std::string& path, eng::Object* parent,
                                                                    eng::Vec3 posion, eng::Vec3 eulerAngles) {
  return Take(path, parent, posion, eulerAngles, kLocal);
}

void ResourceManager::GiveBack(const std::shared_ptr<MPoolObject>& mobj) {
  if (!mobj) return;
  if (eng::Object* obj = mobj->obj.Get()) {
    obj->SetActive(false);
    obj->SetParent(nullptr);
  }
  if (auto it = _allObj.find(mobj->path); it != _allObj.end()) it->second.push_back(mobj);
}

eng::Routine ResourceManager::DelayedGiveBack(std::shared_ptr<MPoolObject> mobj, float time) {
  co_await eng::WaitSeconds{time};
  GiveBack(mobj);
}

void ResourceManager::PoolDeleteObject(std::shared_ptr<MPoolObject> mobj, float time) {
  if (time > 0) {
    StartRoutine(DelayedGiveBack(std::move(mobj), time));
    return;
  }
  GiveBack(mobj);
}

void ResourceManager::ClearPool() {
  StopAllRoutines();
  preload_ = {};
  // A stopped preload never reaches its end: clear the flag here, or whoever
  // waits for it would wait for ever.
  loadingFightRes_ = false;
  for (auto& [path, pool] : _allObj)
    for (auto& entry : pool)
      if (eng::Object* obj = entry->obj.Get()) eng::Destroy(obj);
  _allObj.clear();
}

void ResourceManager::AddFightPerLoad(const std::string& path) {
  if (std::find(fightPreLoad.begin(), fightPreLoad.end(), path) == fightPreLoad.end()) fightPreLoad.push_back(path);
}

void ResourceManager::LoadPerFightRes() {
  // One preload at a time: a second call restarts the walk over the list.
  if (preload_) StopRoutine(preload_);
  loadingFightRes_ = true;
  preload_ = StartRoutine(PreloadRoutine());
}

eng::Routine ResourceManager::PreloadRoutine() {
  // By index: paths added while the preload runs are walked too.
  for (size_t i = 0; i < fightPreLoad.size(); ++i) {
    const std::string path = fightPreLoad[i];
    if (path.empty() || _allObj.count(path)) continue;
    std::shared_ptr<eng::Asset> asset;
    bool fromBundle = false;
    const std::string file = BundleFile(path);
    if (GameDefine::UseHotUpgrade && InBundleSet(path) && FileExists(file.c_str())) {
      ReadManifest();
      const std::string name = BundleName(path);
      auto cached = AllAssetBundle.find(file);
      if (cached != AllAssetBundle.end()) {
        asset = cached->second->LoadAsset(name);
        fromBundle = true;
      } else {
        for (const std::string& dep : DependencyFiles(name)) {
          if (AllAssetBundle.count(dep)) continue;
          auto req = eng::AssetBundle::LoadFromFileAsync(dep);
          co_await eng::WaitAsync(req);
          if (req->assetBundle) AllAssetBundle[dep] = req->assetBundle;
        }
        auto req = eng::AssetBundle::LoadFromFileAsync(file);
        co_await eng::WaitAsync(req);
        if (req->assetBundle) {
          AllAssetBundle[file] = req->assetBundle;
          asset = req->assetBundle->LoadAsset(name);
          fromBundle = true;
        }
      }
    }
    if (fromBundle && (!asset || !asset->IsTemplate())) {
      eng::Log::Error("ResourceManager: bundle " + file + " holds no template for " + path + "; not preloaded");
      continue;
    }
    if (!fromBundle) {
      auto req = eng::Resources::LoadAsync(path);
      co_await eng::WaitAsync(req);
      asset = req->asset;
      if (!asset || !asset->IsTemplate()) continue;  // no template: no pool
    }
    auto& pool = _allObj[path];
    pool.clear();
    eng::Object* obj = MakeInstance(path, asset, {});
    if (obj) obj->SetActive(false);
    pool.push_back(std::make_shared<MPoolObject>(path, obj));
    co_await eng::NextFrame{};
  }
  loadingFightRes_ = false;
  preload_ = {};
}

void ResourceManager::OnDestroy() { ClearPool(); }

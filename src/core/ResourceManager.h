#pragma once
// Loads templates and text assets by resource path, from a downloaded bundle
// when the path belongs to the bundle set and its bundle file is there, else
// from the built-in resources; and keeps pools of scene objects keyed by path.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bundle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/resources.h"

// One pooled instance: the path it was made from (the key of the pool it goes
// back to) and the object, which reads null once destroyed.
class MPoolObject {
 public:
  MPoolObject() = default;
  MPoolObject(std::string p, eng::Object* o) : path(std::move(p)), obj(o) {}
  std::string path;
  eng::Weak<eng::Object> obj;
};

class ResourceManager : public eng::Component {
 public:
  // Paths beginning with "Config", "ScenesPfb/stage_", "MercenaryPrefab/" or
  // "ZombiePrefab/" (plain, case-sensitive prefix test).
  static bool InBundleSet(std::string_view path);
  // The text after the last "/" (the whole path when none), in lower case.
  static std::string BundleName(std::string_view path);
  // GameDefine::AssetbundlePath() + bundle name + ".ab".
  static std::string BundleFile(std::string_view path);

  // The template or text asset of `path`, or null.
  std::shared_ptr<eng::Asset> Load(const std::string& path);
  // For a caller that takes only text: the asset of `path` from its bundle,
  // else the built-in text file, found without first looking for a template
  // of that path; with no text file, what Load gives (so a template or a
  // missing resource reads as it always did).
  std::shared_ptr<eng::Asset> LoadText(const std::string& path);
  // The bundles `name` (a bundle name ending in ".ab") depends on, in load order.
  std::vector<std::string> GetDependencies(const std::string& name);
  // The local manifest's content hash of bundle `name`; all zero when unlisted.
  eng::Hash128 GetAssetBundleHash(const std::string& name);
  // Unloads every cached bundle; objects already taken from them stay. The
  // manifest stays.
  void UnloadAllAssetBundle();

  // A new unparented instance at world position `posion`, unrotated; null
  // (error logged) when there is no template.
  eng::Object* CreatObjectAtWorld(const std::string& path, eng::Vec3 posion, eng::Vec3 eulerAngles);
  // The same, under the name the battle code calls it by.
  eng::Object* CreatObjectAtWord(const std::string& path, eng::Vec3 posion, eng::Vec3 eulerAngles) {
    return CreatObjectAtWorld(path, posion, eulerAngles);
  }
  // A new instance under `parent` at local `posion` and `eulerAngles`; null
  // (error logged) when there is no template.
  eng::Object* CreatObjectAtLocal(const std::string& path, eng::Object* parent, eng::Vec3 posion,
                                  eng::Vec3 eulerAngles);
  // A new unrotated instance at world position `position`; with `isLocal`
  // it is put under `parent` and `position` is its local position instead.
  // Null (the failure and the path logged) when there is no template.
  eng::Object* LoadResource(const std::string& path, eng::Vec3 position, bool isLocal, eng::Object* parent);

  // Takes from the pool of `path`: a given-back entry (active again and
  // restarted) or a new instance. A reused instance keeps its transform.
  std::shared_ptr<MPoolObject> PoolCreateObject(const std::string& path);
  std::shared_ptr<MPoolObject> PoolCreateObject(const std::string& path, eng::Vec3 posion);
  std::shared_ptr<MPoolObject> PoolCreateObjectLocal(const std::string& path, eng::Object* parent, eng::Vec3 posion,
                                                     eng::Vec3 eulerAngles);
  // Gives back at once when `time` <= 0, else after `time` seconds of game time.
  void PoolDeleteObject(std::shared_ptr<MPoolObject> mobj, float time);
  // Stops pending give-backs and the preload, destroys every pooled instance
  // and removes all pools.
  void ClearPool();

  void AddFightPerLoad(const std::string& path);
  // Pools one instance of every listed path that has no pool, one per frame.
  void LoadPerFightRes();
  bool loadingFightRes() const { return loadingFightRes_; }

  void OnDestroy() override;

  // Loaded bundles by full file path.
  std::map<std::string, std::shared_ptr<eng::AssetBundle>> AllAssetBundle;
  // The pools, by resource path; each list is a stack.
  std::unordered_map<std::string, std::vector<std::shared_ptr<MPoolObject>>> _allObj;
  // Paths to preload for battles, in the order added, without duplicates.
  std::vector<std::string> fightPreLoad;
  // Read once, on first need; null while unread.
  std::shared_ptr<eng::AssetBundleManifest> manifest;
  // Which bundle files are there: asked on every load from the bundle set.
  const eng::FileLook& BundleFiles() const { return bundleFiles_; }

 private:
  bool ReadManifest();
  // The asset of `path` from its downloaded bundle; `served` false when no
  // bundle applies (or it is unreadable), so the built-in resource serves.
  std::shared_ptr<eng::Asset> FromBundle(const std::string& path, bool& served);
  // The cached bundle of a file, loading it (and caching it) when needed.
  std::shared_ptr<eng::AssetBundle> CachedBundle(const std::string& file);
  // Dependency file paths of a bundle, skipping names that are not plain file names.
  std::vector<std::string> DependencyFiles(const std::string& bundleName);
  eng::Object* MakeInstance(const std::string& path, const std::shared_ptr<eng::Asset>& asset, eng::Vec3 posion);
  eng::Object* MakeInstance(const std::string& path, eng::Vec3 posion);
  std::shared_ptr<MPoolObject> Take(const std::string& path, eng::Object* parent, eng::Vec3 posion,
                                    eng::Vec3 eulerAngles, int form);
  void GiveBack(const std::shared_ptr<MPoolObject>& mobj);
  static void Restart(eng::Object* obj);
  eng::Routine DelayedGiveBack(std::shared_ptr<MPoolObject> mobj, float time);
  eng::Routine PreloadRoutine();

  eng::FileLook bundleFiles_;
  bool loadingFightRes_ = false;
  eng::RoutineHandle preload_;
};

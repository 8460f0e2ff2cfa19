// Loading by resource path from bundles or built-in resources, and the
// object pools, with real files and frames stepped one by one.
#include <gmock/gmock.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/effects.h"
#include "support/HolderFixture.h"
#include "support/OtherProcess.h"

namespace {

using ::testing::ElementsAre;

// Gives the tests two sources for the same resource paths: built-in files under assets, and
// bundles under the ABs folder of the persistent data. A test writes bundles and a manifest with
// the helpers, loads through the resource manager, and tells from the content which source
// answered. The pool tests take and give back instances of the Spark template and step frames to
// let delays and preloads run.
class ResourceManagerTest : public mftest::HolderTest {
 protected:
  ResourceManagerTest() {
    UseAssets();
    // The particle duration of 0.1 s is short enough to run out within the ten frames a pool test
    // steps. The animation sits on a child, so a restart that reached just the root object would
    // be noticed.
    assets.Write("Resources/Effects/Spark.json",
                 R"({"name": "Spark", "components": [{"type": "ParticleSystem", "fields": {"duration": 0.1}}],
                     "children": [{"name": "Body", "components": [{"type": "Animation", "fields": {"clip": "idle"}}]}]})");
    // The text differs from the "downloaded" that the bundles carry, so comparing bytes shows
    // which source was used.
    assets.Write("Config/Lan/TextLanEN.txt", "TextConfig\tEnglish\t1\tbuilt in\n");
  }
  // Ends in a slash, so callers append a bare file name.
  std::string Abs() const { return data.Str() + "/ABs/"; }
  // Writes the file and nothing else. A bundle that the manager has already read stays in its
  // cache, so a test that swaps the content of a loaded bundle has to call UnloadAllAssetBundle as
  // well.
  void Bundle(const std::string& file, std::vector<eng::AssetBundle::Entry> entries) {
    data.Write("ABs/" + file, eng::AssetBundle::Build(entries));
  }
  // The entries are taken by value so that they can be moved into the manifest. The manifest is
  // itself stored as a bundle, under the fixed name AssetBundles without an extension.
  void Manifest(std::vector<eng::AssetBundleManifest::Entry> entries) {
    eng::AssetBundleManifest m;
    for (auto& e : entries) m.Add(std::move(e));
    data.Write("ABs/AssetBundles", eng::AssetBundle::BuildManifestBundle(m));
  }
};

TEST_F(ResourceManagerTest, BundleSetNamesAndFiles) {
  struct Case {
    const char* path;
    bool inSet;
  };
  // Membership goes by how the path begins, and case counts: "ConfigX/Item" is in because it
  // starts with "Config", while "config/Item" is out. For ScenesPfb the folder alone does not
  // decide, since stage_01 is in and town_01 is not.
  for (const Case& c : {Case{"Config/Lan/TextLanEN", true}, Case{"Config", true}, Case{"ConfigX/Item", true},
                        Case{"ScenesPfb/stage_01", true}, Case{"ScenesPfb/town_01", false},
                        Case{"MercenaryPrefab/hero", true}, Case{"ZombiePrefab/z", true}, Case{"config/Item", false},
                        Case{"Effects/Spark", false}})
    EXPECT_EQ(ResourceManager::InBundleSet(c.path), c.inSet) << c.path;
  // The bundle name is the part after the last slash in lower case, so the folders are dropped. A
  // path without a slash is used whole, as "Config" shows.
  EXPECT_EQ(ResourceManager::BundleName("Config/Lan/TextLanEN"), "textlanen");
  EXPECT_EQ(ResourceManager::BundleFile("Config/Lan/TextLanEN"), Abs() + "textlanen.ab");
  EXPECT_EQ(ResourceManager::BundleName("Config"), "config");
}

// Names are lowered eight bytes at a time and then byte by byte: every
// length, every letter in either part, the neighbours of "A" and "Z" and
// bytes of 0x80 and over (whose low bits spell letters) are left alone.
TEST_F(ResourceManagerTest, BundleNamesAreLowerCaseAsciiOfAnyLength) {
  struct Case {
    const char* path;
    const char* name;
  };
  // Lengths 7, 8 and 9 lie around one block of eight, and 26 letters make three blocks and two
  // single bytes. The leading x moves each letter by one place, so Z falls at another position in
  // its block. With the top bit cleared, 0xC1 is "A" and 0xDA is "Z", which is why such bytes
  // could be mistaken for letters. The literals are split before "AZ" because a hex escape takes
  // in the hex digits that follow it, so "\xFFA" would be one escape.
  for (const Case& c : {Case{"Config/", ""}, Case{"Config/A", "a"}, Case{"Config/ABCDEFG", "abcdefg"},
                        Case{"Config/ABCDEFGH", "abcdefgh"}, Case{"Config/ABCDEFGHI", "abcdefghi"},
                        Case{"Config/ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
                        Case{"Config/xABCDEFGHIJKLMNOPQRSTUVWXYZ", "xabcdefghijklmnopqrstuvwxyz"},
                        Case{"Config/@[`{AZaz09_-.", "@[`{azaz09_-."}, Case{"Config/azAZ@[`{@[`{", "azaz@[`{@[`{"},
                        Case{"Config/\xC1\xDA\xC1\xDA\xE1\xFA\x80\xFF" "AZ\xC1\xDA",
                             "\xC1\xDA\xC1\xDA\xE1\xFA\x80\xFF" "az\xC1\xDA"},
                        Case{"ZombiePrefab/Z_Boss_Level10", "z_boss_level10"}}) {
    EXPECT_EQ(ResourceManager::BundleName(c.path), c.name) << c.path;
    EXPECT_EQ(ResourceManager::BundleFile(c.path), Abs() + c.name + ".ab") << c.path;
  }
}

TEST_F(ResourceManagerTest, BundleWinsWithItsDependenciesAndIsReadOnce) {
  Bundle("textlanen.ab", {{eng::AssetKind::Text, "textlanen", "downloaded"}});
  Bundle("common.ab", {{eng::AssetKind::Text, "shared", "x"}});
  // Dependencies come from the manifest, not from the bundle: textlanen.ab names common.ab, which
  // names none.
  Manifest({{"textlanen.ab", eng::Hash128::Of("a"), {"common.ab"}}, {"common.ab", eng::Hash128::Of("b"), {}}});
  // The counter runs on across loads, so the checks compare with its value here instead of with
  // zero.
  const uint64_t before = eng::AssetBundle::FilesRead();
  auto asset = resources->Load("Config/Lan/TextLanEN");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->Bytes(), "downloaded");
  EXPECT_EQ(eng::AssetBundle::FilesRead(), before + 3);  // manifest, dependency, bundle
  // Three files were read but two are listed, because the manifest is not kept among the bundles.
  // The keys are full file paths, not bundle names.
  EXPECT_EQ(resources->AllAssetBundle.size(), 2u);
  EXPECT_TRUE(resources->AllAssetBundle.count(Abs() + "common.ab"));
  EXPECT_THAT(resources->GetDependencies("textlanen.ab"), ElementsAre("common.ab"));

  EXPECT_EQ(resources->Load("Config/Lan/TextLanEN")->Bytes(), "downloaded");
  EXPECT_EQ(eng::AssetBundle::FilesRead(), before + 3);  // cached

  // Forgets the bundles but not the manifest. The next load therefore adds two reads to the three
  // before, which makes five.
  resources->UnloadAllAssetBundle();
  EXPECT_TRUE(resources->AllAssetBundle.empty());
  EXPECT_EQ(asset->Bytes(), "downloaded");  // taken assets stay
  EXPECT_EQ(resources->Load("Config/Lan/TextLanEN")->Bytes(), "downloaded");
  EXPECT_EQ(eng::AssetBundle::FilesRead(), before + 5);  // dependency and bundle again, not the manifest
}

TEST_F(ResourceManagerTest, BuiltInResourcesServeWhenNoBundleApplies) {
  ExpectError("textlanen.ab is malformed");
  Bundle("textlanen.ab", {{eng::AssetKind::Text, "textlanen", "downloaded"}});
  // With hot upgrade off the bundle is passed over, although its file is there and readable.
  GameDefine::UseHotUpgrade = false;
  EXPECT_EQ(resources->Load("Config/Lan/TextLanEN")->Bytes(), "TextConfig\tEnglish\t1\tbuilt in\n");
  GameDefine::UseHotUpgrade = true;
  // Hot upgrade is on again, so now it is the missing file that leads to the built-in text.
  std::filesystem::remove(Abs() + "textlanen.ab");
  EXPECT_EQ(resources->Load("Config/Lan/TextLanEN")->Bytes(), "TextConfig\tEnglish\t1\tbuilt in\n");
  // A bundle without the asset gives nothing; an unreadable one falls back.
  Bundle("textlanen.ab", {{eng::AssetKind::Text, "other", "x"}});
  // A bundle that can be read has the last word: lacking the asset, it gives null, and the
  // built-in text is not tried.
  EXPECT_FALSE(resources->Load("Config/Lan/TextLanEN"));
  // The bundle read just above is still cached. Without this call the next load would be answered
  // from the cache and would not reach the unreadable file.
  resources->UnloadAllAssetBundle();
  data.Write("ABs/textlanen.ab", "not a bundle");
  EXPECT_EQ(resources->Load("Config/Lan/TextLanEN")->Bytes(), "TextConfig\tEnglish\t1\tbuilt in\n");
  EXPECT_TRUE(log->Contains("using the built-in Config/Lan/TextLanEN"));
}

// What takes only text finds it without looking for a template first: the
// bundle when there is one, else the first text file of the path; with no
// text file it gets what Load gets, so its caller reports the same.
TEST_F(ResourceManagerTest, TextLoadsFindTheBundleOrTheTextFileElseWhatLoadFinds) {
  assets.Write("Config/Only.txt", "second kind");
  // This path has a text file and, below, a template of the same name. LoadText picks the text
  // while Load picks the template, so the two calls differ here on purpose.
  assets.Write("Config/Both.bytes", "third kind");
  assets.Write("Config/Lan/NamedBeyondFifteenBytes.txt", "a long name");
  assets.Write("Resources/Config/Both.json", R"({"name": "Both"})");
  assets.Write("Resources/Config/Shape.json", R"({"name": "Shape"})");
  struct Case {
    const char* path;
    const char* text;  // null: no text asset
    bool templateToo;  // what Load gives is a template
  };
  // The last case would lead to Only.txt if the ".." were followed, yet both loads give null: a
  // path with such a step is not resolved. Config/Shape has a template and no text, so LoadText
  // hands back the template and leaves it to the caller to check IsText.
  for (const Case& c : {Case{"Config/Only", "second kind", false}, Case{"Config/Both", "third kind", true},
                        Case{"Config/Lan/TextLanEN", "TextConfig\tEnglish\t1\tbuilt in\n", false},
                        Case{"Config/Lan/NamedBeyondFifteenBytes", "a long name", false},
                        Case{"Config/Shape", nullptr, true}, Case{"Config/Missing", nullptr, false},
                        Case{"Config/../Config/Only", nullptr, false}}) {
    const auto text = resources->LoadText(c.path);
    const auto any = resources->Load(c.path);
    if (c.text) {
      ASSERT_TRUE(text && text->IsText()) << c.path;
      EXPECT_EQ(text->Bytes(), c.text) << c.path;
      EXPECT_EQ(text->Bytes().data()[text->Bytes().size()], '\0') << c.path;  // the table reader relies on it
      // The asset keeps the case of the path, such as "TextLanEN", unlike the bundle name, which
      // is lowered.
      EXPECT_EQ(text->Name(), std::string(c.path).substr(std::string(c.path).rfind('/') + 1));
    } else {
      // Without a text file, LoadText must be null exactly when Load is, so a caller can report
      // "missing" and "wrong kind" as it would after Load.
      EXPECT_EQ(text != nullptr, any != nullptr) << c.path;
      if (text) {
        EXPECT_FALSE(text->IsText()) << c.path;
      }
    }
    EXPECT_EQ(any && any->IsTemplate(), c.templateToo) << c.path;
  }

  // A bundle wins over the built-in text, and its going brings the text back.
  Bundle("only.ab", {{eng::AssetKind::Text, "only", "downloaded"}});
  // The same path was loaded above while no bundle existed. That the new file is found now shows
  // that a missing bundle is not remembered.
  EXPECT_EQ(resources->LoadText("Config/Only")->Bytes(), "downloaded");
  // Both steps are needed: unloading drops the cached copy, and removing the file keeps the next
  // load from reading it again.
  resources->UnloadAllAssetBundle();
  std::filesystem::remove(Abs() + "only.ab");
  EXPECT_EQ(resources->LoadText("Config/Only")->Bytes(), "second kind");
  // A bundle without the asset gives nothing, as Load does.
  Bundle("only.ab", {{eng::AssetKind::Text, "other", "x"}});
  EXPECT_FALSE(resources->LoadText("Config/Only"));
  EXPECT_FALSE(resources->Load("Config/Only"));
}

// Whether a bundle is there is kept between loads only while nothing on its
// path changes: a bundle written or removed by another process, and the
// data folder removed and made again, are seen by the next load.
TEST_F(ResourceManagerTest, EachLoadSeesBundlesWrittenAndRemovedSinceTheLast) {
  assets.Write("Config/Only.txt", "built in");
  const std::string bundle = eng::AssetBundle::Build({{eng::AssetKind::Text, "only", "downloaded"}});
  const std::string abs = Abs();
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* text;
    // The answer is kept until the next change; once the data folder is
    // gone the watches are given up and each load asks again.
    bool kept = true;
  };
  const std::vector<Step> steps = {
      {"nothing downloaded", [] {}, "built in"},
      {"written by another process", [&] {
         mftest::FromAnotherProcess([&] { std::filesystem::create_directories(abs), std::ofstream(abs + "only.ab") << bundle; });
       },
       "downloaded"},
      {"removed by another process", [&] { mftest::FromAnotherProcess([&] { std::filesystem::remove(abs + "only.ab"); }); },
       "built in"},
      {"written here", [&] { Bundle("only.ab", {{eng::AssetKind::Text, "only", "downloaded"}}); }, "downloaded"},
      {"data folder removed", [&] { std::filesystem::remove_all(data.Path()); }, "built in", false},
      {"data folder made again with the bundle",
       [&] { std::filesystem::create_directories(abs), std::ofstream(abs + "only.ab") << bundle; }, "downloaded",
       false},
      {"data folder removed and made again empty",
       [&] { std::filesystem::remove_all(data.Path()), std::filesystem::create_directories(abs); }, "built in",
       false},
  };
  for (const Step& s : steps) {
    resources->UnloadAllAssetBundle();
    s.change();
    for (int load = 0; load < 2; ++load) {
      const uint64_t looks = resources->BundleFiles().StatusCalls();
      const auto text = resources->LoadText("Config/Only");
      ASSERT_TRUE(text) << s.what;
      EXPECT_EQ(text->Bytes(), s.text) << s.what;
      // Only the first load after a change looks on disk.
      if (load == 1) {
        EXPECT_EQ(resources->BundleFiles().StatusCalls(), looks + (s.kept ? 0 : 1)) << s.what;
        // The data folder and its bundle folder; none of the folders above.
        EXPECT_LE(resources->BundleFiles().Watches(), 2u) << s.what;
      }
    }
  }
}

// The bundle file of a name too long for a file name is looked for as no
// file (as a status call would fail), up to the exact fit of the longest.
TEST_F(ResourceManagerTest, NamesTooLongForAFileFindNothing) {
  // PATH_MAX counts the closing zero byte, hence the 1. With a PATH_MAX of 4096 and a folder text
  // of 20 bytes, 4096 - 1 - 20 - 3 leaves 4072 bytes for the name.
  const size_t fits = PATH_MAX - 1 - Abs().size() - std::string_view(".ab").size();
  // The lengths lie just below, at and just past the limit, then far beyond it. The braces around
  // PATH_MAX make the last element a size_t like the others, without which the list would have no
  // single type.
  for (size_t n : {fits - 1, fits, fits + 1, fits + 2, size_t{PATH_MAX} * 2}) {
    const std::string path = "Config/" + std::string(n, 'A');
    EXPECT_FALSE(resources->LoadText(path)) << n;
    EXPECT_FALSE(resources->Load(path)) << n;
  }
}

TEST_F(ResourceManagerTest, ManifestDependencyNamesCannotLeaveTheBundleFolder) {
  ExpectError("is not a file name; skipped", 2);
  // A valid bundle one folder above ABs. If "../outside.ab" were followed it would load and appear
  // in AllAssetBundle, so the count of one below proves that it was not.
  data.Write("outside.ab", eng::AssetBundle::Build({{eng::AssetKind::Text, "x", "x"}}));
  Bundle("textlanen.ab", {{eng::AssetKind::Text, "textlanen", "downloaded"}});
  // Both names contain a slash, one going up and one going down, and each is reported once. The
  // bundle that lists them still loads, so a bad dependency does not fail its owner.
  Manifest({{"textlanen.ab", eng::Hash128::Of("a"), {"../outside.ab", "sub/x.ab"}}});
  EXPECT_EQ(resources->Load("Config/Lan/TextLanEN")->Bytes(), "downloaded");
  EXPECT_EQ(resources->AllAssetBundle.size(), 1u);
  EXPECT_EQ(log->Count("is not a file name; skipped"), 2);
}

TEST_F(ResourceManagerTest, InstancesAtWorldAndLocalPositions) {
  ExpectError("no resource at this path======Effects/None", 2);
  eng::Object* parent = engine->CreateObject("Parent");
  parent->transform().localPosition = {10, 0, 0};
  eng::Object* world = resources->CreatObjectAtWorld("Effects/Spark", {1, 2, 3}, {});
  ASSERT_TRUE(world);
  EXPECT_EQ(world->Name(), "Spark");
  EXPECT_EQ(world->transform().Position(), (eng::Vec3{1, 2, 3}));
  // The position is relative to the parent: x is 10 + 1 = 11 in world space, as the parent is
  // neither turned nor scaled.
  eng::Object* local = resources->CreatObjectAtLocal("Effects/Spark", parent, {1, 0, 0}, {0, 90, 0});
  ASSERT_TRUE(local);
  EXPECT_EQ(local->Parent(), parent);
  EXPECT_EQ(local->transform().Position(), (eng::Vec3{11, 0, 0}));
  EXPECT_EQ(local->transform().localEulerAngles, (eng::Vec3{0, 90, 0}));
  // An unknown path gives null and one logged error. The local variant below does the same, which
  // makes the two errors announced at the top.
  EXPECT_FALSE(resources->CreatObjectAtWorld("Effects/None", {}, {}));
  EXPECT_TRUE(log->Contains("no resource at this path======Effects/None"));
  EXPECT_FALSE(resources->CreatObjectAtLocal("Effects/None", parent, {}, {}));
}

TEST_F(ResourceManagerTest, LoadResourceAtAWorldPositionOrUnderAParentUnrotated) {
  ExpectError("no resource at this path======Effects/None", 2);
  eng::Object* parent = engine->CreateObject("Parent");
  parent->transform().localPosition = {10, 0, 0};
  // The parent is turned so that the check below can tell "no rotation relative to the parent"
  // from "no rotation in the world".
  parent->transform().localEulerAngles = {0, 0, 30};

  // A parent is passed although the load is not local, to show that it is ignored and the position
  // is taken as a world position.
  eng::Object* world = resources->LoadResource("Effects/Spark", {1, 2, 3}, false, parent);
  ASSERT_TRUE(world);
  EXPECT_EQ(world->Parent(), nullptr) << "only a local load takes the parent";
  EXPECT_EQ(world->transform().Position(), (eng::Vec3{1, 2, 3}));

  eng::Object* local = resources->LoadResource("Effects/Spark", {1, 0, -10}, true, parent);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->Parent(), parent);
  EXPECT_EQ(local->transform().localPosition, (eng::Vec3{1, 0, -10}));
  EXPECT_EQ(local->transform().localEulerAngles, (eng::Vec3{}));

  EXPECT_EQ(resources->LoadResource("Effects/None", {}, false, nullptr), nullptr);
  EXPECT_EQ(resources->LoadResource("Effects/None", {}, true, parent), nullptr);
  EXPECT_EQ(parent->ChildCount(), 1u) << "a failed load leaves nothing under the parent";
}

TEST_F(ResourceManagerTest, TakeGiveBackTakeReturnsTheSameEntryActiveAndRestarted) {
  eng::Object* parent = engine->CreateObject("Parent");
  // The pool hands out an entry that refers to the object, not the object itself. The caller must
  // keep the entry, because that is what PoolDeleteObject takes.
  auto entry = resources->PoolCreateObjectLocal("Effects/Spark", parent, {1, 0, 0}, {0, 90, 0});
  ASSERT_TRUE(entry && entry->obj);
  eng::Object* obj = entry->obj.Get();
  EXPECT_EQ(obj->Parent(), parent);
  EXPECT_EQ(obj->transform().localEulerAngles, (eng::Vec3{0, 90, 0})) << "a new instance is turned too";
  auto* ps = obj->GetComponent<eng::ParticleSystem>();
  auto* anim = obj->Find("Body")->GetComponent<eng::Animation>();
  Frames(10);
  EXPECT_FALSE(ps->IsPlaying());
  // Stops and disables the child's animation, so the take further down has to undo both. The
  // particle system has already run out by itself.
  anim->Stop();
  anim->SetEnabled(false);

  // A delay of 0 gives back at once, without a frame in between. The object is switched off,
  // detached from its parent and stored under its resource path.
  resources->PoolDeleteObject(entry, 0);
  EXPECT_FALSE(obj->ActiveSelf());
  EXPECT_EQ(obj->Parent(), nullptr);
  EXPECT_EQ(resources->_allObj.at("Effects/Spark").size(), 1u);

  // The entry was made with the local call and is taken with the world one, so both share one pool
  // per path.
  auto again = resources->PoolCreateObject("Effects/Spark", {5, 5, 5});
  EXPECT_EQ(again, entry);
  EXPECT_EQ(again->obj.Get(), obj);
  EXPECT_TRUE(obj->ActiveSelf());
  EXPECT_EQ(obj->transform().Position(), (eng::Vec3{5, 5, 5}));
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_TRUE(anim->Enabled());
  EXPECT_TRUE(anim->IsPlaying("idle"));
  // An entry is in the pool just while it is given back. Taking the last one leaves an empty list
  // under the path, not a missing key.
  EXPECT_TRUE(resources->_allObj.at("Effects/Spark").empty());

  // A plain take of a reused instance keeps the transform it was given back with.
  resources->PoolDeleteObject(again, 0);
  auto third = resources->PoolCreateObject("Effects/Spark");
  EXPECT_EQ(third->obj->transform().Position(), (eng::Vec3{5, 5, 5}));
}

TEST_F(ResourceManagerTest, DelayedGiveBackWaitsForGameTime) {
  auto entry = resources->PoolCreateObject("Effects/Spark");
  resources->PoolDeleteObject(entry, 0.5f);
  // With a time scale of 0 the 60 frames add no game time, so the half-second delay must not move
  // on. A delay that counted frames or real time would end here.
  eng::Time::SetTimeScale(0);
  Frames(60);
  EXPECT_TRUE(entry->obj->ActiveSelf());
  EXPECT_TRUE(resources->_allObj.at("Effects/Spark").empty());
  eng::Time::SetTimeScale(1);
  Frames(9, 0.05);  // 0.45 s of game time
  EXPECT_TRUE(entry->obj->ActiveSelf());
  // Nine steps of 0.05 s made 0.45 s and these two bring it to 0.55 s. Going one step past 0.5 s
  // keeps the check clear of rounding at the exact limit.
  Frames(2, 0.05);
  EXPECT_FALSE(entry->obj->ActiveSelf());
  EXPECT_EQ(resources->_allObj.at("Effects/Spark").size(), 1u);
}

TEST_F(ResourceManagerTest, ClearPoolDestroysPooledDropsPendingAndStoresNothingLater) {
  // Three entries in three states: one in the pool, one in use, and one whose give-back is still
  // waiting.
  auto pooled = resources->PoolCreateObject("Effects/Spark");
  auto out = resources->PoolCreateObject("Effects/Spark");
  auto pending = resources->PoolCreateObject("Effects/Spark");
  resources->PoolDeleteObject(pooled, 0);
  resources->PoolDeleteObject(pending, 0.1f);
  // Ten frames follow, long enough for the 0.1 s give-back to have come due if it had not been
  // dropped.
  resources->ClearPool();
  Frames(10);
  EXPECT_FALSE(pooled->obj);       // destroyed
  EXPECT_TRUE(out->obj);           // taken out: not touched
  EXPECT_TRUE(pending->obj->ActiveSelf());  // its give-back never happens
  EXPECT_TRUE(resources->_allObj.empty());
  // Giving back after the clear still switches the object off. The list for its path is gone and
  // is not made anew, so the entry is not stored.
  resources->PoolDeleteObject(out, 0);
  EXPECT_FALSE(out->obj->ActiveSelf());
  EXPECT_TRUE(resources->_allObj.empty());
}

TEST_F(ResourceManagerTest, DestroyedPooledInstanceIsReplacedOnTake) {
  auto entry = resources->PoolCreateObject("Effects/Spark");
  resources->PoolDeleteObject(entry, 0);
  // Destroys the object behind the pool's back. The entry stays in the pool with an empty
  // reference, and the next take fills that same entry with a new instance.
  eng::DestroyImmediate(entry->obj.Get());
  auto again = resources->PoolCreateObject("Effects/Spark");
  EXPECT_EQ(again, entry);
  ASSERT_TRUE(again->obj);
  EXPECT_TRUE(again->obj->ActiveSelf());
}

TEST_F(ResourceManagerTest, PreloadPoolsOnePathPerFrameAndSkipsWhatItCannot) {
  assets.Write("Resources/Effects/Smoke.json", R"({"name": "Smoke"})");
  resources->AddFightPerLoad("Effects/Spark");
  resources->AddFightPerLoad("Effects/Spark");
  resources->AddFightPerLoad("");
  resources->AddFightPerLoad("Effects/Missing");
  resources->AddFightPerLoad("Effects/Smoke");
  // Five calls leave four paths, so one of them is not stored. The missing path is kept: whether a
  // path can be loaded shows up during the preload, not here.
  EXPECT_EQ(resources->fightPreLoad.size(), 4u);
  resources->PoolCreateObject("Effects/Smoke");  // has a pool already: costs no frame

  resources->LoadPerFightRes();
  EXPECT_TRUE(resources->loadingFightRes());
  Frames(1);
  // The first frame handles just the first path. Its instance waits in the pool switched off, as
  // one given back would.
  ASSERT_EQ(resources->_allObj.count("Effects/Spark"), 1u);
  auto& pool = resources->_allObj.at("Effects/Spark");
  ASSERT_EQ(pool.size(), 1u);
  EXPECT_FALSE(pool[0]->obj->ActiveSelf());
  EXPECT_TRUE(resources->loadingFightRes());
  int frames = 1;
  // The limit of ten frames turns a preload that does not end into a failed check instead of an
  // endless loop.
  while (resources->loadingFightRes() && frames < 10) {
    Frames(1);
    ++frames;
  }
  EXPECT_GE(frames, 2);  // two paths without a pool: at least two frames
  EXPECT_FALSE(resources->loadingFightRes());
  EXPECT_EQ(resources->_allObj.count("Effects/Missing"), 0u);
  // Taking Smoke created its list, and its one instance is still in use. The preload goes by
  // whether the list exists, not by how full it is, so it adds nothing.
  EXPECT_EQ(resources->_allObj.at("Effects/Smoke").size(), 0u);  // untouched
}

TEST_F(ResourceManagerTest, PreloadFromABundleAndClearPoolStopsIt) {
  Bundle("z1.ab", {{eng::AssetKind::Template, "z1", R"({"name": "Z1"})"}});
  Bundle("z2.ab", {{eng::AssetKind::Template, "z2", R"({"name": "Z2"})"}});
  Manifest({{"z1.ab", eng::Hash128::Of("1"), {}}, {"z2.ab", eng::Hash128::Of("2"), {}}});
  resources->AddFightPerLoad("ZombiePrefab/Z1");
  resources->AddFightPerLoad("ZombiePrefab/Z2");
  resources->LoadPerFightRes();
  Frames(1);
  ASSERT_EQ(resources->_allObj.count("ZombiePrefab/Z1"), 1u);
  // The object takes its name from the template's "Z1", while the bundle and the asset in it go by
  // the lowered "z1".
  EXPECT_EQ(resources->_allObj.at("ZombiePrefab/Z1")[0]->obj->Name(), "Z1");
  EXPECT_EQ(resources->_allObj.count("ZombiePrefab/Z2"), 0u);
  // Clears after the first of two paths. The preload has to stop with the pool, or the frames
  // below would put Z2 into a pool that was just emptied.
  resources->ClearPool();
  EXPECT_FALSE(resources->loadingFightRes());
  Frames(3);
  EXPECT_TRUE(resources->_allObj.empty());

  // The list is kept: the next preload walks every path again.
  resources->LoadPerFightRes();
  Frames(5);
  EXPECT_EQ(resources->_allObj.size(), 2u);
  EXPECT_FALSE(resources->loadingFightRes());
}

}  // namespace

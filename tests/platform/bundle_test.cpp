// Bundle container, manifest and built-in resources, on real files.
#include <gmock/gmock.h>

#include <openssl/sha.h>

#include "platform/bundle.h"
#include "platform/resources.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;

// Writes bundles and asset files, reads them back through the loaders, and checks both what comes
// out and what is refused. Bundle bytes come from the hand-written kGolden or from
// AssetBundle::Build, so the reader is held to fixed bytes and the writer to the same ones.
// LoadFromMemory hands its reason back in a string, while LoadFromFile reports through the log,
// which the fixture exposes as log and ExpectError. The last tests leave bundles aside: they point
// Application at an assets folder, load by path, and try the path rule and the text view on their
// own.
class BundleTest : public mftest::EngineTest {};

// Takes ints so that values above 127 need no cast at the call, and appends them one at a time so
// that zero bytes stay in the string, where a plain literal would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Two entries written byte by byte from the documented layout.
const std::string kGolden = std::string("MFAB") + Bytes({1, 0, 2, 0}) +  // magic, version 1, 2 entries
                            Bytes({0, 3}) + "abc" + Bytes({2, 0, 0, 0}) +   // text "abc", 2 bytes
                            Bytes({1, 1}) + "t" + Bytes({23, 0, 0, 0}) +    // template "t", 23 bytes
                            "hi" + R"({"name":"T","tag":"X"})" + " ";

TEST_F(BundleTest, ReadsTheDocumentedLayout) {
  std::string error;
  auto b = eng::AssetBundle::LoadFromMemory(kGolden, "golden.ab", error);
  ASSERT_TRUE(b) << error;
  EXPECT_THAT(b->GetAllAssetNames(), ElementsAre("abc", "t"));
  auto text = b->LoadAsset("abc");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->IsText());
  EXPECT_EQ(text->Bytes(), "hi");
  auto tmpl = b->LoadAsset("t");
  // The null check comes first in the same assertion, so a failed load stops the test instead of
  // being dereferenced. The 23 bytes are 22 of JSON and one trailing space, which the template
  // parser has to accept.
  ASSERT_TRUE(tmpl && tmpl->IsTemplate());
  EXPECT_EQ(tmpl->GetTemplate()->root.name, "T");
  EXPECT_EQ(tmpl->GetTemplate()->root.tag, "X");
  EXPECT_FALSE(b->LoadAsset("missing"));
  // The writer produces the same bytes.
  EXPECT_EQ(eng::AssetBundle::Build({{eng::AssetKind::Text, "abc", "hi"},
                                     {eng::AssetKind::Template, "t", std::string(R"({"name":"T","tag":"X"})") + " "}}),
            kGolden);
}

TEST_F(BundleTest, MalformedBundlesAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Each entry breaks one thing in otherwise well-formed bytes. The header takes 8 bytes (magic 4,
  // version 2, count 2), so cutting kGolden at 12 leaves kind, name length and "ab" of "abc", in
  // the middle of the first directory entry. The version case keeps everything from offset 6 on,
  // just past the version field.
  const std::vector<Case> cases = {
      {"empty", "", "bad magic"},
      {"magic", "MFAX" + kGolden.substr(4), "bad magic"},
      {"version", "MFAB" + Bytes({2, 0}) + kGolden.substr(6), "version"},
      {"directory cut", kGolden.substr(0, 12), "cut short"},
      {"data short", kGolden.substr(0, kGolden.size() - 1), "does not match"},
      {"data long", kGolden + "x", "does not match"},
      {"unknown kind", "MFAB" + Bytes({1, 0, 1, 0, 7, 1}) + "a" + Bytes({0, 0, 0, 0}), "unknown kind"},
      {"no name", "MFAB" + Bytes({1, 0, 1, 0, 0, 0, 0, 0, 0, 0}), "no name"},
      {"twice", eng::AssetBundle::Build({{eng::AssetKind::Text, "a", "1"}, {eng::AssetKind::Text, "a", "2"}}),
       "twice"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so a reason left by one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(eng::AssetBundle::LoadFromMemory(c.bytes, "x.ab", error)) << c.what;
    EXPECT_THAT(error, ::testing::HasSubstr(c.reason)) << c.what;
  }
}

TEST_F(BundleTest, FileLoadCountsReadsAndUnloadKeepsTakenAssets) {
  ExpectError("cannot read");
  ExpectError("is malformed");
  data.Write("ABs/a.ab", eng::AssetBundle::Build({{eng::AssetKind::Text, "a", "payload"}}));
  // The counter is static and may already have been raised by other tests, so the check is on the
  // difference and not on the total.
  const uint64_t before = eng::AssetBundle::FilesRead();
  auto b = eng::AssetBundle::LoadFromFile(data.Str() + "/ABs/a.ab");
  ASSERT_TRUE(b);
  EXPECT_EQ(eng::AssetBundle::FilesRead(), before + 1);
  EXPECT_EQ(b->Name(), "a.ab");
  auto asset = b->LoadAsset("a");
  // The asset was taken before this call. After it the bundle hands out nothing more, yet the
  // asset still gives its bytes, so holders need not keep the bundle loaded.
  b->Unload(false);
  EXPECT_TRUE(b->IsUnloaded());
  EXPECT_FALSE(b->LoadAsset("a"));
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->Bytes(), "payload");

  EXPECT_FALSE(eng::AssetBundle::LoadFromFile(data.Str() + "/ABs/none.ab"));
  EXPECT_TRUE(log->Contains("cannot read"));
  // This file can be read but does not parse, so it takes the second error path, apart from the
  // missing file above.
  data.Write("ABs/bad.ab", "garbage");
  EXPECT_FALSE(eng::AssetBundle::LoadFromFile(data.Str() + "/ABs/bad.ab"));
  EXPECT_TRUE(log->Contains("is malformed"));
}

TEST_F(BundleTest, ManifestListsBundlesInOrderWithContentHashes) {
  const std::string a = eng::AssetBundle::Build({{eng::AssetKind::Text, "a", "one"}});
  const std::string b = eng::AssetBundle::Build({{eng::AssetKind::Text, "b", "two"}});
  eng::AssetBundleManifest m;
  // Added against alphabetical order, so the order read back below shows that the manifest keeps
  // the order of the Add calls and does not sort.
  m.Add({"zeta.ab", eng::Hash128::Of(a), {}});
  m.Add({"alpha.ab", eng::Hash128::Of(b), {"zeta.ab"}});
  data.Write("ABs/AssetBundles", eng::AssetBundle::BuildManifestBundle(m));

  auto bundle = eng::AssetBundle::LoadFromFile(data.Str() + "/ABs/AssetBundles");
  ASSERT_TRUE(bundle);
  auto read = bundle->GetManifest();
  ASSERT_TRUE(read);
  EXPECT_THAT(read->GetAllAssetBundles(), ElementsAre("zeta.ab", "alpha.ab"));
  EXPECT_THAT(read->GetAllDependencies("alpha.ab"), ElementsAre("zeta.ab"));
  EXPECT_TRUE(read->GetAllDependencies("nothing.ab").empty());
  EXPECT_FALSE(read->GetAssetBundleHash("nothing.ab").IsValid());

  // The hash is the first 16 bytes of SHA-256 over the bundle file.
  unsigned char digest[SHA256_DIGEST_LENGTH];
  // The digest is taken over the string itself; neither bundle is written to disk, because the
  // manifest stores just names, hashes and dependencies.
  SHA256(reinterpret_cast<const unsigned char*>(a.data()), a.size(), digest);
  eng::Hash128 expected;
  std::copy(digest, digest + 16, expected.bytes.begin());
  EXPECT_EQ(read->GetAssetBundleHash("zeta.ab"), expected);
  // Two hex digits for each of the 16 bytes.
  EXPECT_EQ(read->GetAssetBundleHash("zeta.ab").ToString().size(), 32u);
  eng::Hash128 parsed;
  ASSERT_TRUE(eng::Hash128::Parse(expected.ToString(), parsed));
  EXPECT_EQ(parsed, expected);
  EXPECT_FALSE(eng::Hash128::Parse("xyz", parsed));
}

TEST_F(BundleTest, MalformedManifestsAreLoggedAndGiveNothing) {
  ExpectError("manifest in AssetBundles is malformed", 4);
  // The faults go deeper one by one: no JSON at all, a number where the list belongs, a hash of 2
  // digits instead of 32, and a dependency that is not a string. The last case has a hash of full
  // length, so the dependency is what fails it.
  for (const char* json : {"not json", R"({"bundles": 3})", R"({"bundles": [{"name": "a.ab", "hash": "12"}]})",
                           R"({"bundles": [{"name": "a.ab", "hash": "00000000000000000000000000000000",
                               "dependencies": [1]}]})"}) {
    const std::string bytes = eng::AssetBundle::Build({{eng::AssetKind::Manifest, "assetbundlemanifest", json}});
    std::string error;
    auto b = eng::AssetBundle::LoadFromMemory(bytes, "AssetBundles", error);
    // The container around the bad JSON is well formed, so loading succeeds and the fault shows as
    // a null manifest.
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->GetManifest()) << json;
  }
  EXPECT_EQ(log->Count("manifest in AssetBundles is malformed"), 4);
}

TEST_F(BundleTest, BuiltInResourcesByPath) {
  mftest::TempDir assets;
  eng::Application::SetAssetsPath(assets.Str());
  assets.Write("Resources/Effects/Boom.json", R"({"name": "Boom"})");
  assets.Write("Config/Table.xml", "<Items/>");
  assets.Write("Config/Lan/Words.txt", "a\tb\t1\tc");
  assets.Write("Secret.txt", "outside");

  // Paths carry no extension. This one is found under Resources, while Config/Table below is found
  // straight under the assets folder; the .json file becomes a template and the .xml file a text.
  auto boom = eng::Resources::Load("Effects/Boom");
  ASSERT_TRUE(boom && boom->IsTemplate());
  EXPECT_EQ(boom->Name(), "Boom");
  auto table = eng::Resources::Load("Config/Table");
  ASSERT_TRUE(table && table->IsText());
  EXPECT_EQ(table->Text(), "<Items/>");
  // The bytes as they are, a NUL after them (the table reader relies on it).
  assets.Write("Config/Odd.bytes", std::string("\xEF\xBB\xBF" "a\0b", 6));
  assets.Write("Config/Empty.txt", "");
  auto odd = eng::Resources::Load("Config/Odd");
  ASSERT_TRUE(odd);
  // The literal is split after \xBF because the following a would be read as another hex digit.
  // The length is given because of the zero byte inside.
  EXPECT_EQ(odd->Bytes(), std::string_view("\xEF\xBB\xBF" "a\0b", 6));
  // The three mark bytes go and the other three stay, the inner zero included.
  EXPECT_EQ(odd->Text(), std::string_view("a\0b", 3));
  // Index 6 is one past the end of the view, so this read relies on the terminator being stored
  // behind the bytes.
  EXPECT_EQ(odd->Bytes().data()[6], '\0');
  auto empty = eng::Resources::Load("Config/Empty");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Bytes().empty());
  // Even an empty asset must give a pointer that can be read, not a null one.
  EXPECT_EQ(*empty->Bytes().data(), '\0');
  EXPECT_TRUE(eng::Resources::Load("Config/Lan/Words"));
  EXPECT_FALSE(eng::Resources::Load("Config/Missing"));
  assets.Write("Config/Folder.xml/inside.txt", "x");  // a folder named like a text asset
  // The name with .xml added does exist here, so existence alone must not count as a match.
  EXPECT_FALSE(eng::Resources::Load("Config/Folder"));
  auto req = eng::Resources::LoadAsync("Config/Table");
  EXPECT_TRUE(req->IsDone());
  EXPECT_TRUE(req->asset);

  // Data-driven names never leave the assets folder.
  for (const char* bad : {"../Secret", "Config/../Secret", "/etc/passwd", "Config//Table", "Config\\Table", ""})
    EXPECT_FALSE(eng::Resources::Load(bad)) << bad;
  // The file is there and loads by its plain name, so Config/../Secret above was refused for its
  // form and not because nothing was found.
  EXPECT_TRUE(eng::Resources::Load("Secret"));
}

TEST_F(BundleTest, SafePathsArePlainNamesSeparatedBySlashes) {
  struct Case {
    std::string_view path;
    bool safe;
  };
  using namespace std::string_view_literals;
  // Dots are refused just when a whole segment is "." or "..", so "..." and "..a" pass. The sv
  // suffix keeps the length of literals with a zero byte; without it "a\0b" would arrive as "a"
  // and count as safe. Bytes above 127 are allowed, as in the UTF-8 name at the end.
  for (const Case& c : {Case{"a", true}, Case{"Config/Lan/TextLanEN", true}, Case{"a.b", true}, Case{".b", true},
                        Case{"b.", true}, Case{"..a", true}, Case{"a..", true}, Case{"...", true},
                        Case{".a/b.", true}, Case{"a/.b/c", true},
                        Case{"", false}, Case{"/", false}, Case{"/a", false}, Case{"a/", false}, Case{"a//b", false},
                        Case{".", false}, Case{"..", false}, Case{"./a", false}, Case{"a/.", false},
                        Case{"a/./b", false}, Case{"../a", false}, Case{"a/..", false}, Case{"a/../b", false},
                        Case{"a\\b", false}, Case{"\\", false}, Case{"a/b\\", false}, Case{"a\0b"sv, false},
                        Case{"\0"sv, false}, Case{"a/b\0"sv, false}, Case{"\xC3\xA9t\xC3\xA9/n", true}})
    EXPECT_EQ(eng::Resources::IsSafePath(c.path), c.safe) << '"' << c.path << '"';
}

TEST_F(BundleTest, TextDropsTheByteOrderMark) {
  eng::Asset a(eng::AssetKind::Text, "a", "\xEF\xBB\xBFhello");
  EXPECT_EQ(a.Text(), "hello");
  // Three mark bytes and five letters: Bytes keeps what Text leaves out.
  EXPECT_EQ(a.Bytes().size(), 8u);
}

}  // namespace

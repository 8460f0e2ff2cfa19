// The start-up update against a loopback update server: the server list, the
// four outcomes, the bundle comparison and the download queue.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "state/HelpUtil.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/ui/text.h"
#include "support/HeldWriter.h"
#include "support/UpdateFixture.h"

namespace {

namespace fs = std::filesystem;
using mftest::HttpResponse;
using ::testing::HasSubstr;

std::string SettingsFile() {
  eng::files::FlushPendingWrites();  // the client writes it off the frame
  std::ifstream in(GameDefine::ConfigFilePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<int> StoredVersion() { return nlohmann::json::parse(SettingsFile()).at("Version").get<std::vector<int>>(); }

// A ready bundle folder (the manifest is there), so the check goes straight
// to the server list.
class ServerListTest : public mftest::UpdateTest {
 protected:
  ServerListTest() { WriteLocal("AssetBundles", ManifestBundle({})); }
  void Run() {
    version->Step1_CheckEnv();
    Settle();
  }
};

TEST_F(ServerListTest, MaintenanceShowsToastTakesLoginAddressAndTapRechecks) {
  ServeList({{101, 3, 5}});
  Run();
  EXPECT_EQ(version->GameState, VersionManager::EGameState::Initialized);
  EXPECT_TRUE(version->IsMaintaining);
  ASSERT_FALSE(Toasts().empty());
  EXPECT_EQ(Toasts().back(), Word(1004005));
  EXPECT_EQ(Toasts().back(), "The server is under maintenance.");
  EXPECT_EQ(GameDefine::Setting_LoginServerIp, "10.0.0.1");
  EXPECT_EQ(checksDone, 0);
  EXPECT_FALSE(ui->showingLoading);

  ServeList({{0, 3, 0}});
  version->CheckVerison();
  Settle();
  EXPECT_FALSE(version->IsMaintaining);
  EXPECT_EQ(checksDone, 1);
}

TEST_F(ServerListTest, NewPackageBoxStaysAndOpensThePackageAddress) {
  ServeList({{0, 4, 0}}, "https://example.org/marrowfall.apk");
  Run();
  ASSERT_TRUE(BoxOpen());
  EXPECT_EQ(BoxText(), Word(1003901));
  EXPECT_EQ(BoxLabels().back(), Word(1003906));
  EXPECT_EQ(BoxSkin(), 1);
  EXPECT_TRUE(ClickBox());
  EXPECT_TRUE(ClickBox());
  EXPECT_TRUE(BoxOpen());  // the box cannot be closed
  EXPECT_EQ(engine->app().openedUrls,
            (std::vector<std::string>{"https://example.org/marrowfall.apk", "https://example.org/marrowfall.apk"}));
  EXPECT_EQ(checksDone, 0);
}

TEST_F(ServerListTest, PackageAddressThatIsNotAWebAddressIsNeverOpened) {
  ExpectError("Refused package address");
  ServeList({{0, 4, 0}}, "file:///etc/passwd");
  Run();
  ASSERT_TRUE(ClickBox());
  EXPECT_TRUE(engine->app().openedUrls.empty());
  EXPECT_TRUE(log->Contains("Refused package address"));
}

TEST_F(ServerListTest, EqualVersionsShowNoDownloadScreenAndFinish) {
  ServeList({{0, 3, 0}});
  version->Step1_CheckEnv();
  bool upgradeSeen = false;
  FramesUntil([&] {
    upgradeSeen = upgradeSeen || UpgradeOpen();
    return checksDone == 1;
  });
  Frames(5);
  EXPECT_FALSE(upgradeSeen);
  EXPECT_EQ(checksDone, 1);
  EXPECT_EQ(server.Hits("/res/Android/_FileSize.txt"), 0);
  EXPECT_FALSE(ui->showingLoading);
}

TEST_F(ServerListTest, OlderEntryZeroSelectsEntryOne) {
  ServeList({{0, 2, 9}, {0, 3, 0}});
  Run();
  EXPECT_EQ(GameDefine::Setting_LoginServerIp, "10.0.0.2");
  EXPECT_EQ(version->TargetConfigVersion, 0);
  EXPECT_EQ(checksDone, 1);
}

TEST_F(ServerListTest, EveryRequestCarriesAFreshVsNumber) {
  ServeList({{101, 3, 0}});
  Run();
  version->CheckVerison();
  Settle();
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    ASSERT_EQ(r.query.rfind("vs=", 0), 0u) << r.target;
    const int vs = std::stoi(r.query.substr(3));
    EXPECT_GE(vs, 1);
    EXPECT_LE(vs, 9999);
  }
}

TEST_F(ServerListTest, UnreachableListShowsRetryBox) {
  ExpectError("=====404 Not Found");
  Run();  // no route: 404
  ASSERT_TRUE(BoxOpen());
  EXPECT_EQ(BoxText(), Word(1004004));
  EXPECT_EQ(BoxLabels().back(), Word(1004002));
  EXPECT_TRUE(log->Contains("====="));
  ServeList({{0, 3, 0}});
  ClickBox();
  Settle();
  EXPECT_TRUE(!BoxOpen());
  EXPECT_EQ(checksDone, 1);
}

TEST_F(ServerListTest, MalformedListShowsRetryBox) {
  ExpectError("server entry has a field of the wrong type");
  server.Route("/AssetBundle/Android/ServerList.txt", HttpResponse::Ok("{\"List\": [{\"Version\": \"x\"}]}"));
  Run();
  ASSERT_TRUE(BoxOpen());
  EXPECT_EQ(BoxText(), Word(1004004));
  EXPECT_EQ(checksDone, 0);
}

// Local folder: a.ab (old) and b.ab, with their manifest. Server: a.ab
// changed, b.ab the same, c.ab new.
class BundleUpdateTest : public mftest::UpdateTest {
 protected:
  BundleUpdateTest() {
    oldA = Bundle("a.ab", "old a");
    newA = Bundle("a.ab", "new a");
    b = Bundle("b.ab", "b");
    c = Bundle("c.ab", "c");
    WriteLocal("a.ab", oldA);
    WriteLocal("b.ab", b);
    localManifest = ManifestBundle({{"a.ab", oldA}, {"b.ab", b}});
    WriteLocal("AssetBundles", localManifest);
    WriteLocal("_FileSize.txt", "a.ab:10\nb.ab:1\n");
    ServeList({{0, 3, 5}});
    serverManifest = ManifestBundle({{"a.ab", newA}, {"b.ab", b}, {"c.ab", c}});
    ServeRes("AssetBundles", serverManifest);
    ServeRes("_FileSize.txt", "a.ab:" + std::to_string(newA.size()) + "\nc.ab:" + std::to_string(c.size()) + "\n");
    ServeRes("a.ab", newA);
    ServeRes("b.ab", b);
    ServeRes("c.ab", c);
  }
  // The file names the queue holds, in order.
  std::vector<std::string> QueuedNames(DownloadManager* dm = nullptr) const {
    std::vector<std::string> names;
    for (const auto& item : (dm ? dm : downloads)->DownloadItems)
      names.push_back(fs::path(item.ToPath).filename().string());
    return names;
  }
  // Runs the check until the download prompt is up.
  void UntilPrompt() {
    version->Step1_CheckEnv();
    ASSERT_TRUE(FramesUntil([&] { return BoxOpen(); }));
  }

  std::string oldA, newA, b, c, localManifest, serverManifest;
};

TEST_F(BundleUpdateTest, ChangedAndMissingBundlesAreFetchedAndTheVersionWrittenAtTheEnd) {
  UntilPrompt();
  EXPECT_EQ(version->GameState, VersionManager::EGameState::Downloading);
  const int64_t total = static_cast<int64_t>(newA.size() + c.size());
  EXPECT_EQ(BoxText(), Word(1003902) + "\n" + Word(1003903) + HelpUtil::FormatSize(total));
  EXPECT_EQ(BoxLabels().back(), Word(1003906));
  ASSERT_EQ(downloads->QueuedCount(), 3u);  // a.ab, c.ab, then the manifest
  EXPECT_EQ(downloads->DownloadItems.back().ToPath, GameDefine::AssetbundlePath() + "AssetBundles");
  EXPECT_TRUE(UpgradeOpen());

  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  EXPECT_EQ(version->GameState, VersionManager::EGameState::InGame);
  EXPECT_EQ(ReadLocal("a.ab"), newA);
  EXPECT_EQ(ReadLocal("c.ab"), c);
  EXPECT_EQ(ReadLocal("AssetBundles"), serverManifest);
  EXPECT_EQ(server.Hits("/res/Android/b.ab"), 0);
  EXPECT_EQ(StoredVersion(), (std::vector<int>{0, 3, 5, 0}));
  EXPECT_FALSE(UpgradeOpen());
  EXPECT_EQ(downloads->CurrentProgress(), 100);
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "a.ab.part"));
}

// An unreadable settings file loses the installed versions; the bundles are
// checked against the local manifest instead of deleted, and the download
// fetches only what is damaged, missing or changed.
TEST_F(BundleUpdateTest, UnreadableSettingsKeepTheBundlesThatMatchTheirManifest) {
  eng::files::FlushPendingWrites();  // nothing the client queued lands after this file
  std::ofstream(GameDefine::ConfigFilePath(), std::ios::binary) << R"({"Agreement":true,"SoundVol")";
  WriteLocal("b.ab", "damaged b");
  WriteLocal("notes.txt", "not a bundle");
  GameDefine::Version() = {0, 0, 0, 0};
  GameDefine::ReadConfigFile();
  ASSERT_TRUE(GameDefine::VersionLost);
  UntilPrompt();
  EXPECT_EQ(ReadLocal("a.ab"), oldA) << "kept until its replacement arrives";
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "b.ab"));
  EXPECT_EQ(ReadLocal("notes.txt"), "not a bundle");
  EXPECT_EQ(StoredVersion()[1], 3);
  EXPECT_EQ(StoredVersion()[2], VersionManager::kUnknownResources);
  ASSERT_EQ(downloads->QueuedCount(), 4u);  // a.ab changed, b.ab damaged, c.ab new, the manifest

  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  EXPECT_EQ(ReadLocal("a.ab"), newA);
  EXPECT_EQ(ReadLocal("b.ab"), b);
  EXPECT_EQ(ReadLocal("c.ab"), c);
  EXPECT_EQ(StoredVersion(), (std::vector<int>{0, 3, 5, 0}));
}

// The settings file as a start finds it, read twice (the last-login getter
// reads again the file the first read rewrote). The bundle folder goes only
// when a stored version really differs from the build's, and with a line that
// says which.
struct StoredSettingsCase {
  const char* name;
  const char* file;  // nullptr: no settings file
  const char* build;
  const char* removedLine;  // nullptr: the bundles stay
  int storedResources;      // Version slot 2 once the check has begun
};

class StoredSettingsTest : public BundleUpdateTest, public ::testing::WithParamInterface<StoredSettingsCase> {};

TEST_P(StoredSettingsTest, TheBundlesGoOnlyAfterAVersionChangeAndWithTheReason) {
  const StoredSettingsCase& c = GetParam();
  eng::files::FlushPendingWrites();  // nothing the client queued lands after this file
  fs::remove(GameDefine::ConfigFilePath());
  if (c.file) std::ofstream(GameDefine::ConfigFilePath(), std::ios::binary) << c.file;
  GameDefine::DefineVersion = c.build;
  GameDefine::_locaData = LocalData{};
  GameDefine::ReadConfigFile();
  GameDefine::ReadConfigFile();
  version->Step1_CheckEnv();
  if (c.removedLine) {
    EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "a.ab"));
    EXPECT_TRUE(log->Contains("Bundle folder " + GameDefine::AssetbundlePath() + " removed: " + c.removedLine));
  } else {
    EXPECT_EQ(ReadLocal("a.ab"), oldA);
    EXPECT_EQ(ReadLocal("b.ab"), b);
    EXPECT_FALSE(log->Contains("removed"));
    EXPECT_EQ(StoredVersion()[1], 3);
    EXPECT_EQ(StoredVersion()[2], c.storedResources);
    // Kept with unknown versions: the bundles were checked against their manifest.
    EXPECT_EQ(log->Contains("Installed versions unknown"), c.storedResources == VersionManager::kUnknownResources);
  }
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoredSettingsTest,
    ::testing::Values(StoredSettingsCase{"NoVersionAndARefusedMember", R"({"Agreement":true,"SoundVol":1e39})", "0.3.0",
                                         nullptr, -1},
                      StoredSettingsCase{"OnlyAVolume", R"({"MusicVol":0.2})", "0.3.0", nullptr, -1},
                      StoredSettingsCase{"NoSettingsFile", nullptr, "0.3.0", nullptr, -1},
                      StoredSettingsCase{"ARefusedVersion", R"({"Version":[0,3]})", "0.3.0", nullptr, -1},
                      StoredSettingsCase{"SameVersions", R"({"Version":[0,3,0,0]})", "0.3.0", nullptr, 0},
                      StoredSettingsCase{"OlderPackage", R"({"Version":[0,2,7,0]})", "0.3.0",
                                         "its bundles were for package version 2, this is package version 3", 0},
                      StoredSettingsCase{"OlderResources", R"({"Version":[0,3,1,0]})", "0.3.2",
                                         "it holds resource version 1, older than the shipped 2", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A start that ends before the download keeps slot 2 unknown: the next start
// checks again rather than taking the folder for older resources.
TEST_F(BundleUpdateTest, UnknownResourcesAreCheckedAgainOnTheNextStart) {
  GameDefine::Version() = {0, 3, VersionManager::kUnknownResources, 0};
  WriteLocal("b.ab", "damaged b");
  UntilPrompt();
  EXPECT_EQ(ReadLocal("a.ab"), oldA);
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "b.ab"));
  EXPECT_EQ(downloads->QueuedCount(), 4u);
}

TEST_F(BundleUpdateTest, OffWifiThePromptWarns) {
  engine->app().reachability = eng::NetworkReachability::ViaCarrierDataNetwork;
  UntilPrompt();
  EXPECT_THAT(eng::ui::StripMarkup(BoxText()), HasSubstr("\n" + Word(1003904)));
  // The warning is drawn, in opaque red (a zero alpha byte once hid it).
  const auto runs = eng::ui::ParseMarkup(BoxText(), eng::Color::White());
  const auto warning = std::find_if(runs.begin(), runs.end(), [word = Word(1003904)](const auto& r) { return r.text == word; });
  ASSERT_NE(warning, runs.end());
  EXPECT_EQ(warning->color, eng::Color::FromBytes(255, 0, 0, 255));
}

TEST_F(BundleUpdateTest, IdenticalManifestQueuesOnlyTheManifestAndPromptsZeroBytes) {
  ServeRes("AssetBundles", localManifest);
  ServeRes("_FileSize.txt", "a.ab:10\nb.ab:1\n");
  UntilPrompt();
  ASSERT_EQ(downloads->QueuedCount(), 1u);
  EXPECT_EQ(downloads->DownloadItems.front().Frompath, version->AssetBundleDownloadPath() + "AssetBundles");
  EXPECT_THAT(BoxText(), ::testing::EndsWith("0Bytes"));
}

TEST_F(BundleUpdateTest, FailedBundleKeepsTheOldFileAndTheVersionUntilARetrySucceeds) {
  ExpectError("a.ab--->500 Internal Server Error");
  server.Route("/res/Android/a.ab", HttpResponse::Status(500));
  UntilPrompt();
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen(); }));
  EXPECT_EQ(BoxText(), Word(1004007));
  EXPECT_EQ(BoxLabels().back(), Word(1004002));
  EXPECT_EQ(ReadLocal("a.ab"), oldA);
  EXPECT_EQ(ReadLocal("AssetBundles"), localManifest);
  EXPECT_NE(version->GameState, VersionManager::EGameState::InGame);
  EXPECT_EQ(StoredVersion()[2], 0);
  EXPECT_EQ(checksDone, 0);
  // The failed item waits behind the bundles still queued, ahead of the
  // manifest, which stays last.
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"c.ab", "a.ab", "AssetBundles"}));

  ServeRes("a.ab", newA);
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  EXPECT_EQ(ReadLocal("a.ab"), newA);
  EXPECT_EQ(StoredVersion()[2], 5);
}

// A bundle that fails on the retry too must not let the manifest through:
// written before the bundle, the new manifest would hide the change from
// every later comparison and leave the old bundle for good.
TEST_F(BundleUpdateTest, ABundleFailingAgainOnRetryIsStillQueuedAfterARestart) {
  ExpectError("a.ab--->500 Internal Server Error", 2);
  server.Route("/res/Android/a.ab", HttpResponse::Status(500));
  UntilPrompt();
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return server.Hits("/res/Android/a.ab") == 1 && BoxOpen(); }));
  ASSERT_EQ(BoxText(), Word(1004007));
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return server.Hits("/res/Android/a.ab") == 2 && BoxOpen(); }));
  ASSERT_EQ(BoxText(), Word(1004007));
  EXPECT_EQ(ReadLocal("c.ab"), c);
  EXPECT_EQ(ReadLocal("a.ab"), oldA);
  EXPECT_EQ(ReadLocal("AssetBundles"), localManifest);
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"a.ab", "AssetBundles"}));
  EXPECT_EQ(server.Hits("/res/Android/AssetBundles"), 1) << "only the comparison's fetch";

  // The old manifest still stands, so the next start compares against it: a.ab
  // differs, and c.ab is one it does not list.
  Restart();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen() && BoxText().rfind(Word(1003902), 0) == 0; }));
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"a.ab", "c.ab", "AssetBundles"}));
}

// Every body has a limit: the small files of the update a few megabytes, a
// bundle its listed size and a margin. What is larger takes the error path
// of the file it was meant to be.
struct OversizeCase {
  const char* name;
  const char* route;  // under the bundle base
  size_t bytes;       // body size served
  bool sendLength;    // off: the body runs until the server closes
  int boxText;        // the box that opens
};
void PrintTo(const OversizeCase& c, std::ostream* os) { *os << c.name; }

class OversizeTest : public BundleUpdateTest, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(OversizeTest, ABodyOverItsLimitIsRefusedWithTheErrorBoxOfItsFile) {
  const OversizeCase& p = GetParam();
  ExpectError(std::string(p.route) + "--->Body larger than the limit of");
  HttpResponse big = HttpResponse::Ok(std::string(p.bytes, 'z'));
  big.sendLength = p.sendLength;
  server.Route(std::string("/res/Android/") + p.route, big);
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen(); }));
  if (p.boxText == 1004007) {  // the bundle: past the prompt
    ClickBox();
    ASSERT_TRUE(FramesUntil([&] { return BoxOpen() && BoxText() == Word(1004007); }));
    EXPECT_EQ(ReadLocal("a.ab"), oldA);
    EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "a.ab.part"));
  }
  EXPECT_EQ(BoxText(), Word(p.boxText));
  EXPECT_EQ(checksDone, 0);
  EXPECT_EQ(ReadLocal("AssetBundles"), localManifest);
}

// The listed size of a.ab is its real size: its limit is that plus an eighth
// and 64 KiB.
INSTANTIATE_TEST_SUITE_P(Cases, OversizeTest,
                         ::testing::Values(OversizeCase{"SizesFileWithLength", "_FileSize.txt", (4u << 20) + 1, true,
                                                        1004004},
                                           OversizeCase{"SizesFileEndless", "_FileSize.txt", 5u << 20, false, 1004004},
                                           OversizeCase{"Manifest", "AssetBundles", (4u << 20) + 1, true, 1004004},
                                           OversizeCase{"BundleOverItsListedSize", "a.ab", 80u << 10, true, 1004007},
                                           OversizeCase{"BundleEndless", "a.ab", 80u << 10, false, 1004007}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleUpdateTest, ABundleWithinItsMarginIsTakenAndOnlyTheHashDecides) {
  // Listed smaller than it is, but within the margin: the hash check passes.
  ServeRes("_FileSize.txt", "a.ab:" + std::to_string(newA.size() - 1) + "\nc.ab:" + std::to_string(c.size()) + "\n");
  UntilPrompt();
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  EXPECT_EQ(ReadLocal("a.ab"), newA);
}

// A trickling server: one byte every 100 ms keeps above the stall limit, so
// only the total limit ends the transfer.
HttpResponse Trickle(std::string body) {
  HttpResponse r = HttpResponse::Ok(std::move(body));
  r.pieceSize = 1;
  r.pieceDelay = std::chrono::milliseconds(100);
  return r;
}

TEST_F(BundleUpdateTest, ATricklingBundleFailsAtTheTimeLimitAndTheRetryBoxOpens) {
  ExpectError("a.ab--->Transfer took longer than the limit");
  SetTimeLimits(0.5, 0);
  server.Route("/res/Android/a.ab", Trickle(newA));  // about 10 s at that pace
  UntilPrompt();
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen() && BoxText() == Word(1004007); }, 5));
  EXPECT_EQ(ReadLocal("a.ab"), oldA);
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"c.ab", "a.ab", "AssetBundles"}));
}

TEST_F(BundleUpdateTest, AMissingSizesFileDownloadsWhileTheFramesGoOnAndStopsAtItsLimit) {
  ExpectError("_FileSize.txt--->Transfer took longer than the limit");  // the comparison's own fetch
  SetTimeLimits(1, 0);
  fs::remove(GameDefine::AssetbundlePath() + "_FileSize.txt");
  server.Route("/res/Android/_FileSize.txt", Trickle(std::string(200, '\n')));  // 20 s at that pace
  ServeList({{0, 3, 5}});
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return server.Hits("/res/Android/_FileSize.txt") == 1; }));
  // Frames are stepped one by one while the file trickles in: none of them
  // waits on the transfer, and the time limit still ends it.
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration longest{};
  int framesWhileFetching = 0;
  int mostHits = 0;
  while (!(BoxOpen() && BoxText() == Word(1004001)) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    const auto before = std::chrono::steady_clock::now();
    Frames(1);
    longest = std::max(longest, std::chrono::steady_clock::now() - before);
    ++framesWhileFetching;
    if (!BoxOpen()) mostHits = std::max(mostHits, server.Hits("/res/Android/_FileSize.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(BoxOpen() && BoxText() == Word(1004001));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_GE(framesWhileFetching, 20);
  EXPECT_LT(longest, std::chrono::milliseconds(250));
  EXPECT_TRUE(log->Contains("Fetch of the sizes file failed"));
  EXPECT_TRUE(log->Contains("Transfer took longer than the limit"));
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "_FileSize.txt"));
  EXPECT_EQ(mostHits, 1) << "the comparison's fetch starts only once the read is over";
  Settle();
}

// Without a length, a sizes file ends where the server closed: one that does
// not end in a line feed may have lost the rest of a size.
TEST_F(BundleUpdateTest, ASizesFileCutShortWithoutALengthIsNotTaken) {
  ExpectError("_FileSize.txt--->cut short");
  HttpResponse cut =
      HttpResponse::Ok("a.ab:" + std::to_string(newA.size()) + "\nc.ab:" + std::to_string(c.size()).substr(0, 1));
  cut.sendLength = false;
  server.Route("/res/Android/_FileSize.txt", cut);
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen(); }));
  EXPECT_EQ(BoxText(), Word(1004004));
  EXPECT_EQ(downloads->QueuedCount(), 0u);

  // The same text with its final line feed is whole.
  HttpResponse whole = cut;
  whole.body = "a.ab:" + std::to_string(newA.size()) + "\nc.ab:" + std::to_string(c.size()) + "\n";
  server.Route("/res/Android/_FileSize.txt", whole);
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return downloads->QueuedCount() == 3; }));
  EXPECT_EQ(version->ABSize("c.ab"), static_cast<int64_t>(c.size()));
}

TEST_F(BundleUpdateTest, ACutSizesFileIsNotWrittenAsTheLocalOne) {
  ExpectError("_FileSize.txt--->cut short");  // the comparison's own fetch
  fs::remove(GameDefine::AssetbundlePath() + "_FileSize.txt");
  HttpResponse cut = HttpResponse::Ok("a.ab:10\nc.ab:4");
  cut.sendLength = false;
  server.Route("/res/Android/_FileSize.txt", cut);
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return log->Contains("_FileSize.txt--->cut short"); }));
  EXPECT_TRUE(log->Contains("Sizes file cut short, not kept"));
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "_FileSize.txt"));
}

TEST_F(BundleUpdateTest, BundleWhoseBytesDoNotMatchTheManifestHashIsNotWritten) {
  ExpectError("content hash");
  ServeRes("a.ab", Bundle("a.ab", "tampered"));
  UntilPrompt();
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen(); }));
  EXPECT_EQ(BoxText(), Word(1004007));
  EXPECT_EQ(ReadLocal("a.ab"), oldA);
  EXPECT_TRUE(log->Contains("content hash"));
  EXPECT_EQ(checksDone, 0);
}

// Paths, and the update's own file names (the manifest, the sizes file, a
// write's temporary file): none may be a bundle.
TEST_F(BundleUpdateTest, ManifestNamesThatArePathsOrTheUpdatesOwnFilesAreRefused) {
  const std::vector<std::string> refused = {"../evil.ab",   "/tmp/abs.ab",   "sub/dir.ab",
                                            "AssetBundles", "_FileSize.txt", "c.ab.part"};
  ExpectError("Refused bundle name from the server manifest", static_cast<int>(refused.size()));
  eng::AssetBundleManifest m;
  for (const std::string& name : refused) m.Add({name, eng::Hash128::Of(c), {}});
  m.Add({"c.ab", eng::Hash128::Of(c), {}});
  ServeRes("AssetBundles", eng::AssetBundle::BuildManifestBundle(m));
  UntilPrompt();
  std::vector<std::string> targets;
  for (const auto& item : downloads->DownloadItems) targets.push_back(item.ToPath);
  EXPECT_EQ(targets, (std::vector<std::string>{GameDefine::AssetbundlePath() + "c.ab",
                                               GameDefine::AssetbundlePath() + "AssetBundles"}));
  EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"c.ab", "AssetBundles"}));
  // The queued manifest is the server's, not the entry that borrowed its name.
  EXPECT_EQ(downloads->DownloadItems.back().hash, eng::Hash128::Of(eng::AssetBundle::BuildManifestBundle(m)));
  for (const std::string& name : refused)
    EXPECT_TRUE(log->Contains("Refused bundle name from the server manifest: " + name)) << name;
}

TEST_F(BundleUpdateTest, StageBundlesAreDeletedNotQueuedWhenScenesDownloadOnDemand) {
  GameDefine::UseDownloadScene = true;
  const std::string stage = Bundle("stage_x.ab", "stage");
  WriteLocal("stage_x.ab", Bundle("stage_x.ab", "old stage"));
  ServeRes("AssetBundles", ManifestBundle({{"a.ab", oldA}, {"b.ab", b}, {"stage_x.ab", stage}}));
  UntilPrompt();
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "stage_x.ab"));
  EXPECT_EQ(downloads->QueuedCount(), 1u);
}

TEST_F(BundleUpdateTest, UnreachableSizesFileShowsRetryBoxThatRestartsTheComparison) {
  ExpectError("_FileSize.txt--->404 Not Found");
  server.Route("/res/Android/_FileSize.txt", HttpResponse::Status(404));
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen() && BoxText() == Word(1004004); }));
  ServeRes("_FileSize.txt", "a.ab:1\n");
  if (BoxOpen() && BoxText() == Word(1004004)) ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return downloads->QueuedCount() == 3; }));
}

// A bundle folder that cannot be written: nothing could ever be stored, so
// the check goes on with the built-in resources instead of a Retry box that
// cannot succeed, and says so once.
TEST_F(BundleUpdateTest, AnUnwritableBundleFolderIsLoggedOnceAndTheClientGoesOn) {
  ExpectError("cannot be used", 1);
  fs::remove_all(GameDefine::AssetbundlePath());
  std::ofstream(fs::path(GameDefine::AssetbundlePath()).parent_path()) << "in the way";  // a file named ABs
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  EXPECT_FALSE(BoxOpen());
  EXPECT_EQ(server.Hits("/res/Android/AssetBundles"), 0);
  EXPECT_EQ(GameDefine::Setting_LoginServerIp, "10.0.0.1") << "the server list is still read";
  EXPECT_TRUE(log->Contains("the built-in resources are used"));

  Restart();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 2; }));
  EXPECT_FALSE(BoxOpen());
}

// First start: the shipped bundles are copied from the package folder. The
// test's package folder shares the shipped screens, tables and settings.
class ShippedCopyTest : public mftest::UpdateTest {
 protected:
  void UsePackage(const mftest::TempDir& package) {
    for (const char* d : {"Resources", "Config", "Settings"})
      fs::create_directory_symlink(fs::path(MF_ASSETS_DIR) / d, package.Path() / d);
    eng::Application::SetAssetsPath(package.Str());
  }
};

TEST_F(ShippedCopyTest, FirstStartCopiesThePackageBundlesThenChecksTheServer) {
  mftest::TempDir package;
  const std::string a = Bundle("a.ab", "shipped a");
  package.Write("ABs/a.ab", a);
  package.Write("ABs/_FileSize.txt", "a.ab:5\nmissing.ab:3\n");
  package.Write("ABs/AssetBundles", ManifestBundle({{"a.ab", a}}));
  UsePackage(package);
  GameDefine::DefineVersion = "0.3.2";
  GameDefine::Version() = {0, 0, 0, 1};
  ServeList({{0, 3, 2}});
  version->Step1_CheckEnv();
  EXPECT_TRUE(UpgradeOpen());
  EXPECT_EQ(UpgradeLabel(), "Initializing...");
  EXPECT_EQ(version->GameState, VersionManager::EGameState::Initializing);
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  EXPECT_EQ(ReadLocal("a.ab"), a);
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "missing.ab"));
  EXPECT_EQ(ReadLocal("_FileSize.txt"), "a.ab:5\nmissing.ab:3\n");
  EXPECT_EQ(StoredVersion()[1], 3);
  EXPECT_EQ(StoredVersion()[2], 2);
  EXPECT_FALSE(UpgradeOpen());
}

TEST_F(ShippedCopyTest, NewPackageDeletesTheOldBundleFolder) {
  WriteLocal("AssetBundles", ManifestBundle({}));
  WriteLocal("stale.ab", "x");
  GameDefine::Version() = {0, 2, 7, 1};
  mftest::TempDir package;
  package.Write("ABs/_FileSize.txt", "");
  package.Write("ABs/AssetBundles", ManifestBundle({}));
  UsePackage(package);
  ServeList({{0, 3, 0}});
  version->Step1_CheckEnv();
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "stale.ab"));
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  EXPECT_EQ(GameDefine::Version()[1], 3);
}

TEST_F(ShippedCopyTest, TheShippedPackageFolderCopiesAndReadsAsAManifest) {
  eng::Application::SetAssetsPath(MF_ASSETS_DIR);
  GameDefine::Version() = {0, 0, 0, 1};
  ServeList({{0, 3, 0}});
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
  auto bundle = eng::AssetBundle::LoadFromFile(GameDefine::AssetbundlePath() + "AssetBundles");
  ASSERT_NE(bundle, nullptr);
  ASSERT_NE(bundle->GetManifest(), nullptr);
  EXPECT_TRUE(!BoxOpen());
}

TEST_F(ShippedCopyTest, FailedCopyWaitsForTheRetryBox) {
  ExpectError("ABs/AssetBundles--->Cannot read");
  mftest::TempDir package;
  package.Write("ABs/_FileSize.txt", "");
  UsePackage(package);
  GameDefine::Version() = {0, 0, 0, 1};
  ServeList({{0, 3, 0}});
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen(); }));
  EXPECT_EQ(BoxText(), Word(1004007));
  Frames(10);
  EXPECT_TRUE(BoxOpen());
  EXPECT_EQ(version->GameState, VersionManager::EGameState::Initializing);
  package.Write("ABs/AssetBundles", ManifestBundle({}));
  ClickBox();
  ASSERT_TRUE(FramesUntil([&] { return checksDone == 1; }));
}

TEST_F(ShippedCopyTest, HotUpgradeOffReportsCompletionAtOnce) {
  GameDefine::UseHotUpgrade = false;
  version->Step1_CheckEnv();
  EXPECT_EQ(checksDone, 1);
  EXPECT_EQ(version->GameState, VersionManager::EGameState::Open);
  EXPECT_TRUE(server.Requests().empty());
}

// The queue itself.
class DownloadQueueTest : public mftest::UpdateTest {};

TEST_F(DownloadQueueTest, ThreeUnsizedItemsReport33Then66Then100) {
  for (const char* n : {"1", "2", "3"}) {
    ServeRes(n, n);
    downloads->AddDownloadItem(server.Url("/res/Android/") + n, GameDefine::AssetbundlePath() + n, 0);
  }
  downloads->StartDownload();
  std::vector<int> seen;
  FramesUntil([&] {
    if (seen.empty() || seen.back() != downloads->CurrentProgress()) seen.push_back(downloads->CurrentProgress());
    return downloads->IsComplete();
  });
  seen.erase(std::remove(seen.begin(), seen.end(), 0), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(ReadLocal("3"), "3");
}

TEST_F(DownloadQueueTest, SpacesInTheAddressAreSentAsPercent20) {
  server.Route("/res/Android/my bundle.ab", HttpResponse::Ok("x"));
  server.Route("/res/Android/my%20bundle.ab", HttpResponse::Ok("x"));
  downloads->AddDownloadItem(server.Url("/res/Android/my bundle.ab"), GameDefine::AssetbundlePath() + "m.ab", 0);
  downloads->StartDownload();
  ASSERT_TRUE(FramesUntil([&] { return downloads->IsComplete(); }));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/res/Android/my%20bundle.ab");
}

TEST_F(DownloadQueueTest, EstimatedHundredPercentIsNotCompletion) {
  // A sized item followed by an unsized one: the estimate reaches 100 once
  // the first is in, but only the empty queue completes the run.
  ServeRes("big", std::string(100, 'b'));
  mftest::HttpResponse slow = HttpResponse::Ok("m");
  slow.delayBeforeHeaders = std::chrono::milliseconds(300);
  server.Route("/res/Android/last", slow);
  downloads->AddDownloadItem(server.Url("/res/Android/big"), GameDefine::AssetbundlePath() + "big", 100);
  downloads->AddDownloadItem(server.Url("/res/Android/last"), GameDefine::AssetbundlePath() + "last", 0);
  downloads->StartDownload();
  ASSERT_TRUE(FramesUntil([&] { return fs::exists(GameDefine::AssetbundlePath() + "big"); }));
  EXPECT_FALSE(downloads->IsComplete());
  ASSERT_TRUE(FramesUntil([&] { return downloads->IsComplete(); }));
  EXPECT_EQ(downloads->CurrentSize, 100);
  EXPECT_EQ(ReadLocal("last"), "m");
}

TEST_F(DownloadQueueTest, AFailedItemIsKeptAndClearingTheQueueDropsItsError) {
  ExpectError("gone--->404 Not Found");
  server.Route("/res/Android/gone", HttpResponse::Status(404));
  downloads->AddDownloadItem(server.Url("/res/Android/gone"), GameDefine::AssetbundlePath() + "gone", 300);
  downloads->StartDownload();
  ASSERT_TRUE(FramesUntil([&] { return downloads->Error.has_value(); }));
  EXPECT_EQ(downloads->QueuedCount(), 1u) << "the failed item waits for a retry";
  EXPECT_FALSE(downloads->IsComplete());

  // Dropping the queue drops the request that failed: a screen polling the
  // manager afterwards must not see the old failure.
  downloads->ClearDownloadItem();
  EXPECT_FALSE(downloads->Error.has_value());
  EXPECT_EQ(downloads->QueuedCount(), 0u);
  EXPECT_EQ(downloads->AllSize, 0);
}

// A bundle is written off the frame: the frames go on while the writer is
// busy, and the next item starts only once the bundle is on disk.
TEST_F(DownloadQueueTest, TheFramesGoOnWhileABundleIsWrittenAndTheNextItemWaitsForIt) {
  ExpectError(mftest::HeldWriter::kError, 1);
  ServeRes("1", "one");
  ServeRes("2", "two");
  for (const char* n : {"1", "2"})
    downloads->AddDownloadItem(server.Url("/res/Android/") + n, GameDefine::AssetbundlePath() + n, 0);
  {
    mftest::HeldWriter held(data.Str());
    downloads->StartDownload();
    // Long enough for the first transfer; each frame returns with the writer held.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < end) {
      engine->StepFrames(1, 1.0 / 30.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.Hits("/res/Android/1"), 1);
    EXPECT_EQ(server.Hits("/res/Android/2"), 0) << "the first bundle is not on disk yet";
    EXPECT_FALSE(downloads->IsComplete());
    EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "1"));
  }
  ASSERT_TRUE(FramesUntil([&] { return downloads->IsComplete(); }));
  EXPECT_EQ(ReadLocal("1"), "one");
  EXPECT_EQ(ReadLocal("2"), "two");
}

TEST_F(DownloadQueueTest, ABundleThatCannotBeWrittenIsLoggedAndWaitsForARetry) {
  const std::string to = GameDefine::AssetbundlePath() + "x.ab";
  ExpectError("Write file failed, Exception:cannot create " + to + ".part", 1);
  ExpectError("x.ab--->cannot write " + to, 1);
  ServeRes("x.ab", "bytes");
  fs::create_directories(to + ".part");  // the temporary name is taken
  downloads->AddDownloadItem(server.Url("/res/Android/x.ab"), to, 5);
  downloads->StartDownload();
  ASSERT_TRUE(FramesUntil([&] { return downloads->Error.has_value(); }));
  EXPECT_EQ(*downloads->Error, "cannot write " + to);
  EXPECT_EQ(downloads->QueuedCount(), 1u);
  EXPECT_FALSE(downloads->IsComplete());
  EXPECT_FALSE(fs::exists(to));
}

class SceneDownloadTest : public mftest::UpdateTest {};

TEST_F(SceneDownloadTest, OneSceneCountsAndQueuesItsBundleAndListedDependencies) {
  eng::AssetBundleManifest m;
  m.Add({"stage_harbour.ab", eng::Hash128::Of("s"), {"common.ab", "unlisted.ab"}});
  m.Add({"common.ab", eng::Hash128::Of("c"), {}});
  WriteLocal("AssetBundles", eng::AssetBundle::BuildManifestBundle(m));
  EXPECT_EQ(version->OneSceneSize(3000003), 0u);  // nothing parsed yet
  ASSERT_TRUE(version->Bytes2Dic("stage_harbour.ab:300\ncommon.ab:50\n"));
  EXPECT_EQ(version->OneSceneSize(3000003), 350u);
  EXPECT_EQ(version->ABSize("common.ab"), 50);
  EXPECT_EQ(version->ABSize("nothing.ab"), 0);
  version->AddOneDownloadScene(3000003);
  std::vector<std::string> from;
  for (const auto& item : downloads->DownloadItems) from.push_back(item.Frompath);
  EXPECT_EQ(from, (std::vector<std::string>{"Android/common.ab", "Android/stage_harbour.ab"}));
  EXPECT_EQ(downloads->AllSize, 350);
}

// Scene bundles are checked against the local manifest's hash as every
// other bundle is, so a wrong answer is never stored as the scene.
TEST_F(SceneDownloadTest, SceneBundlesCarryTheManifestHashAndAWrongAnswerIsNotStored) {
  ExpectError("content hash");
  ExpectError("Refused scene bundle the local manifest does not list: common.ab");
  const std::string scene = Bundle("stage_harbour.ab", "harbour");
  eng::AssetBundleManifest m;
  m.Add({"stage_harbour.ab", eng::Hash128::Of(scene), {"common.ab"}});
  WriteLocal("AssetBundles", eng::AssetBundle::BuildManifestBundle(m));
  ASSERT_TRUE(version->Bytes2Dic("stage_harbour.ab:" + std::to_string(scene.size()) + "\ncommon.ab:5\n"));
  version->AddOneDownloadScene(3000003);  // common.ab is a dependency the manifest has no entry for
  ASSERT_EQ(downloads->QueuedCount(), 1u);
  EXPECT_EQ(downloads->DownloadItems.front().hash, eng::Hash128::Of(scene));

  // The bundle base of a test with no server list is "Android/": serve the
  // scene from a full address.
  downloads->DownloadItems.front().Frompath = server.Url("/res/Android/stage_harbour.ab");
  ServeRes("stage_harbour.ab", Bundle("stage_harbour.ab", "something else"));
  downloads->StartDownload();
  ASSERT_TRUE(FramesUntil([&] { return downloads->Error.has_value(); }));
  EXPECT_FALSE(fs::exists(GameDefine::AssetbundlePath() + "stage_harbour.ab"));

  ServeRes("stage_harbour.ab", scene);
  downloads->StartDownload();
  ASSERT_TRUE(FramesUntil([&] { return downloads->IsComplete(); }));
  EXPECT_EQ(ReadLocal("stage_harbour.ab"), scene);
}

TEST_F(SceneDownloadTest, LocalSizesFileIsFetchedWhenMissingAndABadOneShowsARetryBox) {
  ServeList({{0, 3, 1}});
  WriteLocal("AssetBundles", ManifestBundle({}));
  ServeRes("_FileSize.txt", "x.ab:1.5\n");
  ServeRes("AssetBundles", ManifestBundle({}));
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return BoxOpen() && BoxText() == Word(1004001); }));
  EXPECT_EQ(ReadLocal("_FileSize.txt"), "x.ab:1.5\n");
  EXPECT_TRUE(log->Contains("Open config file failed, Exception:"));
  ServeRes("_FileSize.txt", "x.ab:2\n");
  // Forced, the read fetches the file again (over frames).
  version->StartRoutine(version->ReadConfigFile(true));
  EXPECT_EQ(version->ABSize("x.ab"), 0) << "the fetch has not waited in this call";
  ASSERT_TRUE(FramesUntil([&] { return ReadLocal("_FileSize.txt") == "x.ab:2\n"; }));
  Settle();
  EXPECT_EQ(version->ABSize("x.ab"), 2);
}

// The fetched sizes file is written off the frame and read back at once,
// from what is queued.
TEST_F(SceneDownloadTest, AFetchedSizesFileIsReadBeforeItsWriteLands) {
  ExpectError(mftest::HeldWriter::kError, 1);
  ServeList({{0, 3, 1}});
  WriteLocal("AssetBundles", ManifestBundle({}));
  ServeRes("AssetBundles", ManifestBundle({}));
  ServeRes("_FileSize.txt", "x.ab:1\n");
  version->Step1_CheckEnv();
  ASSERT_TRUE(FramesUntil([&] { return version->ABSize("x.ab") == 1; }));
  Settle();
  ServeRes("_FileSize.txt", "x.ab:7\n");
  {
    mftest::HeldWriter held(data.Str());
    version->StartRoutine(version->ReadConfigFile(true));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (version->ABSize("x.ab") != 7 && std::chrono::steady_clock::now() < end) {
      engine->StepFrames(1, 1.0 / 30.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(version->ABSize("x.ab"), 7);
    std::ifstream onDisk(GameDefine::AssetbundlePath() + "_FileSize.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(onDisk), {}), "x.ab:1\n") << "not written yet";
  }
  EXPECT_EQ(ReadLocal("_FileSize.txt"), "x.ab:7\n");
  EXPECT_FALSE(log->Contains("Open config file failed"));
}

}  // namespace

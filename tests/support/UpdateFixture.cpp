/*
 * Runs a client that checks for updates against a loopback server, with helpers to fill that
 * server, step the client and read its screens. The constructor sets the global version and
 * address settings before its first frame, then caches the holder and manager pointers the other
 * methods use. Restart replaces the holder, so it fetches those pointers again. The end of a check
 * is counted in checksDone by a callback, which has to be added to each new version manager.
 */
#include "support/UpdateFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "config/DataTableManager.h"
#include "core/Main.h"
#include "core/ResourceManager.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "ui/framework/UI_Message.h"
#include "ui/map/UI_Loading.h"
#include "ui/map/UI_Upgrade.h"

namespace mftest {

UpdateTest::UpdateTest() {
  GameDefine::UseHotUpgrade = true;
  GameDefine::UseDownloadScene = false;
  GameDefine::DefineVersion = "0.3.0";
  GameDefine::ResourceWebPath = server.Url("");
  if (GameDefine::ResourceWebPath.back() == '/') GameDefine::ResourceWebPath.pop_back();
  GameDefine::Version() = {0, 3, 0, 1};
  GameDefine::VersionLost = false;  // the start found no settings file; the versions above are known
  engine->app().reachability = eng::NetworkReachability::ViaLocalAreaNetwork;
  holder = Main::GO.Get();
  version = Globals::MVersionManager.Get();
  downloads = Globals::MDownloadManager.Get();
  version->AfterVersionCheck.push_back([this] { ++checksDone; });
  Frames(1);
}

UpdateTest::~UpdateTest() {
  // The engine goes first, while the server and checksDone still exist: the version callback holds
  // `this`, and members of this class are destroyed before a base class's.
  engine.reset();
  server.Stop();
  GameDefine::DefineVersion = "0.3.0";
  GameDefine::UseDownloadScene = false;
}

bool UpdateTest::BoxOpen() const {
  auto* box = ui->GetUI<UI_MessageBox>();
  return box && box->GetObject()->ActiveSelf();
}

std::string UpdateTest::BoxText() const {
  return BoxOpen() ? Text("UI_MessageBox/Anchor_Center/FR_MessageBox/Label") : std::string();
}

std::vector<std::string> UpdateTest::BoxLabels() const {
  std::vector<std::string> out;
  if (!BoxOpen()) return out;
  for (eng::Object* b : BoxButtons()) out.push_back(LabelOf(b->Find("Label")));
  return out;
}

int UpdateTest::BoxSkin() const {
  auto* box = ui->GetUI<UI_MessageBox>();
  // Unlike BoxOpen, this does not ask whether the box is active: -1 means there is no box, and a
  // hidden one still reports its skin.
  return box ? box->skin : -1;
}

bool UpdateTest::ClickBox() {
  if (!BoxOpen()) return false;
  const auto buttons = BoxButtons();
  // An open box without buttons also gives false.
  return !buttons.empty() && driver.Tap(buttons.back());
}

bool UpdateTest::UpgradeOpen() const {
  auto* screen = ui->GetUI<UI_Upgrade>();
  return screen && screen->GetObject()->ActiveSelf();
}

std::string UpdateTest::UpgradeLabel() const { return Text("UI_Upgrade/Anchor_Center/Upgrade/LB"); }

bool UpdateTest::LoadingOpen() const { return ui->GetUI<UI_Loading>() != nullptr; }

void UpdateTest::Settle(int extra) {
  // A request started in the extra frames of one round is waited for in the next. With the default
  // of 5 that makes at least 15 frames. A wait that runs into its ten seconds is not reported.
  for (int round = 0; round < 3; ++round) {
    FramesUntil([] { return eng::HttpClient::Current().PendingCount() == 0; });
    Frames(extra);
  }
}

void UpdateTest::Restart() {
  Main::StartGame();
  // The new holder's managers are in place once it has woken, before any
  // frame: count its check from the start, since on a slow machine the check
  // can end within the frames below.
  version = Globals::MVersionManager.Get();
  if (version) version->AfterVersionCheck.push_back([this] { ++checksDone; });
  Frames(2);
  ui = Globals::MUIManager.Get();
  holder = Main::GO.Get();
  downloads = Globals::MDownloadManager.Get();
}

void UpdateTest::SetTimeLimits(double total, double blocking) {
  // Starts from the current options, so a limit of 0 or below keeps its value.
  eng::HttpOptions options = eng::HttpClient::Current().Options();
  if (total > 0) options.totalTimeout = total;
  if (blocking > 0) options.blockingTimeout = blocking;
  eng::HttpClient::Current().SetOptions(options);
}

std::string UpdateTest::Bundle(const std::string& name, const std::string& text) {
  // The last three characters are cut unread: "a.ab" gives "a", and a name of three characters or
  // fewer is used whole.
  const std::string asset = name.size() > 3 ? name.substr(0, name.size() - 3) : name;
  return eng::AssetBundle::Build({{eng::AssetKind::Text, asset, text}});
}

std::string UpdateTest::ManifestBundle(const std::map<std::string, std::string>& bundles) {
  eng::AssetBundleManifest m;
  for (const auto& [name, bytes] : bundles) m.Add({name, eng::Hash128::Of(bytes), {}});
  return eng::AssetBundle::BuildManifestBundle(m);
}

void UpdateTest::ServeList(const std::vector<std::vector<int>>& versions, const std::string& package) {
  nlohmann::json list = nlohmann::json::array();
  int n = 0;
  for (const auto& v : versions) {
    ++n;
    // Each entry's IP ends in its position, counted from 1, so a test can tell which one was
    // chosen.
    list.push_back({{"Version", v},
                    {"IPAddress", "10.0.0." + std::to_string(n)},
                    {"Port", 7000},
                    {"ResoucresAddress", server.Url("/res/")},
                    {"PackageAddress", package}});
  }
  server.Route("/AssetBundle/Android/ServerList.txt", HttpResponse::Ok(nlohmann::json{{"List", list}}.dump()));
}

void UpdateTest::ServeRes(const std::string& name, std::string body) {
  server.Route("/res/Android/" + name, HttpResponse::Ok(std::move(body)));
}

void UpdateTest::WriteLocal(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories(GameDefine::AssetbundlePath());
  std::ofstream(GameDefine::AssetbundlePath() + name, std::ios::binary) << bytes;
}

std::string UpdateTest::ReadLocal(const std::string& name) const {
  // A missing file reads as an empty string, just like an empty one.
  std::ifstream in(GameDefine::AssetbundlePath() + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mftest

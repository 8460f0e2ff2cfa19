#include "support/UpdateFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "config/DataTableManager.h"
#include "core/ResourceManager.h"
#include "platform/application.h"
#include "platform/engine.h"

namespace mftest {

UpdateTest::UpdateTest() {
  Language::Clear();
  GameDefine::UseHotUpgrade = true;
  GameDefine::UseDownloadScene = false;
  GameDefine::DefineVersion = "0.3.0";
  GameDefine::ResourceWebPath = server.Url("");
  if (GameDefine::ResourceWebPath.back() == '/') GameDefine::ResourceWebPath.pop_back();
  GameDefine::Version() = {0, 3, 0, 1};
  engine->app().reachability = eng::NetworkReachability::ViaLocalAreaNetwork;
  holder = engine->CreateObject("GlobalScripts");
  eng::DontDestroyOnLoad(holder);  // as Starter keeps it
  holder->AddComponent<ResourceManager>();
  holder->AddComponent<DataTableManager>();
  ui = holder->AddComponent<UIManager>();
  version = holder->AddComponent<VersionManager>();
  downloads = holder->AddComponent<DownloadManager>();
  holder->AddComponent<Globals>();
  version->AfterVersionCheck.push_back([this] { ++checksDone; });
  Frames(1);
}

UpdateTest::~UpdateTest() {
  engine.reset();
  server.Stop();
  Language::Clear();
  GameDefine::DefineVersion = "0.3.0";
  GameDefine::UseDownloadScene = false;
}

void UpdateTest::Settle(int extra) {
  for (int round = 0; round < 3; ++round) {
    FramesUntil([] { return eng::HttpClient::Current().PendingCount() == 0; });
    Frames(extra);
  }
}

std::string UpdateTest::Bundle(const std::string& name, const std::string& text) {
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
  std::ifstream in(GameDefine::AssetbundlePath() + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mftest

#pragma once
// A managers holder with the update's managers (resources, tables, screens,
// version check, download queue) and a loopback update server with helpers
// that build bundles, manifests and sizes files at test time.
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "config/Language.h"
#include "core/DownloadManager.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/VersionManager.h"
#include "platform/bundle.h"
#include "support/HttpServer.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"

namespace mftest {

class UpdateTest : public ScreenTest {
 protected:
  UpdateTest();
  ~UpdateTest() override;

  // A bundle holding one text asset named after the bundle (without ".ab").
  static std::string Bundle(const std::string& name, const std::string& text);
  // The manifest bundle listing `bundles` (name -> bytes) with their hashes.
  static std::string ManifestBundle(const std::map<std::string, std::string>& bundles);
  // Serves the server list with one entry per version triple.
  void ServeList(const std::vector<std::vector<int>>& versions, const std::string& package = "https://example.org/get");
  // Serves bundle base + name.
  void ServeRes(const std::string& name, std::string body);
  // Writes a file into the local bundle folder.
  void WriteLocal(const std::string& name, const std::string& bytes) const;
  std::string ReadLocal(const std::string& name) const;
  // Steps frames, giving the loopback transfers real time, until `done` or
  // `seconds` of real time have passed.
  template <class F>
  bool FramesUntil(F done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Steps frames until no request is in flight, then `extra` more.
  void Settle(int extra = 5);
  // Restarts the client (Main::StartGame), whose start screen runs the check
  // again, and points the fields at the new holder's managers.
  void Restart();
  // Sets the HTTP client's limits (seconds, 0 leaves one as it is).
  void SetTimeLimits(double total, double blocking);
  std::string Word(int id) { return Language::Instance.GetWord(id); }

  // What the screens show.
  bool BoxOpen() const;
  std::string BoxText() const;
  std::vector<std::string> BoxLabels() const;
  int BoxSkin() const;
  // Taps the box's last button; false when no box is open.
  bool ClickBox();
  bool UpgradeOpen() const;
  std::string UpgradeLabel() const;
  bool LoadingOpen() const;

  HttpServer server;
  eng::Object* holder = nullptr;
  VersionManager* version = nullptr;
  DownloadManager* downloads = nullptr;
  int checksDone = 0;
};

}  // namespace mftest

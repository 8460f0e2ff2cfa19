// The Marrowfall client runner: builds the scene list, loads the first scene
// and runs frames on the real clock until the game quits.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/AutoPilot.h"
#include "app/GameComponents.h"
#include "app/ServersFile.h"
#include "core/GameDefine.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/snapshot.h"

namespace {

struct Options {
  uint64_t frames = 0;
  double seconds = 0;
  std::string dataDir;
  std::string serversFile;
  std::string snapshotFile;
  bool autoStart = false;
  bool untilMap = false;
};

// A run that waits for the map gives up after this long unless told otherwise.
constexpr double kDefaultMapTimeout = 60;

void Usage() {
  std::fprintf(stderr,
               "usage: marrowfall [--frames N] [--seconds S] [--data DIR] [--servers FILE] [--auto-start]"
               " [--until-map] [--snapshot FILE]\n"
               "  --frames N      stop after N frames\n"
               "  --seconds S     stop after S seconds of real time\n"
               "  --data DIR      keep the player's files in DIR\n"
               "  --servers FILE  take the update and login servers from FILE (JSON:\n"
               "                  {\"update\": URL, \"login\": {\"host\": H, \"port\": P}})\n"
               "  --auto-start    agree to the terms and tap Start once the update check is over\n"
               "  --until-map     stop once the map screen is open; exit 3 when it is not reached\n"
               "                  within --seconds (default 60)\n"
               "  --snapshot FILE write a picture of the screen as it is at the end of the run to FILE\n"
               "                  (PNG); exit 1 when it cannot be written\n");
}

bool Parse(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--frames") {
      const char* v = value();
      if (!v) return false;
      opt.frames = std::strtoull(v, nullptr, 10);
    } else if (arg == "--seconds") {
      const char* v = value();
      if (!v) return false;
      opt.seconds = std::strtod(v, nullptr);
    } else if (arg == "--data") {
      const char* v = value();
      if (!v) return false;
      opt.dataDir = v;
    } else if (arg == "--servers") {
      const char* v = value();
      if (!v) return false;
      opt.serversFile = v;
    } else if (arg == "--snapshot") {
      const char* v = value();
      if (!v || !*v) return false;
      opt.snapshotFile = v;
    } else if (arg == "--auto-start") {
      opt.autoStart = true;
    } else if (arg == "--until-map") {
      opt.untilMap = true;
    } else {
      return false;
    }
  }
  return true;
}

// Points the build's server settings at the servers named in `file`.
bool ApplyServers(const std::string& file) {
  try {
    ServersFile::Read(file).Apply();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marrowfall: cannot use the servers file %s: %s\n", file.c_str(), e.what());
    return false;
  }
  eng::Log::Info("marrowfall: servers from " + file + ": update " + GameDefine::ResourceWebPath + ", login " +
                 GameDefine::Setting_LoginServerIp + ":" + std::to_string(GameDefine::Setting_LoginServerPort));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
  RegisterGameComponents();
  eng::Engine engine;
  if (!opt.dataDir.empty()) eng::Application::SetPersistentDataPath(opt.dataDir);
  // The build's settings first, so the servers file can replace its addresses.
  GameDefine::EnsureInitialised();
  if (!opt.serversFile.empty() && !ApplyServers(opt.serversFile)) return 2;
  if (opt.untilMap && opt.seconds <= 0 && opt.frames == 0) opt.seconds = kDefaultMapTimeout;
  // Build index 0 holds Main, which builds the client; 1 is the empty scene a
  // restart returns to from the battle scene, 2.
  engine.SetBuildList({{"Start", "Scenes/Start"}, {"Empty", ""}, {"Fight", ""}});
  if (!engine.LoadScene(0)) return 1;
  eng::Log::Info("marrowfall: client started, player files in " + eng::Application::PersistentDataPath());
  AutoPilot pilot(engine, {opt.autoStart, opt.untilMap});
  pilot.Attach();
  engine.RunRealtime(opt.frames, opt.seconds, [&pilot] { return pilot.AfterFrame(); });
  eng::Log::Info("marrowfall: stopped after " + std::to_string(eng::Time::FrameCount()) + " frames");
  // Taken whatever the outcome: a run that missed the map shows where it stopped.
  const bool pictured = opt.snapshotFile.empty() || eng::ui::WriteSnapshot(opt.snapshotFile);
  if (opt.untilMap && !pilot.ReachedMap()) {
    std::string why = pilot.LastProblem();
    std::fprintf(stderr, "marrowfall: the map screen was not reached%s%s\n", why.empty() ? "" : ": ", why.c_str());
    return 3;
  }
  return pictured ? 0 : 1;
}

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

namespace {

struct Options {
  uint64_t frames = 0;
  double seconds = 0;
  std::string dataDir;
  std::string serversFile;
  std::string snapshotFile;
  bool autoStart = false;
  bool untilMap = false;
  bool battle = false;
  AutoPilot::Moment snapshotAt = AutoPilot::Moment::End;
};

// A run that waits for the map gives up after this long unless told otherwise.
constexpr double kDefaultMapTimeout = 60;

void Usage() {
  std::fprintf(stderr,
               "usage: marrowfall [--frames N] [--seconds S] [--data DIR] [--servers FILE] [--auto-start]"
               " [--until-map] [--battle] [--snapshot FILE] [--snapshot-at MOMENT]\n"
               "  --frames N      stop after N frames\n"
               "  --seconds S     stop after S seconds of real time\n"
               "  --data DIR      keep the player's files in DIR\n"
               "  --servers FILE  take the update and login servers from FILE (JSON:\n"
               "                  {\"update\": URL, \"login\": {\"host\": H, \"port\": P}})\n"
               "  --auto-start    agree to the terms and tap Start once the update check is over\n"
               "  --until-map     stop once the map screen is open; exit 3 when it is not reached\n"
               "                  within --seconds (default 60)\n"
               "  --battle        from the map, fight for a red district: tap it, press Fight, play the\n"
               "                  battle on fixed frames, read the settlement and press OK; stop once\n"
               "                  the map is back; exit 3 when it is not reached within --seconds\n"
               "  --snapshot FILE write a picture of the screen to FILE (PNG); exit 1 when it cannot\n"
               "                  be written\n"
               "  --snapshot-at MOMENT  when to take it: end (of the run, the default), fight (the\n"
               "                  first zombie falls) or settlement (the settlement screen is filled in)\n");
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
    } else if (arg == "--snapshot-at") {
      const char* v = value();
      if (!v || !AutoPilot::ParseMoment(v, opt.snapshotAt)) return false;
    } else if (arg == "--battle") {
      opt.battle = true;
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
  const bool untilGoal = opt.untilMap || opt.battle;
  if (untilGoal && opt.seconds <= 0 && opt.frames == 0) opt.seconds = kDefaultMapTimeout;
  // Build index 0 holds Main, which builds the client; 1 is the empty scene a
  // restart returns to from the battle scene, 2.
  engine.SetBuildList({{"Start", "Scenes/Start"}, {"Empty", ""}, {"Fight", ""}});
  if (!engine.LoadScene(0)) return 1;
  eng::Log::Info("marrowfall: client started, player files in " + eng::Application::PersistentDataPath());
  AutoPilot pilot(engine, {.autoStart = opt.autoStart,
                           .untilMap = opt.untilMap,
                           .battle = opt.battle,
                           .snapshotFile = opt.snapshotFile,
                           .snapshotAt = opt.snapshotAt});
  pilot.Attach();
  engine.RunRealtime(opt.frames, opt.seconds, [&pilot] { return pilot.AfterFrame(); });
  eng::Log::Info("marrowfall: stopped after " + std::to_string(eng::Time::FrameCount()) + " frames");
  // Taken whatever the outcome: a run that missed its goal shows where it stopped.
  const bool pictured = pilot.FinishSnapshot();
  if (untilGoal && !pilot.ReachedGoal()) {
    std::string why = pilot.LastProblem();
    std::fprintf(stderr, "marrowfall: %s%s%s\n",
                 opt.battle && pilot.ReachedMap() ? "the map did not come back after a battle"
                                                  : "the map screen was not reached",
                 why.empty() ? "" : ": ", why.c_str());
    return 3;
  }
  return pictured ? 0 : 1;
}

// The Marrowfall client runner: builds the scene list, loads the first scene
// and runs frames on the real clock until the game quits.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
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
  bool verbose = false;
  bool check = false;
  bool help = false;
  AutoPilot::Moment snapshotAt = AutoPilot::Moment::End;
};

// A run that waits for the map gives up after this long unless told otherwise.
constexpr double kDefaultMapTimeout = 60;

constexpr const char* kSynopsis =
    "usage: marrowfall [--frames N] [--seconds S] [--data DIR] [--servers FILE] [--auto-start]"
    " [--until-map] [--battle] [--snapshot FILE] [--snapshot-at MOMENT] [--verbose] [--check] [--help]\n";

void Usage(std::FILE* to) {
  std::fputs(kSynopsis, to);
  std::fputs("  --frames N      stop after N frames (N from 1)\n"
             "  --seconds S     stop after S seconds of real time (S above 0)\n"
             "  --data DIR      keep the player's files in DIR (default ~/.local/share/marrowfall)\n"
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
             "                  first zombie falls) or settlement (the settlement screen is filled in)\n"
             "  --verbose       also log the debugging lines\n"
             "  --check         check the arguments and the folders they name, then stop\n"
             "  --help, -h      print this and stop\n"
             "Without --frames, --seconds, --until-map or --battle the client runs until it is\n"
             "stopped: Ctrl-C (SIGINT) or SIGTERM ends the run after the frame under way, with the\n"
             "player's files written, and exit code 0. Bad arguments give exit code 2.\n",
             to);
}

std::optional<uint64_t> WholeNumber(std::string_view text) {
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

std::optional<double> Number(std::string_view text) {
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Reads the arguments into `opt`; on a bad one, the line that says why.
std::string Parse(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each flag with a value: the value, or none (and `why` set) when it is
    // missing, empty or the next flag.
    std::string why;
    auto value = [&](const char* what) -> std::optional<std::string> {
      const std::string_view next = i + 1 < argc ? argv[i + 1] : "";
      if (next.empty() || next.starts_with("--")) {
        why = arg + " needs " + what;
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      opt.help = true;
      return {};
    } else if (arg == "--frames") {
      const auto v = value("a number of frames");
      if (!v) return why;
      const auto n = WholeNumber(*v);
      if (!n) return "--frames " + *v + ": not a whole number of frames";
      if (*n < 1) return "--frames " + *v + ": out of range (1 or more)";
      opt.frames = *n;
    } else if (arg == "--seconds") {
      const auto v = value("a number of seconds");
      if (!v) return why;
      const auto d = Number(*v);
      if (!d) return "--seconds " + *v + ": not a number of seconds";
      if (*d <= 0) return "--seconds " + *v + ": out of range (above 0)";
      opt.seconds = *d;
    } else if (arg == "--data") {
      const auto v = value("a folder");
      if (!v) return why;
      opt.dataDir = *v;
    } else if (arg == "--servers") {
      const auto v = value("a file");
      if (!v) return why;
      opt.serversFile = *v;
    } else if (arg == "--snapshot") {
      const auto v = value("a file");
      if (!v) return why;
      opt.snapshotFile = *v;
    } else if (arg == "--snapshot-at") {
      const auto v = value("a moment (end, fight or settlement)");
      if (!v) return why;
      if (!AutoPilot::ParseMoment(*v, opt.snapshotAt))
        return "--snapshot-at " + *v + ": not one of end, fight, settlement";
    } else if (arg == "--battle") {
      opt.battle = true;
    } else if (arg == "--auto-start") {
      opt.autoStart = true;
    } else if (arg == "--until-map") {
      opt.untilMap = true;
    } else if (arg == "--verbose") {
      opt.verbose = true;
    } else if (arg == "--check") {
      opt.check = true;
    } else {
      return "unknown argument " + arg;
    }
  }
  return {};
}

// Why the player's files cannot be kept in `dir`; empty when they can. The
// folder is made when missing, and a file is made and removed in it: the
// permission bits alone do not say what this process may write.
std::string UnusableFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "not a folder";
  fs::create_directories(dir, ec);
  if (ec) return "the folder cannot be made: " + ec.message();
  std::string probe = dir + "/.marrowfall-probe-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) return std::string("the folder cannot be written: ") + std::strerror(errno);
  close(fd);
  unlink(probe.c_str());
  return {};
}

// Why no picture could be written to `file`; empty when its folder is there.
std::string UnusableSnapshot(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(file).parent_path().empty() ? fs::path(".") : fs::path(file).parent_path();
  if (fs::is_directory(file, ec)) return "it is a folder";
  if (!fs::exists(folder, ec)) return "the folder " + folder.string() + " does not exist";
  if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
  if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " cannot be written: " + std::strerror(errno);
  return {};
}

// The signal that asked the run to stop; 0 while none did.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

// Ctrl-C and SIGTERM end the run between frames, so the frame under way
// finishes and the engine's shutdown writes what is still pending.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", s);
  return text;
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
  if (const std::string why = Parse(argc, argv, opt); !why.empty()) {
    std::fprintf(stderr, "marrowfall: %s\n%s", why.c_str(), kSynopsis);
    return 2;
  }
  if (opt.help) {
    Usage(stdout);
    return 0;
  }
  eng::Log::SetShowDebug(opt.verbose);
  // Refused before the first frame: a run whose files cannot be kept, or
  // whose picture has nowhere to go, would only say so at its end.
  const std::string dataDir = opt.dataDir.empty() ? eng::Application::DefaultPersistentDataPath() : opt.dataDir;
  if (const std::string why = UnusableFolder(dataDir); !why.empty()) {
    std::fprintf(stderr, "marrowfall: %s%s: %s\n", opt.dataDir.empty() ? "the player files folder " : "--data ",
                 dataDir.c_str(), why.c_str());
    return 2;
  }
  if (!opt.snapshotFile.empty())
    if (const std::string why = UnusableSnapshot(opt.snapshotFile); !why.empty()) {
      std::fprintf(stderr, "marrowfall: --snapshot %s: %s\n", opt.snapshotFile.c_str(), why.c_str());
      return 2;
    }
  if (opt.check) return 0;
  CatchStopSignals();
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
  uint64_t frames = 0;  // the run's own, without the battle's fixed frames
  engine.RunRealtime(opt.frames, opt.seconds, [&] {
    ++frames;
    return !g_stopSignal && pilot.AfterFrame() && !g_stopSignal;
  });
  const int stopSignal = g_stopSignal;
  if (stopSignal) eng::Log::Info(std::string("marrowfall: stopped by ") + SignalName(stopSignal));
  eng::Log::Info("marrowfall: stopped after " + std::to_string(eng::Time::FrameCount()) + " frames");
  // Taken whatever the outcome: a run that missed its goal shows where it stopped.
  const bool pictured = pilot.FinishSnapshot();
  if (untilGoal && !pilot.ReachedGoal()) {
    std::string why = pilot.LastProblem();
    if (stopSignal)
      why = std::string("stopped by ") + SignalName(stopSignal);
    else if (why.empty())
      why = opt.frames && frames >= opt.frames ? "not within " + std::to_string(opt.frames) + " frames"
                                                                 : "not within " + Seconds(opt.seconds) + " s";
    std::fprintf(stderr, "marrowfall: %s: %s; step reached: %s\n",
                 opt.battle && pilot.ReachedMap() ? "the map did not come back after a battle"
                                                  : "the map screen was not reached",
                 why.c_str(), pilot.StepReached().c_str());
    return 3;
  }
  return pictured ? 0 : 1;
}

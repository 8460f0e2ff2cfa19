// The Marrowfall client runner: builds the scene list, loads the first scene
// and runs frames on the real clock until the game quits.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/GameComponents.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

struct Options {
  uint64_t frames = 0;
  double seconds = 0;
  std::string dataDir;
};

void Usage() {
  std::fprintf(stderr,
               "usage: marrowfall [--frames N] [--seconds S] [--data DIR]\n"
               "  --frames N   stop after N frames\n"
               "  --seconds S  stop after S seconds of real time\n"
               "  --data DIR   keep the player's files in DIR\n");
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
    } else {
      return false;
    }
  }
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
  // Build index 0 holds Main, which builds the client; 1 is the empty scene a
  // restart returns to from the battle scene, 2.
  engine.SetBuildList({{"Start", "Scenes/Start"}, {"Empty", ""}, {"Fight", ""}});
  if (!engine.LoadScene(0)) return 1;
  eng::Log::Info("marrowfall: client started, player files in " + eng::Application::PersistentDataPath());
  engine.RunRealtime(opt.frames, opt.seconds);
  eng::Log::Info("marrowfall: stopped after " + std::to_string(eng::Time::FrameCount()) + " frames");
  return 0;
}

// The marrowfall executable, started as a player would start it.
#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "SpawnProcess.h"
#include "platform/ui/snapshot.h"
#include "support/EngineFixture.h"

namespace {

using apptest::RunResult;

RunResult Start(const std::vector<std::string>& args, const mftest::TempDir& work) {
  return apptest::Spawn(MF_RUNNER, args, work);
}

TEST(RunnerTest, StartsTheClientAndStopsAtItsFrameLimit) {
  mftest::TempDir work;
  const std::string dataDir = work.Str() + "/player";
  const RunResult run = Start({"--frames", "3", "--data", dataDir}, work);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("stopped after 3 frames"));
  std::ifstream in(dataDir + "/Setting.txt");
  ASSERT_TRUE(in) << "the first start writes the settings";
  const auto settings = nlohmann::json::parse(in);
  EXPECT_EQ(settings["MusicVol"], 1.0);
  EXPECT_EQ(settings["Agreement"], false);

  // A second start reads what the first one left.
  std::ofstream(dataDir + "/Setting.txt") << R"({"MusicVol": 0.25, "Agreement": true})";
  const RunResult again = Start({"--seconds", "0.2", "--data", dataDir}, work);
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_THAT(again.output, ::testing::Not(::testing::HasSubstr("Open config file failed")));
  EXPECT_THAT(again.output, ::testing::HasSubstr("stopped after"));
}

// "{work}" in an argument stands for the test's folder.
struct ArgumentCase {
  std::vector<std::string> args;
  std::string line;    // the error line, whole
  bool usage = true;   // followed by the usage's first line
};

std::vector<std::string> InWork(std::vector<std::string> args, const mftest::TempDir& work) {
  for (std::string& a : args)
    for (size_t at; (at = a.find("{work}")) != std::string::npos;) a.replace(at, 6, work.Str());
  return args;
}

void PrintTo(const ArgumentCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << "'" << a << "' ";
}

// A folder this process may not write in: permission bits do not stop root,
// the kernel's own folders do.
std::string UnwritableFolder(const mftest::TempDir& work) {
  if (geteuid() == 0) return "/sys";
  const std::string dir = work.Str() + "/locked";
  std::filesystem::create_directory(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  return dir;
}

class RunnerArguments : public ::testing::TestWithParam<ArgumentCase> {};

// Refused before anything runs: exit code 2, the line naming the flag and
// the value on stderr, nothing on stdout, no frame run, no player file kept.
TEST_P(RunnerArguments, AreRefusedBeforeTheFirstFrame) {
  mftest::TempDir work;
  work.Write("plain.txt", "not a folder");
  std::vector<std::string> args = InWork(GetParam().args, work);
  std::string line = InWork({GetParam().line}, work)[0];
  if (const size_t at = line.find("{locked}"); at != std::string::npos) {
    const std::string locked = UnwritableFolder(work);
    line.replace(at, 8, locked);
    for (std::string& a : args)
      if (a == "{locked}") a = locked;
  }
  // Each run has its own player folder unless the case names one.
  if (std::find(args.begin(), args.end(), "--data") == args.end())
    args.insert(args.begin(), {"--data", work.Str() + "/player"});
  // Bounded: an argument let through may start a run without an end.
  const RunResult run = apptest::Finish(apptest::StartProgram(MF_RUNNER, args, work, {}, apptest::Streams::Apart),
                                        work, std::chrono::seconds(30));
  EXPECT_EQ(run.status, 2) << run.errors;
  const std::string expected = "marrowfall: " + line + "\n" + (GetParam().usage ? "usage: marrowfall [" : "");
  EXPECT_EQ(run.errors.substr(0, expected.size()), expected);
  EXPECT_EQ(run.output, "");
  EXPECT_FALSE(std::filesystem::exists(work.Str() + "/player/Setting.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerArguments,
    ::testing::Values(
        ArgumentCase{{"--seconds", "abc"}, "--seconds abc: not a number of seconds"},
        ArgumentCase{{"--seconds", "-1"}, "--seconds -1: out of range (above 0)"},
        ArgumentCase{{"--seconds", "0"}, "--seconds 0: out of range (above 0)"},
        ArgumentCase{{"--seconds", "2s"}, "--seconds 2s: not a number of seconds"},
        ArgumentCase{{"--seconds", "nan"}, "--seconds nan: not a number of seconds"},
        ArgumentCase{{"--seconds", "1e999"}, "--seconds 1e999: not a number of seconds"},
        ArgumentCase{{"--seconds"}, "--seconds needs a number of seconds"},
        ArgumentCase{{"--seconds", "--battle"}, "--seconds needs a number of seconds"},
        ArgumentCase{{"--frames", "abc"}, "--frames abc: not a whole number of frames"},
        ArgumentCase{{"--frames", "-1"}, "--frames -1: not a whole number of frames"},
        ArgumentCase{{"--frames", "2.5"}, "--frames 2.5: not a whole number of frames"},
        ArgumentCase{{"--frames", "0"}, "--frames 0: out of range (1 or more)"},
        ArgumentCase{{"--frames", "18446744073709551616"}, "--frames 18446744073709551616: not a whole number of frames"},
        ArgumentCase{{"--frames", ""}, "--frames needs a number of frames"},
        ArgumentCase{{"--fast"}, "unknown argument --fast"},
        ArgumentCase{{"--frames", "3", "-v"}, "unknown argument -v"},
        ArgumentCase{{"--snapshot"}, "--snapshot needs a file"},
        ArgumentCase{{"--snapshot", "--frames", "3"}, "--snapshot needs a file"},
        ArgumentCase{{"--snapshot-at", "noon"}, "--snapshot-at noon: not one of end, fight, settlement"},
        ArgumentCase{{"--snapshot-at"}, "--snapshot-at needs a moment (end, fight or settlement)"},
        ArgumentCase{{"--data", "{work}/plain.txt"}, "--data {work}/plain.txt: not a folder", false},
        ArgumentCase{{"--data", "{work}/plain.txt/player"},
                     "--data {work}/plain.txt/player: the folder cannot be made: Not a directory", false},
        ArgumentCase{{"--data", "{locked}"}, "--data {locked}: the folder cannot be written: Permission denied", false},
        ArgumentCase{{"--frames", "3", "--snapshot", "{work}/missing/start.png"},
                     "--snapshot {work}/missing/start.png: the folder {work}/missing does not exist", false},
        ArgumentCase{{"--snapshot", "{work}"}, "--snapshot {work}: it is a folder", false}));

TEST(RunnerTest, HelpGoesToStdoutWithCodeZero) {
  mftest::TempDir work;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--frames", "3", "--help", "--bogus"}}) {
    const RunResult run = apptest::Spawn(MF_RUNNER, args, work, {}, apptest::Streams::Apart);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_THAT(run.output, ::testing::StartsWith("usage: marrowfall ["));
    // What a player needs to stop a run that has no end.
    EXPECT_THAT(run.output, ::testing::HasSubstr("Ctrl-C (SIGINT) or SIGTERM ends the run"));
    EXPECT_EQ(run.errors, "");
  }
}

TEST(RunnerTest, CheckLooksAtTheArgumentsAndRunsNothing) {
  mftest::TempDir work;
  const RunResult ok = Start({"--check", "--frames", "3", "--data", work.Str() + "/player"}, work);
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.output, "");
  EXPECT_FALSE(std::filesystem::exists(work.Str() + "/player/Setting.txt"));
  const RunResult bad = Start({"--check", "--frames", "x"}, work);
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.output, ::testing::StartsWith("marrowfall: --frames x: not a whole number of frames\n"));
}

// Debugging lines stay out of a plain run's log unless asked for.
TEST(RunnerTest, DebugLinesOnlyWithVerbose) {
  for (const bool verbose : {false, true}) {
    mftest::TempDir work;
    std::vector<std::string> args{"--frames", "3", "--data", work.Str() + "/player"};
    if (verbose) args.push_back("--verbose");
    const RunResult run = Start(args, work);
    ASSERT_EQ(run.status, 0) << run.output;
    // A fresh folder: the first start makes the device identifier.
    EXPECT_EQ(run.output.find("[debug] New device identifier ") != std::string::npos, verbose) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("[info] marrowfall: client started"));
  }
}

struct SignalCase {
  int signal;
  const char* name;
  bool untilMap;  // a run with a goal, which the signal cuts short
};

class RunnerSignals : public ::testing::TestWithParam<SignalCase> {};

// The real process, stopped as a player stops it: the frame under way
// ends, the files are whole, and the last lines say it was stopped.
TEST_P(RunnerSignals, EndTheRunCleanly) {
  mftest::TempDir work;
  const std::string player = work.Str() + "/player";
  std::vector<std::string> args{"--data", player};
  if (GetParam().untilMap) args.push_back("--until-map");
  const apptest::Started started = apptest::StartProgram(MF_RUNNER, args, work);
  ASSERT_GT(started.pid, 0);
  // Past the first frames: the update check has failed and its box is up.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (work.Read("output.txt").find("marrowfall: message box:") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(started.pid, GetParam().signal);
  const RunResult run = apptest::Finish(started, work, std::chrono::seconds(30));
  const std::string stopped = std::string("marrowfall: stopped by ") + GetParam().name;
  if (GetParam().untilMap) {
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_THAT(run.output, ::testing::EndsWith("marrowfall: the map screen was not reached: stopped by " +
                                                std::string(GetParam().name) + "; step reached: update check\n"));
  } else {
    EXPECT_EQ(run.status, 0) << run.output;
  }
  EXPECT_THAT(run.output, ::testing::HasSubstr("[info] " + stopped + "\n[info] marrowfall: stopped after "));
  std::ifstream in(player + "/Setting.txt");
  ASSERT_TRUE(in);
  EXPECT_TRUE(nlohmann::json::accept(in));
  for (const auto& entry : std::filesystem::directory_iterator(player))
    EXPECT_THAT(entry.path().string(), ::testing::Not(::testing::HasSubstr(".tmp")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerSignals,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT", false}, SignalCase{SIGTERM, "SIGTERM", false},
                                           SignalCase{SIGTERM, "SIGTERM", true}),
                         [](const auto& info) {
                           return std::string(info.param.name) + (info.param.untilMap ? "UntilMap" : "Plain");
                         });

// Where the start screen's template puts its Start button's touch box, in
// screen pixels from the top left (the interface is 640 virtual pixels high).
struct TouchBox {
  double left, top, right;
};
TouchBox StartButtonBox() {
  std::ifstream in(std::string(MF_ASSETS_DIR) + "/Resources/UI/UIPerfab/UI_Start.json");
  nlohmann::json node = nlohmann::json::parse(in);
  double x = 0, y = 0;
  for (const char* name : {"Anchor_Center", "Start", "BT_Start"}) {
    for (const auto& child : node.at("children"))
      if (child.at("name") == name) {
        node = child;
        break;
      }
    EXPECT_EQ(node.at("name"), name);
    if (node.contains("position")) {
      x += node["position"][0].get<double>();
      y += node["position"][1].get<double>();
    }
  }
  double w = 0, h = 0;
  for (const auto& c : node.at("components"))
    if (c.at("type") == "BoxCollider") {
      w = c["fields"]["size"][0].get<double>();
      h = c["fields"]["size"][1].get<double>();
    }
  const double k = 720.0 / 640.0;
  return {640 + (x - w / 2) * k, 360 - (y + h / 2) * k, 640 + (x + w / 2) * k};
}

TEST(RunnerTest, SnapshotShowsTheStartScreenAtTheEndOfTheRun) {
  mftest::TempDir work;
  const std::string file = work.Str() + "/start.png";
  const RunResult run = Start({"--frames", "90", "--data", work.Str() + "/player", "--snapshot", file}, work);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("(1280 x 720 pixels) written to " + file));
  std::string why;
  const auto picture = eng::ui::ReadPng(file, &why);
  ASSERT_TRUE(picture) << why;
  ASSERT_EQ(picture->width, 1280);
  ASSERT_EQ(picture->height, 720);
  // The dashes around the Start button, along the top of its box.
  const TouchBox box = StartButtonBox();
  int orange = 0;
  for (int x = static_cast<int>(box.left) + 2; x < static_cast<int>(box.right) - 2; ++x) {
    const uint32_t p = picture->At(x, static_cast<int>(box.top));
    using P = eng::ui::Picture;
    orange += P::Red(p) > P::Green(p) + 30 && P::Green(p) > P::Blue(p) + 30 ? 1 : 0;
  }
  EXPECT_GT(orange, (box.right - box.left) / 2) << "no touch box where the template puts the Start button";
}

}  // namespace

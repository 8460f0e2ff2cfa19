// The marrowfall executable, started as a player would start it.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

extern char** environ;

namespace {

struct RunResult {
  int status = -1;
  std::string output;
};

RunResult Start(const std::vector<std::string>& args, const mftest::TempDir& work) {
  std::vector<std::string> argv{MF_RUNNER};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  const std::string out = work.Str() + "/output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  RunResult run;
  if (posix_spawn(&pid, MF_RUNNER, &actions, nullptr, raw.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = work.Read("output.txt");
  return run;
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

TEST(RunnerTest, UnknownArgumentsShowTheUsage) {
  mftest::TempDir work;
  const RunResult run = Start({"--fast"}, work);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.output, ::testing::HasSubstr("usage: marrowfall"));
}

}  // namespace

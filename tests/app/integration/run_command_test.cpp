// The run command as a player starts it on a fresh machine: the loopback
// servers executable serving the scripted account, and the client taking
// itself from the start screen through the login to the map.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct RunResult {
  int status = -1;
  std::string output;
};

// Runs `program` with `args` and the extra environment `env`, output and
// errors into one file of `work`.
RunResult Spawn(const std::string& program, const std::vector<std::string>& args, const mftest::TempDir& work,
                const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> rawArgs;
  for (auto& a : argv) rawArgs.push_back(a.data());
  rawArgs.push_back(nullptr);
  std::vector<std::string> envs(env);
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  std::vector<char*> rawEnv;
  for (auto& e : envs) rawEnv.push_back(e.data());
  rawEnv.push_back(nullptr);

  const std::string out = work.Str() + "/output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  RunResult run;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, rawArgs.data(), rawEnv.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = work.Read("output.txt");
  return run;
}

TEST(RunCommand, ServesTheAccountLogsInAndStopsAtTheMap) {
  mftest::TempDir work;
  const std::string player = work.Str() + "/player";
  const RunResult run =
      Spawn(MF_RUN_SCRIPT, {"--data", player, "--seconds", "60"}, work, {std::string("MF_BUILD_DIR=") + MF_BUILD_TREE});
  ASSERT_EQ(run.status, 0) << run.output;
  // The client's way, in order.
  const std::vector<std::string> steps{"marrowfall: client started",
                                       "marrowfall: update check done",
                                       "marrowfall: agreeing to the terms",
                                       "marrowfall: tapping Start",
                                       "loopback: game server: login of role 77",
                                       "marrowfall: logged in: role 77, player code 0000000123, name \"Warden\"",
                                       "marrowfall: map screen open (UIManager opened UI_Main)",
                                       "run: the client logged in and reached the map",
                                       "loopback: stopped"};
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t found = run.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << run.output;
    at = found;
  }
  // The terms were agreed to as a player does it, and stored.
  std::ifstream settings(player + "/Setting.txt");
  ASSERT_TRUE(settings);
  EXPECT_EQ(nlohmann::json::parse(settings).at("Agreement"), true);
}

TEST(RunCommand, AnUnreachableUpdateServerEndsWithCodeThreeAndTheReason) {
  mftest::TempDir work;
  // Port 1 on loopback: nothing listens there.
  work.Write("servers.json", R"({"update": "http://127.0.0.1:1", "login": {"host": "127.0.0.1", "port": 1}})");
  const RunResult run = Spawn(MF_RUNNER,
                              {"--data", work.Str() + "/player", "--servers", work.Str() + "/servers.json",
                               "--auto-start", "--until-map", "--seconds", "3"},
                              work);
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_THAT(run.output, HasSubstr("marrowfall: the map screen was not reached: the client shows the message box"));
  EXPECT_THAT(run.output, Not(HasSubstr("tapping Start")));
}

struct BadServersCase {
  const char* content;
  const char* reason;
};
class RunnerServersFile : public ::testing::TestWithParam<BadServersCase> {};

TEST_P(RunnerServersFile, AnUnusableFileStopsBeforeTheClientStarts) {
  mftest::TempDir work;
  if (GetParam().content) work.Write("servers.json", GetParam().content);
  const RunResult run = Spawn(MF_RUNNER, {"--servers", work.Str() + "/servers.json", "--frames", "1"}, work);
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_THAT(run.output, HasSubstr("cannot use the servers file"));
  EXPECT_THAT(run.output, HasSubstr(GetParam().reason));
  EXPECT_THAT(run.output, Not(HasSubstr("client started")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerServersFile,
                         ::testing::Values(BadServersCase{nullptr, "cannot open the file"},
                                           BadServersCase{"{\"login\": {\"host\": \"127.0.0.1\"}}", "port"},
                                           BadServersCase{"not json", "parse error"}));

}  // namespace

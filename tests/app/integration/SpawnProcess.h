#pragma once
// Starts an executable as a player's shell would and collects what it says.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

extern char** environ;

namespace apptest {

struct RunResult {
  int status = -1;  // exit code, or -1 when it did not start or did not exit
  std::string output;
};

// Runs `program` with `args` and the extra environment `env` on top of this
// process's own, output and errors into one file of `work`.
inline RunResult Spawn(const std::string& program, const std::vector<std::string>& args, const mftest::TempDir& work,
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

}  // namespace apptest

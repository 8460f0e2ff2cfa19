#pragma once
// Starts an executable as a player's shell would and collects what it says.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"

extern char** environ;

namespace apptest {

struct RunResult {
  int status = -1;  // exit code, or -1 when it did not start or did not exit
  std::string output;
  std::string errors;  // with Streams::Apart, what went to stderr
};

// Output and errors into one file, or each into its own.
enum class Streams { Together, Apart };

// A started program, not waited for yet.
struct Started {
  pid_t pid = 0;
  std::string outFile, errFile;
};

// Starts `program` with `args` and the extra environment `env` on top of this
// process's own, output and errors into files of `work`.
inline Started StartProgram(const std::string& program, const std::vector<std::string>& args,
                            const mftest::TempDir& work, const std::vector<std::string>& env = {},
                            Streams streams = Streams::Together) {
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

  Started started{0, work.Str() + "/output.txt", work.Str() + "/errors.txt"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, started.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (streams == Streams::Apart)
    posix_spawn_file_actions_addopen(&actions, 2, started.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  else
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (streams == Streams::Together) std::filesystem::remove(started.errFile);
  // As from a player's shell: Ctrl-C and SIGTERM at their defaults and none
  // blocked, whatever this process was started with (a shell script runs a
  // program it puts in the background with SIGINT ignored, and a shell
  // started so cannot catch it).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (const int sig : {SIGINT, SIGQUIT, SIGTERM}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (posix_spawn(&started.pid, program.c_str(), &actions, &attr, rawArgs.data(), rawEnv.data()) != 0)
    started.pid = 0;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

// Waits for a started program; one still running after `limit` is killed
// and reads as not exited.
inline RunResult Finish(const Started& started, const mftest::TempDir& work,
                        std::chrono::seconds limit = std::chrono::seconds(600)) {
  RunResult run;
  if (started.pid > 0) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(started.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
      kill(started.pid, SIGKILL);
      waitpid(started.pid, &status, 0);
    } else {
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  run.output = work.Read("output.txt");
  if (std::filesystem::exists(work.Path() / "errors.txt")) run.errors = work.Read("errors.txt");
  return run;
}

// Runs `program` to its end (see StartProgram).
inline RunResult Spawn(const std::string& program, const std::vector<std::string>& args, const mftest::TempDir& work,
                       const std::vector<std::string>& env = {}, Streams streams = Streams::Together) {
  return Finish(StartProgram(program, args, work, env, streams), work);
}

}  // namespace apptest

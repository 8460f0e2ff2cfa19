#pragma once
// A change made by another process, as a download or a player's file
// manager would make it: the kernel sees a different writer.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace mftest {

// Runs `change` in a forked child and waits for it to end cleanly.
inline void FromAnotherProcess(const std::function<void()>& change) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    change();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace mftest

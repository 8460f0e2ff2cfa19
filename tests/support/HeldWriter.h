#pragma once
// Keeps the file writer thread busy until released: its first write goes to
// a temporary name that is a pipe, so it waits in the open until the pipe is
// read. What is queued meanwhile waits behind it. That write then fails at
// its sync ("held: cannot sync", an error line the test expects).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/files.h"

namespace mftest {

class HeldWriter {
 public:
  static constexpr const char* kError = "held: cannot sync";

  explicit HeldWriter(const std::string& folder) : pipe_(folder + "/held.tmp") {
    ::mkfifo(pipe_.c_str(), 0600);
    eng::files::QueueWriteAtomic(folder + "/held", "x", "held: ");
  }
  ~HeldWriter() {
    if (releaser_.joinable()) releaser_.join();
    Release();
    eng::files::FlushPendingWrites();
  }
  HeldWriter(const HeldWriter&) = delete;
  HeldWriter& operator=(const HeldWriter&) = delete;

  // Lets the writer go on (once).
  void Release() {
    if (released_.exchange(true)) return;
    const int fd = ::open(pipe_.c_str(), O_RDONLY);
    if (fd < 0) return;
    char buf[16];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
    ::close(fd);
  }
  // Lets it go on from another thread after `delay`, while the test waits
  // for something that must wait for the writer.
  void ReleaseAfter(std::chrono::milliseconds delay) {
    releaser_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      Release();
    });
  }

 private:
  std::string pipe_;
  std::atomic<bool> released_{false};
  std::thread releaser_;
};

}  // namespace mftest

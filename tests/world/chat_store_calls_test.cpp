// The system calls the chat store makes when it binds to an account, on a
// real folder: each one costs a cold frame its share, so the list is held
// exactly. The calls are seen through this executable's own definitions of
// the C library's file functions, which forward to the next ones.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cstdarg>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "state/PlayerData.h"
#include "support/ChatFixture.h"
#include "world/ChatManager.h"

namespace {

// Calls of the armed thread on paths under `base`, as "<call> <path below base>".
struct Seen {
  std::mutex m;
  bool armed = false;
  pid_t thread = 0;
  std::string base;
  std::vector<std::string> calls;
};

Seen& seen() {
  static Seen s;
  return s;
}

void Note(const char* call, const char* path) {
  Seen& s = seen();
  if (!path) return;
  std::lock_guard lock(s.m);
  if (!s.armed || ::gettid() != s.thread) return;
  const std::string p(path);
  if (!p.starts_with(s.base)) return;
  s.calls.push_back(std::string(call) + " " + p.substr(s.base.size()));
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Notes an open and takes its mode, which follows the flags only when a file may be made.
mode_t NoteOpen(const char* path, int flags, va_list ap) {
  Note(flags & O_DIRECTORY ? "opendir" : "open", path);
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* buf) noexcept {
  static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
  Note("stat", path);
  return next(path, buf);
}

int mkdir(const char* path, mode_t mode) noexcept {
  static const auto next = Next<int (*)(const char*, mode_t)>("mkdir");
  Note("mkdir", path);
  return next(path, mode);
}

int open(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = NoteOpen(path, flags, ap);
  va_end(ap);
  return next(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = NoteOpen(path, flags, ap);
  va_end(ap);
  return next(dirfd, path, flags, mode);
}

int unlink(const char* path) noexcept {
  static const auto next = Next<int (*)(const char*)>("unlink");
  Note("unlink", path);
  return next(path);
}

}  // extern "C"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class ChatStoreCalls : public mftest::ChatHandlerTest {
 protected:
  ChatStoreCalls() { PlayerData::Instance()->BasicData.ID = 4242; }
  ~ChatStoreCalls() override { Disarm(); }

  // The calls the binding makes, on this thread, below the data folder.
  std::vector<std::string> Bind() {
    {
      Seen& s = seen();
      std::lock_guard lock(s.m);
      s.base = data.Path().string() + "/";
      s.thread = ::gettid();
      s.calls.clear();
      s.armed = true;
    }
    Globals::MChatManager->InitChatModel();
    Disarm();
    std::lock_guard lock(seen().m);
    return seen().calls;
  }
  static void Disarm() {
    std::lock_guard lock(seen().m);
    seen().armed = false;
  }
  const fs::path dir = data.Path() / "4242" / "Chat";
};

TEST_F(ChatStoreCalls, AFirstLoginMakesBothFoldersAndReadsNeither) {
  EXPECT_THAT(Bind(), ElementsAre("stat 4242/Chat", "mkdir 4242/Chat", "mkdir 4242", "mkdir 4242/Chat"));
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(ChatStoreCalls, AnAccountFolderAlreadyThereCostsOneFailedMakeLess) {
  fs::create_directories(data.Path() / "4242");
  EXPECT_THAT(Bind(), ElementsAre("stat 4242/Chat", "mkdir 4242/Chat"));
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(ChatStoreCalls, ALaterLoginOpensTheFriendListWithoutALookFirstAndReadsTheFolderOnce) {
  fs::create_directories(dir);
  data.Write("4242/Chat/firends", std::string(13, '\0'));  // the group mark alone
  EXPECT_THAT(Bind(), ElementsAre("stat 4242/Chat", "open 4242/Chat/firends", "opendir 4242/Chat"));
}

TEST_F(ChatStoreCalls, AFolderWithoutAFriendListIsEmptiedThenRead) {
  fs::create_directories(dir);
  EXPECT_THAT(Bind(), ElementsAre("stat 4242/Chat", "open 4242/Chat/firends", "opendir 4242/Chat",
                                  "opendir 4242/Chat"));
}

}  // namespace

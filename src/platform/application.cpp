#include "platform/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <openssl/rand.h>

#include "platform/files.h"
#include "platform/hex.h"
#include "platform/log.h"

extern char** environ;

namespace eng::Application {
namespace {

Engine::AppState& State() { return Engine::Current().app(); }

std::string DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/marrowfall";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/marrowfall";
  return "./marrowfall-data";
}

bool HasScheme(const std::string& url, std::string_view scheme) {
  if (url.size() <= scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

// Hands the address to the desktop's opener when there is a desktop; the
// address is one argument, never parsed by a shell.
void DefaultOpen(const std::string& url) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    Log::Info("OpenURL (no desktop): " + url);
    return;
  }
  std::string prog = "xdg-open";
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("OpenURL: xdg-open is not available");
    return;
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

// The persistent folder made for the engine's path value. Creating it on
// every call cost a path parse and a file-system call each time the bundle
// folder or a settings file was named; now the path value is made once and
// looked at again at most once a frame, so a folder removed while the
// client runs is back by the next frame.
class DataFolder final : public EngineService {
 public:
  std::string made;  // the path value the folder was made for; empty: none yet
  uint64_t checkedFrame = 0;
  std::string failed;  // the path value last reported as impossible to make
};

DataFolder& Folder() { return Engine::Current().Service<DataFolder>(); }

void MakeFolder(DataFolder& folder, const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  folder.checkedFrame = Time::FrameCount();
  if (!ec) {
    folder.made = path;
    folder.failed.clear();
    return;
  }
  // Not recorded as made: the next call tries again, without a second report.
  folder.made.clear();
  if (folder.failed != path) Log::Warning("Could not create the persistent data folder " + path + ": " + ec.message());
  folder.failed = path;
}

// A whole file is 33 bytes: anything far larger is damage, never read whole.
constexpr size_t kDeviceIdLimit = 4096;

}  // namespace

// 32 hex digits, as NewDeviceId makes them, with white space around.
bool ParseDeviceIdentifier(std::string_view text, std::string& id, std::string& why) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    why = "it is empty";
    return false;
  }
  const auto last = text.find_last_not_of(" \t\r\n");
  const std::string_view core = text.substr(first, last - first + 1);
  if (core.size() != 32) {
    why = "it holds " + std::to_string(core.size()) + " characters, not 32";
    return false;
  }
  for (char c : core)
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      why = "it is not hexadecimal";
      return false;
    }
  id = std::string(core);
  return true;
}

namespace {

std::string NewDeviceId() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    for (auto& b : bytes) b = static_cast<unsigned char>(Random::Range(0, 256));
  }
  return hex::Encode(bytes);
}

}  // namespace

const std::string& PersistentDataPath() {
  auto& s = State();
  if (s.persistentDataPath.empty()) s.persistentDataPath = DefaultDataPath();
  DataFolder& folder = Folder();
  if (folder.made != s.persistentDataPath) {
    MakeFolder(folder, s.persistentDataPath);
  } else if (folder.checkedFrame != Time::FrameCount()) {
    folder.checkedFrame = Time::FrameCount();
    std::error_code ec;
    if (!std::filesystem::is_directory(s.persistentDataPath, ec)) MakeFolder(folder, s.persistentDataPath);
  }
  return s.persistentDataPath;
}

std::string DefaultPersistentDataPath() { return DefaultDataPath(); }

void SetPersistentDataPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  State().persistentDataPath = std::move(path);
  // Even the same value is looked at again: the caller may have just made or removed it.
  Folder().made.clear();
}

const std::string& AssetsPath() { return State().assetsPath; }
void SetAssetsPath(std::string path) { State().assetsPath = std::move(path); }
RuntimePlatform Platform() { return State().platform; }
std::string ProductName() { return State().productName; }

bool OpenURL(const std::string& url) {
  if (!HasScheme(url, "http://") && !HasScheme(url, "https://")) {
    Log::Warning("OpenURL refused an address that is not http or https");
    return false;
  }
  auto& s = State();
  s.openedUrls.push_back(url);
  if (s.urlOpener) {
    s.urlOpener(url);
  } else {
    DefaultOpen(url);
  }
  return true;
}

void Quit() { State().quitRequested = true; }
bool QuitRequested() { return State().quitRequested; }

NetworkReachability InternetReachability() {
  auto& s = State();
  if (s.reachability) return *s.reachability;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability result = NetworkReachability::NotReachable;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    result = NetworkReachability::ViaLocalAreaNetwork;
    break;
  }
  freeifaddrs(list);
  return result;
}

void SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }
int SleepTimeout() { return State().sleepTimeout; }
void SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }
bool IsPaused() { return State().paused; }

std::string DeviceUniqueIdentifier() {
  auto& s = State();
  if (!s.deviceId.empty()) return s.deviceId;
  const std::string file = PersistentDataPath() + "/device_id";
  const files::ReadResult stored = files::ReadBounded(file, kDeviceIdLimit);
  std::string id, why;
  if (stored.Ok() && ParseDeviceIdentifier(stored.bytes, id, why)) {
    s.deviceId = id;
    return id;
  }
  id = NewDeviceId();
  s.deviceId = id;
  if (stored.status == files::ReadStatus::Missing) {
    Log::Debug("New device identifier " + id);
  } else if (stored.status == files::ReadStatus::Failed) {
    // Perhaps only for now: the stored one is not overwritten, and this run
    // logs in with a new identifier.
    Log::Error("Could not read the device identifier (" + stored.error + "); this run uses a new one, " + id);
    return id;
  } else {
    if (why.empty()) why = stored.error;
    // The server knows the player by this identifier: a new one is a new
    // account, so the old file is kept aside for support to recover.
    Log::Warning("The device identifier in " + file + " is damaged (" + why +
                 "); a new one is used, so this device logs in as a new account. The old file is kept as " + file +
                 ".damaged");
    std::error_code ec;
    std::filesystem::rename(file, file + ".damaged", ec);
  }
  // Off the frame; the writer makes the folder again if it has gone, and a
  // read before the write lands (a new engine) gets the queued identifier.
  files::QueueWriteAtomic(file, id + '\n', "Could not store the device identifier: ", LogLevel::Warning);
  return id;
}

void SetDeviceUniqueIdentifier(std::string id) { State().deviceId = std::move(id); }

uint32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace eng::Application

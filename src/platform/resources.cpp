#include "platform/resources.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/application.h"
#include "platform/log.h"

namespace eng {

std::string_view Asset::Text() const {
  std::string_view t = Bytes();
  if (t.size() >= 3 && static_cast<unsigned char>(t[0]) == 0xEF && static_cast<unsigned char>(t[1]) == 0xBB &&
      static_cast<unsigned char>(t[2]) == 0xBF)
    t.remove_prefix(3);
  return t;
}

std::shared_ptr<Asset> Asset::Of(std::shared_ptr<const Texture> texture) {
  auto a = std::make_shared<Asset>(AssetKind::Texture, texture->name, std::string());
  a->texture_ = std::move(texture);
  return a;
}

namespace Resources {

namespace {

// Where the last part of a safe `path` starts (its name, found on the way),
// or npos for a path IsSafePath refuses.
size_t SafeNameAt(std::string_view path) {
  if (path.empty()) return std::string_view::npos;
  // Searches of the whole path (vectorised in the C library), not a test per character.
  if (std::memchr(path.data(), '\\', path.size()) || std::memchr(path.data(), '\0', path.size()))
    return std::string_view::npos;
  const char* const end = path.data() + path.size();
  for (const char* part = path.data();;) {
    const char* slash = static_cast<const char*>(std::memchr(part, '/', static_cast<size_t>(end - part)));
    const char* stop = slash ? slash : end;
    const auto n = stop - part;
    if (n == 0 || (n <= 2 && part[0] == '.' && stop[-1] == '.')) return std::string_view::npos;  // "", "." or ".."
    if (!slash) return static_cast<size_t>(part - path.data());
    part = slash + 1;
  }
}

}  // namespace

bool IsSafePath(std::string_view path) { return SafeNameAt(path) != std::string_view::npos; }

namespace {

// One status call, without the path object std::filesystem builds and
// splits (asked once per loaded table).
bool IsRegularFile(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the whole regular file `file`: `place(size)` gives where its bytes go.
template <class Place>
bool ReadWhole(const std::string& file, Place&& place) {
  // One open and one status of the open file: a folder opens too, and only
  // regular files are read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    const auto size = static_cast<size_t>(st.st_size);
    char* out = place(size);
    size_t done = 0;
    while (ok && done < size) {
      const ssize_t n = ::read(fd, out + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // an error, or shorter than its status said
        ok = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool ReadFile(const std::string& file, std::string& out) {
  return ReadWhole(file, [&](size_t size) {
    out.resize(size);
    return out.data();
  });
}

bool ReadFile(const std::string& file, std::unique_ptr<char[]>& out, size_t& size, size_t room) {
  return ReadWhole(file, [&](size_t n) {
    out = std::make_unique_for_overwrite<char[]>(n + 1 + room);
    out[n] = '\0';
    size = n;
    return out.get();
  });
}

namespace {

// Each file a load looks for is named in this buffer, kept for the next
// load: no string is built per file.
std::string& FileName() {
  thread_local std::string file;
  return file;
}

// The text asset of a safe `path` below the folder `root`, or null; its name
// starts at `nameAt`.
std::shared_ptr<Asset> TextAt(const std::string& root, const std::string& path, size_t nameAt) {
  // Sized and written in place: appends would each test the room and copy
  // their pieces by calls for a few bytes.
  static constexpr std::string_view kExtensions[] = {".xml", ".txt", ".bytes"};
  std::string& file = FileName();
  const size_t base = root.size() + 1 + path.size();
  file.resize(base + 4);  // ".xml": the first looked for, and most often found
  std::memcpy(file.data(), root.data(), root.size());
  file[root.size()] = '/';
  std::memcpy(file.data() + root.size() + 1, path.data(), path.size());
  // The name goes after the bytes: a name of over 15 bytes would take an
  // allocation of its own as a string.
  const std::string_view name = std::string_view(path).substr(nameAt);
  for (std::string_view ext : kExtensions) {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    file.resize(base + ext.size());
    std::memcpy(file.data() + base, ext.data(), ext.size());
    if (ReadFile(file, bytes, size, name.size())) {
      std::memcpy(bytes.get() + size + 1, name.data(), name.size());
      return std::make_shared<Asset>(AssetKind::Text, std::move(bytes), size, name.size());
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Asset> Load(const std::string& path) {
  const size_t nameAt = SafeNameAt(path);
  if (nameAt == std::string_view::npos) return nullptr;
  const std::string& root = Application::AssetsPath();
  std::string& file = FileName();
  file.assign(root).append("/Resources/").append(path).append(".json");
  if (IsRegularFile(file)) {
    auto tmpl = LoadTemplate(path);
    if (!tmpl) return nullptr;
    return std::make_shared<Asset>(AssetKind::Template, path.substr(nameAt), std::string(), std::move(tmpl));
  }
  if (auto text = TextAt(root, path, nameAt)) return text;
  if (auto texture = LoadTexture(path)) return Asset::Of(std::move(texture));
  return nullptr;
}

std::shared_ptr<Asset> LoadText(const std::string& path) {
  const size_t nameAt = SafeNameAt(path);
  if (nameAt == std::string_view::npos) return nullptr;
  return TextAt(Application::AssetsPath(), path, nameAt);
}

std::shared_ptr<const Texture> LoadTexture(const std::string& path) {
  if (!IsSafePath(path)) return nullptr;
  const std::string file = Application::AssetsPath() + "/Resources/" + path + ".png";
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  // The signature, then the header chunk's length and type, width and height.
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (in.gcount() != static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kSignature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    Log::Warning("Texture '" + path + "' is not a PNG file; it is left out");
    return nullptr;
  }
  auto be32 = [&](int at) {
    return static_cast<int>((static_cast<uint32_t>(head[at]) << 24) | (static_cast<uint32_t>(head[at + 1]) << 16) |
                            (static_cast<uint32_t>(head[at + 2]) << 8) | static_cast<uint32_t>(head[at + 3]));
  };
  auto t = std::make_shared<Texture>();
  const size_t slash = path.rfind('/');
  t->name = slash == std::string::npos ? path : path.substr(slash + 1);
  t->path = path;
  t->file = file;
  t->width = be32(16);
  t->height = be32(20);
  return t;
}

std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
  auto req = std::make_shared<ResourceRequest>();
  req->asset = Load(path);
  req->Finish();
  return req;
}

}  // namespace Resources

FileLook::~FileLook() {
  // Closing an inotify instance waits for the kernel's readers of its marks
  // (many milliseconds): done once, here, never on a restart.
  if (fd_ >= 0) ::close(fd_);
}

bool FileLook::Status(const char* file) {
  ++statusCalls_;
  struct stat st {};
  return ::stat(file, &st) == 0 && S_ISREG(st.st_mode);
}

bool FileLook::IsRegularFile(const char* file, size_t folderSize, size_t topSize) {
  const std::string_view folder(file, folderSize);
  topSize = std::min(topSize, folderSize);
  if (folder != folder_ || topSize != topSize_)
    Start(folder, topSize);
  else if (watching_)
    Drain();
  if (!watching_) return Status(file);
  const std::string_view name(file + folderSize + 1);
  if (const auto it = known_.find(name); it != known_.end()) return it->second;
  const bool is = Status(file);
  known_.emplace(name, is);
  return is;
}

void FileLook::Unwatch() {
#ifdef __linux__
  if (fd_ >= 0) {
    for (const Watch& w : watches_) ::inotify_rm_watch(fd_, w.wd);
    // What the old watches reported is of no use to new ones.
    alignas(inotify_event) char buf[4096];
    while (::read(fd_, buf, sizeof buf) > 0) {
    }
  }
#endif
  watching_ = false;
  watches_.clear();
  known_.clear();
}

#ifdef __linux__

namespace {

// Changes to a folder's entries and to the folder itself. A link on the
// path is not followed: it is refused, as its target's folders are not
// watched.
constexpr uint32_t kWatched = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                              IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

// Filesystems changed only through this machine's kernel, which reports
// every change; a network or user-space one can change from elsewhere.
bool ReportsEveryChange(const char* folder) {
  struct statfs fs {};
  if (::statfs(folder, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case TMPFS_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

void FileLook::Start(std::string_view folder, size_t topSize) {
  Unwatch();
  folder_.assign(folder);
  topSize_ = topSize;
  if (folder.empty() || folder.front() != '/') return;
  if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  watching_ = true;
  // From the top folder down, each folder watched before the one below it
  // is looked at: a change between the two is reported by the one above.
  // The top folder's own removal or move is reported by its own watch.
  if (topSize <= 1) topSize = 1;
  std::string dir(folder.substr(0, topSize));
  for (size_t at = topSize;;) {
    while (at < folder.size() && folder[at] == '/') ++at;
    const size_t end = std::min(folder.find('/', at), folder.size());
    const std::string_view next = folder.substr(at, end - at);
    if (next == "." || next == "..") return Unwatch();
    const int wd = ::inotify_add_watch(fd_, dir.c_str(), kWatched);
    if (wd < 0) {
      // A missing folder is watched for in the one above it; anything else
      // (a link, a file, no room for watches) is asked about each time.
      if (errno != ENOENT || watches_.empty()) return Unwatch();
      return;
    }
    if (!ReportsEveryChange(dir.c_str())) return Unwatch();
    for (const Watch& w : watches_)
      if (w.wd == wd) return Unwatch();  // the same folder twice (a bind mount): not a plain path
    watches_.push_back({wd, std::string(next)});
    if (next.empty()) return;
    if (dir.size() > 1) dir += '/';
    dir.append(next);
    at = end;
  }
}

void FileLook::Drain() {
  int queued = 0;
  if (::ioctl(fd_, FIONREAD, &queued) != 0) return Unwatch();
  if (queued == 0) return;  // the usual case: one call, no path walked
  bool restart = false;
  alignas(inotify_event) char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN) restart = true;
      break;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        restart = true;
        continue;
      }
      const Watch* w = nullptr;
      for (const Watch& x : watches_)
        if (x.wd == e->wd) w = &x;
      if (!w) continue;
      const std::string_view name = e->len ? std::string_view(e->name) : std::string_view();
      if (name.empty()) {
        restart = true;  // the folder itself moved, went, changed its rights or was unmounted
      } else if (w->next.empty()) {
        if (const auto it = known_.find(name); it != known_.end()) known_.erase(it);
      } else if (name == w->next) {
        restart = true;  // a folder on the path, or the missing one, came, went or changed
      }
    }
  }
  if (restart) Start(std::string(folder_), topSize_);
}

#else

// No way to watch here: every question is a status call.
void FileLook::Start(std::string_view folder, size_t topSize) {
  Unwatch();
  folder_.assign(folder);
  topSize_ = topSize;
}
void FileLook::Drain() {}

#endif

}  // namespace eng

#include "platform/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
}  // namespace eng

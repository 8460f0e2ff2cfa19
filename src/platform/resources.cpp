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

bool IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (c == '\\' || c == '\0') return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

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

bool ReadFile(const std::string& file, std::unique_ptr<char[]>& out, size_t& size) {
  return ReadWhole(file, [&](size_t n) {
    out = std::make_unique_for_overwrite<char[]>(n + 1);
    out[n] = '\0';
    size = n;
    return out.get();
  });
}

namespace {

std::string LastPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Each file a load looks for is named in this buffer, kept for the next
// load: no string is built per file.
std::string& FileName() {
  thread_local std::string file;
  return file;
}

// The text asset of a safe `path` below the folder `root`, or null.
std::shared_ptr<Asset> TextAt(const std::string& root, const std::string& path) {
  std::string& file = FileName();
  file.assign(root).append("/").append(path);
  const size_t base = file.size();
  for (const char* ext : {".xml", ".txt", ".bytes"}) {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    file.resize(base);
    if (ReadFile(file.append(ext), bytes, size))
      return std::make_shared<Asset>(AssetKind::Text, LastPart(path), std::move(bytes), size);
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Asset> Load(const std::string& path) {
  if (!IsSafePath(path)) return nullptr;
  const std::string& root = Application::AssetsPath();
  std::string& file = FileName();
  file.assign(root).append("/Resources/").append(path).append(".json");
  if (IsRegularFile(file)) {
    auto tmpl = LoadTemplate(path);
    if (!tmpl) return nullptr;
    return std::make_shared<Asset>(AssetKind::Template, LastPart(path), std::string(), std::move(tmpl));
  }
  if (auto text = TextAt(root, path)) return text;
  if (auto texture = LoadTexture(path)) return Asset::Of(std::move(texture));
  return nullptr;
}

std::shared_ptr<Asset> LoadText(const std::string& path) {
  if (!IsSafePath(path)) return nullptr;
  return TextAt(Application::AssetsPath(), path);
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

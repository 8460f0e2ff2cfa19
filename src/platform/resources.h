#pragma once
// Loaded resources and the built-in resource folder.
//
// An Asset is what a load by path or from a bundle yields: a template (an
// object tree to instantiate), a text asset (raw bytes, usually UTF-8 text), a
// texture or a bundle manifest. Assets are shared: unloading the bundle they came from
// leaves the assets already taken alive.
//
// Built-in resources live in the assets folder (Application::AssetsPath()):
//   - a template: <assets>/Resources/<path>.json
//   - a text asset: <assets>/<path>.xml, <assets>/<path>.txt or <assets>/<path>.bytes
//     (first that exists)
//   - a texture: <assets>/Resources/<path>.png
// A template wins over a text asset of the same path, and a text asset over a texture.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/async.h"
#include "platform/template.h"

namespace eng {

enum class AssetKind : uint8_t { Text = 0, Template = 1, Manifest = 2, Texture = 3 };

// A picture of the built-in resources, known by its pixel size. Nothing is
// drawn, so its pixels are not decoded; a renderer reads them from `file`.
struct Texture {
  std::string name;  // the last part of the path
  std::string path;  // resource path, e.g. "UI/UIAtlas/UITextrue/Weapon/ak47"
  std::string file;  // the PNG file
  int width = 0;
  int height = 0;
};

class Asset {
 public:
  Asset(AssetKind kind, std::string name, std::string bytes, std::shared_ptr<const Template> tmpl = nullptr)
      : kind_(kind), name_(std::move(name)), bytes_(std::move(bytes)), template_(std::move(tmpl)) {}
  // An asset of the `size` bytes at the start of `buffer`, then a NUL, then
  // its name of `nameSize` bytes: a file read gives it so, without filling a
  // string first, and a name over 15 bytes takes no allocation of its own.
  Asset(AssetKind kind, std::unique_ptr<char[]> buffer, size_t size, size_t nameSize)
      : kind_(kind), buffer_(std::move(buffer)), size_(size), nameSize_(nameSize) {}

  AssetKind Kind() const { return kind_; }
  std::string_view Name() const {
    return buffer_ ? std::string_view(buffer_.get() + size_ + 1, nameSize_) : std::string_view(name_);
  }
  bool IsText() const { return kind_ == AssetKind::Text; }
  bool IsTemplate() const { return kind_ == AssetKind::Template && template_ != nullptr; }
  bool IsTexture() const { return kind_ == AssetKind::Texture && texture_ != nullptr; }
  // The raw bytes, byte-order mark included; a NUL follows them.
  std::string_view Bytes() const { return buffer_ ? std::string_view(buffer_.get(), size_) : std::string_view(bytes_); }
  // The bytes as UTF-8 text, without a leading byte-order mark.
  std::string_view Text() const;
  // The object tree of a template asset; null for other kinds.
  const std::shared_ptr<const Template>& GetTemplate() const { return template_; }
  // The picture of a texture asset; null for other kinds.
  const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
  static std::shared_ptr<Asset> Of(std::shared_ptr<const Texture> texture);

 private:
  AssetKind kind_;
  std::string name_;
  std::string bytes_;
  std::unique_ptr<char[]> buffer_;  // in place of bytes_ and name_ when set
  size_t size_ = 0;
  size_t nameSize_ = 0;  // of the name after the buffer's bytes
  std::shared_ptr<const Template> template_;
  std::shared_ptr<const Texture> texture_;
};

// An asynchronous resource load. Local loads complete within the request; the
// caller still polls IsDone, as it would for a slower source.
class ResourceRequest : public AsyncOperation {
 public:
  std::shared_ptr<Asset> asset;  // null when there is no such resource
};

namespace Resources {
// True for a relative path of plain names separated by "/": no "..", no ".",
// no empty part, no backslash, no NUL, not absolute. Every load refuses other
// paths, so data-driven names cannot reach outside the assets folder.
bool IsSafePath(std::string_view path);
// The built-in resource at `path`, or null (no log) when there is none or the
// path is refused. A malformed template is logged and gives null.
std::shared_ptr<Asset> Load(const std::string& path);
// The built-in text asset at `path`, or null (no log) when there is no text
// file for it or the path is refused. Unlike Load it does not look for a
// template first: for callers that take nothing but text.
std::shared_ptr<Asset> LoadText(const std::string& path);
std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);
// The texture at `path`; null when there is none (silently: a picture may be
// left out) or when the file is not a PNG (warned).
std::shared_ptr<const Texture> LoadTexture(const std::string& path);
// Reads a whole file; false when it cannot be opened or read.
bool ReadFile(const std::string& file, std::string& out);
// The same into a buffer of the file's size and one NUL more, and `room`
// bytes after the NUL for the caller.
bool ReadFile(const std::string& file, std::unique_ptr<char[]>& out, size_t& size, size_t room = 0);
}  // namespace Resources

// Whether a folder holds a regular file of a given name, answered as a
// status call of the whole path would answer it now. The answers are kept
// while the kernel reports no change (inotify) to the folder, to any folder
// on its path below a given top folder, to the top folder itself or to the
// missing folder that would hold it: a status call walks every folder of
// the path, and a keeper is asked on every load while changes are rare.
// Every write, rename and removal, by this process or another, is reported
// before the call making it returns, so an answer is never older than the
// last call that made a change. Folders above the top one are not watched
// (a watch on a folder costs a walk over every entry the kernel holds for
// it, and a home or temporary folder holds many): moving one of them while
// answers are kept is not seen. Where changes cannot be watched (a relative
// path or one through "." or "..", a link or a filesystem whose changes can
// come from elsewhere, a missing top folder, no inotify) each question is a
// status call. Not for use from two threads at once.
class FileLook {
 public:
  FileLook() = default;
  ~FileLook();
  FileLook(const FileLook&) = delete;
  FileLook& operator=(const FileLook&) = delete;

  // `file` names a file of the folder that is its first `folderSize` bytes
  // (a "/" follows them); its first `topSize` bytes name the top folder
  // (1 or less: "/").
  bool IsRegularFile(const char* file, size_t folderSize, size_t topSize);
  // How many questions took a status call.
  uint64_t StatusCalls() const { return statusCalls_; }
  // Whether answers about the folder last asked about are kept.
  bool Watching() const { return watching_; }
  // How many folders are watched for it.
  size_t Watches() const { return watches_.size(); }

 private:
  struct Watch {
    int wd;
    std::string next;  // the name below it on the path; empty for the folder itself
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  bool Status(const char* file);
  // Watches `folder` and the folders on its path from the top one down;
  // Watching() false when it cannot.
  void Start(std::string_view folder, size_t topSize);
  // Drops the watches and the kept answers; the instance stays open.
  void Unwatch();
  // Reads what the kernel reported since the last question.
  void Drain();

  int fd_ = -1;  // the inotify instance, made at the first watch
  bool watching_ = false;
  std::string folder_;
  size_t topSize_ = 0;
  std::vector<Watch> watches_;  // from the top folder down to the folder, or to the deepest one there
  std::unordered_map<std::string, bool, NameHash, std::equal_to<>> known_;
  uint64_t statusCalls_ = 0;
};

}  // namespace eng

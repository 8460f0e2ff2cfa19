#include "core/FileSyn.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

bool FileSyn::FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void FileSyn::CreateFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The stream gives no cause itself, so errno supplies it, or EIO when that is 0.
  if (!out)
    throw fs::filesystem_error("cannot create file", fs::path(path),
                               std::error_code(errno ? errno : EIO, std::generic_category()));
}

bool FileSyn::DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool FileSyn::CreateDirectory(const std::string& path) {
  // The folder is made first and its parents only when missing: no look at
  // each level before it.
  if (!path.empty() && ::mkdir(path.c_str(), 0777) == 0) return true;
  if (errno == ENOENT) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && CreateDirectory(path.substr(0, slash)) &&
        ::mkdir(path.c_str(), 0777) == 0)
      return true;
  }
  // There already, or not to be made: the library says which, with its error.
  return fs::create_directories(path);
}

void FileSyn::DeleteFile(const std::string& path) {
  // fs::remove would also delete an empty folder, so folders are refused first.
  if (fs::is_directory(path))
    throw fs::filesystem_error("not a file", fs::path(path), std::make_error_code(std::errc::is_a_directory));
  fs::remove(path);
}

void FileSyn::DeleteDirectory(const std::string& path) {
  // remove_all would delete a plain file too; a missing path passes through harmlessly.
  if (fs::exists(path) && !fs::is_directory(path))
    throw fs::filesystem_error("not a folder", fs::path(path), std::make_error_code(std::errc::not_a_directory));
  fs::remove_all(path);
}

/*
 * Wraps std::filesystem and an output stream in stateless calls: the two existence checks turn
 * errors into false, while the calls that change the disk throw.
 */
#include "core/FileSyn.h"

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

void FileSyn::CreateDirectory(const std::string& path) { fs::create_directories(path); }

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

#pragma once
// Thin file-system operations on full paths. Failures are not caught here:
// they reach the caller as exceptions (std::filesystem::filesystem_error).
#include <string>

class FileSyn {
 public:
  // True for a file, false for a folder or nothing.
  static bool FileExists(const std::string& path);
  // Creates an empty file, replacing an existing one.
  static void CreateFile(const std::string& path);
  static bool DirectoryExists(const std::string& path);
  // Creates the folder and every missing parent; an existing folder is fine.
  // True when the folder itself was made by this call (it is then empty).
  static bool CreateDirectory(const std::string& path);
  // Deleting what does not exist does nothing.
  static void DeleteFile(const std::string& path);
  // Deletes the folder with everything inside it.
  static void DeleteDirectory(const std::string& path);
};

#pragma once
// Persistent key-value settings: int, float and string values by key.
//
// The store is a JSON file, written with files::QueueWriteAtomic (off the
// frame, read back through the queue), so a crash never leaves half a file. A file that is not a JSON object (or is larger than
// kFileLimit) is logged and read as empty; a value it cannot hold (null, a
// list, a number out of the range of int or float) is logged and dropped, the
// others are kept. SetFloat clamps infinity to the largest float and NaN to 0,
// so every saved value reads back.
#include <map>
#include <string>
#include <variant>

namespace eng {

class PrefsStore {
 public:
  explicit PrefsStore(std::string filePath);
  static constexpr size_t kFileLimit = 1024 * 1024;

  // Missing keys (or keys of another type) give 0, 0.0 or "" unless a default is given.
  int GetInt(const std::string& key, int fallback = 0);
  float GetFloat(const std::string& key, float fallback = 0.0f);
  std::string GetString(const std::string& key, const std::string& fallback = "");
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Queues the file's replacement when something changed; true once queued
  // (the writer logs a failure, and the engine's shutdown waits for it).
  bool Save();
  const std::string& FilePath() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void EnsureLoaded();

  std::string path_;
  std::map<std::string, Value> values_;
  bool loaded_ = false;
  bool dirty_ = false;
};

// The current engine's store, in the persistent folder.
namespace PlayerPrefs {
int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0.0f);
std::string GetString(const std::string& key, const std::string& fallback = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
bool Save();
}  // namespace PlayerPrefs

}  // namespace eng

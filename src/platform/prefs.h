#pragma once
// Persistent key-value settings: int, float and string values by key.
//
// The store is a JSON file. Save writes a temporary file and renames it over
// the old one, so a crash never leaves half a file. A corrupt file is logged
// and read as empty.
#include <map>
#include <string>
#include <variant>

namespace eng {

class PrefsStore {
 public:
  explicit PrefsStore(std::string filePath);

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
  // Writes the file when something changed; false (and logged) on failure.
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

#include "platform/prefs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace eng {

PrefsStore::PrefsStore(std::string filePath) : path_(std::move(filePath)) {}

void PrefsStore::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::stringstream buf;
  buf << in.rdbuf();
  try {
    const auto doc = nlohmann::json::parse(buf.str());
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    for (const auto& [key, v] : doc.items()) {
      if (v.is_number_integer()) {
        values_[key] = v.get<int>();
      } else if (v.is_number_float()) {
        values_[key] = v.get<float>();
      } else if (v.is_string()) {
        values_[key] = v.get<std::string>();
      }
    }
  } catch (const std::exception& e) {
    values_.clear();
    Log::Warning("Settings store " + path_ + " is corrupt and was ignored: " + e.what());
  }
}

int PrefsStore::GetInt(const std::string& key, int fallback) {
  EnsureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float PrefsStore::GetFloat(const std::string& key, float fallback) {
  EnsureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) {
  EnsureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void PrefsStore::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  values_[key] = value;
  dirty_ = true;
}

void PrefsStore::SetFloat(const std::string& key, float value) {
  EnsureLoaded();
  values_[key] = value;
  dirty_ = true;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  EnsureLoaded();
  values_[key] = value;
  dirty_ = true;
}

bool PrefsStore::HasKey(const std::string& key) {
  EnsureLoaded();
  return values_.count(key) > 0;
}

void PrefsStore::DeleteKey(const std::string& key) {
  EnsureLoaded();
  dirty_ |= values_.erase(key) > 0;
}

void PrefsStore::DeleteAll() {
  EnsureLoaded();
  dirty_ |= !values_.empty();
  values_.clear();
}

bool PrefsStore::Save() {
  if (!dirty_) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& entry : values_) {
    const std::string& key = entry.first;  // clang 14 cannot capture a structured binding
    std::visit([&](const auto& x) { doc[key] = x; }, entry.second);
  }
  const std::string tmp = path_ + ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump(1);
    out.flush();
    if (!out) {
      Log::Error("Could not write the settings store " + tmp);
      return false;
    }
  }
  std::filesystem::rename(tmp, path_, ec);
  if (ec) {
    Log::Error("Could not replace the settings store " + path_ + ": " + ec.message());
    return false;
  }
  dirty_ = false;
  return true;
}

PrefsStore& Engine::prefs() {
  const std::string file = Application::PersistentDataPath() + "/prefs.json";
  if (!prefs_ || prefs_->FilePath() != file) {
    if (prefs_) prefs_->Save();
    prefs_ = std::make_unique<PrefsStore>(file);
  }
  return *prefs_;
}

namespace PlayerPrefs {
int GetInt(const std::string& key, int fallback) { return Engine::Current().prefs().GetInt(key, fallback); }
float GetFloat(const std::string& key, float fallback) { return Engine::Current().prefs().GetFloat(key, fallback); }
std::string GetString(const std::string& key, const std::string& fallback) {
  return Engine::Current().prefs().GetString(key, fallback);
}
void SetInt(const std::string& key, int value) { Engine::Current().prefs().SetInt(key, value); }
void SetFloat(const std::string& key, float value) { Engine::Current().prefs().SetFloat(key, value); }
void SetString(const std::string& key, const std::string& value) { Engine::Current().prefs().SetString(key, value); }
bool HasKey(const std::string& key) { return Engine::Current().prefs().HasKey(key); }
void DeleteKey(const std::string& key) { Engine::Current().prefs().DeleteKey(key); }
void DeleteAll() { Engine::Current().prefs().DeleteAll(); }
bool Save() { return Engine::Current().prefs().Save(); }
}  // namespace PlayerPrefs

}  // namespace eng

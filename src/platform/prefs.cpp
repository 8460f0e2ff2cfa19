#include "platform/prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

namespace eng {
namespace {

// A value of the file as the store holds it; none for a value of another type
// or one out of the range of int or float (refused before the cast).
std::optional<std::variant<int, float, std::string>> FromJson(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    // The shortest form of the largest float reads back a little above it.
    if (!(std::fabs(d) < kMax * (1.0 + 0x1p-25))) return std::nullopt;
    return static_cast<float>(std::clamp(d, -kMax, kMax));
  }
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

// JSON has no infinity or NaN (they would be written as null and dropped on
// the next start).
float Storable(float value) {
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

}  // namespace

PrefsStore::PrefsStore(std::string filePath) : path_(std::move(filePath)) {}

void PrefsStore::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  const files::ReadResult file = files::ReadBounded(path_, kFileLimit);
  if (file.status == files::ReadStatus::Missing) return;
  try {
    if (!file.Ok()) throw std::runtime_error(file.error);
    const auto doc = nlohmann::json::parse(file.bytes);
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    std::string refused;
    for (const auto& [key, v] : doc.items()) {
      if (std::optional<Value> value = FromJson(v)) {
        values_[key] = std::move(*value);
      } else {
        refused += (refused.empty() ? "'" : ", '") + key + "'";
      }
    }
    // The store is rewritten without them on the next save.
    if (!refused.empty()) Log::Warning("Settings store " + path_ + ": dropped values it cannot hold: " + refused);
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
  values_[key] = Storable(value);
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
  // A string that is not UTF-8 cannot be written as JSON: its bad bytes
  // become U+FFFD rather than failing the whole store.
  const std::string text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Off the frame; a failure is logged by the writer.
  files::QueueWriteAtomic(path_, text, "Could not replace the settings store " + path_ + ": ");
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

/*
 * Holds the build's switches and moves the user's settings between memory and a JSON file.
 * Initialise resets the static state, then lays a publisher's profile and addresses over it; it
 * wipes the settings record without reading the file, so ReadConfigFile has to come after it.
 * Reading merges into a copy of the record, checks each member with a Take overload and collects
 * the refusals; a refusal or failure ends in WriteConfigFile, which turns the record back into
 * JSON. The tutorial step stays outside that file, in the key-value store, under a key per player.
 */
#include "core/GameDefine.h"
#include "core/JsonNumbers.h"
#include "core/SDKSender.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/analytics.h"

namespace {

// The texts are the keys looked up under "profiles" in servers.json, so they have to match that
// file letter for letter.
const char* ProfileName(EPublisher p) {
  switch (p) {
    case EPublisher::Developer:
      return "Developer";
    case EPublisher::SC:
      return "SC";
    case EPublisher::TW:
      return "TW";
    case EPublisher::OutLine:
      return "OutLine";
    case EPublisher::Brenvik:
      return "Brenvik";
  }
  return "";
}

// Server addresses of a profile, from the shipped build settings. A missing
// file or entry leaves the address empty (and says so).
struct ProfileAddresses {
  std::string resourceWebPath;
  std::string loginServerIp;
};

// Never throws for a bad file: at() raises an error for an absent profile and value() for a member
// of the wrong type, and both end in the log. An absent member only yields its empty default.
// Whatever was read before the error is still returned.
ProfileAddresses ReadAddresses(EPublisher publisher) {
  ProfileAddresses out;
  const std::string file = eng::Application::AssetsPath() + "/Settings/servers.json";
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file);
    const auto doc = nlohmann::json::parse(in);
    const auto& profile = doc.at("profiles").at(ProfileName(publisher));
    out.resourceWebPath = profile.value("ResourceWebPath", std::string());
    out.loginServerIp = profile.value("LoginServerIp", std::string());
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("Server settings unavailable: ") + e.what());
  }
  return out;
}

// Floats go to the file in their shortest form (0.2, not 0.20000000298...).
// JSON has no infinity or NaN (they would be written as null, which the next
// start refuses), so those are clamped to the largest float, and NaN to 0.
double ShortestDouble(float f) {
  // Has to come before the clamp, whose comparisons are all false for NaN and would let it
  // through.
  if (std::isnan(f)) f = 0.0f;
  f = std::clamp(f, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  char buf[32];
  // to_chars writes no terminator, and strtod needs one.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

// The names have to equal those in MergeJson: a name changed on one side only reads as absent, and
// that setting falls back to the record's value at each start. The ordered type keeps the members
// in the file in the order they are added here.
nlohmann::ordered_json ToJson(const LocalData& d) {
  nlohmann::ordered_json j;
  j["Version"] = d.Version;
  j["IsDesinger"] = d.IsDesinger;
  j["UseGuidance"] = d.UseGuidance;
  j["MusicVol"] = ShortestDouble(d.MusicVol);
  j["SoundVol"] = ShortestDouble(d.SoundVol);
  j["SpeedUp"] = ShortestDouble(d.SpeedUp);
  j["LastLogin"] = d.LastLogin;
  j["KeepBright"] = d.KeepBright;
  j["MusicMute"] = d.MusicMute;
  j["SoundMute"] = d.SoundMute;
  j["TrainedPush"] = d.TrainedPush;
  j["ExploredPush"] = d.ExploredPush;
  j["HealedPush"] = d.HealedPush;
  j["ZombiesPush"] = d.ZombiesPush;
  j["OilExploitedPush"] = d.OilExploitedPush;
  j["RefugeUpdatedPush"] = d.RefugeUpdatedPush;
  j["Agreement"] = d.Agreement;
  j["NoticeIDs"] = d.NoticeIDs;
  return j;
}

// Each reader takes the value or says why not; the field is left alone then.
const char* Take(const nlohmann::json& v, bool& field) {
  if (!v.is_boolean()) return "is not true or false";
  field = v.get<bool>();
  return nullptr;
}

const char* Take(const nlohmann::json& v, float& field) {
  if (!v.is_number()) return "is not a number";
  const double d = v.get<double>();
  // The shortest form of the largest float reads back a little above it.
  constexpr double kLimit = std::numeric_limits<float>::max() * (1.0 + 0x1p-25);
  // Written as a negated "less than" so that NaN, which fails every comparison, is refused too.
  if (!(std::fabs(d) < kLimit)) return "is out of range";
  // A value between the largest float and kLimit, such as 3.4028235e+38 as written by
  // ShortestDouble, is pulled back to the largest float, so the cast stays in range.
  field = static_cast<float>(std::clamp(d, -double(std::numeric_limits<float>::max()),
                                        double(std::numeric_limits<float>::max())));
  return nullptr;
}

const char* Take(const nlohmann::json& v, int32_t& field) {
  if (!v.is_number()) return "is not a number";
  // 3 and 3.0 are both taken as 3; 3.5 and 3000000000 are refused.
  const std::optional<int32_t> i = JsonInt32(v);
  if (!i) return "is not a whole number in range";
  field = *i;
  return nullptr;
}

const char* Take(const nlohmann::json& v, std::array<int32_t, 4>& field) {
  if (!v.is_array()) return "is not a list";
  if (v.size() != field.size()) return "must hold 4 numbers";
  // Filled apart from the field, so the list is taken whole or not at all: [1, 2, "x", 4] is
  // refused at its third element and the field keeps its four old numbers.
  std::array<int32_t, 4> out{};
  for (size_t i = 0; i < out.size(); ++i)
    if (const char* why = Take(v[i], out[i])) return why;
  field = out;
  return nullptr;
}

// A member present with a value the record cannot hold keeps the field as it
// was (the default on a start) and is named in `refused`; the other members
// are taken.
template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& field, std::vector<std::string>& refused) {
  auto it = j.find(name);
  // An absent member is not a refusal: the field keeps its value and nothing is logged, so a file
  // with fewer members still loads.
  if (it == j.end()) return;
  // Gives texts such as "'MusicVol' is not a number". ReadConfigFile recognises a refused Version
  // by the quoted name at the start, so that form has to stay.
  if (const char* why = Take(*it, field)) refused.push_back(std::string("'") + name + "' " + why);
}

// Throws before it touches any field when the document is valid JSON of another kind, such as a
// list; ReadConfigFile then handles it like a file that cannot be parsed.
void MergeJson(const nlohmann::json& j, LocalData& d, std::vector<std::string>& refused) {
  if (!j.is_object()) throw std::runtime_error("the settings are not a JSON object");
  ReadMember(j, "Version", d.Version, refused);
  ReadMember(j, "IsDesinger", d.IsDesinger, refused);
  ReadMember(j, "UseGuidance", d.UseGuidance, refused);
  ReadMember(j, "MusicVol", d.MusicVol, refused);
  ReadMember(j, "SoundVol", d.SoundVol, refused);
  ReadMember(j, "SpeedUp", d.SpeedUp, refused);
  // The count shows whether the read itself refused LastLogin, so one bad value is not reported
  // twice. A whole number such as 2 passes the read and is caught by the check below.
  const size_t before = refused.size();
  ReadMember(j, "LastLogin", d.LastLogin, refused);
  if (refused.size() == before && d.LastLogin != 0 && d.LastLogin != 1) {
    refused.push_back("'LastLogin' is not a login method");
    d.LastLogin = 0;
  }
  ReadMember(j, "KeepBright", d.KeepBright, refused);
  ReadMember(j, "MusicMute", d.MusicMute, refused);
  ReadMember(j, "SoundMute", d.SoundMute, refused);
  ReadMember(j, "TrainedPush", d.TrainedPush, refused);
  ReadMember(j, "ExploredPush", d.ExploredPush, refused);
  ReadMember(j, "HealedPush", d.HealedPush, refused);
  ReadMember(j, "ZombiesPush", d.ZombiesPush, refused);
  ReadMember(j, "OilExploitedPush", d.OilExploitedPush, refused);
  ReadMember(j, "RefugeUpdatedPush", d.RefugeUpdatedPush, refused);
  ReadMember(j, "Agreement", d.Agreement, refused);
  ReadMember(j, "NoticeIDs", d.NoticeIDs, refused);
}

}  // namespace

// Can be called again with another publisher, but that also drops the current login's addresses
// and any settings not yet written. The reader set by WirePlayerId is kept. The defaults come
// first, so a switch that a profile does not mention has a known value rather than one from an
// earlier call.
void GameDefine::Initialise(EPublisher publisher) {
  Publisher = publisher;
  DefineVersion = "0.1.0";
  Language = ELanguage::en_US;
  LoginType = ELoginType::FaceBook;
  ResourceWebPath.clear();
  UseHotUpgrade = true;
  UseDownloadScene = false;
  UseSystemNotice = false;
  UseProvision = false;
  UseExchangeCode = false;
  UseOnsignal = true;
  GameSpeed = 1.0f;
  Setting_IsDesinger = false;
  Setting_UseGuidance = true;
  PushSetting_FindOil = false;
  Setting_LoginServerIp.clear();
  Setting_LoginServerPort = 5001;
  m_strGameServerAddr.clear();
  m_nGameServerPort = 0;
  m_strChatServerAddr.clear();
  m_nChatServerPort = 0;
  m_nGameServerId = 1;
  PlatformId.clear();
  PlatformType = PLATFORMTYPE_UNKNOWN;
  _locaData = LocalData{};
  VersionLost = false;

  const ProfileAddresses addr = ReadAddresses(publisher);
  // Each profile gets its web path here, while the login server address is copied only in the
  // Developer and Brenvik cases; the other profiles leave Setting_LoginServerIp empty.
  ResourceWebPath = addr.resourceWebPath;
  switch (publisher) {
    case EPublisher::Developer: {
      UseHotUpgrade = false;
      UseExchangeCode = false;
      UseProvision = false;
      UseSystemNotice = true;
      Language = ELanguage::zh_TW;
      LoginType = ELoginType::FaceBook;
      DefineVersion = "0.1.0";
      UseOnsignal = true;
      Setting_UseGuidance = true;
      Setting_LoginServerIp = addr.loginServerIp;
      // A developer's device may point the client at another login server.
      const std::string ipFile = eng::Application::PersistentDataPath() + "/IP.txt";
      const eng::files::ReadResult ip = eng::files::ReadBounded(ipFile, kSettingsFileLimit);
      if (ip.Ok()) {
        // The mere presence of a readable file also turns designer mode on. Its whole content
        // becomes the address, in place of the one from servers.json.
        Setting_IsDesinger = true;
        Setting_LoginServerIp = ip.bytes;
      } else if (ip.status != eng::files::ReadStatus::Missing) {
        eng::Log::Warning("Could not read " + ipFile + ": " + ip.error);
      }
      break;
    }
    case EPublisher::SC:
      UseHotUpgrade = true;
      UseExchangeCode = false;
      UseProvision = false;
      UseSystemNotice = false;
      Language = ELanguage::en_US;
      LoginType = ELoginType::FaceBook;
      DefineVersion = "0.1.0";
      UseOnsignal = true;
      eng::Log::Error("請設置正確的版本號");
      break;
    case EPublisher::TW:
      UseHotUpgrade = true;
      UseExchangeCode = true;
      UseProvision = true;
      UseSystemNotice = true;
      Language = ELanguage::zh_TW;
      LoginType = ELoginType::GoogleIOS;
      DefineVersion = "0.3.0";
      UseOnsignal = true;
      break;
    case EPublisher::OutLine:
      UseHotUpgrade = true;
      UseExchangeCode = false;
      UseProvision = false;
      UseSystemNotice = false;
      Language = ELanguage::en_US;
      LoginType = ELoginType::GoogleIOS;
      DefineVersion = "0.1.2";
      UseOnsignal = false;
      break;
    case EPublisher::Brenvik:
      UseHotUpgrade = false;
      UseExchangeCode = true;
      UseProvision = true;
      UseSystemNotice = true;
      Language = ELanguage::zh_TW;
      LoginType = ELoginType::GoogleIOS;
      DefineVersion = "0.1.0";
      UseOnsignal = true;
      Setting_LoginServerIp = addr.loginServerIp;
      break;
  }
  // Stands after the switch, so it overrides whatever a profile case sets.
  UseDownloadScene = false;
  // Set by a direct call as well, so a later EnsureInitialised does not reset what that call
  // chose.
  initialised_ = true;
}

void GameDefine::EnsureInitialised() {
  // Uses the current value of Publisher, which is TW unless it was assigned before the first call.
  if (!initialised_) Initialise(Publisher);
}

std::string GameDefine::ConfigFilePath() { return eng::Application::PersistentDataPath() + LocalDataPath; }

void GameDefine::ReadConfigFile() {
  const std::string path = ConfigFilePath();
  const eng::files::ReadResult file = eng::files::ReadBounded(path, kSettingsFileLimit);
  if (file.status == eng::files::ReadStatus::Missing) {
    // A bundle folder left without its settings file is of no known version.
    VersionLost = true;
    WriteConfigFile();
    return;
  }
  try {
    // Sends an unreadable or oversized file down the same path as a parse error: flag, log and
    // rewrite from the record.
    if (!file.Ok()) throw std::runtime_error(file.error);
    // Merge into a copy, so a file that is not JSON leaves the record as it was.
    LocalData loaded = _locaData;
    std::vector<std::string> refused;
    const nlohmann::json j = nlohmann::json::parse(file.bytes);
    MergeJson(j, loaded, refused);
    _locaData = loaded;
    // Only the update check clears the flag, once it has stored the versions:
    // a file this read rewrote holds the record's zeros, which are no version.
    if (!j.contains("Version")) VersionLost = true;
    // A file without refusals is not rewritten, even when members are absent from it.
    if (refused.empty()) return;
    std::string text;
    for (const auto& r : refused) {
      // rfind with position 0 tests only the start of the text, so this asks whether the refused
      // member is Version.
      if (r.rfind("'Version'", 0) == 0) VersionLost = true;
      text += (text.empty() ? "" : "; ") + r;
    }
    eng::Log::Warning("Config file " + path + ": " + text + "; kept as it was, the other settings were read");
    WriteConfigFile();
  } catch (const std::exception& e) {
    VersionLost = true;
    eng::Log::Warning(std::string("Open config file failed, Exception:") + e.what());
    WriteConfigFile();
  }
}

// The record is turned into text at the time of the call; a setter used afterwards needs another
// call to reach the file.
void GameDefine::WriteConfigFile() {
  eng::files::QueueWriteAtomic(ConfigFilePath(), ToJson(_locaData).dump(2), "Write config file failed, Exception:");
}

GameDefine::ELoginMethod GameDefine::Setting_LastLogin() {
  ReadConfigFile();
  // Only the two methods reach the enum; the reader refuses other numbers.
  return _locaData.LastLogin == 1 ? ELoginMethod::ThirdPlatfrom : ELoginMethod::DeviceID;
}

// The enum's numbers are what the file stores, and the reader accepts only 0 and 1, so a new
// method needs a change in MergeJson and in the getter too.
void GameDefine::Setting_LastLogin(ELoginMethod method) {
  _locaData.LastLogin = static_cast<int32_t>(method);
  WriteConfigFile();
}

std::string GameDefine::GuidanceKey() {
  if (!playerId_) {
    // A static local is initialised once, so the comma expression logs the warning on the first
    // call only, however often the key is asked for.
    static const bool said = (eng::Log::Warning("GameDefine: no player id wired; the tutorial step is kept under 0"), true);
    (void)said;
    return "0GUIDANCE";
  }
  // Player 42 gets the key "42GUIDANCE", so several accounts on one device keep separate steps.
  return std::to_string(playerId_()) + "GUIDANCE";
}

int32_t GameDefine::GuidanceStep() { return eng::PlayerPrefs::GetInt(GuidanceKey(), 0); }

// Does not save the store itself; RestData does so after its reset.
void GameDefine::GuidanceStep(int32_t step) { eng::PlayerPrefs::SetInt(GuidanceKey(), step); }

void GameDefine::RestData() {
  GuidanceStep(0);
  eng::PlayerPrefs::Save();
}

int32_t GameDefine::GetDefultPlatform() {
  switch (Publisher) {
    case EPublisher::TW:
      return PLATFORMTYPE_QX_ANDROID;
    case EPublisher::SC:
      return PLATFORMTYPE_QX_WSA;
    // Covers Developer, OutLine and Brenvik.
    default:
      return PLATFORMTYPE_DESIGNER;
  }
}

std::vector<uint8_t> GameDefine::GetDeviceID() {
  const std::string id = SDKSender::GetDeviceId();
  // Copies the characters only, without a terminating zero.
  return {id.begin(), id.end()};
}

std::string GameDefine::GetPlatformName() {
  switch (LoginType) {
    case ELoginType::FaceBook:
      return "Facebook";
    case ELoginType::GoogleIOS:
      // One login type serves both mobile systems, so the name depends on the platform the game is
      // running on.
      return eng::Application::Platform() == eng::RuntimePlatform::Android ? "Google Play" : "Game Center";
  }
  return "";
}

std::string GameDefine::AssetbundlePath() { return eng::Application::PersistentDataPath() + "/ABs/"; }

std::string GameDefine::ConfigWebPath() {
  std::string path = eng::Application::PersistentDataPath();
  for (char& c : path)
    if (c == '/') c = '\\';
  return "file://" + path + "\\Config\\";
}

// Builds on ResourceWebPath, so Initialise has to run first. The random query makes the address
// differ between calls, which keeps a cache from answering with an old list.
std::string GameDefine::ABsVersionPath() {
  return ResourceWebPath + "/AssetBundle/Android/ServerList.txt" +
         "?vs=" + std::to_string(eng::Random::Range(1, 10000));
}

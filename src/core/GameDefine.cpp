#include "core/GameDefine.h"
#include "core/SDKSender.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/analytics.h"
#include "state/PlayerData.h"

namespace {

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
double ShortestDouble(float f) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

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

template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& field) {
  auto it = j.find(name);
  if (it != j.end()) field = it->template get<T>();
}

void ReadArray(const nlohmann::json& j, const char* name, std::array<int32_t, 4>& field) {
  auto it = j.find(name);
  if (it == j.end()) return;
  const auto values = it->get<std::vector<int32_t>>();
  if (values.size() != field.size())
    throw std::runtime_error(std::string("'") + name + "' must hold " + std::to_string(field.size()) + " numbers");
  std::copy(values.begin(), values.end(), field.begin());
}

// Members present replace the record's values; missing ones keep them.
void MergeJson(const nlohmann::json& j, LocalData& d) {
  if (!j.is_object()) throw std::runtime_error("the settings are not a JSON object");
  ReadArray(j, "Version", d.Version);
  ReadMember(j, "IsDesinger", d.IsDesinger);
  ReadMember(j, "UseGuidance", d.UseGuidance);
  ReadMember(j, "MusicVol", d.MusicVol);
  ReadMember(j, "SoundVol", d.SoundVol);
  ReadMember(j, "SpeedUp", d.SpeedUp);
  ReadMember(j, "LastLogin", d.LastLogin);
  ReadMember(j, "KeepBright", d.KeepBright);
  ReadMember(j, "MusicMute", d.MusicMute);
  ReadMember(j, "SoundMute", d.SoundMute);
  ReadMember(j, "TrainedPush", d.TrainedPush);
  ReadMember(j, "ExploredPush", d.ExploredPush);
  ReadMember(j, "HealedPush", d.HealedPush);
  ReadMember(j, "ZombiesPush", d.ZombiesPush);
  ReadMember(j, "OilExploitedPush", d.OilExploitedPush);
  ReadMember(j, "RefugeUpdatedPush", d.RefugeUpdatedPush);
  ReadMember(j, "Agreement", d.Agreement);
  ReadArray(j, "NoticeIDs", d.NoticeIDs);
}

}  // namespace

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

  const ProfileAddresses addr = ReadAddresses(publisher);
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
      std::error_code ec;
      if (std::filesystem::is_regular_file(ipFile, ec)) {
        std::ifstream in(ipFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (in) {
          Setting_IsDesinger = true;
          Setting_LoginServerIp = text.str();
        } else {
          eng::Log::Warning("Could not read " + ipFile);
        }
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
  UseDownloadScene = false;
  initialised_ = true;
}

void GameDefine::EnsureInitialised() {
  if (!initialised_) Initialise(Publisher);
}

std::string GameDefine::ConfigFilePath() { return eng::Application::PersistentDataPath() + LocalDataPath; }

void GameDefine::ReadConfigFile() {
  const std::string path = ConfigFilePath();
  try {
    if (!std::filesystem::exists(path)) {
      WriteConfigFile();
      return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    // Merge into a copy, so a bad member leaves the record as it was.
    LocalData loaded = _locaData;
    MergeJson(nlohmann::json::parse(text.str()), loaded);
    _locaData = loaded;
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Open config file failed, Exception:") + e.what());
    WriteConfigFile();
  }
}

void GameDefine::WriteConfigFile() {
  const std::string path = ConfigFilePath();
  const std::string temp = path + ".tmp";
  try {
    const std::string text = ToJson(_locaData).dump(2);
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) throw std::runtime_error("cannot create " + temp);
      out << text;
      out.flush();
      if (!out) throw std::runtime_error("cannot write " + temp);
    }
    // The rename replaces the old file in one step: a crash while writing
    // leaves the previous settings, never half a file.
    std::filesystem::rename(temp, path);
  } catch (const std::exception& e) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    eng::Log::Error(std::string("Write config file failed, Exception:") + e.what());
  }
}

GameDefine::ELoginMethod GameDefine::Setting_LastLogin() {
  ReadConfigFile();
  return static_cast<ELoginMethod>(_locaData.LastLogin);
}

void GameDefine::Setting_LastLogin(ELoginMethod method) {
  _locaData.LastLogin = static_cast<int32_t>(method);
  WriteConfigFile();
}

std::string GameDefine::GuidanceKey() { return std::to_string(PlayerData::Instance()->BasicData.ID) + "GUIDANCE"; }

int32_t GameDefine::GuidanceStep() { return eng::PlayerPrefs::GetInt(GuidanceKey(), 0); }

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
    default:
      return PLATFORMTYPE_DESIGNER;
  }
}

std::vector<uint8_t> GameDefine::GetDeviceID() {
  const std::string id = SDKSender::GetDeviceId();
  return {id.begin(), id.end()};
}

std::string GameDefine::GetPlatformName() {
  switch (LoginType) {
    case ELoginType::FaceBook:
      return "Facebook";
    case ELoginType::GoogleIOS:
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

std::string GameDefine::ABsVersionPath() {
  return ResourceWebPath + "/AssetBundle/Android/ServerList.txt" +
         "?vs=" + std::to_string(eng::Random::Range(1, 10000));
}

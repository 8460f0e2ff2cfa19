#pragma once
// Build switches, the values of the current login and the user's settings.
//
// The switches are set once per process from the publisher's profile
// (Initialise) and survive restarts. The settings live in `_locaData`; the
// setters change memory only, and WriteConfigFile stores "/Setting.txt".
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/LocalData.h"
#include "core/PlatformType.h"

enum class EPublisher : int32_t { Developer = 0, SC = 1, TW = 2, OutLine = 3, Brenvik = 4 };
enum class ELanguage : int32_t { en_US = 0, zh_TW = 1, zh_CH = 2 };
// Which platform sign-in the build offers.
enum class ELoginType : int32_t { FaceBook = 0, GoogleIOS = 1 };

class GameDefine {
 public:
  // How the user last logged in.
  enum class ELoginMethod : int32_t { DeviceID = 0, ThirdPlatfrom = 1 };

  // ---- Build switches (this build: publisher TW) ----
  static inline EPublisher Publisher = EPublisher::TW;
  static inline std::string DefineVersion = "0.3.0";
  static inline ELanguage Language = ELanguage::zh_TW;
  static inline ELoginType LoginType = ELoginType::GoogleIOS;
  static inline std::string ResourceWebPath;
  static inline bool UseHotUpgrade = true;
  static inline bool UseDownloadScene = false;
  static inline bool UseSystemNotice = true;
  static inline bool UseProvision = true;
  static inline bool UseExchangeCode = true;
  static inline bool UseOnsignal = true;
  static inline float GameSpeed = 1.0f;
  static inline bool Setting_IsDesinger = false;
  static inline bool Setting_UseGuidance = true;
  static inline bool PushSetting_FindOil = false;  // memory only, never stored
  static inline std::string Setting_LoginServerIp;
  static inline int32_t Setting_LoginServerPort = 5001;
  static inline const std::string LocalDataPath = "/Setting.txt";
  static inline LocalData _locaData{};
  // True after ReadConfigFile found no file, an unreadable one, or one whose
  // Version is missing or refused: the installed versions are unknown, so the
  // bundles are checked against their manifest rather than deleted. Cleared
  // by the update check once it has stored the versions.
  static inline bool VersionLost = false;
  // Bound of "/Setting.txt" (a few hundred bytes when whole) and "/IP.txt".
  static constexpr size_t kSettingsFileLimit = 64 * 1024;

  // ---- Values of the current login ----
  static inline std::string m_strGameServerAddr;
  static inline int32_t m_nGameServerPort = 0;
  static inline std::string m_strChatServerAddr;
  static inline int32_t m_nChatServerPort = 0;
  static inline int32_t m_nGameServerId = 1;
  static inline std::vector<uint8_t> PlatformId;
  static inline int32_t PlatformType = PLATFORMTYPE_UNKNOWN;

  // Sets the defaults, then the profile of `publisher` (server addresses from
  // the shipped "Settings/servers.json"; the developer profile also reads
  // "/IP.txt"). The settings record goes back to its defaults.
  static void Initialise(EPublisher publisher = EPublisher::TW);
  // Initialise once per process.
  static void EnsureInitialised();

  // ---- Settings record ----
  static float Setting_MusicVol() { return _locaData.MusicVol; }
  static void Setting_MusicVol(float v) { _locaData.MusicVol = v; }
  static float Setting_SoundVol() { return _locaData.SoundVol; }
  static void Setting_SoundVol(float v) { _locaData.SoundVol = v; }
  static bool Setting_MusicMute() { return _locaData.MusicMute; }
  static void Setting_MusicMute(bool v) { _locaData.MusicMute = v; }
  static bool Setting_SoundMute() { return _locaData.SoundMute; }
  static void Setting_SoundMute(bool v) { _locaData.SoundMute = v; }
  static bool Setting_KeepBirght() { return _locaData.KeepBright; }
  static void Setting_KeepBirght(bool v) { _locaData.KeepBright = v; }
  static bool PushSetting_Trained() { return _locaData.TrainedPush; }
  static void PushSetting_Trained(bool v) { _locaData.TrainedPush = v; }
  static bool PushSetting_Explored() { return _locaData.ExploredPush; }
  static void PushSetting_Explored(bool v) { _locaData.ExploredPush = v; }
  static bool PushSetting_Healed() { return _locaData.HealedPush; }
  static void PushSetting_Healed(bool v) { _locaData.HealedPush = v; }
  static bool PushSetting_Zombies() { return _locaData.ZombiesPush; }
  static void PushSetting_Zombies(bool v) { _locaData.ZombiesPush = v; }
  static bool PushSetting_OilExploited() { return _locaData.OilExploitedPush; }
  static void PushSetting_OilExploited(bool v) { _locaData.OilExploitedPush = v; }
  static bool PushSetting_RefugeUpdated() { return _locaData.RefugeUpdatedPush; }
  static void PushSetting_RefugeUpdated(bool v) { _locaData.RefugeUpdatedPush = v; }
  static bool PushSetting_Agreement() { return _locaData.Agreement; }
  static void PushSetting_Agreement(bool v) { _locaData.Agreement = v; }
  // The arrays themselves; callers change their elements.
  static std::array<int32_t, 4>& Version() { return _locaData.Version; }
  static std::array<int32_t, 4>& NoticeIDs() { return _locaData.NoticeIDs; }
  // Reads the file first: values changed in memory and not yet written are lost.
  static ELoginMethod Setting_LastLogin();
  // Sets and writes the file.
  static void Setting_LastLogin(ELoginMethod method);

  // Loads "/Setting.txt" into the record; a missing file is created from the
  // record, one that is not a JSON object (or is larger than the bound) is
  // logged and rewritten from it. A member whose value the record cannot hold
  // (wrong type, out of range, not a login method) keeps the record's value,
  // is logged, and the file is rewritten; the other members are taken.
  static void ReadConfigFile();
  // Stores the record as "/Setting.txt" (eng::files::QueueWriteAtomic, off the
  // frame; a later read sees it at once). Infinite
  // floats are written as the largest float and NaN as 0, so the file always
  // reads back.
  static void WriteConfigFile();
  // Full path of the settings file.
  static std::string ConfigFilePath();

  // ---- Key-value settings ----
  // The last main tutorial step sent for the current player; 0 when absent.
  static int32_t GuidanceStep();
  static void GuidanceStep(int32_t step);
  // Where the current player's id comes from: the player model, above the
  // core, wired by the composition root. The step is kept under the id.
  static void WirePlayerId(std::function<uint64_t()> reader) { playerId_ = std::move(reader); }
  // Sets the current player's tutorial step to 0 and saves the store at once.
  static void RestData();

  // ---- Derived values ----
  static int32_t ServerId() { return m_nGameServerId; }
  static void ServerId(int32_t id) { m_nGameServerId = id; }
  // The account kind of a device-identifier login.
  static int32_t GetDefultPlatform();
  // UTF-8 bytes of the device identifier.
  static std::vector<uint8_t> GetDeviceID();
  static std::string GetPlatformName();
  // Folder of downloaded bundles.
  static std::string AssetbundlePath();
  // Designer-mode location of the language file.
  static std::string ConfigWebPath();
  // The update server's list, with a fresh cache-busting number per read.
  static std::string ABsVersionPath();

 private:
  static std::string GuidanceKey();
  static inline std::function<uint64_t()> playerId_;
  static inline bool initialised_ = false;
};

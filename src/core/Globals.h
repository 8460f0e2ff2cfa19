#pragma once
// Static references to the managers of the current holder: a registry that
// every layer reads, filled by the composition root (app/ManagersRoot.h) when
// the holder wakes, and reading null once that holder is destroyed. The
// managers are only named here; whoever calls one includes its header.
#include <cstdint>

#include "platform/object.h"

class VersionManager;
class DataTableManager;
class UIManager;
class ScenesManager;
class ResourceManager;
class TimeManager;
class PlayerPrefsManager;
class CSNetMgr;
class SoundManager;
class DownloadManager;
class GuidanceManager;
class RadioManager;
class MilitaryActionManager;
class DeadTideManager;
class GambleManager;
class ChatManager;
class LSNetMgr;
class GSNetMgr;
class ThirdPlatformLogin;

enum class EGameState : int32_t { Init = 0, HasLogin = 1 };

class Globals {
 public:
  static inline eng::Weak<VersionManager> MVersionManager;
  static inline eng::Weak<DataTableManager> MDataTableManager;
  static inline eng::Weak<UIManager> MUIManager;
  static inline eng::Weak<ScenesManager> MScenesManager;
  static inline eng::Weak<ResourceManager> MResourceManager;
  static inline eng::Weak<TimeManager> MTimeManager;
  static inline eng::Weak<PlayerPrefsManager> MPlayerPrefsManager;
  static inline eng::Weak<CSNetMgr> MCSNetManager;
  static inline eng::Weak<SoundManager> MSoundManager;
  static inline eng::Weak<DownloadManager> MDownloadManager;
  static inline eng::Weak<GuidanceManager> MGuidanceManager;
  static inline eng::Weak<RadioManager> MRadioManager;
  static inline eng::Weak<MilitaryActionManager> MMilitaryActionManager;
  static inline eng::Weak<DeadTideManager> MDeadTideManager;
  static inline eng::Weak<GambleManager> MGambleManager;
  // Owned by the holder's root; null once that holder is destroyed.
  static inline ChatManager* MChatManager = nullptr;
  static inline eng::Weak<LSNetMgr> MLSNetManager;
  static inline eng::Weak<GSNetMgr> MNetManager;
  static inline eng::Weak<ThirdPlatformLogin> MGoogleLogin;

  // Where the interface is: the battle sets Fight when it starts, the map
  // screen Other when it is set up, the settlement Other when it closes.
  enum class EUIState : int32_t { NotInit = 0, Fight = 1, Other = 2 };
  static inline EUIState UIState = EUIState::NotInit;

  // EGameState: 0 until the login sequence has ended, then 1.
  static inline int32_t GameState = static_cast<int32_t>(EGameState::Init);

  Globals() = delete;
};

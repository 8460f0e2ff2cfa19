#pragma once
// Application and device services of the current engine.
#include <cstdint>
#include <string>

#include "platform/engine.h"

namespace eng::Application {

// Writable per-user folder ("$XDG_DATA_HOME/marrowfall" by default), created
// on the first call for each path value. A folder removed while the client
// runs is made again by the first call of a later frame. No trailing
// separator.
std::string PersistentDataPath();
void SetPersistentDataPath(std::string path);
// Read-only folder of the data the client ships (assets/).
std::string AssetsPath();
void SetAssetsPath(std::string path);
RuntimePlatform Platform();
std::string ProductName();
// Opens http and https addresses only; anything else is refused and logged.
bool OpenURL(const std::string& url);
void Quit();
bool QuitRequested();
// Probed from the network interfaces unless a test fixed it.
NetworkReachability InternetReachability();
void SetInternetReachability(NetworkReachability reachability);
// Screen sleep: NeverSleep (-1) or SystemSetting (-2).
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSetting = -2;
int SleepTimeout();
void SetSleepTimeout(int timeout);
bool IsPaused();
// A stable identifier of this installation (32 lower-case hex digits),
// kept in the persistent folder.
std::string DeviceUniqueIdentifier();
void SetDeviceUniqueIdentifier(std::string id);
// Milliseconds since the machine started, truncated to 32 bits.
uint32_t TickCount();

}  // namespace eng::Application

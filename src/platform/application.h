#pragma once
// Application and device services of the current engine.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace eng::Application {

// Writable per-user folder ("$XDG_DATA_HOME/marrowfall" by default), created
// on the first call for each path value. A folder removed while the client
// runs is made again by the first call of a later frame. No trailing
// separator. The stored value, not a copy: asked once per table loaded.
const std::string& PersistentDataPath();
void SetPersistentDataPath(std::string path);
// The folder PersistentDataPath names when none was set, without making it.
std::string DefaultPersistentDataPath();
// Read-only folder of the data the client ships (assets/); the stored value.
const std::string& AssetsPath();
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
// A stable identifier of this installation (32 hex digits; new ones are
// lower case), kept in the file "device_id" of the persistent folder. A
// missing file gets a new identifier; a damaged one (empty, not 32 hex
// digits, larger than 4 KiB) is logged as a warning, kept as
// "device_id.damaged" and replaced; one that cannot be read is logged and
// left alone, and the run uses a new identifier.
std::string DeviceUniqueIdentifier();
// The identifier in the text of a "device_id" file; false with the reason.
bool ParseDeviceIdentifier(std::string_view text, std::string& id, std::string& why);
void SetDeviceUniqueIdentifier(std::string id);
// Milliseconds since the machine started, truncated to 32 bits.
uint32_t TickCount();

}  // namespace eng::Application

#pragma once
// Shows and clears device notifications through the game's Android plug-in.
#include <cstdint>
#include <string>

class AndroidNativeNotification {
 public:
  static inline const std::string fullClassName = "com.ostrel.nativepush.NPReceiver";
  static inline const std::string mainActivityClassName = "com.ostrel.plugin.MainActivity";

  // "ShowNotification"(activity, title, content, delay seconds, loop).
  static void SendNotification(const std::string& title, const std::string& content, int32_t delay, bool loop);
  // "ClearNotification": removes everything the game scheduled or showed.
  static void CancelNotification();
};

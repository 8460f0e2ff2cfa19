/*
 * Forwards both calls to static Java methods of the plug-in class, using the names held in the
 * header.
 */
#include "core/AndroidNativeNotification.h"

#include "platform/android_bridge.h"
#include "platform/log.h"

void AndroidNativeNotification::SendNotification(const std::string& title, const std::string& content, int32_t delay,
                                                 bool loop) {
  // A Java exception is logged and goes no further, so the caller gets no sign that nothing was
  // scheduled.
  try {
    eng::Android::CallStatic(fullClassName, "ShowNotification", mainActivityClassName, title, content, delay, loop);
  } catch (const eng::JavaException& e) {
    eng::Log::Error(std::string("ShowNotification failed: ") + e.what());
  }
}

void AndroidNativeNotification::CancelNotification() {
  try {
    eng::Android::CallStatic(fullClassName, "ClearNotification");
  } catch (const eng::JavaException& e) {
    eng::Log::Error(std::string("ClearNotification failed: ") + e.what());
  }
}

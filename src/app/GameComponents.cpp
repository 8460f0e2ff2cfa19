#include "app/GameComponents.h"

#include "platform/components.h"

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  // src/platform never sees game code, so its types are registered from here
  // rather than by registrars of their own.
  eng::RegisterPlatformComponents();
}

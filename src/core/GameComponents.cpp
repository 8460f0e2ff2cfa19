#include "core/GameComponents.h"

#include "platform/template.h"

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
}

/*
 * Holds one global pointer to the installed screen manager and the flag that limits the
 * missing-manager error to one line between Install calls. The pointer is borrowed and never
 * deleted here, so it must be removed before its object dies.
 */
#include "core/ScreenManager.h"

#include "core/Event.h"
#include "platform/log.h"

namespace {
IScreenManager* installed = nullptr;
bool missingSaid = false;
}  // namespace

IScreenManager* IScreenManager::Get() {
  if (!installed && !missingSaid) {
    missingSaid = true;
    eng::Log::Error("no screen manager is installed; boxes, toasts and screens are not shown");
  }
  return installed;
}

void IScreenManager::Install(IScreenManager* screens) {
  installed = screens;
  missingSaid = false;
}

bool IScreenManager::Installed(const IScreenManager* screens) { return screens && installed == screens; }

void IScreenManager::LogNotAHook(const std::string& name, const std::type_info& hook) {
  eng::Log::Error("screens: " + name + " is not a " + event_detail::TypeName(hook));
}

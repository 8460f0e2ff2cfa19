/*
 * Holds one process-wide reader that Find delegates to; wiring again replaces it.
 */
#include "core/SceneLook.h"

#include "platform/log.h"

namespace {
SceneLook::Reader& Wired() {
  static SceneLook::Reader reader;
  return reader;
}
}  // namespace

void SceneLook::Wire(Reader reader) { Wired() = std::move(reader); }

std::optional<SceneLook> SceneLook::Find(int32_t id) {
  if (const Reader& reader = Wired()) return reader(id);
  // A static initialiser runs once, so repeated calls log a single warning.
  static const bool said = (eng::Log::Warning("SceneLook: no battle look table wired"), true);
  (void)said;
  return std::nullopt;
}

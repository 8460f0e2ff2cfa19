/*
 * Fills the template registry with the engine layer's component types, the drawing ones directly
 * and the others through three helper calls.
 */
#include "platform/components.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/template.h"
#include "platform/ui/register.h"

namespace eng {

void RegisterPlatformComponents() {
  static bool done = false;
  if (done) return;
  // Set before anything is registered, so a later or nested call returns at once.
  done = true;
  ComponentRegistry::Register<Renderer>("Renderer");
  ComponentRegistry::Register<MeshFilter>("MeshFilter");
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  ComponentRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
  ComponentRegistry::Register<LineRenderer>("LineRenderer");
  RegisterAudioComponents();
  RegisterEngineComponents();
  ui::RegisterWidgetComponents();
}

}  // namespace eng

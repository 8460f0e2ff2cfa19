#include "core/GameComponents.h"

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/physics.h"
#include "platform/template.h"

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::RegisterEngineComponents();
  eng::ComponentRegistry::Register<Globals>("Globals");
  eng::ComponentRegistry::Register<ResourceManager>("ResourceManager");
  eng::ComponentRegistry::Register<DataTableManager>("DataTableManager");
}

#include "core/Globals.h"

#include "config/DataTableManager.h"
#include "core/ResourceManager.h"

DataTableManager* Globals::MDataTableManager = nullptr;
ResourceManager* Globals::MResourceManager = nullptr;

void Globals::Awake() {
  MDataTableManager = GetObject()->GetComponent<DataTableManager>();
  MResourceManager = GetObject()->GetComponent<ResourceManager>();
}

void Globals::OnDestroy() {
  // Only forget the managers of this holder; a newer holder may already be set.
  if (MDataTableManager && MDataTableManager->GetObject() == GetObject()) MDataTableManager = nullptr;
  if (MResourceManager && MResourceManager->GetObject() == GetObject()) MResourceManager = nullptr;
}

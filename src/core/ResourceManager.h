#pragma once
// Resource loading from bundles or built-in resources, and object pools
// (a manager of the holder).
#include "platform/object.h"

class ResourceManager : public eng::Component {
 public:
  // Unloads every cached asset bundle.
  void UnloadAllAssetBundle() {}
};

#pragma once
// Static references to the managers on the current managers holder, filled
// when the holder wakes and cleared when it is destroyed.
#include "platform/object.h"

class DataTableManager;
class ResourceManager;

class Globals : public eng::Component {
 public:
  static DataTableManager* MDataTableManager;
  static ResourceManager* MResourceManager;

  void Awake() override;
  void OnDestroy() override;
};

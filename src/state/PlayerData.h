#pragma once
// The client's copy of the player's state: a lazily created singleton that
// lives until the next restart drops it.
#include <memory>

#include "core/DataDefine.h"
#include "state/PlayerBasicData.h"

class PlayerData {
 public:
  // The model, created empty on first use.
  static PlayerData* Instance();
  // Drops the model; the next Instance() builds a new, empty one.
  static void RestData();

  PlayerBasicData BasicData;
  const DataDefine DataReadOnly;

 private:
  static inline std::unique_ptr<PlayerData> instance_;
};

#include "state/PlayerData.h"

PlayerData* PlayerData::Instance() {
  if (!instance_) instance_ = std::make_unique<PlayerData>();
  return instance_.get();
}

void PlayerData::RestData() { instance_.reset(); }

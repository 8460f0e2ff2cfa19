#pragma once
// The client model of one resource point: its timers for gathering, recovery,
// training and upgrade, in server epoch seconds.
#include <cstdint>

#include "config/MapAreaConfig.h"

class ResourcePoint {
 public:
  uint64_t startGatherTime = 0;  // above 0 while gathering
  int32_t allGatherTime = 0;
  uint64_t startSafeTime = 0;  // the gathering's safe period
  int32_t safeTime = 0;
  uint64_t startRecoverTime = 0;  // above 0 while a mercenary recovers
  int32_t allRecoverTime = 0;
  int32_t recoveringMercenary = 0;
  uint64_t startTrainTime = 0;  // above 0 while a mercenary trains
  int32_t allTrainTime = 0;
  int32_t trainingMercenary = 0;
  uint64_t startLevelTime = 0;  // above 0 while the point is upgraded
  int32_t allLevelUpTime() const { return allLevelUpTime_; }
  void allLevelUpTime(int32_t v) { allLevelUpTime_ = v; }
  // The point's map-area row; its Name is the localised area name.
  const MapAreaConfig::MapAreaObject* maparea = nullptr;

  bool isGathering() const { return startGatherTime > 0; }
  bool IsRecovering() const { return startRecoverTime > 0; }
  bool IsTraining() const { return startTrainTime > 0; }
  bool IsBuilding() const { return startLevelTime > 0; }

 private:
  int32_t allLevelUpTime_ = 0;
};

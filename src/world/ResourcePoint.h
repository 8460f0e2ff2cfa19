#pragma once
// One resource point of the map as the server last reported it. The
// handlers write the fields; the map and the point screens read them.
#include <cstdint>
#include <vector>

#include "config/MapAreaConfig.h"

class ResourcePoint {
 public:
  int32_t id = 0;
  int32_t PersonalRecord = 0;
  int32_t activedPice = 0;
  int32_t gatherVal = 0;
  int32_t nResPrefer = 0;
  bool attackedOnce = false;
  float FCfacor = 0;
  int32_t resPoinStatus = 0;
  int32_t resPoinType = 0;
  int32_t CurrentStage = 0;
  int32_t safeTime = 0;
  int64_t startSafeTime = 0;
  int32_t level = 0;
  int64_t startLevelTime = 0;
  int32_t LevelUpNeedItem = 101;
  int32_t LevelUpNeedItemCount = 1;
  int32_t trainingMercenary = 0;
  int64_t startTrainTime = 0;
  int32_t allTrainTime = 0;
  bool isSpeedUp = false;
  int32_t recoveringMercenary = 0;
  int64_t startRecoverTime = 0;
  int32_t allRecoverTime = 0;
  std::vector<int32_t> gatheringMercenary;
  int32_t peopleCount = 0;
  int64_t startGatherTime = 0;
  int32_t allGatherTime = 0;
  int32_t FoodBefore = 0;
  int64_t FoodStartTime = 0;

  // The point's map-area row; its Name is the localised area name.
  const MapAreaConfig::MapAreaObject* maparea = nullptr;

  bool isGathering() const { return startGatherTime > 0; }
  bool IsRecovering() const { return startRecoverTime > 0; }
  bool IsTraining() const { return startTrainTime > 0; }
  bool IsBuilding() const { return startLevelTime > 0; }

  int32_t allLevelUpTime() const { return allLevelUpTime_; }
  void allLevelUpTime(int32_t v) { allLevelUpTime_ = v; }

 private:
  int32_t allLevelUpTime_ = 0;
};

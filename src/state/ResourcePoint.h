#pragma once
// One resource point of the map as the server last reported it. The
// handlers write the fields; the map and the point screens read them.
#include <cstdint>
#include <vector>

#include "config/MainAreaConfig.h"
#include "config/MapAreaConfig.h"

// A point's type and its colour on the map, as the client stores them.
enum class EResPointType : int32_t { Main = 1, Secondary = 2, Endless = 3 };
enum class EResPointStatus : int32_t { White = 0, Red = 2, Green = 4, Colorful = 5 };

class ResourcePoint {
 public:
  static constexpr int32_t MaxLevel = 10;

  // The Location of a map-area row.
  enum class Area : int32_t { Farm = 1, Prison = 2, Town = 3 };

  int32_t PersonalRecord = 0;
  int32_t id = 0;
  // Production rows of the current and the next level (main points only).
  const MainAreaConfig::MainAreaObject* mainArea = nullptr;
  const MainAreaConfig::MainAreaObject* mainAreaNext = nullptr;
  int32_t activedPice = 0;
  int32_t gatherVal = 0;  // left to gather at the current stage; 0 or less: exhausted
  int32_t nResPrefer = 0;
  bool attackedOnce = false;
  float FCfacor = 0;
  int32_t resPoinStatus = 0;  // EResPointStatus
  int32_t resPoinType = 0;    // EResPointType
  int32_t LevelUpNeedItem = 101;
  int32_t LevelUpNeedItemCount = 1;
  int32_t CurrentStage = 0;
  int32_t safeTime = 0;
  int64_t startSafeTime = 0;
  int32_t mapPieceCount = 0;
  int32_t level = 0;
  int64_t startLevelTime = 0;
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

  // The point's map-area row; its Name is the localised area name.
  const MapAreaConfig::MapAreaObject* maparea = nullptr;
  int32_t FoodBefore = 0;
  int64_t FoodStartTime = 0;

  // Stores type, level and id and binds the point's table rows. A main
  // point whose production row is missing keeps its old rows (logged).
  void SetResourcePoint(int32_t _id, uint8_t byType, int32_t _level);
  // Re-binds the production rows after `level` changed; main points only.
  void LevelUP();
  // Takes the point's preferred resource from the resource table; an id
  // without a row leaves nResPrefer as it is.
  void resourceID(int32_t value);

  bool isGathering() const { return startGatherTime > 0; }
  bool IsRecovering() const { return startRecoverTime > 0; }
  bool IsTraining() const { return startTrainTime > 0; }
  bool IsBuilding() const { return startLevelTime > 0; }

  int32_t allLevelUpTime() const { return allLevelUpTime_; }
  void allLevelUpTime(int32_t v) { allLevelUpTime_ = v; }

  // The map-area row's Location (an Area value); 0 without a row.
  int32_t areaBelong() const { return maparea ? maparea->Location : 0; }

  // Per hour at the current level (0 unless a main point with its row).
  int32_t FoodProduce() const;
  int32_t HPProduce() const;
  int32_t EXPProduce() const;
  // The same at the next level.
  int32_t FoodProduceNext() const;
  int32_t HPProduceNext() const;
  int32_t EXPProduceNext() const;

  // Food stored now: FoodBefore plus what the hours since FoodStartTime
  // produced, truncated.
  int32_t CurrentFood() const;
  // Amount band 1..4 of what is left to gather.
  uint8_t GetTotalAmountVal() const;
  // Fight difficulty 1..3 of the point against the player's side.
  uint8_t Diffculty() const;

 private:
  bool IsMain() const { return resPoinType == static_cast<int32_t>(EResPointType::Main); }
  void BindMainRows();

  int32_t allLevelUpTime_ = 0;
};

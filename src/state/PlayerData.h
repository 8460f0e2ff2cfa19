#pragma once
// The client's copy of the player's state: a lazily created singleton that
// lives until the next restart drops it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/MercenaryData.h"
#include "core/DataDefine.h"
#include "core/OrderedMap.h"
#include "state/PlayerBasicData.h"
#include "state/WorldRecords.h"
#include "world/ResourcePoint.h"

// One bag entry.
class ItemData {
 public:
  // nType 0: resource box, 1: gift box, anything else: a plain item of typeID.
  ItemData(int32_t typeID, int32_t logicID, int32_t param, int32_t nType, std::string szName);
  int32_t TypeID = 0;
  int32_t LogicID = 0;
  int32_t Count = 0;
  std::string Name;
};

class PlayerData {
 public:
  // The model, created empty on first use.
  static PlayerData* Instance();
  // Drops the model; the next Instance() builds a new, empty one.
  static void RestData();

  PlayerBasicData BasicData;
  std::map<int32_t, ItemData> ItemDic;
  OrderedMap<int32_t, ResourcePoint> ResourcePointDic;
  OrderedMap<int32_t, MercenaryData> MercenaryDic;
  WellData OilWellData;
  DeadTide DeadTideData;
  const DataDefine DataReadOnly;

 private:
  static inline std::unique_ptr<PlayerData> instance_;
};

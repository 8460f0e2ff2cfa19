#pragma once
// A hero's fighting level by experience (levels 1 to N, rising thresholds).
#include <cstdint>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class LevelUpConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "LevelUpConfig";

  class LevelUpObject {
   public:
    int32_t Id = 0;   // fighting level
    int32_t EXP = 0;  // total experience needed to reach it
  };

  bool Load(const TableRoot& root) override;
  // The row of level `id`, or null.
  const LevelUpObject* GetConfigElementByID(int32_t id) const { return _dictLevelUpObject.Find(id); }

  // The level `exp` reaches, walking levels 1, 2, ... until a threshold is not
  // met or a level is missing; 0 below the first threshold.
  int32_t GetLevelByExp(int32_t exp) const;
  // The threshold of `level`; a level without a row reads the row whose id is
  // the row count (the top level). std::out_of_range when that row is missing
  // too.
  int32_t GetExpByLevel(int32_t level) const;
  // The level plus the fraction reached towards the next one; the top level
  // + 1 at or above the top threshold.
  float GetProgressByExp(int32_t exp) const;

  // The largest level read.
  int32_t MaxLevel() const { return maxLevel_; }
  // The threshold of the last row in file order; experience is capped there.
  int32_t MaxExp() const { return maxExp_; }

  OrderedMap<int32_t, LevelUpObject> _dictLevelUpObject;  // key: Id

 private:
  int32_t maxLevel_ = 0;
  int32_t maxExp_ = 0;
};

#pragma once
// Cost and duration of each step of head-shot training.
#include <cstdint>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class HeadShotTrainingConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "HeadShotTrainingConfig";

  class HeadShotTrainingObject {
   public:
    int32_t ID = 0;  // the head-shot level the step reaches
    int32_t ItemID = 0;
    int32_t Amount = 0;
    int32_t Time = 0;  // hours
  };

  bool Load(const TableRoot& root) override;
  // The step reaching level `id`, or null.
  const HeadShotTrainingObject* GetConfigElementByID(int32_t id) const { return _dictHeadShotTrainingObject.Find(id); }

  OrderedMap<int32_t, HeadShotTrainingObject> _dictHeadShotTrainingObject;  // key: ID
};

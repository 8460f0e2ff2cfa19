#pragma once
// The armed helicopter's values per upgrade level (ids 0 to N - 1).
#include <cstdint>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class ArmedHelicopterConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "ArmedHelicopterConfig";

  class ArmedHelicopterObject {
   public:
    int32_t ID = 0;  // helicopter level
    int32_t Atk = 0;
    int32_t MaxOil = 0;
    int32_t ReadyTime = 0;
    float MonsterPara = 0;  // added to the strength of the player's squad
  };

  bool Load(const TableRoot& root) override;
  // The row of level `id`, or null.
  const ArmedHelicopterObject* GetConfigElementByID(int32_t id) const { return _dictArmedHelicopterObject.Find(id); }

  OrderedMap<int32_t, ArmedHelicopterObject> _dictArmedHelicopterObject;  // key: ID
};

#pragma once
// The resource a resource point yields by preference, by the resource id the
// server gives the point.
#include <cstdint>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class ResourceConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "ResourceConfig";

  class ResourceObject {
   public:
    int32_t ID = 0;
    int32_t ResPrefer = 0;  // drop type the point yields by preference
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null; a point whose resource id has no row keeps its preference.
  const ResourceObject* GetConfigElementByID(int32_t id) const { return _dictAchievementObject.Find(id); }

  OrderedMap<int32_t, ResourceObject> _dictAchievementObject;  // key: ID
};

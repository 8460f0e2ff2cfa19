#pragma once
// A random-event script: the numbered nodes of one event's dialogue, from
// "Config/Event/<event id>". Root element "Event", one child per node.
#include <cstdint>

#include "config/ConfigBase.h"
#include "config/NodeObject.h"
#include "core/OrderedMap.h"

class EvtConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "EvtConfig";
  // Nodes hold nested elements: the script is read as a tree.
  static constexpr bool kFlatRows = false;

  bool Load(const TableRoot& root) override;
  const NodeObject* GetConfigElementByID(int32_t id) const { return _dictEvtObject.Find(id); }

  OrderedMap<int32_t, NodeObject> _dictEvtObject;
};

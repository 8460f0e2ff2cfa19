#pragma once
// Kinds of radio messages: title and body templates, muting, radio page.
#include <cstdint>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class RadioConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "RadioConfig";

  class RadioObject {
   public:
    uint8_t Type = 0;
    TableText Title;
    TableText Content;  // template filled from the message's parameters
    int32_t CanIngnore = 0;  // above 0: the player may mute the kind
    uint8_t ShowFrame = 0;  // page of the radio screen
  };

  bool Load(const TableRoot& root) override;
  // The kind `id`, or null.
  const RadioObject* GetConfigElementByID(int32_t id) const { return _dictRadioObject.Find(id); }

  OrderedMap<int32_t, RadioObject> _dictRadioObject;  // key: Type
};

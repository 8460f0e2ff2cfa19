#pragma once
// Every sound played by name: the clip's file under "Sounds/" and its own volume.
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class SoundConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "SoundConfig";

  class SoundObject {
   public:
    std::string Name;  // the key; also the clip's file name
    bool Loop = true;  // true when "Loop" is missing or empty; nothing reads it
    float Volume = 0;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id` (exact, case-sensitive), or null.
  const SoundObject* GetConfigElementByName(const std::string& id) const { return _dictSoundObject.Find(id); }

  OrderedMap<std::string, SoundObject> _dictSoundObject;  // key: Name
};

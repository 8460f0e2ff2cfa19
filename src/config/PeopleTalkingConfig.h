#pragma once
// Lines the refuge's civilians say, grouped by their state.
#include <cstdint>
#include <optional>
#include <string>
#include <map>
#include <vector>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class PeopleTalkingConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "PeopleTalkingConfig";

  class PeopleTalkingObject {
   public:
    int32_t ID = 0;
    int32_t Mentality = 0;  // 5: said by a civilian being driven away
    std::optional<TableText> banishMentality;  // digits 1 to 4: states of a driven-away civilian
    std::optional<TableText> movement;
    TableText content;
  };

  bool Load(const TableRoot& root) override;
  // The row of `id`, or null.
  const PeopleTalkingObject* GetConfigElementByID(int32_t id) const { return _dictPeopleTalkingObject.Find(id); }
  // A random line id for state `_case`: from the driven-away lines when `remove` is 1.
  int32_t GetWord(int32_t _case, int32_t remove) const;
  // A random id of driveAll[_case]; 0 when there is no such key or it has no line.
  int32_t GetDriveInt(int32_t _case) const;
  // A random id of listAll[_case]; 0 and an error line when the state has no line.
  int32_t GetInt(int32_t _case) const;

  OrderedMap<int32_t, PeopleTalkingObject> _dictPeopleTalkingObject;  // key: ID
  std::map<int32_t, std::vector<int32_t>> listAll;   // state -> line ids, file order
  std::map<int32_t, std::vector<int32_t>> driveAll;  // keys 0 to 4 -> driven-away line ids
};

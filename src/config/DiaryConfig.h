#pragma once
// Diary entries of the sign-in screen.
#include <cstdint>
#include <optional>
#include <string>

#include "config/ConfigBase.h"
#include "core/OrderedMap.h"

class DiaryConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "DiaryConfig";

  class DiaryObject {
   public:
    int32_t ID = 0;
    TableText MainWord;
    std::optional<TableText> Date;  // as written
    std::optional<TableText> Image;
    TableText Sign;
  };

  bool Load(const TableRoot& root) override;
  // The entry `id`, or null.
  const DiaryObject* GetConfigElementByID(int32_t id) const { return _dictDiaryObject.Find(id); }

  OrderedMap<int32_t, DiaryObject> _dictDiaryObject;  // key: ID
};

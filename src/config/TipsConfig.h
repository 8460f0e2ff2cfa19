#pragma once
// Localised tips; the sign-in screen shows one at random.
#include <cstdint>
#include <string>
#include <vector>

#include "config/ConfigBase.h"

class TipsConfig : public ConfigBase {
 public:
  static constexpr const char* ClassName = "TipsConfig";

  bool Load(const TableRoot& root) override;

  // One text per row, in file order; a repeated id appends its text again.
  std::vector<std::string> Tips;

 private:
  int32_t ID = 0;  // id of the last row read
};

#pragma once
// Fixed field widths shared by several messages.
#include <cstdint>

class LengthDefine {
 public:
  // Byte width of the item-package name field of the item-package records.
  static constexpr int32_t GiftPkgName = 64;
};

#pragma once
// Text-length helper of the message readers.
#include <cstdint>
#include <span>

class MsgTools {
 public:
  // Bytes from `index` up to, not including, the first NUL byte; the end of
  // `msg` when no NUL follows. 0 when `index` is outside `msg`.
  static int32_t GetStringLength(std::span<const uint8_t> msg, int32_t index);
  // As above, but the search stops after `limit` bytes: the width of the
  // field, so a text that fills its field ends at the field's end.
  static int32_t GetStringLength(std::span<const uint8_t> msg, int32_t index, int32_t limit);
};

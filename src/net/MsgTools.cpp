/*
 * Measures a text in a byte buffer up to its NUL, the field width or the buffer's end, whichever
 * comes first.
 */
#include "net/MsgTools.h"

#include <algorithm>
#include <cstring>

int32_t MsgTools::GetStringLength(std::span<const uint8_t> msg, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= msg.size()) return 0;
  const size_t rest = msg.size() - static_cast<size_t>(index);
  // Clamped before narrowing, so a huge buffer cannot turn into a negative limit.
  return GetStringLength(msg, index, static_cast<int32_t>(std::min<size_t>(rest, INT32_MAX)));
}

int32_t MsgTools::GetStringLength(std::span<const uint8_t> msg, int32_t index, int32_t limit) {
  if (index < 0 || limit <= 0 || static_cast<size_t>(index) >= msg.size()) return 0;
  // With 30 bytes, index 10 and limit 64, only 20 bytes are searched.
  const size_t span = std::min(msg.size() - static_cast<size_t>(index), static_cast<size_t>(limit));
  const uint8_t* start = msg.data() + index;
  const void* nul = std::memchr(start, 0, span);
  return static_cast<int32_t>(nul ? static_cast<const uint8_t*>(nul) - start : static_cast<ptrdiff_t>(span));
}

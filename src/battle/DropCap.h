#pragma once
// How much of an item may still drop in this battle without passing the
// player's store limit. Food, bullet and money packs count in their own
// unit (3, 4 and 1) times the pack size.
#include <cstdint>

#include "core/OrderedMap.h"

class DropCap {
 public:
  // Item id -> count held, filled when the lanes wake and raised by every
  // allowed drop.
  OrderedMap<int32_t, int32_t> ItemCount;

  // The number of `count` drops of `id` that may fall (0 or below: none),
  // booked as held. What does not fall books nothing: a negative count from
  // the server makes no room for later drops. An item without a row, or a pack without a whole
  // positive size, drops nothing.
  int32_t ChekItem(int32_t id, int32_t count);
};

#pragma once
// Records carried by several message groups.
#include <cstdint>

#include "net/WireFields.h"

// One item or resource gained; 8 bytes on the wire. nItemType: 1 money,
// 2 oil, 3 food, 4 bullets, 5 plane oil, 9901 people, otherwise an item of
// the item table.
struct DropItem {
  int32_t nItemType = 0;
  int32_t nItemNum = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&DropItem::nItemType), wire::i32(&DropItem::nItemNum));
  }
};

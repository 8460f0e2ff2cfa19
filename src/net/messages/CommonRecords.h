#pragma once
// Records that several message groups carry.
#include <cstdint>
#include <string>

#include "net/WireFields.h"

// One item and its count; 8 bytes. Ids: 1 money, 2 oil, 3 food, 4 bullets,
// 5 plane oil, 9901 people, otherwise an item of the item table.
struct DropItem {
  int32_t nItemType = 0;
  int32_t nItemNum = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::i32(&DropItem::nItemType), wire::i32(&DropItem::nItemNum));
  }
};

// One entry of a ranking; 80 bytes.
struct RankInfo {
  uint64_t roleId = 0;
  std::string roleName;  // read up to the first NUL
  int32_t rankPoint = 0;
  int32_t rank = 0;

  static constexpr auto Fields() {
    return wire::Layout(wire::u64(&RankInfo::roleId), wire::text<64>(&RankInfo::roleName),
                        wire::i32(&RankInfo::rankPoint), wire::i32(&RankInfo::rank));
  }
};

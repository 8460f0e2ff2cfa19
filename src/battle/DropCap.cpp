/*
 * Works out how many of a dropped item may fall before the store limit is reached, and books that
 * number as held. Packs are measured in their own unit, so drops of different packs of one kind
 * share a count.
 */
#include "battle/DropCap.h"

#include <algorithm>
#include <string>

#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "platform/log.h"

namespace {

// The unit a pack item is counted in, or 0 for any other item.
int32_t PackKey(int32_t funcType) {
  switch (funcType) {
    case 13: return 3;  // food
    case 14: return 4;  // bullets
    case 15: return 1;  // money
    default: return 0;
  }
}

}  // namespace

int32_t DropCap::ChekItem(int32_t id, int32_t count) {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  const ItemConfig::ItemObject* row = items ? items->GetConfigElementByID(id) : nullptr;
  if (!row) {
    eng::Log::Error("drop of item " + std::to_string(id) + " without an item row");
    return 0;
  }
  if (const int32_t key = PackKey(row->FuncType)) {
    int32_t size = 0;
    if (!row->Function || !numtext::TryParseInt32(row->Function->view(), size) || size <= 0) {
      eng::Log::Error("pack item " + std::to_string(id) + " has no whole pack size");
      return 0;
    }
    int32_t& held = ItemCount[key];
    // Whole packs only: limit 100, held 75 and size 10 leave room for 2, and the last 5 stay
    // unused. The 64-bit subtraction cannot overflow; held above the limit gives zero or less and
    // books nothing.
    const int64_t room = (static_cast<int64_t>(row->StoreLimit) - held) / size;
    const int32_t n = numtext::ClampToInt32(std::min<int64_t>(room, count));
    if (n > 0) held = numtext::SaturatingAdd(held, static_cast<int64_t>(n) * size);
    return n;
  }
  if (int32_t* held = ItemCount.Find(id)) {
    const int32_t n = numtext::ClampToInt32(std::min<int64_t>(static_cast<int64_t>(row->StoreLimit) - *held, count));
    if (n > 0) *held = numtext::SaturatingAdd(*held, n);
    return n;
  }
  // First drop of an item not yet counted, so the whole limit is free.
  const int32_t n = std::min(row->StoreLimit, count);
  ItemCount.Set(id, std::max(n, 0));
  return n;
}

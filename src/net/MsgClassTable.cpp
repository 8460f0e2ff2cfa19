/*
 * Keeps all rows in one vector and links rows of the same id by index, so a lookup visits only
 * that id's rows, in the order they were added.
 */
#include "net/MsgClassTable.h"

MsgClassTable::MsgClassTable() : first_(0x10000, -1) {}

void MsgClassTable::Add(const MsgClassRow& row) {
  const auto index = static_cast<int32_t>(rows_.size());
  rows_.push_back(row);
  next_.push_back(-1);
  // Taken after the push_back, which may move next_ and leave this pointer dangling. If rows 3 and
  // 7 share the id, first_ holds 3, next_[3] holds 7, and next_[7] receives the new index.
  int32_t* link = &first_[row.id];
  while (*link >= 0) link = &next_[static_cast<size_t>(*link)];
  *link = index;
}

void MsgClassTable::Add(std::span<const MsgClassRow> rows) {
  for (const MsgClassRow& row : rows) Add(row);
}

const MsgClassRow* MsgClassTable::Find(uint16_t id, MsgSender sender) const {
  for (int32_t i = first_[id]; i >= 0; i = next_[static_cast<size_t>(i)]) {
    const MsgClassRow& row = rows_[static_cast<size_t>(i)];
    if (row.senders & sender) return &row;
  }
  return nullptr;
}

std::unique_ptr<CGameMessage> MsgClassTable::Create(uint16_t id, MsgSender sender) const {
  const MsgClassRow* row = Find(id, sender);
  return row && row->create ? row->create() : nullptr;
}

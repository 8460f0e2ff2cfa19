#pragma once
// The id-to-class table: for each message id, the class that carries it and
// who sends it. The message catalogue fills it row by row; the connection
// managers look received ids up in it, so a new message needs only its row.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "net/CGameMessage.h"

// Who sends a message; a row may name several senders.
enum MsgSender : uint8_t {
  kFromClient = 1,
  kFromLoginServer = 2,
  kFromGameServer = 4,
  kFromChatServer = 8,
};

struct MsgClassRow {
  uint16_t id = 0;
  std::string_view className;
  std::unique_ptr<CGameMessage> (*create)() = nullptr;
  uint8_t senders = 0;  // MsgSender bits
};

// A row for class T: constructing T presets its id and flags.
template <class T>
constexpr MsgClassRow MsgRow(uint16_t id, std::string_view className, uint8_t senders) {
  return {id, className, []() -> std::unique_ptr<CGameMessage> { return std::make_unique<T>(); }, senders};
}

class MsgClassTable {
 public:
  MsgClassTable();

  // Adds a row. An id may have several rows (one class per sender, or two
  // classes of one sender); lookups take the first matching row.
  void Add(const MsgClassRow& row);
  void Add(std::span<const MsgClassRow> rows);

  // The first row of `id` sent by `sender` (one MsgSender bit), or null.
  const MsgClassRow* Find(uint16_t id, MsgSender sender) const;
  // A new message of that row's class, or null when there is no row.
  std::unique_ptr<CGameMessage> Create(uint16_t id, MsgSender sender) const;
  const std::vector<MsgClassRow>& Rows() const { return rows_; }

  // Every message class of the protocol.
  static const MsgClassTable& Catalogue();

 private:
  std::vector<MsgClassRow> rows_;
  std::vector<int32_t> next_;   // next row of the same id, -1 at the end
  std::vector<int32_t> first_;  // by id: first row, -1 when none
};

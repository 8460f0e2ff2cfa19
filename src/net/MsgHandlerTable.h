#pragma once
// The dispatch table of one connection: which received ids it knows and what
// its dispatch does with each. The client state fills it; a new handler is a
// new row, the connection managers stay as they are.
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"

enum class HandlerKind : uint8_t {
  Call,     // call the handler
  Ignored,  // parsed, then dropped without a word
  Unknown,  // parsed, then logged as an unknown packet type
};

struct MsgHandlerRow {
  uint16_t id = 0;
  HandlerKind kind = HandlerKind::Unknown;
  // Throws when the message is not of the row's class.
  void (*call)(const CGameMessage& msg) = nullptr;
  // The class `call` takes, which the catalogue must create for the id; null
  // for rows without a handler.
  const std::type_info* messageType = nullptr;
};

class MsgHandlerTable {
 public:
  MsgHandlerTable() : index_(0x10000, -1) {}
  explicit MsgHandlerTable(std::span<const MsgHandlerRow> rows) : MsgHandlerTable() { Add(rows); }

  // A later row of an id replaces the earlier one.
  void Add(std::span<const MsgHandlerRow> rows) {
    for (const MsgHandlerRow& row : rows) {
      int32_t& at = index_[row.id];
      if (at >= 0) {
        rows_[static_cast<size_t>(at)] = row;
      } else {
        at = static_cast<int32_t>(rows_.size());
        rows_.push_back(row);
      }
    }
  }
  const MsgHandlerRow* Find(uint16_t id) const {
    const int32_t at = index_[id];
    return at < 0 ? nullptr : &rows_[static_cast<size_t>(at)];
  }
  const std::vector<MsgHandlerRow>& Rows() const { return rows_; }

  // The parsed message of a received frame (id first) whose id has a row;
  // null for the heartbeat, for an id without a row or class and for a frame
  // that does not parse, the last two logged. `logPrefix` names the
  // connection in the log line ("<logPrefix>Unknown packet type: 4028").
  std::unique_ptr<CGameMessage> Read(std::span<const uint8_t> data, MsgSender from, std::string_view logPrefix) const;
  // Runs the message's handler; an exception it throws stays here and is
  // logged. An id without a handler is logged unless its row ignores it.
  void Dispatch(const CGameMessage& msg, std::string_view logPrefix) const;

  // The log lines of received messages that are dropped, one per message.
  static void LogUnknown(std::string_view logPrefix, uint16_t id);
  // "<logPrefix>Dropped packet 4014 (16404): CFoo does not parse: <reason>",
  // the class as the catalogue names it for `from`; the reason is
  // FrameReadText or an exception's what().
  static void LogParseFailure(std::string_view logPrefix, uint16_t id, MsgSender from, std::string_view reason);
  // "<logPrefix>Dropped packet 4014 (16404): its handler threw: <what>".
  static void LogHandlerFailure(std::string_view logPrefix, uint16_t id, std::string_view what);
  // Runs `handle` for the message of `id`; what it throws is logged by
  // LogHandlerFailure ("unknown exception" when it is no std::exception).
  template <class F>
  static void Contain(std::string_view logPrefix, uint16_t id, F&& handle);

 private:
  std::vector<MsgHandlerRow> rows_;
  std::vector<int32_t> index_;
};

template <class F>
void MsgHandlerTable::Contain(std::string_view logPrefix, uint16_t id, F&& handle) {
  try {
    handle();
  } catch (const std::exception& e) {
    LogHandlerFailure(logPrefix, id, e.what());
  } catch (...) {
    LogHandlerFailure(logPrefix, id, "unknown exception");
  }
}

/*
 * Turns received frames into messages and runs their handlers. Read builds a message only if its
 * id has a row here and a class in the catalogue for that sender; Dispatch later finds the row
 * again by the message's own id. Parse failures and handler exceptions share one log format
 * through LogDropped.
 */
#include "net/MsgHandlerTable.h"

#include <cstdio>
#include <string>

#include "net/MsgId.h"
#include "platform/log.h"

namespace {

std::string Hex(uint16_t id) {
  char hex[8];
  // Pads to four digits, so id 0x14 gives "0014"; with the NUL that is five of the eight bytes.
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(id));
  return hex;
}

// A reason may come from an exception carrying server text: control bytes
// are written as \xNN so that it stays one log line.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20, so
    // UTF-8 text would be escaped too.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char esc[8];
      // A line feed becomes the four characters \x0A.
      std::snprintf(esc, sizeof esc, "\\x%02X", static_cast<unsigned>(b));
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

void LogDropped(std::string_view logPrefix, uint16_t id, std::string_view why) {
  eng::Log::Error(std::string(logPrefix) + "Dropped packet " + Hex(id) + " (" + std::to_string(id) +
                  "): " + OneLine(why));
}

}  // namespace

void MsgHandlerTable::LogUnknown(std::string_view logPrefix, uint16_t id) {
  eng::Log::Error(std::string(logPrefix) + "Unknown packet type: " + Hex(id));
}

void MsgHandlerTable::LogParseFailure(std::string_view logPrefix, uint16_t id, MsgSender from,
                                      std::string_view reason) {
  // The sender matters because one id may have a different class for each sender. The row can be
  // missing, hence the neutral name.
  const MsgClassRow* row = MsgClassTable::Catalogue().Find(id, from);
  const std::string_view name = row && !row->className.empty() ? row->className : std::string_view("the message");
  LogDropped(logPrefix, id, std::string(name) + " does not parse: " + std::string(reason));
}

void MsgHandlerTable::LogHandlerFailure(std::string_view logPrefix, uint16_t id, std::string_view what) {
  LogDropped(logPrefix, id, "its handler threw: " + std::string(what));
}

std::unique_ptr<CGameMessage> MsgHandlerTable::Read(std::span<const uint8_t> data, MsgSender from,
                                                    std::string_view logPrefix) const {
  // Too short to hold an id, so there is none to name in a log line.
  if (data.size() < 2) return nullptr;
  const auto id = static_cast<uint16_t>(data[0] | data[1] << 8);
  // Tested before the lookup, so a heartbeat is not logged as an unknown packet.
  if (id == MSGID_HEART_BEAT) return nullptr;
  // Only ids the connection handles are built at all.
  std::unique_ptr<CGameMessage> msg = Find(id) ? MsgClassTable::Catalogue().Create(id, from) : nullptr;
  if (!msg) {
    LogUnknown(logPrefix, id);
    return nullptr;
  }
  try {
    const FrameRead read = msg->ReadFrame(data);
    if (read.Ok()) return msg;
    LogParseFailure(logPrefix, id, from, FrameReadText(read));
  } catch (const std::exception& e) {
    LogParseFailure(logPrefix, id, from, e.what());
  }
  return nullptr;
}

void MsgHandlerTable::Dispatch(const CGameMessage& msg, std::string_view logPrefix) const {
  const MsgHandlerRow* row = Find(msg.m_wMsgId);
  if (!row || row->kind != HandlerKind::Call || !row->call) {
    // A Call row without a function is logged like an id without a row; only Ignored stays silent.
    if (!row || row->kind != HandlerKind::Ignored) LogUnknown(logPrefix, msg.m_wMsgId);
    return;
  }
  // Contained per message: the next one is dispatched as usual.
  Contain(logPrefix, msg.m_wMsgId, [&] { row->call(msg); });
}

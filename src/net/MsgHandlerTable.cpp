#include "net/MsgHandlerTable.h"

#include <cstdio>
#include <string>

#include "net/MsgId.h"
#include "platform/log.h"

void MsgHandlerTable::LogUnknown(std::string_view logPrefix, uint16_t id) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(id));
  eng::Log::Error(std::string(logPrefix) + "Unknown packet type: " + hex);
}

std::unique_ptr<CGameMessage> MsgHandlerTable::Read(std::span<const uint8_t> data, MsgSender from,
                                                    std::string_view logPrefix) const {
  if (data.size() < 2) return nullptr;
  const auto id = static_cast<uint16_t>(data[0] | data[1] << 8);
  if (id == MSGID_HEART_BEAT) return nullptr;
  // Only ids the connection handles are built at all.
  std::unique_ptr<CGameMessage> msg = Find(id) ? MsgClassTable::Catalogue().Create(id, from) : nullptr;
  if (!msg) {
    LogUnknown(logPrefix, id);
    return nullptr;
  }
  if (msg->ParseBytes(data, 0) < 0) return nullptr;
  return msg;
}

void MsgHandlerTable::Dispatch(const CGameMessage& msg, std::string_view logPrefix) const {
  const MsgHandlerRow* row = Find(msg.m_wMsgId);
  if (!row || row->kind != HandlerKind::Call || !row->call) {
    if (!row || row->kind != HandlerKind::Ignored) LogUnknown(logPrefix, msg.m_wMsgId);
    return;
  }
  try {
    row->call(msg);
  } catch (...) {
    // Contained per message: the next one is dispatched as usual.
  }
}

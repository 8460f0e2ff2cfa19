#pragma once
// Building blocks of the dispatch tables. Each feature's handler file
// defines its own rows; NetReceiver.cpp joins them into one table per
// connection.
#include <span>
#include <stdexcept>
#include <string>

#include "net/MsgHandlerTable.h"
#include "state/NetReceiver.h"

namespace receiver_rows {

// Calls handler F with the message as its class M.
template <class M, void (NetReceiver::*F)(const M&)>
void Invoke(const CGameMessage& msg) {
  const auto* typed = dynamic_cast<const M*>(&msg);
  if (!typed) throw std::logic_error("message " + std::to_string(msg.m_wMsgId) + " is not of its handler's class");
  (NetReceiver::Instance()->*F)(*typed);
}

template <class M, void (NetReceiver::*F)(const M&)>
constexpr MsgHandlerRow Call(uint16_t id) {
  return {id, HandlerKind::Call, &Invoke<M, F>};
}
constexpr MsgHandlerRow Ignored(uint16_t id) { return {id, HandlerKind::Ignored, nullptr}; }
constexpr MsgHandlerRow Unknown(uint16_t id) { return {id, HandlerKind::Unknown, nullptr}; }

// Game-server rows of each feature, in the order the table joins them; a
// later row of an id replaces an earlier one.
std::span<const MsgHandlerRow> LoginRows();
std::span<const MsgHandlerRow> ItemRows();
std::span<const MsgHandlerRow> MercenaryRows();
std::span<const MsgHandlerRow> ResPointRows();
std::span<const MsgHandlerRow> MapRows();
std::span<const MsgHandlerRow> BattleRows();
std::span<const MsgHandlerRow> OilTideRows();
std::span<const MsgHandlerRow> EventRows();
std::span<const MsgHandlerRow> ProgressRows();
std::span<const MsgHandlerRow> ChatRows();
std::span<const MsgHandlerRow> AccountRows();

// Chat-server rows.
std::span<const MsgHandlerRow> ChatServerRows();

}  // namespace receiver_rows

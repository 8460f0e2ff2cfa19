#pragma once
// Building blocks of the dispatch tables. Each feature's handler file
// defines its own rows; NetReceiver.cpp joins them into one table per
// connection.
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "net/MsgHandlerTable.h"
#include "state/NetReceiver.h"

namespace receiver_rows {

// The message as its class M.
template <class M>
const M& As(const CGameMessage& msg) {
  const auto* typed = dynamic_cast<const M*>(&msg);
  if (!typed) throw std::logic_error("message " + std::to_string(msg.m_wMsgId) + " is not of its handler's class");
  return *typed;
}

// Calls handler F with the message as its class M.
template <class M, void (NetReceiver::*F)(const M&)>
void Invoke(const CGameMessage& msg) {
  (NetReceiver::Instance()->*F)(As<M>(msg));
}
// Calls handler F, which needs nothing of a message of class M but its arrival.
template <class M, void (NetReceiver::*F)()>
void InvokeBare(const CGameMessage& msg) {
  As<M>(msg);
  (NetReceiver::Instance()->*F)();
}

// A row bound to class M: the catalogue's class for the id, which the
// dispatch tests check.
template <class M, void (NetReceiver::*F)(const M&)>
constexpr MsgHandlerRow Call(uint16_t id) {
  return {id, HandlerKind::Call, &Invoke<M, F>, &typeid(M)};
}
template <class M, void (NetReceiver::*F)()>
constexpr MsgHandlerRow Call(uint16_t id) {
  return {id, HandlerKind::Call, &InvokeBare<M, F>, &typeid(M)};
}
constexpr MsgHandlerRow Ignored(uint16_t id) { return {id, HandlerKind::Ignored, nullptr, nullptr}; }
constexpr MsgHandlerRow Unknown(uint16_t id) { return {id, HandlerKind::Unknown, nullptr, nullptr}; }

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

#pragma once
// Writing a client message into a send buffer and reading a hand-made server
// frame through the id-to-class table, as the connections do.
#include <cstdint>
#include <memory>

#include "net/CGameMessage.h"
#include "net/MsgClassTable.h"
#include "support/FrameBuilder.h"

namespace mftest {

// The frame a message writes, or nothing when it cannot be written.
inline ByteVec Written(const CGameMessage& m) {
  ByteVec buf(8192);
  const int32_t n = m.GetPacketBytes(buf, 0);
  if (n < 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// The frame without its length field, as a connection hands it to a reader.
inline ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

// The message the table builds for the frame's id and parses, or null when
// the table has no such row or the reader drops the frame. `used`, when
// given, receives the bytes the reader consumed.
inline std::unique_ptr<CGameMessage> Parsed(const ByteVec& frame, MsgSender from = kFromGameServer,
                                            int32_t* used = nullptr) {
  const ByteVec body = Body(frame);
  auto m = MsgClassTable::Catalogue().Create(ReadU16(body, 0), from);
  if (!m) return nullptr;
  const int32_t n = m->ParseBytes(body, 0);
  if (used) *used = n;
  return n < 0 ? nullptr : std::move(m);
}

// As Parsed, and null too when the message is not of class T.
template <class T>
std::unique_ptr<T> Received(const ByteVec& frame, MsgSender from = kFromGameServer, int32_t* used = nullptr) {
  auto m = Parsed(frame, from, used);
  if (!m || !dynamic_cast<T*>(m.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(m.release()));
}

}  // namespace mftest

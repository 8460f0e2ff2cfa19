#pragma once
// Helpers of the message catalogue tests: a request's written frame, and a
// server frame parsed through the id-to-class table as a connection would.
#include <memory>

#include "net/MsgClassTable.h"
#include "support/FrameBuilder.h"

namespace mftest {

inline ByteVec Written(const CGameMessage& m) {
  ByteVec buf(8192);
  const int32_t n = m.GetPacketBytes(buf, 0);
  if (n < 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

inline ByteVec Body(const ByteVec& frame) { return ByteVec(frame.begin() + 4, frame.end()); }

// The message the table builds for the frame's id, parsed; null when the
// frame is dropped or the table has no class for it.
inline std::unique_ptr<CGameMessage> Parsed(const ByteVec& frame, MsgSender from, int32_t* used = nullptr) {
  const ByteVec body = Body(frame);
  auto m = MsgClassTable::Catalogue().Create(ReadU16(body, 0), from);
  if (!m) return nullptr;
  const int32_t n = m->ParseBytes(body, 0);
  if (used) *used = n;
  return n < 0 ? nullptr : std::move(m);
}

template <class T>
std::unique_ptr<T> Received(const ByteVec& frame, MsgSender from) {
  auto m = Parsed(frame, from);
  if (!m || !dynamic_cast<T*>(m.get())) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(m.release()));
}

}  // namespace mftest

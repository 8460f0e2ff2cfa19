#pragma once
// The catalogue tests' reader of any server frame, next to the shared
// Written/Body/Received helpers.
#include <memory>

#include "support/CatalogueProbe.h"

namespace mftest {

// The message the table builds for the frame's id, parsed, whatever its
// class; null when the frame is dropped or the table has no class for it.
inline std::unique_ptr<CGameMessage> Parsed(const ByteVec& frame, MsgSender from, int32_t* used = nullptr) {
  const ByteVec body = Body(frame);
  auto m = MsgClassTable::Catalogue().Create(ReadU16(body, 0), from);
  if (!m) return nullptr;
  const int32_t n = m->ParseBytes(body, 0);
  if (used) *used = n;
  return n < 0 ? nullptr : std::move(m);
}

}  // namespace mftest

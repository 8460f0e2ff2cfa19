/*
 * Builds little-endian frames as byte vectors; FrameWithLength takes a finished Frame and
 * overwrites only its first four bytes, so id and payload keep their places.
 */
#include "support/FrameBuilder.h"

namespace mftest {

ByteVec Frame(uint16_t id, const ByteVec& payload) {
  // The six header bytes count too: a 3-byte payload gives 9, stored as 09 00 00 00.
  const uint32_t len = static_cast<uint32_t>(6 + payload.size());
  ByteVec f(6 + payload.size());
  for (size_t i = 0; i < 4; ++i) f[i] = static_cast<uint8_t>(len >> (8 * i));
  f[4] = static_cast<uint8_t>(id);
  f[5] = static_cast<uint8_t>(id >> 8);
  if (!payload.empty()) std::memcpy(f.data() + 6, payload.data(), payload.size());
  return f;
}

ByteVec FrameWithLength(int32_t length, uint16_t id, const ByteVec& payload) {
  ByteVec f = Frame(id, payload);
  const auto u = static_cast<uint32_t>(length);
  for (size_t i = 0; i < 4; ++i) f[i] = static_cast<uint8_t>(u >> (8 * i));
  return f;
}

ByteVec Concat(std::initializer_list<ByteVec> parts) {
  ByteVec all;
  for (const ByteVec& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace mftest

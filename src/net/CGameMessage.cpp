#include "net/CGameMessage.h"

int32_t CGameMessage::GetPacketBytes(std::span<uint8_t> msg, int32_t /*offset*/) const {
  const FrameWrite r = WriteFrame(msg);
  return r.Ok() ? r.length : kWriteFailed;
}

int32_t CGameMessage::ParseBytes(std::span<const uint8_t> /*msg*/, int32_t /*offset*/) { return 0; }

FrameWrite CGameMessage::WriteFrame(std::span<uint8_t> /*buffer*/) const { return {}; }

FrameWrite CGameMessage::Measure() const { return {}; }

/*
 * Gives the base message its empty frame behaviour; the two integer calls go through the virtual
 * WriteFrame and ReadFrame, so overriding those changes their results too.
 */
#include "net/CGameMessage.h"

int32_t CGameMessage::GetPacketBytes(std::span<uint8_t> msg, int32_t /*offset*/) const {
  const FrameWrite r = WriteFrame(msg);
  return r.Ok() ? r.length : kWriteFailed;
}

int32_t CGameMessage::ParseBytes(std::span<const uint8_t> msg, int32_t /*offset*/) {
  const FrameRead r = ReadFrame(msg);
  return r.Ok() ? r.length : kParseFailed;
}

FrameRead CGameMessage::ReadFrame(std::span<const uint8_t> msg) { return {0, WireError::None, 0, 0, msg.size()}; }

std::string FrameReadText(const FrameRead& read) {
  std::string text = WireErrorText(read.error);
  if (read.Ok()) return text;
  // Field 0 means the id itself could not be read, before the first declared field was tried.
  text += read.field == 0 ? std::string(" in the id") : " in field " + std::to_string(read.field);
  return text + " at byte " + std::to_string(read.at) + " of " + std::to_string(read.size);
}

FrameWrite CGameMessage::WriteFrame(std::span<uint8_t> /*buffer*/) const { return {}; }

FrameWrite CGameMessage::Measure() const { return {}; }

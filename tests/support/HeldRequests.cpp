/*
 * Serialises the messages waiting in the two send lists, `sendListTemp` before `sendList`, and
 * returns nothing when there is no game-server manager.
 */
#include "support/HeldRequests.h"

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "net/CGameMessage.h"
#include "net/GSNetMgr.h"

namespace mftest {

std::vector<std::vector<uint8_t>> HeldRequests(bool take) {
  std::vector<std::vector<uint8_t>> out;
  GSNetMgr* gs = Globals::MNetManager.Get();
  if (!gs) return out;
  for (auto* queue : {&gs->sendListTemp, &gs->sendList}) {
    for (const auto& msg : *queue) {
      std::vector<uint8_t> buf(NetMgr::kSendBufferSize);
      const FrameWrite w = msg->WriteFrame(buf);
      EXPECT_TRUE(w.Ok()) << "a held request that cannot be written";
      // Skips the length field and drops the unused rest of the buffer past `w.length`.
      if (w.Ok()) out.emplace_back(buf.begin() + CGameMessage::kLengthField, buf.begin() + w.length);
    }
    if (take) queue->clear();
  }
  return out;
}

}  // namespace mftest

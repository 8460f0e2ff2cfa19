#include "support/ChatFixture.h"

#include "support/MessageLayer.h"

namespace mftest {

void ChatHandlerTest::PushChat(uint16_t id, const ByteVec& payload) {
  ByteVec body = Bytes().u16(id);
  body.insert(body.end(), payload.begin(), payload.end());
  cs->OnRecvData(body);
  while (!cs->recvList.empty()) {
    MsgPtr msg = std::move(cs->recvList.front());
    cs->recvList.pop_front();
    cs->OnHandleMessage(msg);
  }
}

std::vector<std::string> ChatHandlerTest::Toasts() const { return ToastTexts(); }

}  // namespace mftest

#pragma once
// HandlerTest with frames of the chat server too, and the toasts on screen.
#include <string>
#include <vector>

#include "support/HandlerFixture.h"

namespace mftest {

class ChatHandlerTest : public HandlerTest {
 protected:
  // One frame body as the chat connection receives it (see DeliverBody).
  void PushChat(uint16_t id, const ByteVec& payload = {});
  // The texts of the toasts showing now.
  std::vector<std::string> Toasts() const;
};

}  // namespace mftest

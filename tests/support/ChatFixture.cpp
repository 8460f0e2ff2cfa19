/*
 * Hands chat frame bodies to DeliverBody and reads the toasts back through ToastTexts.
 */
#include "support/ChatFixture.h"

#include "support/MessageLayer.h"

namespace mftest {

void ChatHandlerTest::PushChat(uint16_t id, const ByteVec& payload) { DeliverBody(*cs, id, payload); }

std::vector<std::string> ChatHandlerTest::Toasts() const { return ToastTexts(); }

}  // namespace mftest

#include "support/ChatFixture.h"

#include "core/Main.h"
#include "platform/ui/ui.h"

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

std::vector<std::string> ChatHandlerTest::Toasts() const {
  std::vector<std::string> out;
  eng::Object* root = Main::UIROOT.Get();
  eng::Object* top = root ? root->Find("UI_Message/Anchor_Top") : nullptr;
  if (!top) return out;
  for (eng::Object* c : top->Children()) {
    if (c->Name() != "FR_MessageLabel" || !c->ActiveSelf()) continue;
    eng::Object* label = c->Find("Label");
    auto* l = label ? label->GetComponentInChildren<eng::ui::UILabel>(true) : nullptr;
    out.push_back(l ? l->text() : std::string());
  }
  return out;
}

}  // namespace mftest

/*
 * Turns an id and a payload into a frame body, has the connection decode it and drains the
 * resulting messages on the calling thread. The constructor fills only the manager globals that
 * are still empty, and Record files event arguments under the event's name.
 */
#include "support/HandlerFixture.h"

#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "world/RadioManager.h"

namespace mftest {

HandlerTest::HandlerTest() {
  if (!Globals::MResourceManager) Globals::MResourceManager = holder->AddComponent<ResourceManager>();
  if (!Globals::MDataTableManager) Globals::MDataTableManager = holder->AddComponent<DataTableManager>();
  Globals::MDataTableManager->InitDataTable();
  if (!Globals::MRadioManager) Globals::MRadioManager = holder->AddComponent<RadioManager>();
}

void DeliverBody(NetMgr& net, uint16_t id, const ByteVec& payload) {
  ByteVec body = Bytes().u16(id);
  body.insert(body.end(), payload.begin(), payload.end());
  net.OnRecvData(body);
  while (!net.recvList.empty()) {
    MsgPtr msg = std::move(net.recvList.front());
    // The message leaves the queue before it is handled, so a handler that changes `recvList`
    // cannot disturb the one in hand.
    net.recvList.pop_front();
    net.OnHandleMessage(msg);
  }
}

void HandlerTest::Push(uint16_t id, const ByteVec& payload) { DeliverBody(*gs, id, payload); }

void HandlerTest::Record(const std::string& event) {
  auto sub = EventManager::Subscribe(event);
  sub->Handler([this, event](const EventArgs& args) { events_[event].push_back(args); });
  subs_.push_back(std::move(sub));
}

}  // namespace mftest

#pragma once
// Server frames handed to the game-server connection's decoding and dispatch
// as bytes, without a socket: the id table, the message class's parse and the
// handler all take part. The shipped tables are loaded, and named events are
// recorded with their arguments.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "support/FrameBuilder.h"
#include "support/NetClientFixture.h"

namespace mftest {

// One frame body (the id, then the payload) handed to `net`'s decoding; every
// message it yields is dispatched before the call returns.
void DeliverBody(NetMgr& net, uint16_t id, const ByteVec& payload);

class HandlerTest : public NetClientTest {
 protected:
  HandlerTest();

  // One frame body as the game-server connection receives it (see DeliverBody).
  void Push(uint16_t id, const ByteVec& payload = {});
  // Records every notification of `event` from now on.
  void Record(const std::string& event);
  // What `event` was notified with, one entry per notification.
  const std::vector<EventArgs>& Events(const std::string& event) { return events_[event]; }

 private:
  std::vector<std::shared_ptr<ISubscriber>> subs_;
  std::map<std::string, std::vector<EventArgs>> events_;
};

}  // namespace mftest

#pragma once
// Connection manager of the game server (a manager of the holder). On top of
// the base it runs the key exchange and login on every connection, holds the
// requests made while the connection is down, remembers the request still
// waiting for its reply so that it survives a reconnection, reconnects after
// a network error (silently once, always silently during a battle,
// otherwise when the player confirms) and dispatches every server message to
// its handler in the session's table (NetHooks.h).
#include <memory>

#include "net/NetMgr.h"

class GSNetMgr : public NetMgr {
 public:
  static constexpr int32_t kTextConnectionBox = 1004004;
  static constexpr int32_t kTextConnectionButton = 1004002;

  // The next network error reconnects without asking the player.
  bool autoRecoon = true;
  // The last request expecting a reply queued on a live connection (never the
  // connect request) for which no confirming message has arrived since.
  MsgPtr tempNeedResponseMsg;

  void OnLogin() override;
  void OnCoonError() override;
  void OnNetError() override;
  void OnReCoonOK() override;
  void OnHandleMessage(const MsgPtr& msg) override;
  void OnRecvData(std::span<const uint8_t> data) override;
  // Held while the connection is down or has no key yet: queued all the same.
  bool Send(MsgPtr msg) override;

  // The held messages go to the head of the send queue, the last held first.
  void SendTempMessage();
  // Keeps the pending request and every message never sent in the hold list,
  // then empties the send queue.
  void SaveTempMsgList();
  void CoonectionAgain(eng::Object* go);
  void ReCoonection(eng::Object* go);

 protected:
  void OnNoSessionKey(const MsgPtr& msg) override;
  // A held request released after the login is tracked like one sent anew:
  // if this connection drops too, it is held again.
  void OnSendingRequest(const MsgPtr& msg) override;
  const char* LogName() const override { return "Game Server"; }

 private:
  static constexpr const char* kLogPrefix = "Game Server , ";
  void ShowConnectionBox(void (GSNetMgr::*button)(eng::Object*));
};

#pragma once
// Connection manager of the chat server (a manager of the holder). It never
// encrypts and never asks the player: every failure is retried silently.
#include "net/NetMgr.h"

class CSNetMgr : public NetMgr {
 public:
  void OnLogin() override;
  void OnCoonError() override;
  void OnNetError() override;
  void OnReCoonOK() override;
  void OnHandleMessage(const MsgPtr& msg) override;
  void OnRecvData(std::span<const uint8_t> data) override;
  // The chat login by role id (54274) goes to the head of the queue unless
  // one already heads it, however many messages wait (none, one or more):
  // the update sends nothing until the reconnection has placed it, so it is
  // the first frame on every rebuilt connection, and the message whose send
  // failed follows it. Every other message is appended.
  bool Send(MsgPtr msg) override;

 protected:
  const char* LogName() const override { return "Chat Server"; }

 private:
  static constexpr const char* kLogPrefix = "Chat Server,";
};

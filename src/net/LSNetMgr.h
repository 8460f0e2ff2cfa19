#pragma once
// Connection manager of the login server (a manager of the holder). It
// connects when the login starts, asks for the server list, and on the list
// closes its connection and starts the game-server connection. It never
// encrypts, never sends heartbeats and has no hold list.
#include <cstdint>

#include "core/EventManager.h"
#include "net/NetMgr.h"

class LSNetMgr : public NetMgr {
 public:
  static constexpr int32_t kTextConnectionBox = 1004004;
  static constexpr int32_t kTextConnectionButton = 1004002;
  static constexpr int32_t kTextNoServer = 1004001;
  static constexpr int32_t kTextRestart = 1004003;
  static constexpr const char* kLogPrefix = "Login Server , ";

  // "Net.ServerList", from each login until the list comes.
  Subscription sbAfterGetServerList;

  void OnLogin() override;
  void OnCoonError() override;
  void OnNetError() override;
  void OnReCoonOK() override;
  void OnHandleMessage(const MsgPtr& msg) override;
  void OnRecvData(std::span<const uint8_t> data) override;
  bool Send(MsgPtr msg) override;

  void ReconnectLoginServerByHand();
  void CoonectionAgain(eng::Object* go);
  // "Net.ServerList", with the number of entries the list holds.
  void ConnGameServer(uint16_t count);
  void ConnGame();
  void NoServerQuitAPP(int32_t serverCount);
  static void Restart(eng::Object* sender);

 protected:
  const char* LogName() const override { return "Login Server"; }
};

#pragma once
// Base of the three connection managers (login, game and chat server). It
// owns the socket wrapper, the send and receive queues and the send buffer;
// it runs the connect routine and its limit, the per-frame receive, dispatch
// and send, the reply time-out with the waiting overlay, the heartbeat and
// the connection check after the application returns to the foreground.
// The derived managers decide what happens on connect, failure, reconnect,
// dispatch and send.
//
// Messages are shared: the game-server manager recognises its pending
// request by identity, so a second request of the same kind is a different
// message.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/CGameMessage.h"
#include "net/MsgHandlerTable.h"
#include "net/Net.h"
#include "net/NetHooks.h"
#include "platform/object.h"

using MsgPtr = std::shared_ptr<CGameMessage>;

class NetMgr : public eng::Component {
 public:
  static constexpr int32_t kSendBufferSize = 8192;
  // Room past the largest frame: an encrypted frame is built in place and
  // is up to one cipher block longer than its plain frame.
  static constexpr int32_t kCipherHeadroom = 16;
  static constexpr double kConnectLimit = 10.0;
  static constexpr double kReplyTimeout = 8.0;
  static constexpr float kOverlayDelay = 1.0f;
  static constexpr double kHeartBeatPeriod = 10.0;
  // Connect threads kept parked from the first manager on, so that a login
  // starts none: one a server, with one more while the login server's
  // thread, closed as the game server's connect begins, is parking.
  static constexpr int kConnectThreads = 4;

  NetMgr();
  ~NetMgr() override;

  // Handed over by the composition root (NetHooks.h). `hooks` must outlive
  // the manager.
  void SetSession(ConnectionSession session) { session_ = std::move(session); }
  void SetHooks(NetHooks* hooks) { hooks_ = hooks; }

  std::unique_ptr<CommonPlugins::Net> MNet;
  std::string ip;
  int32_t port = 0;
  eng::RoutineHandle routineConnect;
  // Real time at which the last message expecting a reply was sent; 0: none awaited.
  double sendTime = 0;
  std::deque<MsgPtr> sendList;
  std::deque<MsgPtr> sendListTemp;  // the hold list (game server only)
  std::deque<MsgPtr> recvList;
  // Frames are written into the first kSendBufferSize bytes.
  std::vector<uint8_t> szSendBuf;
  bool needEncrypt = false;
  bool isSending = false;
  eng::RoutineHandle routineHeartBeat;

  // ---- What the derived managers decide ----
  virtual void OnLogin() {}
  virtual void OnCoonError() {}
  virtual void OnNetError() {}
  virtual void OnReCoonOK() {}
  virtual void OnHandleMessage(const MsgPtr& msg) { (void)msg; }
  virtual void OnRecvData(std::span<const uint8_t> data) { (void)data; }
  // Queues one message; false when it is refused. A message whose frame
  // cannot be written (larger than the send buffer, a text too long for its
  // field) is refused with a log line; the base appends the rest to the
  // send queue.
  virtual bool Send(MsgPtr msg);

  // Connects to the address; OnLogin or, after the limit, OnCoonError.
  void Init(const std::string& _ip, int32_t _port);
  // Closes and connects again to the same address: OnLogin or OnCoonError.
  void CoonAgain();
  // Closes and reconnects: OnReCoonOK or, after the limit, OnNetError.
  void ReCoon();
  void Discoonnect();
  void OnFindNetError();
  void SendSucceed();
  void ShowUILoading(float time);
  void ShowUILoading(bool show, float time);
  void StartSendHeartBeat();
  void SocketSend();

  CommonPlugins::ConnectionState State() const;
  // The socket is up (it may come up on the connect thread at any moment).
  bool Connected() const { return State() == CommonPlugins::Connected; }
  // The socket is up and the connect routine has handed it to the derived
  // manager (OnLogin or OnReCoonOK has run). Only then does the update
  // receive, dispatch and send and the heartbeat queue: in the frame the
  // socket comes up, the manager's login is not at the head of the queue yet.
  bool Ready() const { return handedOver_ && Connected(); }

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 protected:
  // Why a message is refused at Send: empty when it can be sent.
  std::string Refusal(const CGameMessage& msg) const;
  // True (after a log line) when the message cannot be sent at all.
  bool Refuse(const CGameMessage& msg) const;
  // The head must be encrypted but the connection has no key yet: the
  // derived manager decides; the base drops it with a log line.
  virtual void OnNoSessionKey(const MsgPtr& msg);
  // A message expecting a reply is about to be written to the socket.
  virtual void OnSendingRequest(const MsgPtr& msg) { (void)msg; }
  // Log name of the connection.
  virtual const char* LogName() const { return "Net"; }

  // The installed dispatch table, or null after one error line per manager.
  const MsgHandlerTable* Handlers();
  // Sends the session's first request on a new connection (or after a
  // reconnection); a missing one is logged.
  void OpenSession();
  void ReopenSession();
  NetHooks* Hooks() const { return hooks_; }

 private:
  void WireSocket();
  void StartConnect(bool reconnect);
  void OnProtocolError(int32_t length);
  eng::Routine IECoon(std::function<void()> succeed, std::function<void()> filed);
  eng::Routine SendHeartBeat();
  eng::Routine CheckNet();

  bool handedOver_ = false;  // see Ready
  ConnectionSession session_;
  NetHooks* hooks_ = nullptr;
  bool reportedNoTable_ = false;
};

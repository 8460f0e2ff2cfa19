/*
 * Drives one server connection from the main loop. A connect routine waits for the socket and
 * hands it to the derived manager through OnLogin or OnReCoonOK; from then on Update receives,
 * dispatches and sends. Send only queues: SocketSend writes the head of sendList and leaves it
 * there until SendSucceed removes it, so isSending keeps one message in flight at a time. Failed
 * sends, bad lengths, overdue replies and failed socket checks all end in OnNetError, while a
 * first connect that runs out of time ends in OnCoonError.
 */
#include "net/NetMgr.h"

#include <exception>

#include "net/UEncrypt.h"
#include "net/messages/SessionMessages.h"
#include "platform/engine.h"
#include "platform/log.h"

using CommonPlugins::ConnectionState;

NetMgr::NetMgr() : MNet(std::make_unique<CommonPlugins::Net>()), szSendBuf(kSendBufferSize + kCipherHeadroom) {
  eng::TcpSocket::PrepareConnectThreads(kConnectThreads);
}

NetMgr::~NetMgr() = default;

void NetMgr::OnDestroy() {
  // The socket goes with the manager: no connect completion may land later.
  if (MNet) MNet->Disconnect();
}

ConnectionState NetMgr::State() const { return MNet ? MNet->EConnectState.load() : CommonPlugins::ConnectInit; }

std::string NetMgr::Refusal(const CGameMessage& msg) const {
  const FrameWrite size = msg.Measure();
  if (!size.Ok()) {
    switch (size.error) {
      case WireError::TextTooLong:
        return "a text is longer than its field";
      case WireError::CountTooLarge:
        return "a list or byte count does not fit its count field";
      default:
        return "the frame cannot be written";
    }
  }
  // The limit is on the plain frame: 8192 bytes pass and 8193 are refused. Encryption may lengthen
  // a frame further, into the headroom.
  if (size.length > kSendBufferSize)
    return "the frame of " + std::to_string(size.length) + " bytes exceeds the " + std::to_string(kSendBufferSize) +
           "-byte send buffer";
  return {};
}

bool NetMgr::Refuse(const CGameMessage& msg) const {
  const std::string why = Refusal(msg);
  if (why.empty()) return false;
  eng::Log::Error(std::string(LogName()) + " , message " + std::to_string(msg.m_wMsgId) + " refused: " + why);
  return true;
}

const MsgHandlerTable* NetMgr::Handlers() {
  if (!session_.handlers && !reportedNoTable_) {
    reportedNoTable_ = true;
    eng::Log::Error(std::string(LogName()) + " , no dispatch table installed: received messages are dropped");
  }
  return session_.handlers;
}

void NetMgr::OpenSession() {
  if (session_.open) return session_.open();
  eng::Log::Error(std::string(LogName()) + " , no session request installed: nothing is sent to log in");
}

void NetMgr::ReopenSession() {
  if (session_.reopen) session_.reopen();
}

bool NetMgr::Send(MsgPtr msg) {
  if (!msg || Refuse(*msg)) return false;
  sendList.push_back(std::move(msg));
  return true;
}

// The callbacks capture this manager and are set only by Init, as is the address, so Init must
// come before CoonAgain or ReCoon.
void NetMgr::WireSocket() {
  MNet->OnReceive = [this](std::span<const uint8_t> data) { OnRecvData(data); };
  MNet->ESendSucceed = [this] { SendSucceed(); };
  MNet->ESendFiled = [this] { OnFindNetError(); };
  MNet->EProtocolError = [this](int32_t length) { OnProtocolError(length); };
}

void NetMgr::StartConnect(bool reconnect) {
  // Stopping the earlier routine keeps two attempts from both reporting a result.
  StopRoutine(routineConnect);
  handedOver_ = false;
  if (reconnect) {
    routineConnect = StartRoutine(IECoon([this] { OnReCoonOK(); }, [this] { OnNetError(); }));
  } else {
    routineConnect = StartRoutine(IECoon([this] { OnLogin(); }, [this] { OnCoonError(); }));
  }
}

void NetMgr::Init(const std::string& _ip, int32_t _port) {
  ip = _ip;
  port = _port;
  WireSocket();
  StartConnect(false);
}

void NetMgr::CoonAgain() {
  // A write cut off by the disconnect may leave the flag set, and Update would then send nothing
  // on the new connection. The queue itself is not cleared here.
  isSending = false;
  MNet->Disconnect();
  StartConnect(false);
}

void NetMgr::ReCoon() {
  isSending = false;
  MNet->Disconnect();
  StartConnect(true);
}

void NetMgr::Discoonnect() { MNet->Disconnect(); }

void NetMgr::OnFindNetError() { OnNetError(); }

void NetMgr::SendSucceed() {
  if (!sendList.empty()) sendList.pop_front();
  isSending = false;
}

void NetMgr::ShowUILoading(float time) { ShowUILoading(true, time); }

void NetMgr::ShowUILoading(bool show, float time) {
  if (hooks_) hooks_->ShowWaiting(show, time);
}

void NetMgr::StartSendHeartBeat() {
  StopRoutine(routineHeartBeat);
  routineHeartBeat = StartRoutine(SendHeartBeat());
}

// Only Connected or the time limit ends the wait, so an attempt that fails early is still reported
// after 10 seconds.
eng::Routine NetMgr::IECoon(std::function<void()> succeed, std::function<void()> filed) {
  MNet->BeginConnect(ip, port);
  const double start = eng::Time::RealtimeSinceStartup();
  for (;;) {
    if (State() == CommonPlugins::Connected) {
      // Set before the call, so that code run by succeed already finds Ready() true.
      handedOver_ = true;
      succeed();
      co_return;
    }
    co_await eng::NextFrame{};
    if (eng::Time::RealtimeSinceStartup() - start > kConnectLimit) {
      MNet->EConnectState.store(CommonPlugins::ConnectError);
      filed();
      co_return;
    }
  }
}

eng::Routine NetMgr::SendHeartBeat() {
  for (;;) {
    co_await eng::WaitSeconds{kHeartBeatPeriod};
    // Goes straight into the queue, past the virtual Send and its checks. A beat that falls due
    // while not ready is skipped, not made up later.
    if (Ready()) sendList.push_back(std::make_shared<CHeartBeat>());
  }
}

eng::Routine NetMgr::CheckNet() {
  co_await eng::NextFrame{};
  if (!MNet->CheckSocket()) OnFindNetError();
}

void NetMgr::OnApplicationPause(bool paused) {
  if (paused || !MNet) return;
  if (!Connected() || (hooks_ && hooks_->Fighting())) return;
  StartRoutine(CheckNet());
}

void NetMgr::OnProtocolError(int32_t length) {
  (void)length;  // logged by the socket wrapper
  // The stream is out of step: nothing after the bad length can be read.
  OnFindNetError();
  // OnNetError may already have closed the socket or begun reconnecting, so the state is read
  // again.
  if (Connected()) MNet->Disconnect();
}

void NetMgr::Update() {
  if (!Ready()) return;
  MNet->DoRecvMsg2();
  if (!Ready()) return;  // a protocol error closed or restarted the connection
  if (sendTime > 0 && eng::Time::RealtimeSinceStartup() - sendTime > kReplyTimeout) {
    // Cleared first, so one overdue reply is reported once: sent at 100.0, it fails in the first
    // frame past 108.0.
    sendTime = 0;
    OnFindNetError();
    return;
  }
  const eng::Weak<NetMgr> self(this);
  while (!recvList.empty()) {
    // Taken off the queue before the call, so the handler may itself change recvList.
    MsgPtr msg = std::move(recvList.front());
    recvList.pop_front();
    OnHandleMessage(msg);
    // A handler may have restarted the game and destroyed this manager.
    if (!self.Get()) return;
  }
  // Comes after dispatch, so a message queued by a handler can leave in the same frame.
  if (!isSending && !sendList.empty()) SocketSend();
}

void NetMgr::OnNoSessionKey(const MsgPtr& msg) {
  eng::Log::Error(std::string(LogName()) + " , message " + std::to_string(msg->m_wMsgId) + " dropped: no session key");
  if (!sendList.empty() && sendList.front() == msg) sendList.pop_front();
}

void NetMgr::SocketSend() {
  isSending = true;
  MsgPtr msg = sendList.front();
  const bool encrypt = needEncrypt && msg->needEncrypt;
  // Tested before the overlay and reply clock start, since this message is not going out now.
  if (encrypt && !UEncrypt::AESKEY()) {
    isSending = false;
    OnNoSessionKey(msg);
    return;
  }
  // Only the first 8192 bytes are offered, which leaves the last 16 for the cipher padding.
  const int32_t length = msg->GetPacketBytes(std::span(szSendBuf).first(static_cast<size_t>(kSendBufferSize)), 0);
  if (length < CGameMessage::kFrameHeader) {
    // Refused at Send already; a message changed after queueing lands here.
    eng::Log::Error(std::string(LogName()) + " , message " + std::to_string(msg->m_wMsgId) +
                    " dropped: its frame cannot be written");
    sendList.pop_front();
    isSending = false;
    return;
  }
  if (msg->needResponse) {
    OnSendingRequest(msg);
    ShowUILoading(true, kOverlayDelay);
    sendTime = eng::Time::RealtimeSinceStartup();
  }
  if (encrypt) {
    // The length field stays plain and the rest is padded to whole blocks: a 20-byte frame has 16
    // bytes to encrypt, which become 32, so 36 are sent.
    const size_t sealed = UEncrypt::EncryptFrameInPlace(szSendBuf, static_cast<size_t>(length));
    if (sealed == 0) {
      isSending = false;
      OnNoSessionKey(msg);
      return;
    }
    MNet->SendMsg(szSendBuf, static_cast<int32_t>(sealed));
  } else {
    MNet->SendMsg(szSendBuf, length);
  }
}

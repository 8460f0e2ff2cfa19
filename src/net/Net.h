#pragma once
// The socket wrapper of one connection manager: picks IPv4 or IPv6 for the
// server, connects asynchronously, sends synchronously and, when asked,
// reads what has arrived and cuts it into frames. It has no thread of its
// own: the manager's per-frame update drives it. The connect completion is
// the only code that runs on another thread, and it only sets the state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "net/FrameCutter.h"
#include "platform/net/tcp_socket.h"

namespace CommonPlugins {

enum ConnectionState : int32_t {
  ConnectInit = 0,  // no connection: at construction, after Disconnect, while an attempt runs
  Connecting = 1,
  Connected = 2,
  HasLogin = 3,
  ConnectError = 4,  // the manager's connect routine gave up
};

enum WorkingState : int32_t { Sending = 0, Receiving = 1, Waitting = 2 };

// Send success, send failure and connect completion.
using AfterSend = std::function<void()>;
// One received frame without its length field (the id at offset 0); valid
// during the call only.
using ReceiveCallBack = std::function<void(std::span<const uint8_t> buff)>;
// The stream held a frame length outside [6, 65536]; everything buffered
// was dropped.
using ProtocolErrorCallBack = std::function<void(int32_t length)>;
// Answers "address&&ipv6" to connect over IPv6 to that address; any other
// answer keeps IPv4 and the host that was given.
using AddressFamilyQuery = std::function<std::string(const std::string& host, const std::string& port)>;

class Net {
 public:
  static constexpr int32_t kSocketReceiveBuffer = 524288;
  static constexpr int32_t kSocketSendBuffer = 8192;
  // Readiness polls do not wait: the kernel stretches any wait above zero
  // by its timer slack (some 50 us), and the thread would sleep every frame.
  // Receiving asks the socket whether anything arrived, which is a flag
  // while the socket watches its arrivals and a poll of this length if not.
  static constexpr int kPollMicros = 0;

  Net();
  ~Net();
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;

  // The query every new Net starts with (the platform services' GetIPv6).
  // Unset, every connection is IPv4 to the given host.
  static void SetDefaultAddressFamilyQuery(AddressFamilyQuery query);

  std::unique_ptr<eng::TcpSocket> mSocket;
  AfterSend ESendSucceed;
  // Called on the connect thread when an attempt succeeds, if set.
  AfterSend CoonSucceed;
  AfterSend ESendFiled;
  std::atomic<ConnectionState> EConnectState{ConnectInit};
  WorkingState EWrokingState = Waitting;
  ReceiveCallBack OnReceive;
  ProtocolErrorCallBack EProtocolError;
  AddressFamilyQuery GetIPv6;

  // Starts a new connection attempt and returns at once; the state stays
  // ConnectInit until the attempt succeeds. Bytes of an earlier connection
  // still buffered are dropped.
  void BeginConnect(const std::string& host, int32_t port);
  // Closes and drops the socket; the state becomes ConnectInit. No callback.
  void Disconnect();
  // Sends the first `length` bytes synchronously, then calls ESendSucceed;
  // on failure (also a failure raised inside ESendSucceed) logs
  // "SendMsg Error" and calls ESendFiled.
  void SendMsg(std::span<const uint8_t> sendBuf, int32_t length);
  // No socket: logs "msocket == none" and answers true. A connected socket:
  // whether it is writable now. Otherwise false.
  bool CheckSocket();
  // Reads what has arrived, without waiting, and delivers every complete
  // frame through OnReceive before returning. A bad frame length is logged
  // and reported through EProtocolError.
  void DoRecvMsg2();

  // Bytes buffered and not yet delivered.
  int32_t Buffered() const { return recv_.Buffered(); }
  // The family and address chosen for the last connect.
  eng::AddressFamily LastFamily() const { return lastFamily_; }
  const std::string& LastAddress() const { return lastAddress_; }

 private:
  void GetIPType(const std::string& serverIp, const std::string& serverPorts, std::string& newServerIp,
                 eng::AddressFamily& mIPType);
  void DoAcceptTcpCliet(bool connected);
  void CloseSocket();

  FrameCutter recv_;
  int32_t nLen = 0;
  eng::AddressFamily lastFamily_ = eng::AddressFamily::IPv4;
  std::string lastAddress_;
};

}  // namespace CommonPlugins

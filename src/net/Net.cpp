/*
 * Owns one connection's socket from address choice to closing. BeginConnect replaces the old
 * socket and returns, and the completion later sets the state to Connected from the connect
 * thread. The owner then calls SendMsg to write and DoRecvMsg2 regularly to move arrived bytes
 * into recv_ and pass complete frames to OnReceive. Failures are logged, and the owner learns of
 * them through the callbacks or from a state that stays ConnectInit.
 */
#include "net/Net.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/log.h"

namespace CommonPlugins {
namespace {

// Guards DefaultQuery. Both are function-local statics, built on first use, so a Net created
// during static initialisation finds them ready.
std::mutex& QueryMutex() {
  static std::mutex m;
  return m;
}

AddressFamilyQuery& DefaultQuery() {
  static AddressFamilyQuery query;
  return query;
}

// Returns at least one part: "a&&ipv6" gives "a" and "ipv6", and a text without the separator
// gives itself. The separator must not be empty, or start would never advance and the loop would
// not end.
std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

}  // namespace

void Net::SetDefaultAddressFamilyQuery(AddressFamilyQuery query) {
  std::lock_guard lock(QueryMutex());
  DefaultQuery() = std::move(query);
}

Net::Net() {
  std::lock_guard lock(QueryMutex());
  // Copied under the lock, so a later change of the default reaches only objects built after it.
  GetIPv6 = DefaultQuery();
}

// The explicit close matters: mSocket is declared before the callbacks and the state, so it would
// be destroyed after them, while a running connect could still use them.
Net::~Net() { CloseSocket(); }

void Net::GetIPType(const std::string& serverIp, const std::string& serverPorts, std::string& newServerIp,
                    eng::AddressFamily& mIPType) {
  // The fallback is set first, so each early return below leaves the given host over IPv4.
  newServerIp = serverIp;
  mIPType = eng::AddressFamily::IPv4;
  if (!GetIPv6) return;
  try {
    const std::string answer = GetIPv6(serverIp, serverPorts);
    if (answer.empty()) return;
    const std::vector<std::string> parts = SplitAt(answer, "&&");
    if (parts.size() < 2 || parts[1] != "ipv6") return;
    newServerIp = parts[0];
    mIPType = eng::AddressFamily::IPv6;
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("GetIPType: ") + e.what());
    newServerIp = serverIp;
    mIPType = eng::AddressFamily::IPv4;
  }
}

void Net::CloseSocket() {
  // Once the socket is closed no completion of its connect can land.
  if (mSocket) mSocket->Close();
  mSocket.reset();
}

void Net::BeginConnect(const std::string& host, int32_t port) {
  // A running attempt is dropped too, whatever the state says.
  CloseSocket();
  // Stored after the close; before it, the old attempt could still complete and overwrite this
  // with Connected.
  EConnectState.store(ConnectInit);
  recv_.Clear();
  // Checked before the cast to uint16_t below, which would turn 65537 into port 1.
  if (port < 0 || port > 0xFFFF) {
    eng::Log::Error("BeginConnect: bad port " + std::to_string(port));
    return;
  }
  try {
    std::string address;
    eng::AddressFamily family = eng::AddressFamily::IPv4;
    GetIPType(host, std::to_string(port), address, family);
    lastFamily_ = family;
    lastAddress_ = address;
    auto socket = std::make_unique<eng::TcpSocket>(family);
    if (!socket->Valid()) return;  // logged by the socket; the manager's limit reports it
    socket->SetLinger(false);
    socket->SetReceiveBufferSize(kSocketReceiveBuffer);
    socket->SetSendBufferSize(kSocketSendBuffer);
    mSocket = std::move(socket);
    // mSocket is assigned before the connect starts, because the completion runs on another thread
    // and may come before this call returns.
    mSocket->BeginConnect(address, static_cast<uint16_t>(port), [this](bool ok) { DoAcceptTcpCliet(ok); });
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("BeginConnect: ") + e.what());
  }
}

void Net::DoAcceptTcpCliet(bool connected) {
  // Connect thread. A failed attempt changes nothing: the manager's limit
  // reports it.
  if (!connected) return;
  // Stored before the callback, so CoonSucceed already sees Connected, and the state stands even
  // if the callback throws.
  EConnectState.store(Connected);
  try {
    if (CoonSucceed) CoonSucceed();
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("Connect callback: ") + e.what());
  }
}

void Net::Disconnect() {
  // The close comes first here too, so a late completion cannot undo the reset.
  CloseSocket();
  EConnectState.store(ConnectInit);
}

void Net::SendMsg(std::span<const uint8_t> sendBuf, int32_t length) {
  bool sent = false;
  try {
    // The sign is tested before the cast, and the size before first(), whose behaviour is
    // undefined for a count beyond the span.
    sent = mSocket && length >= 0 && static_cast<size_t>(length) <= sendBuf.size() &&
           mSocket->Send(sendBuf.first(static_cast<size_t>(length)));
    if (sent) {
      if (ESendSucceed) ESendSucceed();
      return;
    }
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("SendMsg: ") + e.what());
  }
  eng::Log::Info("SendMsg Error");
  if (ESendFiled) ESendFiled();
}

bool Net::CheckSocket() {
  if (!mSocket) {
    eng::Log::Info("msocket == none");
    return true;
  }
  return mSocket->Connected() && mSocket->PollWritable(kPollMicros);
}

void Net::DoRecvMsg2() {
  try {
    // An idle connection costs a flag read here, no system call.
    if (mSocket && mSocket->Connected() && mSocket->TakeArrival()) {
      const int available = mSocket->Available();
      const std::span<uint8_t> space = recv_.FreeSpace();
      // A negative count is raised to 0 first, as the cast to size_t would make it huge. With 5000
      // bytes available and 3000 free, 3000 are read and KeepArrival is called for the other 2000.
      nLen = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max(available, 0)), space.size()));
      long got = 0;
      if (nLen > 0) {
        got = mSocket->Receive(space.first(static_cast<size_t>(nLen)));
        nLen = static_cast<int32_t>(got);
        if (got > 0) recv_.Commit(static_cast<size_t>(got));
      }
      // What did not fit waits in the socket for a later frame.
      if (available > std::max(got, 0L)) mSocket->KeepArrival();
    }
    // Runs even when nothing was read this time, so bytes already buffered are looked at on every
    // call.
    const FrameCutter::CutStatus status = recv_.Cut([this](std::span<const uint8_t> frame) {
      nLen = static_cast<int32_t>(frame.size()) + 4;
      if (OnReceive) OnReceive(frame);
    });
    if (status.badLength) {
      eng::Log::Error("Net , bad frame length: " + std::to_string(status.length));
      if (EProtocolError) EProtocolError(status.length);
    }
  } catch (const std::exception& e) {
    // Also stops standard exceptions thrown by OnReceive or EProtocolError from reaching the
    // caller's update.
    eng::Log::Warning(std::string("DoRecvMsg2: ") + e.what());
  }
}

}  // namespace CommonPlugins

#pragma once
// The three servers of the login, scripted from the server's side on top of
// LoopbackServer, with frames laid out by hand:
// - the login server answers the server-list request (1) with 16385;
// - the game server answers the connect request (133) with its public key
//   (16534), takes the client's AES key from 134 with its private key,
//   answers the login (2) with the login reply (16386), optional pushes and
//   the dead-tide state that ends the login (16444), and answers every other
//   request through a handler of the test;
// - the chat server answers the chat login (54273) with 54529.
// Handlers run on each connection's reading thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/FrameBuilder.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedAccount.h"
#include "support/ServerCrypto.h"

namespace mftest {

// Accepts every connection of `server` on a thread of its own.
class AutoAccept {
 public:
  explicit AutoAccept(LoopbackServer& server);
  ~AutoAccept();
  AutoAccept(const AutoAccept&) = delete;
  AutoAccept& operator=(const AutoAccept&) = delete;
  std::vector<std::shared_ptr<ServerConnection>> Connections() const;
  size_t Count() const;
  // The connection accepted n-th (from 0), waiting for it.
  std::shared_ptr<ServerConnection> At(size_t n, std::chrono::milliseconds timeout = 5s) const;
  // Stops accepting and closes every connection (their readers are joined).
  void Stop();

 private:
  LoopbackServer& server_;
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<ServerConnection>> conns_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Payloads of the server messages the login uses.
ByteVec ServerListPayload(const std::vector<std::pair<std::string, uint16_t>>& servers, int32_t result = 0);
ByteVec RsaKeyPayload(const std::vector<uint8_t>& der);
ByteVec LoginResPayload(int32_t result, uint64_t roleId);
// Status 2 (safe), no path: 19 bytes.
ByteVec DeadTidePayload(uint8_t status = 2);
ByteVec AccountInfoPayload(uint16_t gm, uint32_t id);

class ScriptedLoginServer {
 public:
  ScriptedLoginServer();
  ~ScriptedLoginServer() { accepted.Stop(); }
  LoopbackServer server;
  AutoAccept accepted{server};
  // The list it answers with.
  std::vector<std::pair<std::string, uint16_t>> servers;
  std::atomic<int> listRequests{0};
  std::atomic<bool> answer{true};
};

class ScriptedGameServer {
 public:
  using RequestHandler = std::function<void(ServerConnection&, const ClientFrame&)>;
  explicit ScriptedGameServer(const ServerRsaKey& key);
  ~ScriptedGameServer() { accepted.Stop(); }

  LoopbackServer server;
  AutoAccept accepted{server};
  const ServerRsaKey& key;
  std::atomic<uint64_t> roleId{77};
  std::atomic<bool> answerConnect{true};
  std::atomic<bool> answerLogin{true};
  // Not 0: the login reply carries this result and nothing follows it.
  std::atomic<int32_t> loginResult{0};
  // Frames written after the login reply and before the dead-tide state.
  void SetLoginPushes(std::vector<ByteVec> pushes);
  // Every frame that is not part of the login.
  void OnRequest(RequestHandler handler);
  // Serves `account`: its role id, its login pushes, its dead-tide state and
  // its answers to requests (before the test's handler sees them).
  void UseAccount(std::shared_ptr<const ScriptedAccount> account);
  // The dead-tide push that ends the login (a safe tide without a path
  // unless set).
  void SetDeadTide(ByteVec frame);

  // Connections whose login (2) arrived and decrypted.
  std::atomic<int> logins{0};
  // Writes to the connection, or stops short and closes it once `budget`
  // bytes in all have been written to it (SIZE_MAX: no limit).
  bool Write(ServerConnection& c, const ByteVec& bytes);
  void SetWriteBudget(size_t budget) { budget_ = budget; }
  size_t Written() const { return written_; }
  // The write budget ran out and the connection was cut.
  bool CutDone() const { return cutDone_; }

 private:
  void Handle(ServerConnection& c, const ClientFrame& f);
  std::mutex mu_;
  std::vector<ByteVec> pushes_;
  ByteVec deadTide_;
  std::shared_ptr<const ScriptedAccount> account_;
  RequestHandler onRequest_;
  std::atomic<size_t> budget_{SIZE_MAX};
  std::atomic<size_t> written_{0};
  std::atomic<bool> cutDone_{false};
};

class ScriptedChatServer {
 public:
  ScriptedChatServer();
  ~ScriptedChatServer() { accepted.Stop(); }
  LoopbackServer server;
  AutoAccept accepted{server};
  std::atomic<int> logins{0};
  std::atomic<int> fastLogins{0};
};

}  // namespace mftest

#pragma once
// A TCP server on 127.0.0.1 or ::1 that plays the login, game or chat server
// for tests. It cuts the client's stream into frames with code of its own,
// decrypts them once the connection's AES key is known (taken from the
// client's key message with the server's private key, or set by the test),
// and writes whatever bytes the test gives it: whole, split, delayed,
// coalesced, cut off at a chosen byte, or garbage.
//
// Every connection reads on a thread of its own; handlers set with OnFrame
// run there. Writes may come from any thread.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/FrameBuilder.h"

namespace mftest {

class ServerRsaKey;
using namespace std::chrono_literals;

// One frame from the client, as received and as the server reads it.
struct ClientFrame {
  ByteVec wire;  // the bytes on the wire, length field included
  bool encrypted = false;
  bool decrypted = true;  // false: the cipher text did not decrypt
  uint16_t id = 0;
  ByteVec payload;  // after the id, decrypted
  ByteVec plain;    // id and payload, decrypted
};

class ServerConnection {
 public:
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // ---- What the client sent ----
  // The next frame not yet taken, waiting at most `timeout`.
  std::optional<ClientFrame> NextFrame(std::chrono::milliseconds timeout = 5s);
  // Every frame so far.
  std::vector<ClientFrame> Frames() const;
  size_t FrameCount() const;
  // Every byte so far, as received.
  ByteVec Received() const;
  // True once the client has closed its end (or the connection broke).
  bool WaitPeerClosed(std::chrono::milliseconds timeout = 5s);
  bool PeerClosed() const;
  // Waits until `pred` holds for the frames received so far.
  bool WaitFor(const std::function<bool(const std::vector<ClientFrame>&)>& pred,
               std::chrono::milliseconds timeout = 5s);

  // ---- Session key ----
  // Answer the key message (134) by decrypting its key with `key`; later
  // frames are decrypted with the AES key found there.
  void UseRsaKey(const ServerRsaKey* key);
  void SetAesKey(const std::array<uint8_t, 32>& key);
  std::optional<std::array<uint8_t, 32>> AesKey() const;
  // Runs on the connection's thread for every frame, after decryption.
  void OnFrame(std::function<void(ServerConnection&, const ClientFrame&)> handler);

  // ---- Writing (false once the connection is gone) ----
  bool Write(std::span<const uint8_t> bytes);
  // Several writes, cut at the given offsets, `pause` between them.
  bool WriteSplit(std::span<const uint8_t> bytes, const std::vector<size_t>& cuts,
                  std::chrono::milliseconds pause = 0ms);
  // Writes of `chunk` bytes each, `pause` between them.
  bool WriteChunks(std::span<const uint8_t> bytes, size_t chunk, std::chrono::milliseconds pause = 0ms);
  // Several frames in one write.
  bool WriteCoalesced(std::initializer_list<ByteVec> frames);
  // `n` pseudo-random bytes.
  bool WriteGarbage(size_t n, uint32_t seed = 1);
  // The first `at` bytes, then the connection is closed.
  bool WriteAndCut(std::span<const uint8_t> bytes, size_t at);
  // Writes on a thread of its own after `delay`; WaitWrites joins it.
  void WriteLater(ByteVec bytes, std::chrono::milliseconds delay);
  void WaitWrites();

  // ---- Ending ----
  // Stop reading once the client has sent `n` bytes in all, and close.
  void CutAfterReceiving(size_t n);
  // Orderly close (FIN).
  void Close();
  // Abortive close (RST): the client's next send or receive fails.
  void Reset();

 private:
  friend class LoopbackServer;
  explicit ServerConnection(int fd);
  void ReadLoop();
  void TakeFrames();  // under lock
  void CloseFd(bool abortive);

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::mutex writeMu_;
  int fd_;
  std::atomic<bool> stop_{false};
  bool peerClosed_ = false;
  ByteVec received_;
  size_t cutPos_ = 0;  // start of the next frame in received_
  size_t taken_ = 0;   // frames handed out by NextFrame
  size_t cutAfter_ = SIZE_MAX;
  std::vector<ClientFrame> frames_;
  std::optional<std::array<uint8_t, 32>> aesKey_;
  const ServerRsaKey* rsa_ = nullptr;
  std::function<void(ServerConnection&, const ClientFrame&)> handler_;
  std::vector<std::thread> writers_;
  std::thread reader_;
};

class LoopbackServer {
 public:
  enum class Family { IPv4, IPv6 };
  explicit LoopbackServer(Family family = Family::IPv4);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // False when the address cannot be bound (no IPv6 on this machine).
  bool Listening() const { return listenFd_ >= 0; }
  std::string Host() const { return family_ == Family::IPv6 ? "::1" : "127.0.0.1"; }
  uint16_t Port() const { return port_; }

  // The next connection from a client, waiting at most `timeout`.
  std::shared_ptr<ServerConnection> Accept(std::chrono::milliseconds timeout = 5s);
  // Settings every accepted connection starts with.
  void UseRsaKey(const ServerRsaKey* key) { rsa_ = key; }
  void OnFrame(std::function<void(ServerConnection&, const ClientFrame&)> handler) { handler_ = std::move(handler); }
  // Connections accepted so far.
  size_t Accepted() const { return accepted_; }

 private:
  Family family_;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  size_t accepted_ = 0;
  const ServerRsaKey* rsa_ = nullptr;
  std::function<void(ServerConnection&, const ClientFrame&)> handler_;
  std::vector<std::shared_ptr<ServerConnection>> connections_;
};

// Calls `step` until `done` holds or `timeout` passes; true when it held.
bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds timeout = 5s);

}  // namespace mftest

/*
 * Accepts loopback TCP connections and plays the server end of each on plain POSIX sockets. Accept
 * wraps the new descriptor in a ServerConnection and starts its reader thread, which appends bytes
 * to received_, cuts them into frames, wakes waiting test threads and then calls the handler. mu_
 * guards the received data, frames and key settings, while writeMu_ covers sending and closing, so
 * a slow write does not hold up the reader. A key or handler that must apply from the first frame
 * is set on the server before Accept, which copies both into the connection.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "support/ServerCrypto.h"

namespace mftest {

// ---- ServerConnection ----

ServerConnection::ServerConnection(int fd) : fd_(fd) {
  // Without Nagle's algorithm small writes leave at once instead of being merged, which the split
  // and chunked writes rely on.
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

ServerConnection::~ServerConnection() {
  // Delayed writers use this object, so they are joined while the descriptor and the mutexes still
  // exist.
  WaitWrites();
  CloseFd(false);
}

void ServerConnection::CloseFd(bool abortive) {
  // The reader stops before the descriptor is closed, so it can never read
  // from a later socket that reuses the number.
  stop_ = true;
  // A handler may close the connection from the reader thread, which cannot join itself; stop_
  // then ends the loop once the handler returns.
  if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
  std::lock_guard w(writeMu_);
  // A repeated close does nothing, so the destructor may follow Close or Reset.
  if (fd_ < 0) return;
  if (abortive) {
    // Lingering for zero seconds makes close drop unsent data and send RST instead of FIN.
    linger l{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  } else {
    shutdown(fd_, SHUT_RDWR);
  }
  close(fd_);
  fd_ = -1;
}

void ServerConnection::ReadLoop() {
  uint8_t buf[4096];
  const int fd = fd_;
  bool ended = false;  // by the client, or a broken connection
  while (!stop_) {
    pollfd p{fd, POLLIN, 0};
    // The 10 ms limit lets the loop see stop_ while the client is silent, which keeps the join in
    // CloseFd short.
    if (poll(&p, 1, 10) <= 0) continue;
    size_t want = sizeof buf;
    {
      std::lock_guard lock(mu_);
      if (received_.size() >= cutAfter_) break;
      // Asks for no byte beyond the cut: with cutAfter_ 10 and 7 bytes held, at most 3 are read.
      if (cutAfter_ != SIZE_MAX) want = std::min(want, cutAfter_ - received_.size());
    }
    const ssize_t n = recv(fd, buf, want, 0);
    if (n <= 0) {
      // An interrupted call is retried; 0 (the client's FIN) or another error ends the connection.
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      ended = true;
      break;
    }
    std::vector<ClientFrame> fresh;
    std::function<void(ServerConnection&, const ClientFrame&)> handler;
    {
      std::lock_guard lock(mu_);
      received_.insert(received_.end(), buf, buf + n);
      const size_t before = frames_.size();
      TakeFrames();
      // The new frames and the handler are copied so the handler runs without mu_ and may itself
      // call Frames, SetAesKey or OnFrame.
      fresh.assign(frames_.begin() + static_cast<ptrdiff_t>(before), frames_.end());
      handler = handler_;
    }
    cv_.notify_all();
    if (handler)
      for (const ClientFrame& f : fresh) {
        if (stop_) break;
        handler(*this, f);
      }
    std::lock_guard lock(mu_);
    if (received_.size() >= cutAfter_) break;
  }
  bool cut = false;
  {
    std::lock_guard lock(mu_);
    // Stays false when the loop ended through stop_ or the cut, so PeerClosed tells the client's
    // ending from the server's.
    peerClosed_ = ended;
    cut = received_.size() >= cutAfter_;
  }
  if (cut) CloseFd(false);
  cv_.notify_all();
}

// The length field counts its own four bytes: with 12 bytes waiting and a length of 10, one frame
// with a 6-byte body is taken and 2 bytes stay for the next call.
void ServerConnection::TakeFrames() {
  while (received_.size() - cutPos_ >= 4) {
    const uint32_t len = ReadU32(received_, cutPos_);
    // An incomplete frame waits for more bytes. A length below 4 cannot even cover its own field,
    // so cutPos_ stays there and no further frame is cut, though received_ keeps growing.
    if (len < 4 || received_.size() - cutPos_ < len) return;
    ClientFrame f;
    f.wire.assign(received_.begin() + static_cast<ptrdiff_t>(cutPos_),
                  received_.begin() + static_cast<ptrdiff_t>(cutPos_ + len));
    cutPos_ += len;
    const std::span<const uint8_t> body(f.wire.data() + 4, f.wire.size() - 4);
    if (aesKey_) {
      f.encrypted = true;
      auto plain = AesEcbDecrypt(*aesKey_, body);
      // A frame that fails to decrypt is still recorded, with id 0 and an empty payload.
      f.decrypted = plain.has_value();
      if (plain) f.plain = std::move(*plain);
    } else {
      f.plain.assign(body.begin(), body.end());
    }
    if (f.plain.size() >= 2) {
      f.id = ReadU16(f.plain, 0);
      f.payload.assign(f.plain.begin() + 2, f.plain.end());
    }
    // The key message carries u16 count, then the wrapped key.
    if (!f.encrypted && f.id == 134 && rsa_ && f.payload.size() >= 2) {
      const size_t n = ReadU16(f.payload, 0);
      if (f.payload.size() >= 2 + n) {
        auto key = rsa_->Decrypt(std::span<const uint8_t>(f.payload.data() + 2, n));
        // The key applies from the next turn of the loop, so frames that arrived in the same read
        // are already decrypted with it. A key of any length but 32 leaves aesKey_ as it was.
        if (key && key->size() == 32) {
          std::array<uint8_t, 32> k{};
          std::copy(key->begin(), key->end(), k.begin());
          aesKey_ = k;
        }
      }
    }
    frames_.push_back(std::move(f));
  }
}

std::optional<ClientFrame> ServerConnection::NextFrame(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  if (!cv_.wait_for(lock, timeout, [&] { return taken_ < frames_.size(); })) return std::nullopt;
  // Only the taken_ index moves; the frame stays in frames_, where Frames and WaitFor still see
  // it.
  return frames_[taken_++];
}

std::vector<ClientFrame> ServerConnection::Frames() const {
  std::lock_guard lock(mu_);
  return frames_;
}

size_t ServerConnection::FrameCount() const {
  std::lock_guard lock(mu_);
  return frames_.size();
}

ByteVec ServerConnection::Received() const {
  std::lock_guard lock(mu_);
  return received_;
}

bool ServerConnection::WaitPeerClosed(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return peerClosed_; });
}

bool ServerConnection::PeerClosed() const {
  std::lock_guard lock(mu_);
  return peerClosed_;
}

bool ServerConnection::WaitFor(const std::function<bool(const std::vector<ClientFrame>&)>& pred,
                               std::chrono::milliseconds timeout) {
  std::unique_lock lock(mu_);
  // pred runs with mu_ held, so it must look only at the vector it is given; calling Frames or
  // Received from it would deadlock.
  return cv_.wait_for(lock, timeout, [&] { return pred(frames_); });
}

void ServerConnection::UseRsaKey(const ServerRsaKey* key) {
  std::lock_guard lock(mu_);
  // Only the pointer is kept, so the key must outlive the connection's reading.
  rsa_ = key;
}

void ServerConnection::SetAesKey(const std::array<uint8_t, 32>& key) {
  std::lock_guard lock(mu_);
  aesKey_ = key;
}

std::optional<std::array<uint8_t, 32>> ServerConnection::AesKey() const {
  std::lock_guard lock(mu_);
  return aesKey_;
}

void ServerConnection::OnFrame(std::function<void(ServerConnection&, const ClientFrame&)> handler) {
  std::lock_guard lock(mu_);
  handler_ = std::move(handler);
}

bool ServerConnection::Write(std::span<const uint8_t> bytes) {
  // Held until all bytes are out, since send may take only part of them and another thread's write
  // must not land in between.
  std::lock_guard w(writeMu_);
  size_t done = 0;
  while (done < bytes.size()) {
    if (fd_ < 0) return false;
    // MSG_NOSIGNAL turns a write to a broken connection into an error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ServerConnection::WriteSplit(std::span<const uint8_t> bytes, const std::vector<size_t>& cuts,
                                  std::chrono::milliseconds pause) {
  size_t from = 0;
  for (size_t cut : cuts) {
    // Cuts past the end are clamped and cuts that go backwards are skipped: 10 bytes with cuts 3,
    // 2 and 20 go out as 3 and 7 bytes.
    cut = std::min(cut, bytes.size());
    if (cut < from) continue;
    if (!Write(bytes.subspan(from, cut - from))) return false;
    from = cut;
    if (pause.count()) std::this_thread::sleep_for(pause);
  }
  return Write(bytes.subspan(from));
}

bool ServerConnection::WriteChunks(std::span<const uint8_t> bytes, size_t chunk, std::chrono::milliseconds pause) {
  // chunk must be above zero, or the loop would not advance. 10 bytes in chunks of 4 go out as 4,
  // 4 and 2.
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    if (!Write(bytes.subspan(at, std::min(chunk, bytes.size() - at)))) return false;
    if (pause.count()) std::this_thread::sleep_for(pause);
  }
  return true;
}

bool ServerConnection::WriteCoalesced(std::initializer_list<ByteVec> frames) { return Write(Concat(frames)); }

bool ServerConnection::WriteGarbage(size_t n, uint32_t seed) {
  // The generator is seeded by the caller, so a run with the same seed sends the same bytes.
  std::mt19937 gen(seed);
  ByteVec junk(n);
  for (auto& b : junk) b = static_cast<uint8_t>(gen());
  return Write(junk);
}

bool ServerConnection::WriteAndCut(std::span<const uint8_t> bytes, size_t at) {
  const bool ok = Write(bytes.first(std::min(at, bytes.size())));
  Close();
  return ok;
}

void ServerConnection::WriteLater(ByteVec bytes, std::chrono::milliseconds delay) {
  writers_.emplace_back([this, bytes = std::move(bytes), delay] {
    std::this_thread::sleep_for(delay);
    Write(bytes);
  });
}

void ServerConnection::WaitWrites() {
  for (auto& t : writers_)
    if (t.joinable()) t.join();
  writers_.clear();
}

void ServerConnection::CutAfterReceiving(size_t n) {
  bool already = false;
  {
    std::lock_guard lock(mu_);
    cutAfter_ = n;
    already = received_.size() >= n;
  }
  // Closed here because the reader checks the limit only after new data arrives, and outside the
  // lock because CloseFd joins the reader, which takes mu_ itself.
  if (already) Close();
}

void ServerConnection::Close() { CloseFd(false); }

void ServerConnection::Reset() { CloseFd(true); }

// ---- LoopbackServer ----

LoopbackServer::LoopbackServer(Family family) : family_(family) {
  const int domain = family == Family::IPv6 ? AF_INET6 : AF_INET;
  const int fd = socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // On any failure listenFd_ stays -1, so Listening is false and Accept returns null.
  if (fd < 0) return;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_storage addr{};
  socklen_t len = 0;
  if (family == Family::IPv6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    len = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *a;
  }
  // The port in addr is still 0, so the system picks a free one; getsockname reads it back for
  // Port.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return;
  }
  port_ = family == Family::IPv6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                 : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  listenFd_ = fd;
}

LoopbackServer::~LoopbackServer() {
  connections_.clear();
  if (listenFd_ >= 0) close(listenFd_);
}

std::shared_ptr<ServerConnection> LoopbackServer::Accept(std::chrono::milliseconds timeout) {
  if (listenFd_ < 0) return nullptr;
  pollfd p{listenFd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return nullptr;
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  std::shared_ptr<ServerConnection> conn(new ServerConnection(fd));
  // Set before the reader starts, so the first frame already meets them and no lock is needed.
  conn->rsa_ = rsa_;
  conn->handler_ = handler_;
  // The thread holds a plain pointer, since a shared one would keep the connection alive from its
  // own reader. The destructor joins the thread before the object goes.
  conn->reader_ = std::thread([c = conn.get()] { c->ReadLoop(); });
  connections_.push_back(conn);
  ++accepted_;
  return conn;
}

// step runs before the first check and done is tested before the clock, so even a zero timeout
// gives one full try.
bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (step) step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
}

}  // namespace mftest

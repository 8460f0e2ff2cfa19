#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <linux/futex.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/log.h"

namespace eng {
namespace {
// Settled: the attempt has ended and its callback may be running.
// Watching: the callback has returned and the thread only watches arrivals.
enum Phase : int { Idle, Connecting, Settled, Watching, Closed };
}  // namespace

// State shared with the connect thread. `phase` settles the race between a
// completing connect and a Close: whoever moves it first wins. The
// descriptors live as long as the last owner, so a connect thread that is
// left to finish on its own never touches a number the system gave again.
struct TcpSocket::Shared {
  int fd = -1;
  int cancelFd = -1;
  std::atomic<int> phase{Idle};
  // Set by the watching thread when bytes (or the end of the stream) arrive;
  // `watched` once it watches, so TakeArrival may trust `arrived`.
  std::atomic<bool> watched{false};
  std::atomic<bool> arrived{false};
  // Counts the main thread's reads (and Close): the watch, having raised
  // `arrived`, sleeps on it until the next one.
  // It counts in twos: the low bit is set while the watch sleeps on it.
  std::atomic<uint32_t> reads{0};
  std::atomic<uint64_t> raises{0};  // by arrivals, after the first look
  bool watch = true;  // set before the connect thread starts
  // The thread that runs the callback, and whether it has returned: Close
  // waits for it unless called from the callback itself.
  std::thread::id caller;
  std::atomic<bool> calledBack{false};
  ~Shared() {
    if (fd >= 0) close(fd);
    if (cancelFd >= 0) close(cancelFd);
  }
};

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

// A futex on the read count. The watch sleeps on it directly rather than
// through std::atomic::wait, which spins and yields first: each yield is a
// system call, and a switch to the main thread when both share a processor.
void Futex(std::atomic<uint32_t>& word, int op, uint32_t value) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), op, value, nullptr, nullptr, 0);
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool SetBlocking(int fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(fd, F_SETFL, wanted) == 0;
}

bool Poll(int fd, short events, int micros) {
  if (fd < 0) return false;
  pollfd p{fd, events, 0};
  timespec wait{micros / 1000000, static_cast<long>(micros % 1000000) * 1000};
  const int n = ppoll(&p, 1, &wait, nullptr);
  return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

// Waits for a non-blocking connect on `fd` to finish, or for the cancel
// signal. True when the connection is up.
bool WaitConnected(int fd, int cancelFd) {
  for (;;) {
    pollfd p[2] = {{fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
    const int n = poll(p, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (p[1].revents) return false;
    if (p[0].revents) {
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return false;
      return err == 0;
    }
  }
}

bool ConnectTo(int fd, int cancelFd, const std::atomic<int>& phase, int family, const std::string& host,
               uint16_t port) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return false;
  bool up = false;
  for (addrinfo* a = list; a && !up && phase.load() == Connecting; a = a->ai_next) {
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      up = true;
    } else if (errno == EINPROGRESS || errno == EINTR) {
      up = WaitConnected(fd, cancelFd);
    }
  }
  freeaddrinfo(list);
  return up;
}

// After the connect: waits in the kernel for arrivals, edge-triggered, and
// sets `arrived` for the main thread, until the socket is closed. Returns at
// once, leaving the main thread to poll, when the system refuses the watch.
//
// Once it has raised the flag it sleeps until the main thread's next read:
// a burst of segments would otherwise wake it once each, only to raise a
// raised flag. Edges that came in meanwhile are for bytes that read may have
// taken, but epoll looks at the socket again before it reports one and drops
// it when nothing is left, so an arrival is reported only for something there
// to read. The read count is taken before the wait: bytes that a read takes
// between the report and the raise were read after it, so the sleep that
// follows ends at once, and otherwise the raise is followed by a read (or
// nothing more can arrive: the end of the stream, an error).
struct WatchState {
  std::atomic<bool>& watched;
  std::atomic<bool>& arrived;
  std::atomic<uint32_t>& reads;
  std::atomic<uint64_t>& raises;
};

void WatchLoop(WatchState s, int fd, int cancelFd) {
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  if (ep < 0) return;
  epoll_event data{};
  data.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
  data.data.u32 = 0;
  epoll_event cancel{};
  cancel.events = EPOLLIN;
  cancel.data.u32 = 1;
  if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &data) != 0 || epoll_ctl(ep, EPOLL_CTL_ADD, cancelFd, &cancel) != 0) {
    close(ep);
    return;
  }
  // Whatever came before the watch began is looked at once.
  s.arrived.store(true, std::memory_order_release);
  s.watched.store(true, std::memory_order_release);
  for (;;) {
    const uint32_t seen = s.reads.load(std::memory_order_acquire);
    epoll_event events[2];
    const int n = epoll_wait(ep, events, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    bool open = true, arrival = false;
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u32 == 1) open = false;
      else arrival = true;
    }
    if (!open) break;
    if (!arrival) continue;
    s.arrived.store(true, std::memory_order_release);
    s.raises.fetch_add(1, std::memory_order_relaxed);
    // Asleep until the next read, which sees the low bit and wakes it; a
    // read since `seen` keeps it awake.
    uint32_t expected = seen;
    if (s.reads.compare_exchange_strong(expected, seen | 1, std::memory_order_acq_rel)) {
      while (s.reads.load(std::memory_order_acquire) == (seen | 1)) Futex(s.reads, FUTEX_WAIT_PRIVATE, seen | 1);
      s.reads.fetch_and(~1u, std::memory_order_relaxed);
    }
  }
  // From here on the main thread polls (after a failure) or the socket is closed.
  s.watched.store(false, std::memory_order_release);
  s.arrived.store(true, std::memory_order_release);
  close(ep);
}

// The connect threads. Each runs one connection (its attempt, callback and
// watch) and then parks for the next instead of ending, so a connect starts
// no thread once enough are parked. A thread whose socket was closed while
// it waited for a name look-up or a connect takes other work only once that
// has ended. The pool is never destroyed: a parked thread or one still in a
// look-up at exit touches nothing that static destruction frees.
class ConnectThreads {
 public:
  static ConnectThreads& Get() { return *Current(); }

  // Hands `job` to a parked thread, or starts one when none is free.
  void Run(std::function<void()> job) {
    std::unique_lock lock(m_);
    if (free_ == 0) {
      std::thread([this] { Serve(); }).detach();
      ++free_;
    }
    jobs_.push_back(std::move(job));
    --free_;
    lock.unlock();
    wake_.notify_one();
  }

  // Best effort: a thread the system refuses now is started by a connect.
  void Prepare(int parked) {
    std::lock_guard lock(m_);
    try {
      for (; free_ < parked; ++free_) std::thread([this] { Serve(); }).detach();
    } catch (const std::system_error& e) {
      Log::Warning(std::string("TcpSocket: no connect thread made ahead: ") + e.what());
    }
  }

  // Parked or starting, less the jobs handed to them.
  int Parked() {
    std::lock_guard lock(m_);
    return free_;
  }

 private:
  explicit ConnectThreads(ConnectThreads* parent) : parent_(parent) {}

  // The pool in use. A forked child has none of its parent's threads: it
  // starts a pool of its own, which keeps the parent's reachable.
  static ConnectThreads*& Current() {
    static ConnectThreads* current = [] {
      pthread_atfork(nullptr, nullptr, [] { Current() = new ConnectThreads(Current()); });
      return new ConnectThreads(nullptr);
    }();
    return current;
  }

  void Serve() {
    pthread_setname_np(pthread_self(), TcpSocket::kConnectThreadName);
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // the socket's state goes before the thread parks
      lock.lock();
      ++free_;
    }
  }

  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  // Threads parked or starting, less the jobs they are about to take.
  int free_ = 0;
  [[maybe_unused]] ConnectThreads* parent_;
};

}  // namespace

TcpSocket::TcpSocket(AddressFamily family) : family_(family), shared_(std::make_shared<Shared>()) {
  const int domain = family == AddressFamily::IPv6 ? AF_INET6 : AF_INET;
  shared_->fd = socket(domain, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (shared_->fd < 0) {
    Log::Warning(Errno("TcpSocket: socket"));
    shared_->phase = Closed;
    return;
  }
  shared_->cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (shared_->cancelFd < 0) {
    Log::Warning(Errno("TcpSocket: eventfd"));
    shared_->phase = Closed;
  }
}

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Valid() const { return shared_->fd >= 0 && shared_->phase.load() != Closed; }

bool TcpSocket::SetLinger(bool on, int seconds) {
  linger l{on ? 1 : 0, seconds};
  return Valid() && setsockopt(shared_->fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool TcpSocket::SetReceiveBufferSize(int bytes) {
  return Valid() && setsockopt(shared_->fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

bool TcpSocket::SetSendBufferSize(int bytes) {
  return Valid() && setsockopt(shared_->fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

int TcpSocket::ReceiveBufferSize() const {
  int v = -1;
  socklen_t len = sizeof v;
  if (!Valid() || getsockopt(shared_->fd, SOL_SOCKET, SO_RCVBUF, &v, &len) != 0) return -1;
  return v;
}

int TcpSocket::SendBufferSize() const {
  int v = -1;
  socklen_t len = sizeof v;
  if (!Valid() || getsockopt(shared_->fd, SOL_SOCKET, SO_SNDBUF, &v, &len) != 0) return -1;
  return v;
}

int TcpSocket::Linger() const {
  linger l{};
  socklen_t len = sizeof l;
  if (!Valid() || getsockopt(shared_->fd, SOL_SOCKET, SO_LINGER, &l, &len) != 0) return -1;
  return l.l_onoff ? l.l_linger : -1;
}

bool TcpSocket::BeginConnect(std::string host, uint16_t port, ConnectDone done) {
  int expected = Idle;
  if (shared_->fd < 0 || !shared_->phase.compare_exchange_strong(expected, Connecting)) return false;
  if (!SetBlocking(shared_->fd, false)) {
    shared_->phase = Idle;
    return false;
  }
  const int family = family_ == AddressFamily::IPv6 ? AF_INET6 : AF_INET;
  std::shared_ptr<Shared> shared = shared_;
  std::atomic<bool>* connected = &connected_;
  ConnectThreads::Get().Run([shared, connected, family, host = std::move(host), port, done = std::move(done)] {
    const bool up = ConnectTo(shared->fd, shared->cancelFd, shared->phase, family, host, port);
    shared->caller = std::this_thread::get_id();
    int expected = Connecting;
    if (!shared->phase.compare_exchange_strong(expected, Settled)) return;  // closed meanwhile
    if (up) {
      SetBlocking(shared->fd, true);
      connected->store(true, std::memory_order_release);
    }
    if (done) done(up);
    shared->calledBack.store(true, std::memory_order_release);
    shared->calledBack.notify_all();
    expected = Settled;
    if (!up || !shared->watch || !shared->phase.compare_exchange_strong(expected, Watching)) return;
    WatchLoop({shared->watched, shared->arrived, shared->reads, shared->raises}, shared->fd, shared->cancelFd);
  });
  return true;
}

void TcpSocket::PrepareConnectThreads(int parked) { ConnectThreads::Get().Prepare(parked); }

int TcpSocket::ParkedConnectThreads() { return ConnectThreads::Get().Parked(); }

bool TcpSocket::PollReadable(int micros) const { return Valid() && Poll(shared_->fd, POLLIN, micros); }

bool TcpSocket::TakeArrival() {
  if (!Valid()) return false;
  if (!shared_->watched.load(std::memory_order_acquire)) return Poll(shared_->fd, POLLIN, 0);
  // A plain load first: the idle frame costs no locked instruction either.
  return shared_->arrived.load(std::memory_order_relaxed) &&
         shared_->arrived.exchange(false, std::memory_order_acq_rel);
}

void TcpSocket::KeepArrival() { shared_->arrived.store(true, std::memory_order_release); }

void TcpSocket::WatchArrivals(bool on) { shared_->watch = on; }

bool TcpSocket::ArrivalsWatched() const { return Valid() && shared_->watched.load(std::memory_order_acquire); }

bool TcpSocket::PollWritable(int micros) const { return Valid() && Poll(shared_->fd, POLLOUT, micros); }

int TcpSocket::Available() const {
  int n = 0;
  if (!Valid() || ioctl(shared_->fd, FIONREAD, &n) != 0) return -1;
  return n;
}

void TcpSocket::Looked() {
  // No system call unless the watch sleeps on it.
  if (shared_->reads.fetch_add(2, std::memory_order_acq_rel) & 1) Futex(shared_->reads, FUTEX_WAKE_PRIVATE, 1);
}

long TcpSocket::Receive(std::span<uint8_t> into) {
  if (!Valid()) return -1;
  if (into.empty()) return 0;
  for (;;) {
    const ssize_t n = recv(shared_->fd, into.data(), into.size(), MSG_DONTWAIT);
    if (n >= 0) {
      Looked();
      return static_cast<long>(n);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) connected_.store(false, std::memory_order_release);
    return -1;
  }
}

bool TcpSocket::Send(std::span<const uint8_t> bytes) {
  if (!Valid() || !Connected()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(shared_->fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      connected_.store(false, std::memory_order_release);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void TcpSocket::Close() {
  const int before = shared_->phase.exchange(Closed);
  connected_.store(false, std::memory_order_release);
  if (before == Connecting || before == Settled || before == Watching) {
    // Wakes an attempt or the watch, which then end by themselves.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t w = write(shared_->cancelFd, &one, sizeof one);
    Looked();  // a watch asleep until the next read wakes to the signal
  }
  if (before == Settled && shared_->caller != std::this_thread::get_id()) {
    // The attempt has settled and may still be in its callback: wait for it.
    shared_->calledBack.wait(false, std::memory_order_acquire);
  }
  // An attempt still running can no longer report and ends by itself (a
  // name look-up cannot be interrupted, and Close must not wait for it); a
  // watch, past its callback, touches only the shared state.
  if (before != Closed && before != Connecting && shared_->fd >= 0) shutdown(shared_->fd, SHUT_RDWR);
}

uint64_t TcpSocket::WatchRaises() const { return shared_->raises.load(std::memory_order_relaxed); }

int TcpSocket::LocalPort() const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (!Valid() || getsockname(shared_->fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

}  // namespace eng

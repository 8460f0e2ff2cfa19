#pragma once
// A TCP client socket over IPv4 or IPv6 (POSIX).
//
// The connect runs on a connect thread and reports through a callback on
// that thread; every other operation is called from the main thread and never
// blocks except Send, which is synchronous on a connected socket. Connect
// threads are kept: once its connection is closed or its attempt has ended,
// a thread parks and takes the next connect, so a connect starts a thread
// only when none is parked (PrepareConnectThreads makes them ahead).
//
// Once connected, that thread stays to watch for arrivals (Linux epoll): it
// sleeps in the kernel until bytes or the end of the stream arrive and then
// only raises a flag, so the main thread learns of them without a system
// call. Having raised it, the thread sleeps until the next Receive, so a burst
// of arrivals wakes it once rather than once a segment. Without the watch
// (refused by the system, or turned off) the main thread's check is a poll
// that does not wait.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace eng {

enum class AddressFamily { IPv4, IPv6 };

class TcpSocket {
 public:
  // Runs on the connect thread when an attempt ends: true when it is up.
  using ConnectDone = std::function<void(bool connected)>;

  // Creates a stream socket of the family; Valid() is false (and the reason
  // logged) when the system refuses one.
  explicit TcpSocket(AddressFamily family);
  // Closes the socket (see Close).
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  bool Valid() const;
  AddressFamily Family() const { return family_; }

  // ---- Socket options (false when the system refuses) ----
  // Off: close returns at once and unsent data is delivered in the background.
  bool SetLinger(bool on, int seconds = 0);
  bool SetReceiveBufferSize(int bytes);
  bool SetSendBufferSize(int bytes);
  // As the system reports them (Linux reports twice the size that was set).
  int ReceiveBufferSize() const;
  int SendBufferSize() const;
  // Linger state as the system reports it: -1 when off, else the seconds.
  int Linger() const;

  // Starts connecting to `host` (a name or an address in text) and `port`;
  // returns at once. `done` runs on the connect thread when the attempt ends,
  // unless the socket was closed first. False when an attempt was already
  // started or the socket is closed.
  bool BeginConnect(std::string host, uint16_t port, ConnectDone done);
  // True from a successful connect until Close or a failed send or receive.
  bool Connected() const { return connected_.load(std::memory_order_acquire); }

  // Wait at most `micros` microseconds for the socket to be readable or
  // writable; 0 answers at once without sleeping. The system may stretch any
  // wait above 0 by its timer slack (tens of microseconds).
  bool PollReadable(int micros) const;
  bool PollWritable(int micros) const;
  // True when something may be read (bytes, the end of the stream, an
  // error) since the last call that answered true: a flag read while the
  // connection is watched, else a poll that does not wait. Bytes arriving
  // after the answer raise it again.
  bool TakeArrival();
  // Raises the flag again: bytes were left unread (the reader's buffer was
  // full) and must be looked at next time.
  void KeepArrival();
  // On by default; call before BeginConnect. Off, TakeArrival always polls.
  void WatchArrivals(bool on);
  // The connect thread is watching (from a little after the connect).
  bool ArrivalsWatched() const;
  // Bytes that can be read at once; -1 on failure.
  int Available() const;
  // Reads at most `into.size()` bytes without waiting. Returns the count read,
  // 0 when the peer has closed, -1 when nothing was there or on failure.
  long Receive(std::span<uint8_t> into);
  // Sends every byte before returning; false on failure (the peer closed, the
  // socket is not connected...). Never raises SIGPIPE.
  bool Send(std::span<const uint8_t> bytes);
  // Closes the socket without waiting for a running connect attempt, which
  // then ends without a callback. Waits only when the attempt has already
  // settled and its callback may be running. Safe to call twice.
  void Close();

  // Makes connect threads until at least `parked` are parked, so that many
  // connects in a row start none. Threads are never ended.
  static void PrepareConnectThreads(int parked);
  // Connect threads parked now (tests).
  static int ParkedConnectThreads();
  // The name every connect thread bears.
  static constexpr const char* kConnectThreadName = "mf-connect";

  // Local port once connected (tests).
  int LocalPort() const;
  // Times the watch raised the flag for arrivals (tests).
  uint64_t WatchRaises() const;

 private:
  struct Shared;
  // Wakes a watch that waits for the main thread's next read.
  void Looked();
  AddressFamily family_;
  std::shared_ptr<Shared> shared_;
  std::atomic<bool> connected_{false};
};

}  // namespace eng

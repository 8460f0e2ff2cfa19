/*
 * Runs one accept thread that starts a worker for each connection; a worker reads a request,
 * records it, finds its handler by exact path and writes the response, until the connection ends.
 * Routes, requests, client descriptors, the connection count and the stop flag share `mutex_`.
 * Handlers are copied under it but run outside it, so they may call Route or Requests themselves.
 * Stop ends three kinds of wait: the accept poll through a pipe, the timed delays through
 * `stopCv_`, and blocked socket calls through shutdown.
 */
#include "support/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace mftest {
namespace {

std::string StandardReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, so the character goes through
  // unsigned char first.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

HttpServer::HttpServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back the choice for Url and
  // Port.
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0)
    throw std::runtime_error("bind/listen failed");
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Started last, because AcceptLoop polls the listening socket and the wake pipe straight away.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() { Stop(); }

std::string HttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpServer::Route(const std::string& path, HttpResponse response) {
  Route(path, [response](const HttpRequestRecord&) { return response; });
}

void HttpServer::Route(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(handler);
}

std::vector<HttpRequestRecord> HttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int HttpServer::Hits(std::string_view path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                        [&](const HttpRequestRecord& r) { return r.path == path; }));
}

int HttpServer::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

void HttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // A second call returns here, which lets the destructor follow an explicit Stop.
    if (stopping_) return;
    stopping_ = true;
    // Shutdown rather than close: a worker blocked in recv or send returns, while the descriptor
    // stays open until that worker closes it, so its number cannot be reused in between.
    for (int fd : clientFds_) ::shutdown(fd, SHUT_RDWR);
  }
  stopCv_.notify_all();
  const char byte = 1;
  [[maybe_unused]] auto n = ::write(wakeFds_[1], &byte, 1);
  if (acceptor_.joinable()) acceptor_.join();
  // With the acceptor joined nothing adds to `workers_`, so it is walked without the mutex.
  // Holding the mutex here would deadlock, since Serve locks it on its way out.
  for (auto& t : workers_) t.join();
  workers_.clear();
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

bool HttpServer::Sleep(std::chrono::milliseconds d) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, so true means stopping and is inverted. The predicate
  // also catches a stop made before the wait began.
  return !stopCv_.wait_for(lock, d, [this] { return stopping_; });
}

bool HttpServer::SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that could
    // end the process. One send may take only part of the data, hence the loop.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void HttpServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Checked before the listening socket, so a stop wins over a connection that is also waiting.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // Stop may have run between accept and the lock. A descriptor added now would miss its
    // shutdown, and its worker could block for as long as the client stays connected.
    if (stopping_) {
      ::close(fd);
      return;
    }
    ++connections_;
    clientFds_.push_back(fd);
    workers_.emplace_back([this, fd] { Serve(fd); });
  }
}

void HttpServer::Serve(int fd) {
  // Kept across requests: bytes that arrive past one request are the start of the next.
  std::string buffer;
  bool keepAlive = true;
  while (keepAlive) {
    // Read one request head.
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
      char chunk[4096];
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        keepAlive = false;
        break;
      }
      buffer.append(chunk, static_cast<size_t>(n));
    }
    if (!keepAlive) break;
    const std::string head = buffer.substr(0, end);
    buffer.erase(0, end + 4);

    HttpRequestRecord req;
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = requestLine.find(' ', sp1 + 1);
    req.method = requestLine.substr(0, sp1);
    // For "GET /a?x=1 HTTP/1.1" sp1 is 3 and sp2 is 10, so the target is the 6 characters from
    // index 4.
    req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string version = sp2 == std::string::npos ? "" : requestLine.substr(sp2 + 1);
    const size_t q = req.target.find('?');
    req.path = req.target.substr(0, q);
    if (q != std::string::npos) req.query = req.target.substr(q + 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
      size_t next = head.find("\r\n", pos);
      if (next == std::string::npos) next = head.size();
      const std::string line = head.substr(pos, next - pos);
      const size_t colon = line.find(':');
      // A repeated header keeps its last value, and a line without a colon is skipped.
      if (colon != std::string::npos) req.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
      pos = next + 2;
    }
    if (auto it = req.headers.find("connection"); it != req.headers.end() && Lower(it->second) == "close")
      keepAlive = false;
    if (version == "HTTP/1.0") keepAlive = false;
    // Request bodies are read and ignored.
    if (auto it = req.headers.find("content-length"); it != req.headers.end()) {
      const size_t want = std::stoul(it->second);
      while (buffer.size() < want) {
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<size_t>(n));
      }
      buffer.erase(0, std::min(want, buffer.size()));
    }

    Handler handler;
    {
      std::lock_guard lock(mutex_);
      // Recorded before the handler and any delay, so a test can see the hit while the response is
      // still held back.
      requests_.push_back(req);
      if (auto it = routes_.find(req.path); it != routes_.end()) handler = it->second;
    }
    HttpResponse res = handler ? handler(req) : HttpResponse::Status(404, "not found");

    if (res.delayBeforeHeaders.count() > 0 && !Sleep(res.delayBeforeHeaders)) break;
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " +
                      (res.reason.empty() ? StandardReason(res.status) : res.reason) + "\r\n";
    for (const auto& [name, value] : res.headers) out += name + ": " + value + "\r\n";
    const bool cut = res.cutAfter != std::string::npos;
    if (res.chunked) {
      out += "Transfer-Encoding: chunked\r\n";
    } else if (res.sendLength) {
      out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    }
    // Without a length or chunks only the close tells the client where the body ends, and after a
    // cut the connection cannot carry another response in step.
    if (cut || (!res.chunked && !res.sendLength)) keepAlive = false;
    if (!keepAlive) out += "Connection: close\r\n";
    out += "\r\n";
    if (!SendAll(fd, out)) break;
    if (res.stallAfterHeaders.count() > 0 && !Sleep(res.stallAfterHeaders)) break;
    // The headers still describe the body, but none is sent; with `keepAlive` off, the loop
    // condition then ends the connection.
    if (req.method == "HEAD") continue;

    std::string_view body = res.body;
    if (cut) body = body.substr(0, std::min(res.cutAfter, body.size()));
    // Never zero, so the loop always advances. A 10-byte body with a `pieceSize` of 4 goes out as
    // 4, 4 and 2 bytes.
    const size_t piece = res.pieceSize > 0 ? res.pieceSize : std::max<size_t>(body.size(), 1);
    bool ok = true;
    for (size_t off = 0; off < body.size() && ok; off += piece) {
      if (off > 0 && res.pieceDelay.count() > 0 && !Sleep(res.pieceDelay)) {
        ok = false;
        break;
      }
      const std::string_view part = body.substr(off, piece);
      if (res.chunked) {
        char size[32];
        // Chunk sizes are hexadecimal: a 26-byte piece is announced as "1a".
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        ok = SendAll(fd, size) && SendAll(fd, part) && SendAll(fd, "\r\n");
      } else {
        ok = SendAll(fd, part);
      }
    }
    if (!ok) break;
    // The zero-size chunk marks a complete body; leaving it out after a cut lets the client notice
    // that the body is unfinished.
    if (res.chunked && !cut && !SendAll(fd, "0\r\n\r\n")) break;
  }
  std::lock_guard lock(mutex_);
  // Removed and closed under one lock, so Stop cannot shut down a number that has already been
  // closed and given to another socket.
  clientFds_.erase(std::remove(clientFds_.begin(), clientFds_.end(), fd), clientFds_.end());
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace mftest

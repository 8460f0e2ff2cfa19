#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed routes, any status,
// slow, stalled, chunked and cut responses. Connections are kept alive unless
// the client or the response says otherwise. Every request is recorded.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mftest {

struct HttpResponse {
  int status = 200;
  std::string reason;  // empty: the standard phrase of `status`
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Content-Length is sent unless the body is chunked or `sendLength` is off
  // (then the body ends when the connection closes).
  bool sendLength = true;
  bool chunked = false;
  // Close the connection after this many body bytes (the announced length
  // stays the full body's).
  size_t cutAfter = std::string::npos;
  // Body written in pieces of `pieceSize` bytes with `pieceDelay` between them.
  size_t pieceSize = 0;
  std::chrono::milliseconds pieceDelay{0};
  std::chrono::milliseconds delayBeforeHeaders{0};
  // After the headers, wait this long before the body.
  std::chrono::milliseconds stallAfterHeaders{0};

  static HttpResponse Ok(std::string body) {
    HttpResponse r;
    r.body = std::move(body);
    return r;
  }
  static HttpResponse Status(int status, std::string body = {}) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static HttpResponse Redirect(std::string location, int status = 302) {
    HttpResponse r;
    r.status = status;
    r.headers.emplace_back("Location", std::move(location));
    return r;
  }
};

struct HttpRequestRecord {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;    // target before "?"
  std::string query;   // after "?", without it
  std::map<std::string, std::string> headers;  // names in lower case
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequestRecord&)>;

  HttpServer();  // listens at once on an ephemeral port
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "/") const;

  // Routes match the path exactly (query ignored); unknown paths get 404.
  void Route(const std::string& path, HttpResponse response);
  void Route(const std::string& path, Handler handler);

  std::vector<HttpRequestRecord> Requests() const;
  int Hits(std::string_view path) const;
  // Connections accepted so far.
  int Connections() const;
  // Stops accepting, closes every connection and joins the threads.
  void Stop();

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool Sleep(std::chrono::milliseconds d);  // false when stopping
  bool SendAll(int fd, std::string_view data);

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::map<std::string, Handler> routes_;
  std::vector<HttpRequestRecord> requests_;
  std::vector<int> clientFds_;
  std::vector<std::thread> workers_;
  int connections_ = 0;
  std::thread acceptor_;
};

}  // namespace mftest

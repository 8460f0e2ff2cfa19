// The client's handling of an HTTP reply, on any bytes: a server on loopback
// answers the client's blocking GET with the input and closes. The fetch
// ends within its time limit; a success has a status from 200 to 399 and a
// body within the limit, a failure has no body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/http.h"

namespace {

constexpr int64_t kLimit = 4096;

int Listen(uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) std::abort();
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// One connection: the request up to its blank line, the reply, then the end
// of the stream; waits for the client to close so nothing is cut by a reset.
void Answer(int listenFd, std::string_view reply) {
  const int c = ::accept(listenFd, nullptr, nullptr);
  if (c < 0) return;
  std::string request;
  char buf[2048];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  for (size_t off = 0; off < reply.size();) {
    const ssize_t n = ::send(c, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
  ::shutdown(c, SHUT_WR);
  while (::recv(c, buf, sizeof buf, 0) > 0) {
  }
  ::close(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint16_t port = 0;
  static const int listenFd = Listen(port);
  static eng::HttpClient& client = []() -> eng::HttpClient& {
    static eng::HttpClient c;
    eng::HttpOptions o;
    o.connectTimeout = 1;
    o.stallTimeout = 1;
    o.blockingTimeout = 2;
    o.maxBodyBytes = kLimit;
    o.maxRedirects = 0;  // a Location header must not send the fetch elsewhere
    c.SetOptions(o);
    return c;
  }();
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  std::thread server([&] { Answer(listenFd, reply); });
  const eng::WebResult r = client.GetBlocking("http://127.0.0.1:" + std::to_string(port) + "/_FileSize.txt");
  server.join();
  if (r.Ok()) {
    if (r.statusCode < 200 || r.statusCode > 399) std::abort();
    if (static_cast<int64_t>(r.bytes.size()) > kLimit) std::abort();
  } else if (!r.bytes.empty()) {
    std::abort();
  }
  return 0;
}

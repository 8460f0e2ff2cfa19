#pragma once
// HTTP GET downloads and "file://" reads.
//
// Asynchronous requests run on one worker thread per engine (libcurl multi).
// What the worker received is published to the main thread at the start of
// every frame, so a request's state (done, progress, bytes, error) never
// changes in the middle of a frame. Routines wait with
// `co_await eng::WaitAsync(request)`. The blocking forms stall the calling
// thread until the transfer ends, at most `HttpOptions::blockingTimeout`.
//
// Every transfer has a total time limit and every body a size limit: a
// server that trickles or never stops sending fails the request instead of
// holding it (or the memory) for ever.
//
// Only http, https and file addresses are accepted; redirects stay on http
// and https. Certificates are verified.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/async.h"
#include "platform/engine.h"

namespace eng {

namespace files {
struct WriteOutcome;
}

struct HttpOptions {
  double connectTimeout = 15;  // seconds to reach the server
  double stallTimeout = 30;    // whole seconds under 1 byte/s before the transfer fails (at least 1)
  double totalTimeout = 300;   // seconds for a whole asynchronous transfer, connect included; 0: no limit
  // Seconds for a whole blocking fetch, connect included: the longest a
  // blocking call holds its thread (for the main thread, one frame).
  double blockingTimeout = 8;
  // Bytes a body may have when the request names no limit of its own.
  int64_t maxBodyBytes = int64_t{256} << 20;
  long maxRedirects = 5;
  std::string cacheFolder;     // versioned cache; empty: <persistent>/WebCache
};

// What one request may take; 0 leaves a limit to the client's options.
struct RequestLimits {
  int64_t maxBytes = 0;  // a longer body fails the request (default: maxBodyBytes)
  // Seconds for the whole transfer (default: totalTimeout). A blocking fetch
  // never goes beyond blockingTimeout.
  double seconds = 0;
};

// The outcome of a blocking fetch.
struct WebResult {
  std::string error;          // empty on success
  int statusCode = 0;         // HTTP status; 0 for file reads and failures before a reply
  std::vector<uint8_t> bytes; // the body; empty on error
  // False when the body ended only because the server closed the connection
  // (no length announced, not chunked, HTTP/1): a cut body looks the same.
  bool delimited = true;
  bool Ok() const { return error.empty(); }
  // The body as text, a UTF-8 byte-order mark dropped.
  std::string Text() const;
};

namespace detail {
struct WebShared;
}

// One GET, made by HttpClient. Every accessor is for the main thread.
class WebRequest final : public AsyncOperation {
 public:
  WebRequest(std::string url, int cacheVersion);
  ~WebRequest() override;

  const std::string& Url() const { return url_; }
  // Empty while running and on success; otherwise why the request failed.
  const std::string& Error() const { return result_.error; }
  bool Failed() const { return IsDone() && !result_.error.empty(); }
  int StatusCode() const { return result_.statusCode; }
  // The whole body once done without error; empty before and on error.
  const std::vector<uint8_t>& Bytes() const { return result_.bytes; }
  std::string Text() const { return result_.Text(); }
  // Bytes received so far, as published at the start of this frame.
  uint64_t BytesReceived() const { return received_; }
  // Length announced by the server, -1 when unknown.
  int64_t ExpectedBytes() const { return expected_; }
  // See WebResult::delimited.
  bool BodyDelimited() const { return result_.delimited; }
  // Below 0 for a plain download, else the cache version asked for.
  int CacheVersion() const { return cacheVersion_; }
  bool FromCache() const { return fromCache_; }
  // Stops the transfer; the request completes now with the error "Aborted".
  void Abort();

 private:
  friend class HttpClient;
  void Complete(WebResult result);

  std::string url_;
  int cacheVersion_;
  WebResult result_;
  uint64_t received_ = 0;
  int64_t expected_ = -1;
  bool fromCache_ = false;
  std::shared_ptr<detail::WebShared> shared_;  // null for requests that completed at once
};

// The engine's HTTP client.
class HttpClient final : public EngineService {
 public:
  HttpClient();
  ~HttpClient() override;
  static HttpClient& Current();

  // Starts a GET (or a file read); completes on a later frame.
  std::shared_ptr<WebRequest> Get(const std::string& url, RequestLimits limits = {});
  // Answers from the versioned cache when it holds `url` at `version`
  // (done at once, in this call); otherwise downloads and, on success, stores
  // the body under that version, replacing an older one. A negative version
  // is a plain Get.
  std::shared_ptr<WebRequest> GetCached(const std::string& url, int version);
  // Fetches on the calling thread and returns when the transfer has ended,
  // within the options' blockingTimeout.
  WebResult GetBlocking(const std::string& url, RequestLimits limits = {}) const;

  void SetOptions(HttpOptions options) { options_ = std::move(options); }
  const HttpOptions& Options() const { return options_; }
  // Requests started and not yet published as done.
  size_t PendingCount() const { return inFlight_.size(); }
  // Rounds of the worker's loop so far (tests: an idle worker makes none).
  uint64_t WorkerRounds() const { return rounds_.load(std::memory_order_relaxed); }
  std::string CacheFolder() const;

  void OnFrameBegin() override;

 private:
  friend class WebRequest;
  void EnsureWorker();
  void Submit(const std::shared_ptr<detail::WebShared>& shared);
  void Wake();
  void WorkerLoop();
  void StoreInCache(const WebRequest& request);
  void ReportStores();

  HttpOptions options_;
  std::vector<std::shared_ptr<WebRequest>> inFlight_;
  // Cache entries on their way to disk, told once when one fails.
  struct Store {
    std::string url;
    std::shared_ptr<const files::WriteOutcome> body, version;
  };
  std::vector<Store> storing_;

  std::mutex mutex_;  // guards queue_ and stop_
  std::vector<std::shared_ptr<detail::WebShared>> queue_;
  bool stop_ = false;
  void* multi_ = nullptr;  // CURLM*, made with the worker
  std::atomic<uint64_t> rounds_{0};
  std::thread worker_;
};

namespace Http {
// On the current engine's client.
std::shared_ptr<WebRequest> Get(const std::string& url, RequestLimits limits = {});
std::shared_ptr<WebRequest> GetCached(const std::string& url, int version);
WebResult GetBlocking(const std::string& url, RequestLimits limits = {});
}  // namespace Http

}  // namespace eng

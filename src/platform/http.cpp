/*
 * Fetches http, https and file addresses into memory, on one worker thread that drives curl's
 * multi handle or, for blocking calls, on the caller's thread. Get shares a WebShared with the
 * worker through a queue; the worker fills it and sets `done`, and OnFrameBegin moves the result
 * into the request on a later frame. GetCached looks on disk first and otherwise goes the way of
 * Get, with the body stored once it has arrived. The queue and the stop flag are guarded by a
 * mutex, while the list of requests in flight has no lock and belongs to the thread that runs the
 * frames.
 */
#include "platform/http.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/application.h"
#include "platform/files.h"
#include "platform/hex.h"
#include "platform/log.h"

namespace eng {

namespace detail {

// What the worker thread and the main thread share about one request. The
// worker owns `body` and the result fields until it sets `done`; the main
// thread reads them only after it saw `done`.
struct WebShared {
  std::string url;
  // A copy taken when the request is made, so the worker never reads the client's own options.
  HttpOptions options;
  int64_t maxBytes = 0;     // the body limit in force
  double totalSeconds = 0;  // the time limit in force; 0: none
  // Worker-only facts about the current response.
  bool tooLarge = false;
  // These three facts end up in `delimited`: whether the response itself said where its body ends,
  // by a length, by chunks or by HTTP/2 framing. Without one of them, a closed connection is the
  // sole sign of the end, and a cut body looks like a complete one.
  bool lengthAnnounced = false;
  bool chunked = false;
  bool framed = false;  // HTTP/2 or later: the stream's end is explicit
  // Progress for the main thread to read while the transfer still runs; `expected` stays -1 until
  // a length is known.
  std::atomic<uint64_t> received{0};
  std::atomic<int64_t> expected{-1};
  // The one flag that travels the other way: the request sets it, and the worker looks at it in
  // the curl callbacks and once per round. It is never cleared.
  std::atomic<bool> aborted{false};
  std::atomic<bool> done{false};
  WebResult result;
  std::string reason;  // reason phrase of the last status line
  // curl writes into this buffer during the transfer, so the struct must stay in place as long as
  // its easy handle is in use.
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace detail

namespace {

using detail::WebShared;

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsFileAddress(const std::string& url) { return StartsWithNoCase(url, "file://"); }
bool IsWebAddress(const std::string& url) {
  return (StartsWithNoCase(url, "http://") && url.size() > 7) || (StartsWithNoCase(url, "https://") && url.size() > 8);
}

// "file:///a/b%20c" and "file://localhost/a" name the path "/a/b c" and "/a".
std::string FilePathOf(const std::string& url) {
  std::string rest = url.substr(7);
  // Erases the 9 letters of "localhost" but keeps the slash after it, which starts the absolute
  // path.
  if (StartsWithNoCase(rest, "localhost/")) rest.erase(0, 9);
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // A percent sign that is not followed by two hexadecimal digits is kept as it stands, so "50%"
    // and "%zz" pass through unchanged. For "%20" the digits give 2 * 16 + 0 = 32, a space, and
    // the index skips both digits.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      const int hi = hex::Digit(rest[i + 1]);
      const int lo = hex::Digit(rest[i + 2]);
      if (hi >= 0 && lo >= 0) {
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    path += rest[i];
  }
  return path;
}

std::string TooLarge(int64_t maxBytes) {
  return "Body larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

WebResult ReadFile(const std::string& url, int64_t maxBytes) {
  WebResult r;
  const std::string path = FilePathOf(url);
  std::error_code ec;
  // Asked first because opening a folder for reading can succeed on Linux, and the failure would
  // then show up later as an unclear read error.
  if (std::filesystem::is_directory(path, ec)) {
    r.error = "Cannot read " + path + ": it is a folder";
    return r;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = "Cannot read " + path + ": " + std::strerror(errno);
    return r;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // Compared before the buffer is sized, so a file over the limit costs no memory.
  if (size > maxBytes) {
    r.error = TooLarge(maxBytes) + ": " + path;
    return r;
  }
  if (size > 0) {
    r.bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(r.bytes.data()), size);
  }
  // A file that shrank after its size was taken gives fewer bytes than asked for; that is an
  // error, and the partial content is dropped rather than returned.
  if (in.bad() || (size > 0 && in.gcount() != size)) {
    r.bytes.clear();
    r.error = "Cannot read " + path + ": read error";
  }
  return r;
}

void GlobalInit() {
  static std::once_flag once;
  // curl's global setup has to come before any handle is made and must run once, however many
  // clients are constructed.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Receives each piece of the body. Returning anything other than the size handed in makes curl end
// the transfer with a write error, which Conclude then explains by `aborted` or `tooLarge`.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<WebShared*>(user);
  const size_t n = size * count;
  if (s->aborted.load(std::memory_order_relaxed)) return 0;  // ends the transfer
  // Written as a subtraction so that a huge piece cannot overflow a sum; it does not wrap because
  // the stored body never exceeds the limit. With a limit of 1000 and 900 bytes held, a piece of
  // 100 still fits and one of 101 ends the transfer.
  if (static_cast<uint64_t>(s->maxBytes) - s->result.bytes.size() < n) {
    s->tooLarge = true;
    return 0;
  }
  s->result.bytes.insert(s->result.bytes.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
  s->received.store(s->result.bytes.size(), std::memory_order_release);
  return n;
}

// The value of header `name` (lower case, with its colon) in `line`, or
// nothing; surrounding blanks dropped.
bool HeaderValue(std::string_view line, std::string_view name, std::string_view& value) {
  if (line.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  // The value is a view into `line`, so it is valid only as long as the caller's buffer; OnHeader
  // copies what it keeps.
  value = line.substr(name.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() &&
         (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
    value.remove_suffix(1);
  return true;
}

// Called once per header line, status lines included, for every response of a redirect chain. It
// has to return the full size, or curl ends the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<WebShared*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  std::string_view value;
  // The body limit itself is kept as the body comes (OnBody): a length here
  // may belong to a redirect that is followed.
  if (HeaderValue(line, "content-length:", value)) {
    s->lengthAnnounced = true;
  } else if (HeaderValue(line, "transfer-encoding:", value)) {
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("chunked") != std::string::npos) s->chunked = true;
  }
  // A new status line starts a new response (after a redirect): forget the old one.
  if (line.substr(0, 5) == "HTTP/") {
    // The body of a redirect must not be put in front of the final one, and its length and framing
    // say nothing about the next response.
    s->result.bytes.clear();
    s->received.store(0, std::memory_order_release);
    s->expected.store(-1, std::memory_order_release);
    s->reason.clear();
    s->lengthAnnounced = s->chunked = false;
    // "HTTP/1.1 200 OK" begins with "HTTP/1." and is not framed; "HTTP/2 200" has a blank as its
    // seventh character and is.
    s->framed = line.substr(0, 7) != "HTTP/1." && line.substr(0, 7) != "HTTP/0.";
    const size_t a = line.find(' ');
    const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    // The reason starts after the second blank: "HTTP/1.1 404 Not Found" has blanks at 8 and 12,
    // which leaves "Not Found". A line without a second blank leaves the reason empty, and
    // Conclude falls back to the number.
    if (b != std::string_view::npos) {
      std::string_view reason = line.substr(b + 1);
      while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
        reason.remove_suffix(1);
      s->reason = std::string(reason);
    }
  }
  return n;
}

// curl calls this regularly even when no data flows, so an abort is noticed during a stall too; a
// result other than 0 ends the transfer. A total of 0 means the length is not known yet and leaves
// `expected` alone.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<WebShared*>(user);
  if (dltotal > 0) s->expected.store(dltotal, std::memory_order_release);
  return s->aborted.load(std::memory_order_relaxed) ? 1 : 0;
}

// Builds the handle that both the worker and GetBlocking use. It keeps plain pointers to `s` for
// the callbacks and the error text, so `s` must neither move nor die while a transfer runs on the
// handle. Null when curl cannot make one.
CURL* MakeEasy(WebShared& s) {
  CURL* easy = curl_easy_init();
  if (!easy) return nullptr;
  const HttpOptions& o = s.options;
  curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same two schemes, so a server cannot send a request on to a file
  // address.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
  // Keeps curl from using signals for its timeouts, which does not work in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // curl takes 0 as "use the default", so a zero or negative setting is raised to 1 ms instead of
  // turning into a long wait.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(o.connectTimeout, 0.001) * 1000));
  if (o.stallTimeout > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The transfer ends when less than one byte a second arrives for this long. curl counts whole
    // seconds and 0 switches the check off, so 0.5 becomes 1 and not 0.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(o.stallTimeout)));
  }
  if (s.totalSeconds > 0)
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(s.totalSeconds * 1000)));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Marrowfall");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &s);
  // curl calls the progress function only when this is off; without it `expected` would never be
  // set.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, s.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &s);
  return easy;
}

// Turns the end of a transfer into the request's result.
void Conclude(WebShared& s, CURL* easy, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  s.result.statusCode = static_cast<int>(status);
  // The order matters: an abort and a body over the limit both reach curl as a failed callback, so
  // their own flags are asked before the less telling curl code.
  if (s.aborted.load()) {
    s.result.error = "Aborted";
  } else if (s.tooLarge) {
    // curl uses the same code for a connection that took too long and for a stalled transfer. The
    // wording of its message singles out the total limit; the others fall through to the next
    // branch with curl's own text.
    s.result.error = TooLarge(s.maxBytes);
  } else if (code == CURLE_OPERATION_TIMEDOUT && std::strstr(s.errorBuffer, "Operation timed out")) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", s.totalSeconds);
    s.result.error = std::string("Transfer took longer than the limit of ") + limit + " s (" + s.errorBuffer + ")";
  } else if (code != CURLE_OK) {
    // The status counts as a result only when the transfer itself worked. A 3xx that was not
    // followed is no error here; 404 becomes "404 Not Found", or "HTTP 404" when the response
    // carried no reason, as in HTTP/2.
    s.result.error = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(code);
  } else if (status >= 400 || status < 200) {
    s.result.error = s.reason.empty() ? "HTTP " + std::to_string(status) : std::to_string(status) + " " + s.reason;
  }
  s.result.delimited = s.lengthAnnounced || s.chunked || s.framed;
  // A failed request has no body, so the page a server sends along with an error status is
  // dropped.
  if (!s.result.error.empty()) s.result.bytes.clear();
}

WebResult Unsupported(const std::string& url) {
  WebResult r;
  r.error = url.empty() ? "No address given" : "Unsupported address (only http, https and file): " + url;
  return r;
}

// SHA-256 gives 32 bytes, so each address becomes a file name of 64 digits, whatever its length or
// characters.
std::string HexDigest(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
  return hex::Encode({digest, len});
}

// A cache entry larger than what could have been stored is damaged: a miss.
bool ReadWhole(const std::filesystem::path& path, std::string& out, size_t maxBytes) {
  files::ReadResult r = files::ReadBounded(path.string(), maxBytes);
  // A missing entry is the normal miss and stays silent.
  if (r.status == files::ReadStatus::TooLarge) Log::Warning("Web cache: " + r.error);
  if (!r.Ok()) return false;
  out = std::move(r.bytes);
  return true;
}

}  // namespace

// ---- WebResult and WebRequest ----

std::string WebResult::Text() const {
  // Skips a UTF-8 byte order mark, which would otherwise become part of the text; `bytes` itself
  // keeps it.
  size_t skip = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
  return std::string(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
}

WebRequest::WebRequest(std::string url, int cacheVersion) : url_(std::move(url)), cacheVersion_(cacheVersion) {}
WebRequest::~WebRequest() {
  // The worker holds its own reference to the shared state, so the flag merely spares it the rest
  // of a transfer nobody waits for.
  if (shared_) shared_->aborted.store(true);
}

// Takes the result by value because it may come out of the shared state that is released here; the
// fields are set before Finish so that they are in place once the request counts as done.
void WebRequest::Complete(WebResult result) {
  result_ = std::move(result);
  received_ = result_.bytes.size();
  shared_.reset();
  Finish();
}

void WebRequest::Abort() {
  if (IsDone()) return;
  // Set before Complete, which lets go of the shared state. The request is done at once, without
  // waiting for the worker.
  if (shared_) shared_->aborted.store(true);
  WebResult r;
  r.error = "Aborted";
  Complete(std::move(r));
  // The client drops it from its list at the next poll; the worker notices the flag.
  if (Engine::HasCurrent())
    if (auto* client = Engine::Current().FindService<HttpClient>()) client->Wake();
}

// ---- HttpClient ----

HttpClient::HttpClient() { GlobalInit(); }

// The worker is joined before the multi handle is freed, because its loop uses that handle until
// it returns. Requests whose results were never published, including those still in the queue, are
// completed last, so nobody is left waiting on one.
HttpClient::~HttpClient() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    Wake();
    worker_.join();
  }
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
  if (!storing_.empty()) {
    // After the flush every outcome is done, so ReportStores empties the list in one pass.
    files::FlushPendingWrites();  // a store that fails is still told
    ReportStores();
  }
  for (auto& r : inFlight_) {
    if (r->IsDone()) continue;
    WebResult result;
    result.error = "Aborted: the engine stopped";
    r->Complete(std::move(result));
  }
}

HttpClient& HttpClient::Current() { return Engine::Current().Service<HttpClient>(); }

std::string HttpClient::CacheFolder() const {
  if (!options_.cacheFolder.empty()) return options_.cacheFolder;
  return Application::PersistentDataPath() + "/WebCache";
}

std::shared_ptr<WebRequest> HttpClient::Get(const std::string& url, RequestLimits limits) {
  // Version -1 marks a request that is not to be cached; GetCached sets the real one afterwards.
  auto request = std::make_shared<WebRequest>(url, -1);
  auto shared = std::make_shared<WebShared>();
  shared->url = url;
  shared->options = options_;
  // A limit of 0 or less in `limits` means "not given" and takes the client's setting.
  shared->maxBytes = limits.maxBytes > 0 ? limits.maxBytes : options_.maxBodyBytes;
  shared->totalSeconds = limits.seconds > 0 ? limits.seconds : options_.totalTimeout;
  request->shared_ = shared;
  if (!IsFileAddress(url) && !IsWebAddress(url)) {
    // Reported on the next frame, like any other failure.
    shared->result = Unsupported(url);
    shared->done.store(true, std::memory_order_release);
  } else {
    Submit(shared);
  }
  // Keeps the request alive until OnFrameBegin has published it, even if the caller drops its own
  // reference.
  inFlight_.push_back(request);
  return request;
}

std::shared_ptr<WebRequest> HttpClient::GetCached(const std::string& url, int version) {
  if (version < 0) return Get(url);
  const std::filesystem::path folder = CacheFolder();
  const std::string key = HexDigest(url);
  std::string storedVersion;
  std::string body;
  try {
    // The version is compared as text: an entry stored as "7" does not answer a request for 8,
    // which downloads again and replaces it. An entry whose write is still queued already hits,
    // because ReadBounded returns pending content.
    if (ReadWhole(folder / (key + ".ver"), storedVersion, 32) && storedVersion == std::to_string(version) &&
        ReadWhole(folder / (key + ".bin"), body, static_cast<size_t>(options_.maxBodyBytes))) {
      auto request = std::make_shared<WebRequest>(url, version);
      WebResult r;
      r.bytes.assign(body.begin(), body.end());
      request->fromCache_ = true;
      request->expected_ = static_cast<int64_t>(r.bytes.size());
      // A hit is done before it is returned and never enters the list in flight, unlike a miss,
      // which completes on a later frame.
      request->Complete(std::move(r));
      return request;
    }
  } catch (const std::exception& e) {
    Log::Warning(std::string("Web cache: could not read an entry: ") + e.what());
  }
  auto request = Get(url);
  // Early enough although the transfer is already submitted: the version is first read in
  // OnFrameBegin, not by the worker.
  request->cacheVersion_ = version;
  return request;
}

void HttpClient::StoreInCache(const WebRequest& request) {
  try {
    const std::filesystem::path folder = CacheFolder();
    std::filesystem::create_directories(folder);
    const std::string key = HexDigest(request.Url());
    const std::string body = (folder / (key + ".bin")).string(), version = (folder / (key + ".ver")).string();
    // A store of this address still on its way would land its version file
    // after the removal below.
    files::WaitForPendingWrite(version);
    // Both go first, and the version file lands last: an entry whose body
    // never reached the disk, or was cut, never hits.
    std::error_code ec;
    // The wait above covers the old body as well, since it was queued before its version file and
    // the writer works in order. Errors are ignored because a first store has nothing to remove.
    std::filesystem::remove(version, ec);
    std::filesystem::remove(body, ec);
    const auto& bytes = request.Bytes();
    Store store{request.Url(), nullptr, nullptr};
    // Queued before the version file, and this order is what makes the version file land last.
    store.body = files::QueueWriteAtomicTracked(body, std::string(bytes.begin(), bytes.end()));
    store.version = files::QueueWriteAtomicTracked(version, std::to_string(request.CacheVersion()));
    storing_.push_back(std::move(store));
  } catch (const std::exception& e) {
    Log::Warning(std::string("Web cache: could not store ") + request.Url() + ": " + e.what());
  }
}

void HttpClient::ReportStores() {
  std::erase_if(storing_, [](const Store& s) {
    // The error text may be read only after `done`, so an entry stays in the list until both
    // writes have finished. If both failed, the body's error is the one logged.
    if (!s.body->Done() || !s.version->Done()) return false;
    const std::string& error = !s.body->Ok() ? s.body->error : s.version->error;
    if (!error.empty()) Log::Warning("Web cache: could not store " + s.url + ": " + error);
    return true;
  });
}

// Runs the whole transfer on the calling thread with its own handle and state, so it touches
// neither the worker nor the queue and needs no frame to complete.
WebResult HttpClient::GetBlocking(const std::string& url, RequestLimits limits) const {
  const int64_t limit = limits.maxBytes > 0 ? limits.maxBytes : options_.maxBodyBytes;
  if (IsFileAddress(url)) return ReadFile(url, limit);
  if (!IsWebAddress(url)) return Unsupported(url);
  WebShared s;
  s.url = url;
  s.options = options_;
  s.maxBytes = limit;
  // The blocking limit bounds how long the caller's thread stops, whatever
  // the request asks for.
  double seconds = limits.seconds > 0 ? limits.seconds : options_.totalTimeout;
  // With a blocking limit of 10, a request for 30 seconds gets 10, one for 5 keeps 5, and one
  // without any limit gets 10 as well.
  if (options_.blockingTimeout > 0 && (seconds <= 0 || seconds > options_.blockingTimeout))
    seconds = options_.blockingTimeout;
  s.totalSeconds = seconds;
  CURL* easy = MakeEasy(s);
  if (!easy) {
    WebResult r;
    r.error = "Cannot start a transfer";
    return r;
  }
  const CURLcode code = curl_easy_perform(easy);
  Conclude(s, easy, code);
  curl_easy_cleanup(easy);
  return std::move(s.result);
}

void HttpClient::OnFrameBegin() {
  if (!storing_.empty()) ReportStores();
  // Publish what the worker did; requests complete only here, between frames.
  std::vector<std::shared_ptr<WebRequest>> finished;
  for (size_t i = 0; i < inFlight_.size();) {
    auto& r = inFlight_[i];
    if (r->IsDone()) {  // aborted by the game
      inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    WebShared& s = *r->shared_;
    if (s.done.load(std::memory_order_acquire)) {
      // `r` refers to a slot in the vector, which the erase shifts, so a reference of its own
      // keeps the request alive. Being off the list before it completes, the request leaves no
      // slot in use should its completion start another one.
      auto keep = r;
      inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(i));
      keep->expected_ = s.expected.load(std::memory_order_acquire);
      keep->Complete(std::move(s.result));
      if (keep->CacheVersion() >= 0 && !keep->Failed()) StoreInCache(*keep);
      continue;
    }
    r->received_ = s.received.load(std::memory_order_acquire);
    r->expected_ = s.expected.load(std::memory_order_acquire);
    // Without a known length the progress is left as it is. 500 of 2000 bytes give 0.25, and the
    // cap keeps a request from showing 1 before it is done.
    if (r->expected_ > 0)
      r->SetProgress(std::min(0.999f, static_cast<float>(static_cast<double>(r->received_) /
                                                         static_cast<double>(r->expected_))));
    ++i;
  }
}

void HttpClient::EnsureWorker() {
  if (worker_.joinable()) return;
  // Created before the thread starts, because WorkerLoop reads it as its first step.
  multi_ = curl_multi_init();
  worker_ = std::thread([this] { WorkerLoop(); });
}

void HttpClient::Submit(const std::shared_ptr<WebShared>& shared) {
  EnsureWorker();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(shared);
  }
  // Comes after the push, so the awakened worker finds the request in the queue.
  Wake();
}

void HttpClient::Wake() {
  // This curl call may come from another thread. One made while the worker is not polling is not
  // lost: it makes the next poll return at once.
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::WorkerLoop() {
  auto* multi = static_cast<CURLM*>(multi_);
  struct Active {
    std::shared_ptr<WebShared> shared;
    CURL* easy;
  };
  std::vector<Active> active;
  auto finish = [](WebShared& s) { s.done.store(true, std::memory_order_release); };

  for (;;) {
    std::vector<std::shared_ptr<WebShared>> fresh;
    bool stop = false;
    {
      std::lock_guard lock(mutex_);
      // Takes the whole queue in one step, so the mutex is not held during file reads or
      // transfers.
      fresh.swap(queue_);
      stop = stop_;
    }
    if (stop) break;

    for (auto& s : fresh) {
      if (s->aborted.load()) {
        finish(*s);
      } else if (IsFileAddress(s->url)) {
        s->result = ReadFile(s->url, s->maxBytes);
        s->received.store(s->result.bytes.size(), std::memory_order_release);
        s->expected.store(static_cast<int64_t>(s->result.bytes.size()), std::memory_order_release);
        finish(*s);
      } else if (CURL* easy = MakeEasy(*s)) {
        curl_multi_add_handle(multi, easy);
        active.push_back({s, easy});
      } else {
        s->result.error = "Cannot start a transfer";
        finish(*s);
      }
    }

    // Requests the game aborted leave the multi handle at once.
    for (size_t i = 0; i < active.size();) {
      // The request has already completed itself with its own error, so the transfer is dropped
      // without Conclude.
      if (active[i].shared->aborted.load()) {
        curl_multi_remove_handle(multi, active[i].easy);
        curl_easy_cleanup(active[i].easy);
        finish(*active[i].shared);
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Both values are copied out first, because removing the handle makes the message invalid.
      CURL* easy = msg->easy_handle;
      const CURLcode code = msg->data.result;
      auto it = std::find_if(active.begin(), active.end(), [easy](const Active& a) { return a.easy == easy; });
      curl_multi_remove_handle(multi, easy);
      if (it != active.end()) {
        Conclude(*it->shared, easy, code);
        finish(*it->shared);
        active.erase(it);
      }
      curl_easy_cleanup(easy);
    }
    rounds_.fetch_add(1, std::memory_order_relaxed);
    // Idle, the worker sleeps until a submit, an abort or the stop wakes it.
    // With transfers running, curl's timers wake it, and a second at most
    // lets it see a request dropped without an abort.
    curl_multi_poll(multi, nullptr, 0, active.empty() ? std::numeric_limits<int>::max() : 1000, nullptr);
  }

  // The same ending for transfers cut off by the stop; the handles must leave the multi handle
  // before the destructor frees it.
  for (auto& a : active) {
    curl_multi_remove_handle(multi, a.easy);
    curl_easy_cleanup(a.easy);
    a.shared->result.error = "Aborted: the engine stopped";
    a.shared->result.bytes.clear();
    finish(*a.shared);
  }
}

namespace Http {
std::shared_ptr<WebRequest> Get(const std::string& url, RequestLimits limits) {
  return HttpClient::Current().Get(url, limits);
}
std::shared_ptr<WebRequest> GetCached(const std::string& url, int version) {
  return HttpClient::Current().GetCached(url, version);
}
WebResult GetBlocking(const std::string& url, RequestLimits limits) {
  return HttpClient::Current().GetBlocking(url, limits);
}
}  // namespace Http

}  // namespace eng

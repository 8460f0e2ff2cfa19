/*
 * Downloads queued files one after another and writes each to its target path. Items are added
 * first, then StartDownload launches Run, a routine that advances frame by frame and publishes
 * progress through the members. A failure puts the item back in the queue, sets Error and ends the
 * routine; complete_ becomes true only when the queue has run empty. Items marked last stay behind
 * the others, both when added and when put back.
 */
#include "core/DownloadManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/Registration.h"
#include "platform/files.h"
#include "platform/log.h"

MF_COMPONENT(DownloadManager);

namespace {
// Where an item goes: at the end, or ahead of the trailing last items.
std::deque<DownloadItem>::iterator PlaceFor(std::deque<DownloadItem>& items, const DownloadItem& item) {
  auto at = items.end();
  // Adding C to A, B, M, where M is marked last, gives A, B, C, M. An item that is itself last
  // goes to the very end.
  if (!item.last)
    while (at != items.begin() && std::prev(at)->last) --at;
  return at;
}

constexpr int64_t kMarginBytes = 64 << 10;
constexpr double kSlowestBytesPerSecond = 16 << 10;
}  // namespace

void DownloadManager::AddDownloadItem(const std::string& fromPath, const std::string& toPath, int64_t size,
                                      eng::Hash128 hash) {
  AddDownloadItem(DownloadItem{fromPath, toPath, size, hash});
}

void DownloadManager::AddDownloadItem(DownloadItem item) {
  // The size is taken before the item is moved into the queue.
  AllSize += item.size;
  const auto at = PlaceFor(DownloadItems, item);
  DownloadItems.insert(at, std::move(item));
}

// An explicit maxBytes wins. Otherwise a known size sets the cap: 8 MiB allows 9 MiB plus 64 KiB,
// and adds 512 seconds to a positive base timeout. With neither, the default limits stay.
eng::RequestLimits DownloadManager::LimitsOf(const DownloadItem& item) {
  eng::RequestLimits limits;
  if (item.maxBytes > 0) {
    limits.maxBytes = item.maxBytes;
  } else if (item.size > 0) {
    limits.maxBytes = item.size + item.size / 8 + kMarginBytes;
    const double base = eng::HttpClient::Current().Options().totalTimeout;
    if (base > 0) limits.seconds = base + static_cast<double>(item.size) / kSlowestBytesPerSecond;
  }
  return limits;
}

void DownloadManager::ClearDownloadItem() {
  if (www_ && !www_->IsDone()) www_->Abort();
  www_.reset();
  Error.reset();  // the failed request is gone with the queue
  _allAmounts = 0;
  AllSize = 0;
  DownloadItems.clear();
  // Run dereferences www_ when it resumes, so it must not continue once the request has been
  // dropped.
  if (IsRoutineRunning(routine_)) StopRoutine(routine_);
  routine_ = {};
}

void DownloadManager::StartDownload() {
  // Run keeps its request and progress in members, so two of them must not run at once.
  if (IsRoutineRunning(routine_)) StopRoutine(routine_);
  routine_ = StartRoutine(Run());
}

// Only spaces are replaced, so "a b" becomes "a%20b" and existing escapes are left as they are.
std::string DownloadManager::EscapeSpaces(const std::string& url) {
  std::string out;
  out.reserve(url.size());
  for (char c : url) {
    if (c == ' ')
      out += "%20";
    else
      out += c;
  }
  return out;
}

eng::Routine DownloadManager::Run() {
  _currentProgress = 0;
  _allAmounts = static_cast<int>(DownloadItems.size());
  Error.reset();
  complete_ = false;
  int64_t received = 0;
  for (;;) {
    if (DownloadItems.empty()) {
      _currentProgress = 100;
      CurrentSize = AllSize;
      _allAmounts = 0;
      complete_ = true;
      co_return;
    }
    // Copied, not referenced, because the pop destroys the queue's element and a failure needs the
    // item again.
    DownloadItem item = DownloadItems.front();
    DownloadItems.pop_front();
    _fromPath = EscapeSpaces(item.Frompath);
    _toPath = item.ToPath;
    www_ = eng::Http::Get(_fromPath, LimitsOf(item));
    while (!www_->IsDone()) {
      // Bytes of finished items plus the finished share of this one: 1000 received and half of 400
      // gives 1200.
      if (AllSize > 0) CurrentSize = received + static_cast<int64_t>(www_->Progress() * static_cast<float>(item.size));
      co_await eng::NextFrame{};
    }
    std::string failure;
    if (www_->Failed()) {
      failure = www_->Error();
    } else if (item.hash.IsValid()) {
      const auto& b = www_->Bytes();
      const eng::Hash128 got = eng::Hash128::Of(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
      if (!(got == item.hash)) failure = "content hash " + got.ToString() + " is not " + item.hash.ToString();
    }
    if (failure.empty()) {
      // The frames go on while it is written; the next item waits for it, so
      // the manifest, queued last, never lands ahead of a bundle that failed.
      const auto written = CreatModelFile(www_->Bytes(), static_cast<int64_t>(www_->Bytes().size()), _toPath);
      while (!written->Done()) co_await eng::NextFrame{};
      if (!written->Ok()) {
        eng::Log::Error("Write file failed, Exception:" + written->error);
        failure = "cannot write " + _toPath;
      }
    }
    if (!failure.empty()) {
      eng::Log::Error(_fromPath + "--->" + failure);
      // Back at the end, but ahead of the manifest: replaced before the
      // bundle, it would hide the change from every later comparison.
      const auto at = PlaceFor(DownloadItems, item);
      DownloadItems.insert(at, std::move(item));
      Error = failure;
      co_return;
    }
    received += static_cast<int64_t>(www_->Bytes().size());
    // Without known sizes the progress counts items: with 3 of 4 still queued it is 25.
    if (AllSize != 0)
      _currentProgress = static_cast<int>(CurrentSize * 100 / AllSize);
    else
      _currentProgress = (_allAmounts - static_cast<int>(DownloadItems.size())) * 100 / _allAmounts;
  }
}

// Bypasses the queue and blocks the calling thread until the request ends. Failure gives no value
// and sets len to 0, which keeps it distinct from an empty body.
std::optional<std::vector<uint8_t>> DownloadManager::DownLoadByte(const std::string& url, int64_t& len) {
  eng::WebResult r = eng::Http::GetBlocking(url);
  if (!r.Ok()) {
    len = 0;
    return std::nullopt;
  }
  len = static_cast<int64_t>(r.bytes.size());
  return std::move(r.bytes);
}

// The bytes are copied for the writer, so the request's buffer need not outlive the write. The
// caller polls the returned outcome for the result.
std::shared_ptr<const eng::files::WriteOutcome> DownloadManager::CreatModelFile(const std::vector<uint8_t>& info,
                                                                                int64_t /*length*/,
                                                                                const std::string& toPath) {
  // ".part": a bundle name may not end in it, so the temporary file never
  // stands where a bundle would.
  return eng::files::QueueWriteAtomicTracked(toPath, std::string(info.begin(), info.end()), ".part");
}

#pragma once
// Downloads a queue of files one after the other and writes each one whole to
// its target path (a manager of the holder).
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/object.h"
#include "platform/routine.h"

class DownloadItem {
 public:
  std::string Frompath;  // source address
  std::string ToPath;    // target file
  int64_t size = 0;      // expected bytes; 0 when not listed
  // When valid, the received bytes must have this content hash, or the item
  // fails and the file on disk is left as it was.
  eng::Hash128 hash{};
  // The largest body taken; 0: `size` and a margin when listed, else the
  // HTTP client's default.
  int64_t maxBytes = 0;
  // Stays behind every item that is not last, also when one of them fails
  // and is queued again: the manifest, which may change only once every
  // bundle it names is in place.
  bool last = false;
};

class DownloadManager : public eng::Component {
 public:
  // Adds `size` to the total and appends an item, ahead of the items queued
  // as last.
  void AddDownloadItem(const std::string& fromPath, const std::string& toPath, int64_t size, eng::Hash128 hash = {});
  void AddDownloadItem(DownloadItem item);
  // Forgets the current transfer and its error, empties the queue and stops
  // the run; the total goes to 0, CurrentSize keeps its value.
  void ClearDownloadItem();
  // Stops a running run and starts a new one over the queue.
  void StartDownload();

  int CurrentProgress() const { return _currentProgress; }
  // Whether the current transfer has ended.
  bool IsDone() const { return !www_ || www_->IsDone(); }
  // True once a run has emptied the queue with every item written. Only this
  // marks a download as complete: the percentage is an estimate.
  bool IsComplete() const { return complete_; }
  size_t QueuedCount() const { return DownloadItems.size(); }

  // A blocking fetch; none with `len` 0 on an error.
  static std::optional<std::vector<uint8_t>> DownLoadByte(const std::string& url, int64_t& len);
  // Queues the replacement of `toPath` with all of `info` (through a
  // temporary file and a rename, so a failed write keeps the old file); the
  // outcome says when it has landed and whether it failed. Nothing is logged.
  static std::shared_ptr<const eng::files::WriteOutcome> CreatModelFile(const std::vector<uint8_t>& info,
                                                                        int64_t length, const std::string& toPath);
  // Spaces become "%20".
  static std::string EscapeSpaces(const std::string& url);
  // What the transfer of `item` may take: its listed size with a margin (an
  // eighth and 64 KiB), and the client's time limit plus the time that size
  // takes at 16 KiB/s, so a big bundle on a slow line is not cut off.
  static eng::RequestLimits LimitsOf(const DownloadItem& item);

  // The body limit of the small files of the update: the sizes file, the
  // manifest and the server list.
  static constexpr int64_t kListFileLimit = int64_t{4} << 20;

  std::deque<DownloadItem> DownloadItems;
  int64_t AllSize = 0;      // sum of the sizes queued since the last clear
  int64_t CurrentSize = 0;  // bytes done, as estimated during transfers
  // Why the last item of this run failed (transfer, content hash or write);
  // none while it goes well. A new run or a clear of the queue clears it.
  std::optional<std::string> Error;

 private:
  eng::Routine Run();

  int _allAmounts = 0;
  int _currentProgress = 0;
  std::string _fromPath;
  std::string _toPath;
  std::shared_ptr<eng::WebRequest> www_;
  eng::RoutineHandle routine_{};
  bool complete_ = false;
};

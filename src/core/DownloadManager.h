#pragma once
// Bundle comparison and download (a manager of the holder). This holds what
// the screens read of a download: the byte counts, the current error, and
// the two controls of the in-game download.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/object.h"

class DownloadManager : public eng::Component {
 public:
  int64_t AllSize = 0;      // bytes queued in total
  int64_t CurrentSize = 0;  // bytes downloaded so far
  // The current request's error; none while there is none.
  std::optional<std::string> Error;

  // Drops the current request and the queue, and zeroes both counts.
  void ClearDownloadItem() {
    AllSize = 0;
    CurrentSize = 0;
    Error.reset();
  }
  // (Re)starts the download over the queued items; a retry clears the error.
  void StartDownload() { Error.reset(); }
};

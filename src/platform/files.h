#pragma once
// Whole-file reads with a size bound and writes that replace a file in one step.
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace eng::files {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Failed;
  std::string bytes;  // the content when Ok
  std::string error;  // why not, for a log line
  bool Ok() const { return status == ReadStatus::Ok; }
};

// Reads `path` whole when it holds at most `maxBytes`; a larger file is not
// read at all (a damaged file must not take the client's memory). A queued
// write of `path` is read as if it were done.
ReadResult ReadBounded(const std::string& path, size_t maxBytes);

// Replaces `path` with `bytes`: writes "<path><tempSuffix>", syncs it, renames it over
// `path` and syncs the folder, so after a crash or power loss the file holds
// either the old or the new content, never half of one. The folder is made
// when missing. False with `error` set on failure; the old file is kept and
// the temporary file removed.
// A caller whose folder holds names from outside picks a suffix those
// names may not end in (the bundle folder reserves ".part"). A write of the
// same path still queued (below) is waited for first, so it cannot land later.
bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                 std::string_view tempSuffix = ".tmp");

// WriteAtomic off the calling thread: one writer thread replaces the files in
// the order they were queued, so a frame never waits on a sync. A write queued
// for a path that still has one waiting takes its place (only the last
// content matters). A failure is logged by the writer as `failure` followed
// by the reason, at `level`.
void QueueWriteAtomic(const std::string& path, std::string bytes, std::string failure,
                      LogLevel level = LogLevel::Error, std::string_view tempSuffix = ".tmp");
// What a queued write came to, for a caller that decides by it. Done once the
// file is replaced or the write failed; `error` (set before `done`) says why it
// failed. A later write of the path that takes this one's place reports for both.
struct WriteOutcome {
  std::atomic<bool> done{false};
  std::string error;
  bool Done() const { return done.load(std::memory_order_acquire); }
  bool Ok() const { return Done() && error.empty(); }
};
// QueueWriteAtomic for a caller that needs the result: the writer logs
// nothing, the caller looks at the outcome (once a frame, say) and reports a
// failure itself.
std::shared_ptr<const WriteOutcome> QueueWriteAtomicTracked(const std::string& path, std::string bytes,
                                                            std::string_view tempSuffix = ".tmp");
// What `path` will hold once its queued write is done; empty when none is
// waiting or running. ReadBounded reads through it.
std::optional<std::string> PendingContent(const std::string& path);
// Returns once no write of `path` is waiting or running: before the path is
// removed or renamed by other means, which the queued write would undo.
void WaitForPendingWrite(const std::string& path);
// Returns once every write queued before the call is on disk (or has failed
// and been logged). The engine calls it when it shuts down and the client
// when it restarts; tests call it before they read a file on their own.
void FlushPendingWrites();

// Whether WriteAtomic syncs (on unless switched off). Off, a write still
// replaces the file in one step but a power loss may take it back: only for
// processes that write thousands of scratch files into a temp folder (the
// fuzz targets), where each sync costs milliseconds.
void SetSyncWrites(bool sync);
// The syncs WriteAtomic has made in this process (tests).
uint64_t SyncCount();

}  // namespace eng::files

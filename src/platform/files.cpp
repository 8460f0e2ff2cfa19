#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng::files {
namespace {
// The replacement itself, without waiting for the queue (the writer's own call).
bool WriteAtomicNow(const std::string& path, std::string_view bytes, std::string* error, std::string_view tempSuffix);

std::atomic<bool> syncWrites{true};
std::atomic<uint64_t> syncs{0};

int Sync(int fd) {
  syncs.fetch_add(1, std::memory_order_relaxed);
  return ::fsync(fd);
}

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Closes on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The queued writes: one thread, started by the first write, takes the
// paths in the order they were first queued and writes the newest content
// each holds at that moment.
class Writer {
 public:
  ~Writer() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (!thread_.joinable()) return;
    if (owner_ == ::getpid())
      thread_.join();  // after the last queued write
    else
      thread_.detach();
  }

  void Queue(std::string path, std::string bytes, std::string failure, LogLevel level, std::string_view suffix,
             std::shared_ptr<WriteOutcome> outcome = nullptr) {
    std::string key = Key(path);
    {
      std::lock_guard lock(m_);
      auto [it, fresh] = waiting_.try_emplace(key);
      Job& job = it->second;
      // The write taken over still answers its callers: its outcome, and its
      // log line when the new one has none.
      if (failure.empty()) {
        failure = std::move(job.failure);
        level = job.level;
      }
      std::vector<std::shared_ptr<WriteOutcome>> outcomes = std::move(job.outcomes);
      if (outcome) outcomes.push_back(std::move(outcome));
      job = {std::move(path), std::move(bytes), std::move(failure), std::string(suffix), level, std::move(outcomes)};
      if (fresh) {
        order_.push_back(std::move(key));
        outstanding_.fetch_add(1, std::memory_order_release);
      }
      if (!thread_.joinable()) {
        owner_ = ::getpid();
        thread_ = std::thread([this] { Run(); });
      }
    }
    wake_.notify_one();
  }

  std::optional<std::string> Pending(const std::string& path) {
    // Most reads come while nothing is queued: no lock, no path to normalise.
    if (outstanding_.load(std::memory_order_acquire) == 0) return std::nullopt;
    const std::string key = Key(path);
    std::lock_guard lock(m_);
    if (auto it = waiting_.find(key); it != waiting_.end()) return it->second.bytes;
    if (busy_ && busyKey_ == key) return busyBytes_;
    return std::nullopt;
  }

  void Wait(const std::string& path) {
    const std::string key = Key(path);
    std::unique_lock lock(m_);
    idle_.wait(lock, [&] { return !waiting_.contains(key) && !(busy_ && busyKey_ == key); });
  }

  void Flush() {
    std::unique_lock lock(m_);
    idle_.wait(lock, [&] { return order_.empty() && !busy_; });
  }

 private:
  struct Job {
    std::string path, bytes, failure, suffix;
    LogLevel level = LogLevel::Error;
    std::vector<std::shared_ptr<WriteOutcome>> outcomes;
  };

  // One spelling per file; most paths are built clean and skip the work.
  static std::string Key(const std::string& path) {
    if (path.find("//") == std::string::npos && path.find("/.") == std::string::npos && !path.starts_with("./"))
      return path;
    return std::filesystem::path(path).lexically_normal().string();
  }

  void Run() {
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !order_.empty(); });
      if (order_.empty()) return;  // stopping with nothing left
      busyKey_ = std::move(order_.front());
      order_.pop_front();
      auto node = waiting_.extract(busyKey_);
      Job job = std::move(node.mapped());
      busyBytes_ = job.bytes;
      busy_ = true;
      lock.unlock();
      std::string error;
      if (!WriteAtomicNow(job.path, job.bytes, &error, job.suffix) && !job.failure.empty())
        Log::Write(job.level, job.failure + error);
      for (auto& outcome : job.outcomes) {
        outcome->error = error;
        outcome->done.store(true, std::memory_order_release);
      }
      lock.lock();
      busy_ = false;
      busyBytes_.clear();
      outstanding_.fetch_sub(1, std::memory_order_release);
      idle_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<std::string> order_;
  std::unordered_map<std::string, Job> waiting_;
  std::string busyKey_, busyBytes_;
  bool busy_ = false;
  bool stop_ = false;
  // Paths waiting or being written; changed under m_, read without it.
  std::atomic<size_t> outstanding_{0};
  pid_t owner_ = 0;  // a forked child has no writer thread to join
  std::thread thread_;
};

Writer& TheWriter() {
  static Writer writer;
  return writer;
}

}  // namespace

void QueueWriteAtomic(const std::string& path, std::string bytes, std::string failure, LogLevel level,
                      std::string_view tempSuffix) {
  TheWriter().Queue(path, std::move(bytes), std::move(failure), level, tempSuffix);
}

std::shared_ptr<const WriteOutcome> QueueWriteAtomicTracked(const std::string& path, std::string bytes,
                                                            std::string_view tempSuffix) {
  auto outcome = std::make_shared<WriteOutcome>();
  TheWriter().Queue(path, std::move(bytes), {}, LogLevel::Error, tempSuffix, outcome);
  return outcome;
}

std::optional<std::string> PendingContent(const std::string& path) { return TheWriter().Pending(path); }

void WaitForPendingWrite(const std::string& path) { TheWriter().Wait(path); }

void FlushPendingWrites() { TheWriter().Flush(); }

ReadResult ReadBounded(const std::string& path, size_t maxBytes) {
  ReadResult r;
  if (std::optional<std::string> pending = PendingContent(path)) {
    if (pending->size() > maxBytes) {
      r.status = ReadStatus::TooLarge;
      r.error = path + " holds " + std::to_string(pending->size()) + " bytes, more than " + std::to_string(maxBytes);
      return r;
    }
    r.bytes = std::move(*pending);
    r.status = ReadStatus::Ok;
    return r;
  }
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    r.error = Reason("cannot open", path);
    return r;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    r.error = Reason("cannot inspect", path);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.error = path + " is not a file";
    return r;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    r.status = ReadStatus::TooLarge;
    r.error = path + " holds " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
    return r;
  }
  // The size may change under us: read one byte past the bound to notice.
  std::string buf(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t have = 0;
  for (;;) {
    if (have == buf.size()) {
      if (buf.size() > maxBytes) break;
      buf.resize(std::min(buf.size() * 2, maxBytes + 1));
    }
    const ssize_t n = ::read(f.fd, buf.data() + have, buf.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.error = Reason("cannot read", path);
      return r;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes) {
    r.status = ReadStatus::TooLarge;
    r.error = path + " grew past " + std::to_string(maxBytes) + " bytes";
    return r;
  }
  buf.resize(have);
  r.bytes = std::move(buf);
  r.status = ReadStatus::Ok;
  return r;
}

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error, std::string_view tempSuffix) {
  // A write of the same path still queued would land later and undo this one.
  WaitForPendingWrite(path);
  return WriteAtomicNow(path, bytes, error, tempSuffix);
}

namespace {
bool WriteAtomicNow(const std::string& path, std::string_view bytes, std::string* error, std::string_view tempSuffix) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string tmp = path + std::string(tempSuffix);
  auto fail = [&](std::string why) {
    ::unlink(tmp.c_str());
    if (error) *error = std::move(why);
    return false;
  };
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  {
    Fd f;
    f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f.fd < 0) {
      // Not ours to remove: it may be whatever made the open fail.
      if (error) *error = Reason("cannot create", tmp);
      return false;
    }
    if (!WriteAll(f.fd, bytes)) return fail(Reason("cannot write", tmp));
    // Without this a power loss after the rename can leave an empty file.
    if (syncWrites.load(std::memory_order_relaxed) && Sync(f.fd) != 0) return fail(Reason("cannot sync", tmp));
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) return fail(Reason("cannot close", tmp));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(Reason("cannot replace", path));
  if (!syncWrites.load(std::memory_order_relaxed)) return true;
  // The rename itself is durable only once the folder is synced.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  Fd dir;
  dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) Sync(dir.fd);
  return true;
}
}  // namespace

void SetSyncWrites(bool sync) { syncWrites.store(sync, std::memory_order_relaxed); }

uint64_t SyncCount() { return syncs.load(std::memory_order_relaxed); }

}  // namespace eng::files

#include "platform/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
// Held while a sink runs, so a sink replaced by SetSink is never called
// after it returns (the file writer logs from its own thread). Recursive: a
// sink may log.
std::recursive_mutex& SinkMutex() {
  static std::recursive_mutex m;
  return m;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
std::atomic<bool> g_showDebug{false};
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Debug: return "debug";
  }
  return "?";
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
  // Before any sink: a capture sees debug lines only when they are asked for.
  if (level == LogLevel::Debug && !g_showDebug.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(SinkMutex());
  if (const LogSink& sink = Sink()) {
    sink(level, text);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}
void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
void SetShowDebug(bool show) { g_showDebug.store(show, std::memory_order_relaxed); }
LogSink SetSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  LogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}
}  // namespace Log

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(m_);
    lines_.push_back({level, std::string(text)});
  });
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(m_);
  return lines_;
}

void LogCapture::Clear() {
  std::lock_guard lock(m_);
  lines_.clear();
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(m_);
  int n = 0;
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace eng

#pragma once
// Engine log: four levels, one replaceable sink. Default sink is stderr,
// which leaves out debug lines unless they are asked for.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Debug: lines for whoever debugs the client, not for the player.
enum class LogLevel { Info, Warning, Error, Debug };

// A sink receives every line; it runs on the thread that logged, one line at
// a time.
using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace Log {
void Debug(std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink SetSink(LogSink sink);
// Whether the default sink writes debug lines (off unless switched on).
void SetShowDebug(bool show);
}  // namespace Log

// Captures log lines for the lifetime of the object (tests), from any thread.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;  // a copy: another thread may add lines
  // True when some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  // Number of lines containing `fragment`.
  int Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex m_;
  std::vector<Line> lines_;
  LogSink previous_;
};

}  // namespace eng

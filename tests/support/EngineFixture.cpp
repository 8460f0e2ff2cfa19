/*
 * Runs each test on its own engine and temporary folder, and turns undeclared error lines into
 * test failures. The constructor puts a sink in front of the log capture that keeps a private copy
 * of the error lines. ExpectError adds expectations during the test, and ShutDownAndCheckLog takes
 * the engine down and compares the two through ErrorLogProblems.
 */
#include "support/EngineFixture.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "platform/files.h"
#include "support/Snapshot.h"

namespace mftest {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("mf-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(rd() % 100000));
    // create_directory returns false when the name is taken, and the loop then tries the next one.
    // The process id separates test processes running side by side, and the counter separates
    // directories within one process.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal through `ec` instead of throwing out of the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& content) const {
  const auto file = path_ / relative;
  // A queued write of the file would land after this one.
  eng::files::FlushPendingWrites();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string TempDir::Read(const std::string& relative) const {
  eng::files::FlushPendingWrites();  // what the client queued is read as written
  std::ifstream in(path_ / relative, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

std::vector<std::string> ErrorLogProblems(const std::vector<eng::LogCapture::Line>& lines,
                                          const std::vector<ExpectedError>& expected, bool expectationsDue) {
  std::vector<std::string> problems;
  std::vector<int> seen(expected.size(), 0);
  std::string unexpected;
  int unexpectedCount = 0;
  for (const auto& line : lines) {
    if (line.level != eng::LogLevel::Error) continue;
    bool covered = false;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i].fragment.empty() || line.text.find(expected[i].fragment) == std::string::npos) continue;
      // There is no break here, so one line counts for every expectation it contains: "load
      // failed" meets both "load" and "failed".
      ++seen[i];
      covered = true;
    }
    if (covered) continue;
    ++unexpectedCount;
    unexpected += "\n  " + line.text;
  }
  if (unexpectedCount > 0)
    problems.push_back(std::to_string(unexpectedCount) + " unexpected error line" + (unexpectedCount == 1 ? "" : "s") +
                       " (ExpectError declares one the test provokes):" + unexpected);
  for (size_t i = 0; i < expected.size(); ++i) {
    const ExpectedError& e = expected[i];
    // An empty fragment would excuse every line.
    if (e.fragment.empty()) {
      problems.push_back("ExpectError with an empty fragment");
      continue;
    }
    // Comes after the empty-fragment check, so that mistake is reported even for a test that
    // stopped early.
    if (!expectationsDue) continue;
    // An exact count fails in both directions: with `count` 2, one line or three lines are both a
    // problem.
    const bool met = e.count == ExpectedError::kAtLeastOnce ? seen[i] > 0 : seen[i] == e.count;
    if (met) continue;
    const std::string wanted =
        e.count == ExpectedError::kAtLeastOnce ? "at least one" : "exactly " + std::to_string(e.count);
    const char* lines = e.count == ExpectedError::kAtLeastOnce || e.count == 1 ? " error line" : " error lines";
    problems.push_back("expected " + wanted + lines + " containing \"" + e.fragment + "\", got " +
                       std::to_string(seen[i]));
  }
  return problems;
}

EngineTest::EngineTest() : log(std::make_unique<eng::LogCapture>()) {
  // In front of the capture, so a test that clears `log` still has its errors checked.
  captureSink_ = eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
    if (level == eng::LogLevel::Error) {
      // Guards the list against lines logged from several threads at once.
      std::lock_guard lock(errorsMutex_);
      errors_.push_back({level, std::string(text)});
    }
    // Passes the line on to the sink that was in place before, so `log` still sees what the test
    // reads from it.
    if (captureSink_) captureSink_(level, text);
  });
  // Created after the sink is set, so errors logged while the engine is built are counted too.
  engine = std::make_unique<eng::Engine>();
  eng::Application::SetPersistentDataPath(data.Str());
}

EngineTest::~EngineTest() {
  ShutDownAndCheckLog();
  // The sink lambda refers to this fixture, so it is replaced before `errors_` and its mutex are
  // destroyed, and the capture is released only after that.
  eng::Log::SetSink(std::move(captureSink_));
  log.reset();
}

void EngineTest::TearDown() {
  // The engine is already gone if the test called ShutDownAndCheckLog itself.
  if (engine && eng::ui::ScreenHasView()) SnapshotIfAsked();
}

void EngineTest::ExpectError(std::string fragment, int count) { expected_.push_back({std::move(fragment), count}); }

void EngineTest::ShutDownAndCheckLog() {
  // Makes the destructor's call do nothing after an explicit one, so problems are not reported
  // twice.
  if (checked_) return;
  checked_ = true;
  // Lines logged while the engine shuts down belong to the test too.
  engine.reset();
  // A test that stopped early or was skipped never reached what it expected.
  const bool due = !IsSkipped() && !HasFatalFailure();
  std::vector<eng::LogCapture::Line> errors;
  {
    std::lock_guard lock(errorsMutex_);
    errors = errors_;
  }
  for (const auto& problem : ErrorLogProblems(errors, expected_, due)) ADD_FAILURE() << problem;
}

}  // namespace mftest

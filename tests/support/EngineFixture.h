#pragma once
// A fresh engine per test, with its persistent folder in a temporary
// directory that is removed afterwards. An error line the test did not
// declare with ExpectError fails it, so a fault the code only logs is not
// missed. With MF_SNAPSHOT_DIR set, a test with something on screen leaves a
// picture of it there (support/Snapshot.h).
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

namespace mftest {

// A unique directory under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }
  // Writes `content` to a file relative to the directory. Both wait for the
  // client's queued writes first (eng::files::FlushPendingWrites).
  void Write(const std::string& relative, const std::string& content) const;
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// Error lines a test provokes on purpose: those containing `fragment`,
// `count` of them, or at least one when `count` is kAtLeastOnce.
struct ExpectedError {
  static constexpr int kAtLeastOnce = -1;
  std::string fragment;
  int count = kAtLeastOnce;
};

// What is wrong with a test's log: one message listing, in full, every error
// line no expectation covers, then, when `expectationsDue`, one per
// expectation not met. Warnings and info lines never count. Empty when all
// is well.
std::vector<std::string> ErrorLogProblems(const std::vector<eng::LogCapture::Line>& lines,
                                          const std::vector<ExpectedError>& expected, bool expectationsDue = true);

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;
  // Takes the picture MF_SNAPSHOT_DIR asks for, while the derived fixtures
  // still hold what the test opened.
  void TearDown() override;

  // Steps `frames` frames of `delta` real seconds, then waits for the file
  // writes they queued, so the test reads the files as the frames left them.
  void Frames(int frames, double delta = 1.0 / 30.0) {
    engine->StepFrames(frames, delta);
    eng::files::FlushPendingWrites();
  }

  // Error lines containing `fragment` are expected in this test; the test
  // fails when none, or not exactly `count`, are logged by its end.
  void ExpectError(std::string fragment, int count = ExpectedError::kAtLeastOnce);
  // Shuts the engine down and fails the test on what ErrorLogProblems finds.
  // The destructor does it, after the derived fixtures are gone; call it
  // earlier only to see the check itself.
  void ShutDownAndCheckLog();

  TempDir data;
  std::unique_ptr<eng::LogCapture> log;
  std::unique_ptr<eng::Engine> engine;

 private:
  // Every error line since set-up; `log` may be cleared by the test.
  std::mutex errorsMutex_;
  std::vector<eng::LogCapture::Line> errors_;
  std::vector<ExpectedError> expected_;
  eng::LogSink captureSink_;
  bool checked_ = false;
};

}  // namespace mftest

#pragma once
// A fresh engine per test, with its persistent folder in a temporary
// directory that is removed afterwards.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/engine.h"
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
  // Writes `content` to a file relative to the directory.
  void Write(const std::string& relative, const std::string& content) const;
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Steps `frames` frames of `delta` real seconds.
  void Frames(int frames, double delta = 1.0 / 30.0) { engine->StepFrames(frames, delta); }

  TempDir data;
  std::unique_ptr<eng::LogCapture> log;
  std::unique_ptr<eng::Engine> engine;
};

}  // namespace mftest

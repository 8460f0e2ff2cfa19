// The marrowfall executable, started as a player would start it.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SpawnProcess.h"
#include "support/EngineFixture.h"

namespace {

using apptest::RunResult;

RunResult Start(const std::vector<std::string>& args, const mftest::TempDir& work) {
  return apptest::Spawn(MF_RUNNER, args, work);
}

TEST(RunnerTest, StartsTheClientAndStopsAtItsFrameLimit) {
  mftest::TempDir work;
  const std::string dataDir = work.Str() + "/player";
  const RunResult run = Start({"--frames", "3", "--data", dataDir}, work);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("stopped after 3 frames"));
  std::ifstream in(dataDir + "/Setting.txt");
  ASSERT_TRUE(in) << "the first start writes the settings";
  const auto settings = nlohmann::json::parse(in);
  EXPECT_EQ(settings["MusicVol"], 1.0);
  EXPECT_EQ(settings["Agreement"], false);

  // A second start reads what the first one left.
  std::ofstream(dataDir + "/Setting.txt") << R"({"MusicVol": 0.25, "Agreement": true})";
  const RunResult again = Start({"--seconds", "0.2", "--data", dataDir}, work);
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_THAT(again.output, ::testing::Not(::testing::HasSubstr("Open config file failed")));
  EXPECT_THAT(again.output, ::testing::HasSubstr("stopped after"));
}

TEST(RunnerTest, UnknownArgumentsShowTheUsage) {
  mftest::TempDir work;
  const RunResult run = Start({"--fast"}, work);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.output, ::testing::HasSubstr("usage: marrowfall"));
}

}  // namespace

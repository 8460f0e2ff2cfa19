// The marrowfall executable, started as a player would start it.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SpawnProcess.h"
#include "platform/ui/snapshot.h"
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
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--fast"}, {"--snapshot"}, {"--snapshot-at", "noon"}, {"--snapshot-at"}}) {
    const RunResult run = Start(args, work);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_THAT(run.output, ::testing::HasSubstr("usage: marrowfall"));
  }
}

// Where the start screen's template puts its Start button's touch box, in
// screen pixels from the top left (the interface is 640 virtual pixels high).
struct TouchBox {
  double left, top, right;
};
TouchBox StartButtonBox() {
  std::ifstream in(std::string(MF_ASSETS_DIR) + "/Resources/UI/UIPerfab/UI_Start.json");
  nlohmann::json node = nlohmann::json::parse(in);
  double x = 0, y = 0;
  for (const char* name : {"Anchor_Center", "Start", "BT_Start"}) {
    for (const auto& child : node.at("children"))
      if (child.at("name") == name) {
        node = child;
        break;
      }
    EXPECT_EQ(node.at("name"), name);
    if (node.contains("position")) {
      x += node["position"][0].get<double>();
      y += node["position"][1].get<double>();
    }
  }
  double w = 0, h = 0;
  for (const auto& c : node.at("components"))
    if (c.at("type") == "BoxCollider") {
      w = c["fields"]["size"][0].get<double>();
      h = c["fields"]["size"][1].get<double>();
    }
  const double k = 720.0 / 640.0;
  return {640 + (x - w / 2) * k, 360 - (y + h / 2) * k, 640 + (x + w / 2) * k};
}

TEST(RunnerTest, SnapshotShowsTheStartScreenAtTheEndOfTheRun) {
  mftest::TempDir work;
  const std::string file = work.Str() + "/start.png";
  const RunResult run = Start({"--frames", "90", "--data", work.Str() + "/player", "--snapshot", file}, work);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("(1280 x 720 pixels) written to " + file));
  std::string why;
  const auto picture = eng::ui::ReadPng(file, &why);
  ASSERT_TRUE(picture) << why;
  ASSERT_EQ(picture->width, 1280);
  ASSERT_EQ(picture->height, 720);
  // The dashes around the Start button, along the top of its box.
  const TouchBox box = StartButtonBox();
  int orange = 0;
  for (int x = static_cast<int>(box.left) + 2; x < static_cast<int>(box.right) - 2; ++x) {
    const uint32_t p = picture->At(x, static_cast<int>(box.top));
    using P = eng::ui::Picture;
    orange += P::Red(p) > P::Green(p) + 30 && P::Green(p) > P::Blue(p) + 30 ? 1 : 0;
  }
  EXPECT_GT(orange, (box.right - box.left) / 2) << "no touch box where the template puts the Start button";
}

TEST(RunnerTest, SnapshotThatCannotBeWrittenFailsTheRun) {
  mftest::TempDir work;
  const std::string file = work.Str() + "/missing/start.png";
  const RunResult run = Start({"--frames", "3", "--data", work.Str() + "/player", "--snapshot", file}, work);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("cannot write the picture of the screen to " + file + ": the folder " +
                                               work.Str() + "/missing does not exist"));
}

}  // namespace

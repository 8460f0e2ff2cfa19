// The run command as a player starts it on a fresh machine: the loopback
// servers executable serving the scripted account, and the client taking
// itself from the start screen through the login to the map.
#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SpawnProcess.h"
#include "platform/ui/snapshot.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using apptest::RunResult;
using apptest::Spawn;

TEST(RunCommand, ServesTheAccountLogsInAndStopsAtTheMap) {
  mftest::TempDir work;
  const std::string player = work.Str() + "/player";
  const std::string picture = work.Str() + "/map.png";
  const RunResult run = Spawn(MF_RUN_SCRIPT, {"--data", player, "--seconds", "60", "--snapshot", picture}, work,
                              {std::string("MF_BUILD_DIR=") + MF_BUILD_TREE});
  ASSERT_EQ(run.status, 0) << run.output;
  // The client's way, in order.
  const std::vector<std::string> steps{"marrowfall: client started",
                                       "marrowfall: update check done",
                                       "marrowfall: agreeing to the terms",
                                       "marrowfall: tapping Start",
                                       "loopback: game server: login of role 77",
                                       "marrowfall: logged in: role 77, player code 0000000123, name \"Warden\"",
                                       "marrowfall: map screen open (UIManager opened UI_Main), districts: "
                                       "3000001 Main Green, 3000002 Secondary Green, 3000003 Secondary Red, "
                                       "3000004 Secondary Colorful, 3000005 Secondary White, 3000016 Main Red, "
                                       "3000017 Secondary White",
                                       "snapshot: the screen (1280 x 720 pixels) written to " + picture,
                                       "run: the client logged in and reached the map",
                                       "loopback: stopped"};
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t found = run.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << run.output;
    at = found;
  }
  // The terms were agreed to as a player does it, and stored.
  std::ifstream settings(player + "/Setting.txt");
  ASSERT_TRUE(settings);
  EXPECT_EQ(nlohmann::json::parse(settings).at("Agreement"), true);
  EXPECT_TRUE(eng::ui::ReadPng(picture)) << "the picture of the map screen";
}

TEST(RunCommand, AnUnreachableUpdateServerEndsWithCodeThreeAndTheReason) {
  mftest::TempDir work;
  // Port 1 on loopback: nothing listens there.
  work.Write("servers.json", R"({"update": "http://127.0.0.1:1", "login": {"host": "127.0.0.1", "port": 1}})");
  const RunResult run = Spawn(MF_RUNNER,
                              {"--data", work.Str() + "/player", "--servers", work.Str() + "/servers.json",
                               "--auto-start", "--until-map", "--seconds", "3", "--snapshot", work.Str() + "/box.png"},
                              work);
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_THAT(run.output, HasSubstr("marrowfall: the map screen was not reached: the client shows the message box"));
  EXPECT_THAT(run.output, Not(HasSubstr("tapping Start")));
  EXPECT_TRUE(eng::ui::ReadPng(work.Str() + "/box.png")) << "a run that misses the map still shows where it stopped";
}

struct BadServersCase {
  const char* content;
  const char* reason;
};
class RunnerServersFile : public ::testing::TestWithParam<BadServersCase> {};

TEST_P(RunnerServersFile, AnUnusableFileStopsBeforeTheClientStarts) {
  mftest::TempDir work;
  if (GetParam().content) work.Write("servers.json", GetParam().content);
  const RunResult run = Spawn(MF_RUNNER, {"--servers", work.Str() + "/servers.json", "--frames", "1"}, work);
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_THAT(run.output, HasSubstr("cannot use the servers file"));
  EXPECT_THAT(run.output, HasSubstr(GetParam().reason));
  EXPECT_THAT(run.output, Not(HasSubstr("client started")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerServersFile,
                         ::testing::Values(BadServersCase{nullptr, "cannot open the file"},
                                           BadServersCase{"{\"login\": {\"host\": \"127.0.0.1\"}}", "port"},
                                           BadServersCase{"not json", "parse error"},
                                           // Out of range for the cast that follows: refused first.
                                           BadServersCase{"{\"login\": {\"host\": \"h\", \"port\": 7e35}}",
                                                          "login port 7e+35 is not a port"},
                                           BadServersCase{"{\"login\": {\"host\": \"h\", \"port\": 0}}",
                                                          "login port 0 is not a port"},
                                           BadServersCase{"{\"update\": 5}", "update is not a text"}));

}  // namespace

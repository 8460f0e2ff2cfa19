// The run command as a player starts it on a fresh machine: the loopback
// servers executable serving the scripted account, and the client taking
// itself from the start screen through the login to the map, through one
// battle and back to the map.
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

TEST(RunCommand, ServesTheAccountLogsInFightsABattleAndComesBackToTheMap) {
  mftest::TempDir work;
  const std::string player = work.Str() + "/player";
  const std::string picture = work.Str() + "/settlement.png";
  const RunResult run =
      Spawn(MF_RUN_SCRIPT, {"--data", player, "--seconds", "90", "--snapshot", picture, "--snapshot-at", "settlement"},
            work, {std::string("MF_BUILD_DIR=") + MF_BUILD_TREE});
  ASSERT_EQ(run.status, 0) << run.output;
  // The client's way, in order: the login, the map, the battle and back.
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
                                       "marrowfall: tapping the red district 3000003",
                                       "marrowfall: pre-battle screen open for district 3000003 (UIManager opened "
                                       "UI_Unlimited), formation 1001 1002 1003 0 0; pressing Fight",
                                       // 1003 is out gathering and stays out of the fight.
                                       "marrowfall: battle started at district 3000003: heroes in slots 0, 1, "
                                       "3 zombies in the stage, fight display open",
                                       "marrowfall: zombie down (1 of 3)",
                                       "marrowfall: zombie down (3 of 3)",
                                       "frames of 1/30 s: won, 3 of 3 zombies killed; result sent",
                                       // Each runner's 12 experience to both heroes; the bullets fired are a loss.
                                       "marrowfall: settlement open (UIManager opened UI_Account): won; heroes: "
                                       "hero_ada level 5 +36 exp, hero_bram level 3 +36 exp; items: item 4 -",
                                       "marrowfall: picturing the settlement",
                                       "snapshot: the screen (1280 x 720 pixels) written to " + picture,
                                       "marrowfall: pressing OK on the settlement",
                                       "marrowfall: back on the map (UI_Main shown), district 3000003 now Green",
                                       "run: the client logged in, fought a battle and came back to the map",
                                       "loopback: stopped"};
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t found = run.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << run.output;
    at = found;
  }
  // The server's side of the battle (its lines interleave with the client's).
  EXPECT_THAT(run.output, HasSubstr("loopback: game server: battle start at point 3000003 answered with 2 waves"));
  EXPECT_THAT(run.output, HasSubstr("loopback: game server: battle result for point 3000003 (won) answered"));
  EXPECT_THAT(run.output, Not(HasSubstr("[error]")));
  // The terms were agreed to as a player does it, and stored.
  std::ifstream settings(player + "/Setting.txt");
  ASSERT_TRUE(settings);
  EXPECT_EQ(nlohmann::json::parse(settings).at("Agreement"), true);
  std::string why;
  const auto shot = eng::ui::ReadPng(picture, &why);
  ASSERT_TRUE(shot) << "the picture of the settlement: " << why;
  EXPECT_EQ(shot->width, 1280);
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

// The run command as a player starts it on a fresh machine: the loopback
// servers executable serving the scripted account, and the client taking
// itself from the start screen through the login to the map, through one
// battle and back to the map.
#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SpawnProcess.h"
#include "platform/ui/snapshot.h"
#include "support/EngineFixture.h"
#include "support/LoopbackWorld.h"
#include "support/ScriptedAccount.h"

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
                                       // Each runner's 12 and the brute's 40 experience to both heroes.
                                       "marrowfall: settlement open (UIManager opened UI_Account): won; heroes: "
                                       "hero_ada level 5 +64 exp, hero_bram level 3 +64 exp; items: item 4 ",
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

// Each line in `lines` found in `output` after the one before it.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = output.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << output;
    at = found;
  }
}

// The number after `prefix` on the line that holds it; -1 when there is none.
long NumberAfter(const std::string& output, const std::string& prefix) {
  const size_t at = output.find(prefix);
  if (at == std::string::npos) return -1;
  return std::strtol(output.c_str() + at + prefix.size(), nullptr, 10);
}

TEST(RunCommand, TheHelicopterFiresAFlareBringsAPlaneAndAnOpenedCrateIsCredited) {
  mftest::TempDir work;
  const RunResult run = Spawn(MF_RUN_SCRIPT, {"--data", work.Str() + "/player", "--seconds", "120"}, work,
                              {std::string("MF_BUILD_DIR=") + MF_BUILD_TREE});
  ASSERT_EQ(run.status, 0) << run.output;
  // The helicopter: one call through its button (plane 1 at level 2, 20 s
  // away, a full tank of 200 that burns from the call on), then a press held
  // on the brute that it fires on.
  ExpectInOrder(run.output, {"marrowfall: battle started at district 3000003",
                             "marrowfall: helicopter called: fuel 199 of 200, over the field in 20 s",
                             "marrowfall: helicopter over the field ",
                             "marrowfall: holding the gun on zombie 1_103 in lane 4",
                             "marrowfall: helicopter firing after ",
                             "marrowfall: gun released after ",
                             "marrowfall: battle over after "});
  EXPECT_GE(NumberAfter(run.output, "marrowfall: helicopter over the field "), 600 - 6)
      << "20 s of frames: it flew the whole way";
  const size_t released = run.output.find("marrowfall: gun released after ");
  ASSERT_NE(released, std::string::npos);
  EXPECT_GE(NumberAfter(run.output.substr(released), "frames: "), 1) << "the gun fired";
  // The support planes: the transporter of the first spawn answers the
  // flare; its crate that lands in sight is tapped and what it held flies
  // to the counters and the bag.
  ExpectInOrder(run.output, {"marrowfall: battle started at district 3000003",
                             "marrowfall: flare fired: the transporter comes over (2 flares left)",
                             "marrowfall: a plane drops supply crates",
                             "marrowfall: crate opened: item 1203 x1, item 402 x1",
                             "marrowfall: crate items credited: item 402 +1, money +200",
                             "marrowfall: battle over after "});
  // The settlement lists the zombies' drops and the crate's (the money
  // pack as 200 money); the bullets are the net change.
  const size_t settlement = run.output.find("marrowfall: settlement open");
  ASSERT_NE(settlement, std::string::npos) << run.output;
  const std::string items = run.output.substr(settlement, run.output.find('\n', settlement) - settlement);
  for (const char* item : {"item 4 ", "item 1 +200", "item 402 +1", "item 101 +2", "item 401 +1"})
    EXPECT_THAT(items, HasSubstr(item));
  // The zombies' ten bullets reach the count: the line names no shortfall.
  const size_t bullets = run.output.find("marrowfall: bullets: 900 at the start, ");
  ASSERT_NE(bullets, std::string::npos);
  const std::string bulletLine = run.output.substr(bullets, run.output.find('\n', bullets) - bullets);
  EXPECT_THAT(bulletLine, HasSubstr(" spent, 10 dropped by zombies, "));
  EXPECT_THAT(bulletLine, Not(HasSubstr("of the drops")));
  // What the server was told: one sortie, the fuel it took, and the one
  // opened crate of the two.
  EXPECT_THAT(run.output, HasSubstr("loopback: game server: battle result for point 3000003 (won) answered; "
                                    "helicopter sorties 1, bullets spent "));
  EXPECT_THAT(run.output, HasSubstr("loopback: game server: fuel report: plane 1 used "));
  EXPECT_THAT(run.output, HasSubstr("loopback: game server: planes report: 3 planes, 1 of 2 crates opened"));
  EXPECT_THAT(run.output, HasSubstr("marrowfall: back on the map (UI_Main shown), district 3000003 now Green"));
  EXPECT_THAT(run.output, Not(HasSubstr("[error]")));
  EXPECT_THAT(run.output, Not(HasSubstr("[warning]")));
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
  EXPECT_THAT(run.output, ::testing::EndsWith("; step reached: update check\n"));
  EXPECT_THAT(run.output, Not(HasSubstr("tapping Start")));
  EXPECT_TRUE(eng::ui::ReadPng(work.Str() + "/box.png")) << "a run that misses the map still shows where it stopped";
}

// A run that misses its goal in time says how far it came.
TEST(RunCommand, ATimeOutNamesTheStepReached) {
  mftest::TempDir work;
  mftest::LoopbackWorld world(
      std::make_shared<const mftest::ScriptedAccount>(mftest::ScriptedAccount::Load(mftest::ScriptedAccount::DefaultPath())));
  work.Write("servers.json", world.Describe().dump());
  // Without --auto-start nobody taps Start: the run waits on the start screen.
  const RunResult run = Spawn(MF_RUNNER,
                              {"--data", work.Str() + "/player", "--servers", work.Str() + "/servers.json",
                               "--until-map", "--seconds", "3"},
                              work);
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_THAT(run.output, ::testing::EndsWith("marrowfall: the map screen was not reached: not within 3 s; "
                                              "step reached: start screen\n"));
}

// What scripts/run prints for bad arguments or --help: the client's own
// lines and nothing else, before any server starts.
TEST(RunCommand, PassesTheClientsUsageThroughAlone) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string starts;
  };
  for (const Case& c : {Case{{"--bogus"}, 2, "marrowfall: unknown argument --bogus\nusage: marrowfall ["},
                        Case{{"--seconds", "-1"}, 2, "marrowfall: --seconds -1: out of range (above 0)\n"},
                        Case{{"--help"}, 0, "usage: marrowfall ["}}) {
    mftest::TempDir work;
    const RunResult run = Spawn(MF_RUN_SCRIPT, c.args, work, {std::string("MF_BUILD_DIR=") + MF_BUILD_TREE});
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_THAT(run.output, ::testing::StartsWith(c.starts));
    EXPECT_THAT(run.output, Not(HasSubstr("loopback:")));
    EXPECT_THAT(run.output, Not(HasSubstr("run:")));
  }
}

// Ctrl-C on scripts/run reaches the client, which stops and says where; the
// servers stop with it.
TEST(RunCommand, AnInterruptStopsTheClientAndTheServers) {
  mftest::TempDir work;
  const apptest::Started started =
      apptest::StartProgram(MF_RUN_SCRIPT, {"--data", work.Str() + "/player"}, work,
                            {std::string("MF_BUILD_DIR=") + MF_BUILD_TREE});
  ASSERT_GT(started.pid, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool clientStarted = false;
  while (!clientStarted && std::chrono::steady_clock::now() < until) {
    clientStarted = work.Read("output.txt").find("marrowfall: client started") != std::string::npos;
    if (!clientStarted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(started.pid, SIGINT);
  // An interrupt before the client runs proves nothing about the client.
  ASSERT_TRUE(clientStarted) << "no client within 60 s\n" << apptest::Finish(started, work).output;
  const RunResult run = apptest::Finish(started, work, std::chrono::seconds(60));
  EXPECT_EQ(run.status, 3) << run.output;
  ExpectInOrder(run.output, {"marrowfall: stopped by SIGINT", "; step reached: ",
                             "run: the client did not come back to the map after a battle (exit code 3)"});
  EXPECT_THAT(run.output, HasSubstr("loopback: stopped"));
}

// Ctrl-C while the servers start ends the run there: the client never
// starts and the servers stop. Stand-ins for both executables: the servers'
// one sends the interrupt as it starts, then says where it listens.
TEST(RunCommand, AnInterruptWhileTheServersStartEndsTheRunBeforeTheClient) {
  mftest::TempDir work;
  const std::string build = work.Str() + "/build";
  work.Write("build/src/app/marrowfall",
             "#!/bin/sh\n"
             "for a in \"$@\"; do [ \"$a\" = --check ] && exit 0; done\n"
             "echo 'stand-in client: started'\n");
  work.Write("build/tests/marrowfall_loopback",
             "#!/bin/sh\n"
             "trap 'echo \"loopback: stopped\"; exit 0' TERM\n"
             "kill -INT $PPID\n"
             "sleep 0.2\n"
             "echo '{}' > \"$2\"\n"
             "while :; do sleep 0.05; done\n");
  for (const char* exe : {"/src/app/marrowfall", "/tests/marrowfall_loopback"})
    std::filesystem::permissions(build + exe, std::filesystem::perms::owner_all);
  const RunResult run = Spawn(MF_RUN_SCRIPT, {"--data", work.Str() + "/player"}, work, {"MF_BUILD_DIR=" + build});
  EXPECT_EQ(run.status, 128 + SIGINT) << run.output;
  EXPECT_THAT(run.output, HasSubstr("run: stopped by SIGINT before the client started"));
  EXPECT_THAT(run.output, Not(HasSubstr("stand-in client: started")));
  EXPECT_THAT(run.output, HasSubstr("loopback: stopped"));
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

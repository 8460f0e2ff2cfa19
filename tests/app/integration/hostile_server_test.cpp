// The runner against a game server that answers its battle as a hostile
// server would, served from this process: the client keeps running, its
// player files stay whole, and it says what it bounded or refused.
#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "SpawnProcess.h"
#include "support/EngineFixture.h"
#include "support/LoopbackWorld.h"
#include "support/ScriptedBattle.h"
#include "support/StagePlans.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using apptest::RunResult;

class HostileServer : public ::testing::Test {
 protected:
  HostileServer()
      : account(std::make_shared<const mftest::ScriptedAccount>(
            mftest::ScriptedAccount::Load(mftest::ScriptedAccount::DefaultPath()))),
        world(account) {}

  RunResult RunBattle() {
    work.Write("servers.json", world.Describe().dump());
    return apptest::Spawn(MF_RUNNER,
                          {"--servers", work.Str() + "/servers.json", "--data", Player(), "--auto-start", "--battle",
                           "--seconds", "90"},
                          work);
  }
  std::string Player() const { return work.Str() + "/player"; }

  // Every file the client left reads whole: JSON files parse, and no file
  // is left half-written beside its final name.
  void ExpectFilesWhole() {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Player())) {
      if (!entry.is_regular_file()) continue;
      ++files;
      const std::string name = entry.path().filename().string();
      EXPECT_THAT(name, Not(HasSubstr(".tmp"))) << entry.path();
      if (entry.path().extension() == ".txt" || entry.path().extension() == ".json") {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!text.empty() && (text[0] == '{' || text[0] == '[')) {
          EXPECT_TRUE(nlohmann::json::accept(text)) << entry.path() << ": " << text;
        }
      }
    }
    EXPECT_GT(files, 0) << "the client wrote its settings";
    std::ifstream settings(Player() + "/Setting.txt");
    ASSERT_TRUE(settings);
    EXPECT_EQ(nlohmann::json::parse(settings).at("Agreement"), true);
  }

  mftest::TempDir work;
  // What the servers' handlers touch is declared before the world, so the
  // servers' readers stop before it is gone.
  mftest::ScriptedBattle battle;
  std::atomic<int> starts{0};
  std::shared_ptr<const mftest::ScriptedAccount> account;
  mftest::LoopbackWorld world;
};

// A won battle's result reply (16416) puts the point's safe period at
// INT64_MIN: the client used to abort on a signed overflow in the server
// clock once the map counted the period down.
TEST_F(HostileServer, ASafeStartAtTheLowestTimeIsBoundedAndTheRunComesBackToTheMap) {
  battle.serverTime = std::numeric_limits<int64_t>::min();
  battle.Serve(world.game);
  const RunResult run = RunBattle();
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(battle.results.load(), 1);
  EXPECT_THAT(run.output, HasSubstr("zombies killed; result sent"));
  EXPECT_THAT(run.output, HasSubstr("server time -9223372036854775808 is out of range; read as 0"));
  EXPECT_THAT(run.output, HasSubstr("marrowfall: settlement open"));
  EXPECT_THAT(run.output, HasSubstr("marrowfall: back on the map (UI_Main shown), district 3000003 now"));
  EXPECT_THAT(run.output, Not(HasSubstr("[error]")));
  ExpectFilesWhole();
}

// A stage of 10,000 empty waves: its result (40,112 bytes) could never be
// sent, so the client starts no battle and says why; the runner stops on
// the pre-battle screen at its own patience, not on a hang.
TEST_F(HostileServer, APlanTooLargeForItsResultStartsNoBattleAndSaysWhy) {
  world.game.OnRequest([&](mftest::ServerConnection& c, const mftest::ClientFrame& f) {
    if (f.id != 29) return;
    world.game.Write(c, mftest::Frame(16426, mftest::Bytes().i32(0)));
    world.game.Write(c, mftest::EmptyWavesPlan(10000));
    ++starts;
  });
  const RunResult run = RunBattle();
  EXPECT_EQ(run.status, 3) << "the runner's own failure code, not a crash\n" << run.output;
  EXPECT_EQ(starts.load(), 1);
  EXPECT_THAT(run.output, HasSubstr("CMsgBattleMonsterInfo: a plan of 10000 waves takes 40000 bytes of the battle "
                                    "result, past the 6682 it can carry; no battle starts"));
  EXPECT_THAT(run.output, HasSubstr("the map did not come back after a battle: the battle did not start"));
  EXPECT_THAT(run.output, Not(HasSubstr("result sent")));
  ExpectFilesWhole();
}

}  // namespace

// marrowfall_loopback: the update, login, game and chat servers on 127.0.0.1,
// serving the scripted account, until SIGINT or SIGTERM. Writes where they
// listen to the --ports-file (JSON, written whole through a rename) and
// prints what the servers see.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "support/LoopbackWorld.h"
#include "support/ScriptedBattle.h"

namespace {

// The handler only sets this flag and leaves the shutdown to main's loop, which looks at it about
// every 20 ms, because very little else may be done inside a signal handler.
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

void Usage() {
  std::fprintf(stderr,
               "usage: marrowfall_loopback [--account FILE] [--ports-file FILE] [--client-version X.Y.Z]\n"
               "  --account FILE       the account to serve (default: the shipped fixture account)\n"
               "  --ports-file FILE    write the servers' addresses there as JSON\n"
               "  --client-version V   the version the update list announces (default 0.3.0)\n");
}

void Say(const std::string& line) {
  std::printf("loopback: %s\n", line.c_str());
  // Flushed line by line: stdout is block buffered when it goes to a pipe or a file, and a script
  // waiting for a line would otherwise see it late.
  std::fflush(stdout);
}

bool WriteWhole(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes this stream, and so flushes it, before the rename. Renaming while it
    // was open could show a file that still lacks its tail.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!(out << text)) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string accountFile = mftest::ScriptedAccount::DefaultPath();
  std::string portsFile;
  std::string version = "0.3.0";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Options come in pairs, so an argument with nothing after it prints the usage and exits with
    // 2, whatever it is. A lone --help ends here too.
    if (!value) {
      Usage();
      return 2;
    }
    if (arg == "--account") {
      accountFile = value;
    } else if (arg == "--ports-file") {
      portsFile = value;
    } else if (arg == "--client-version") {
      version = value;
    } else {
      Usage();
      return 2;
    }
    // Steps over the value just used; with the loop's own step, i moves two places.
    ++i;
  }

  std::shared_ptr<const mftest::ScriptedAccount> account;
  try {
    account = std::make_shared<const mftest::ScriptedAccount>(mftest::ScriptedAccount::Load(accountFile));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marrowfall_loopback: %s\n", e.what());
    return 1;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Writing to a connection the client has closed would otherwise end the process. With the signal
  // ignored, the write fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);

  auto world = std::make_unique<mftest::LoopbackWorld>(account, version);
  if (!world->login.server.Listening() || !world->game.server.Listening() || !world->chat.server.Listening()) {
    std::fprintf(stderr, "marrowfall_loopback: cannot listen on 127.0.0.1\n");
    return 1;
  }
  // Every fight the client starts gets the same short stage.
  mftest::ScriptedBattle battle;
  // The account's own serverTime wins; without one the battle keeps its default.
  battle.serverTime = account->Doc().value("serverTime", battle.serverTime);
  // Fights are set up before the addresses are printed or written, so a client that connects as
  // soon as it learns them finds the battle answers in place.
  battle.Serve(world->game);

  const nlohmann::json where = world->Describe();
  Say("serving " + accountFile);
  Say("update server " + where["update"].get<std::string>());
  for (const char* name : {"login", "game", "chat"})
    Say(std::string(name) + " server " + where[name]["host"].get<std::string>() + ":" +
        std::to_string(where[name]["port"].get<int>()));
  if (!portsFile.empty() && !WriteWhole(portsFile, where.dump(2) + "\n")) {
    std::fprintf(stderr, "marrowfall_loopback: cannot write %s\n", portsFile.c_str());
    return 1;
  }

  // What has been reported so far. A line is printed when a server's counter has grown past its
  // copy here, so two fights started within one 20 ms step share a line, which shows the values of
  // the last.
  int lists = 0, logins = 0, chats = 0, starts = 0, results = 0, planeReports = 0, fuelReports = 0;
  const size_t pushes = account->LoginPushes().size();
  while (!g_stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (world->login.listRequests > lists) {
      lists = world->login.listRequests;
      Say("login server: server list sent");
    }
    if (world->game.logins > logins) {
      logins = world->game.logins;
      Say("game server: login of role " + std::to_string(account->RoleId()) + ", " + std::to_string(pushes) +
          " state pushes and the dead-tide state sent");
    }
    if (battle.starts > starts) {
      starts = battle.starts;
      Say("game server: battle start at point " + std::to_string(battle.lastStartPoint) + " answered with " +
          std::to_string(mftest::ScriptedBattle::kWaves) + " waves of " +
          std::to_string(mftest::ScriptedBattle::kZombies) + " zombies and " +
          std::to_string(mftest::ScriptedBattle::kPlanes) + " support planes");
    }
    if (battle.planeReports > planeReports) {
      planeReports = battle.planeReports;
      Say("game server: planes report: " + std::to_string(battle.lastReportPlanes) + " planes, " +
          std::to_string(battle.lastReportOpened) + " of " + std::to_string(battle.lastReportCrates) +
          " crates opened");
    }
    if (battle.fuelReports > fuelReports) {
      fuelReports = battle.fuelReports;
      Say("game server: fuel report: plane " + std::to_string(battle.lastFuelPlane) + " used " +
          std::to_string(battle.lastFuelUsed));
    }
    if (battle.results > results) {
      results = battle.results;
      // Copied once, so both comparisons below judge the same value even if another result arrives
      // meanwhile. 1 reads as won, 0 as lost and any other value as fled.
      const int32_t outcome = battle.lastOutcome;
      Say("game server: battle result for point " + std::to_string(battle.lastResultPoint) + " (" +
          (outcome == 1 ? "won" : outcome == 0 ? "lost" : "fled") + ") answered; helicopter sorties " +
          std::to_string(battle.lastHelicopterCalls) + ", bullets spent " + std::to_string(battle.lastBulletsSpent));
    }
    if (world->chat.logins > chats) {
      chats = world->chat.logins;
      Say("chat server: chat login answered");
    }
  }
  // The world goes before the last line is printed, so "stopped" means its servers are gone. It
  // also has to go before `battle`, which it was given to serve: left to the end of main, `battle`
  // would be destroyed first, being declared later.
  world.reset();
  Say("stopped");
  return 0;
}

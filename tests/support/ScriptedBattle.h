#pragma once
// The fights the loopback game server plays for the run command, from the
// server's side: the battle start (29) is acknowledged (16426) and answered
// with the support planes of the fight (16438) and a short wave plan the
// scripted account's heroes win (16437); the battle result (24) is answered
// (16416) with the point's new state, green and safe for a day after a win,
// as it was after a loss. The planes' report (34) and the helicopter's fuel
// (112) are read and not answered. Installed on a game server with Serve;
// tests that serve their own stages do not use it.
#include <atomic>
#include <cstdint>
#include <string>

#include "support/FrameBuilder.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedServers.h"

namespace mftest {

class ScriptedBattle {
 public:
  // A runner (102) out of reach on lane 2 carrying ten bullets (item 4),
  // and a brute (103) far out on lane 4 with a bandage (401), still walking
  // in when the helicopter comes over the field (20 s); then, 24 s later, a
  // runner from the far end of lane 6 with two parts (101), so the battle
  // goes on after the brute: three zombies in two waves.
  static ByteVec StagePlan();
  static constexpr int kZombies = 3;
  static constexpr int kWaves = 2;
  // As many planes as zombies, so each spawn brings one: a transporter with
  // two crates (a food pack 1201; a money pack 1203 and a bandage 402, the
  // crate that comes down in sight), then a bomber and a fighter.
  static ByteVec PlanePlan();
  static constexpr int kPlanes = 3;

  // Answers the battle's requests on `server` (its request handler).
  void Serve(ScriptedGameServer& server);
  // Answers `f` when it is a battle request; false for any other.
  bool Answer(ScriptedGameServer& server, ServerConnection& c, const ClientFrame& f);

  // What the server saw, for its log: starts and results so far, and the
  // last ones' point and outcome (1 won, 0 lost, -1 fled).
  std::atomic<int> starts{0};
  std::atomic<int> results{0};
  std::atomic<int32_t> lastStartPoint{0};
  std::atomic<int32_t> lastResultPoint{0};
  std::atomic<int32_t> lastOutcome{0};
  // Of the last result: helicopter sorties and bullets spent.
  std::atomic<int32_t> lastHelicopterCalls{0};
  std::atomic<int32_t> lastBulletsSpent{0};
  // The planes' reports so far, and of the last one the planes, crates and
  // opened crates it listed.
  std::atomic<int> planeReports{0};
  std::atomic<int> lastReportPlanes{0};
  std::atomic<int> lastReportCrates{0};
  std::atomic<int> lastReportOpened{0};
  // Fuel reports so far, and the last one's plane and fuel used.
  std::atomic<int> fuelReports{0};
  std::atomic<int32_t> lastFuelPlane{0};
  std::atomic<int32_t> lastFuelUsed{0};
  // Server time the safe period of a won point starts at.
  int64_t serverTime = 1700000000;

  // The wave plan every battle start is answered with; StagePlan() when empty
  // (a hostile stage, support/StagePlans.h).
  ByteVec stage;
};

}  // namespace mftest

#pragma once
// The fights the loopback game server plays for the run command, from the
// server's side: the battle start (29) is acknowledged (16426) and answered
// with a short wave plan the scripted account's heroes win (16437); the
// battle result (24) is answered (16416) with the point's new state, green
// and safe for a day after a win, as it was after a loss. Installed on a
// game server with Serve; tests that serve their own stages do not use it.
#include <atomic>
#include <cstdint>
#include <string>

#include "support/FrameBuilder.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedServers.h"

namespace mftest {

class ScriptedBattle {
 public:
  // Two runners (102) out of reach on lanes 2 and 6, then half a second
  // later a third from the far end of lane 4: three zombies in two waves.
  static ByteVec StagePlan();
  static constexpr int kZombies = 3;
  static constexpr int kWaves = 2;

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
  // Server time the safe period of a won point starts at.
  int64_t serverTime = 1700000000;

  // The wave plan every battle start is answered with; StagePlan() when empty
  // (a hostile stage, support/StagePlans.h).
  ByteVec stage;
};

}  // namespace mftest

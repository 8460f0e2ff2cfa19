#pragma once
// A fresh engine with the game's components registered and every piece of
// process-wide game state (build switches, settings record, bus, player
// model, outside services, device clock) back at its start value.
#include <cstdint>

#include "platform/wallclock.h"
#include "support/EngineFixture.h"

namespace mftest {

// A device clock that stands still until a test moves it.
class FakeWallClock : public eng::WallClock::Source {
 public:
  int64_t UtcSeconds() override { return utc; }
  int32_t UtcOffsetAt(int64_t) override { return offset; }
  // Sets the local date and time (in the zone `offset`).
  void SetLocal(int year, int month, int day, int hour, int minute, int second);
  int64_t utc = 1700000000;  // 2023-11-14 22:13:20 UTC
  int32_t offset = 0;
};

class ClientTest : public EngineTest {
 protected:
  ClientTest();
  ~ClientTest() override;

  // Loads the first scene, whose Main builds the client; returns Main's object.
  eng::Object* StartClient();

  FakeWallClock* clock = nullptr;  // owned by eng::WallClock
};

}  // namespace mftest

#pragma once
// The whole client against the loopback servers, as a fresh install of this
// build: the update check, the terms, the Start tap and the login of the
// scripted account, stepped with real frames.
#include <chrono>
#include <functional>

#include "platform/ui/driver.h"
#include "support/ClientFixture.h"
#include "support/LoopbackWorld.h"

class UIManager;

namespace mftest {

class LoopbackClientTest : public ClientTest {
 protected:
  LoopbackClientTest();
  // The servers' readers run the handlers a derived fixture sets on itself:
  // they stop with the test, before that fixture is destroyed.
  void TearDown() override;

  UIManager* Ui() const;
  // Real frames, each as long as the real time since the last one.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The start screen shows Start and nothing waits for a reply.
  bool StartReady() const;
  // Waits for the check, agrees to the terms and taps Start.
  void TapStart();
  // TapStart, then waits for the map screen and the end of the login.
  void ReachMap();
  // A tap as the player makes it: once nothing waits for a reply.
  bool Tap(eng::Object* o);

  LoopbackWorld world;
  eng::ui::UIDriver driver;
  int checks = 0;  // update checks ended
};

}  // namespace mftest

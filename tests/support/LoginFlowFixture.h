#pragma once
// A real login against the scripted game server over loopback (key exchange
// and encryption included), with the shipped tables loaded: the server sends
// the given pushes after its login reply, then the dead-tide state that ends
// the login.
#include <vector>

#include "support/HandlerFixture.h"
#include "support/ScriptedServers.h"
#include "support/ServerCrypto.h"

namespace mftest {

class LoginFlowTest : public HandlerTest {
 protected:
  // The server's readers run the handlers a derived fixture sets on itself:
  // they stop with the test, before that fixture is destroyed.
  void TearDown() override;

  // Connects the game server and waits for the end of the login.
  void LogInWith(std::vector<ByteVec> pushes);
  void LogInWith(ByteVec push) { LogInWith(std::vector<ByteVec>{std::move(push)}); }

  const ServerRsaKey& key = ServerRsaKey::Shared2048();
  ScriptedGameServer game{key};
};

}  // namespace mftest

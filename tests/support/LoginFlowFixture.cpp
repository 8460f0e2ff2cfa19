/*
 * Hands the server its pushes before connecting, steps frames until the game state reads 1, and
 * stops the server's readers before base teardown.
 */
#include "support/LoginFlowFixture.h"

#include <gtest/gtest.h>

#include "core/Globals.h"

namespace mftest {

void LoginFlowTest::LogInWith(std::vector<ByteVec> pushes) {
  game.SetLoginPushes(std::move(pushes));
  gs->Init(game.server.Host(), game.server.Port());
  ASSERT_TRUE(Until([] { return Globals::GameState == 1; })) << "no end of login";
}

void LoginFlowTest::TearDown() {
  game.accepted.Stop();
  HandlerTest::TearDown();
}

}  // namespace mftest

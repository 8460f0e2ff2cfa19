// The game-services sign-in stand-in.
#include <gmock/gmock.h>

#include "platform/services/game_services.h"
#include "support/EngineFixture.h"

namespace {

class GameServicesTest : public mftest::EngineTest {
 protected:
  GameServicesTest() {
    eng::GameServicesConfig config;
    config.requestProfile = true;
    // Throws so that a delivery can be seen to reach it: the exception comes out of
    // DeliverInvitation.
    config.invitationHandler = [](const eng::GameServicesInvitation&, bool) {
      throw std::logic_error("not implemented");
    };
    gs().Initialize(config);
    gs().SetDebugLog(true);
    gs().Activate();
  }
  eng::GameServices& gs() { return eng::GameServices::Current(); }
  std::vector<std::string> outcomes;
  // The id is read when the handler runs, not when Recorder is called, so an entry shows the id as
  // it stands at completion. The lambda keeps a pointer to the fixture.
  eng::GameServices::SignInHandler Recorder() {
    return [this](bool ok) { outcomes.push_back((ok ? "ok " : "failed ") + gs().UserId()); };
  }
};

TEST_F(GameServicesTest, PreparationIsRecorded) {
  EXPECT_TRUE(gs().Initialized());
  EXPECT_TRUE(gs().DebugLog());
  EXPECT_TRUE(gs().Active());
  EXPECT_TRUE(gs().Config().requestProfile);
  EXPECT_THAT(gs().Calls(), ::testing::ElementsAre("Initialize", "SetDebugLog true", "Activate"));
  EXPECT_THROW(gs().DeliverInvitation({"inv-1", "Kara"}, true), std::logic_error);
  EXPECT_NO_THROW(gs().DeliverMatch({"m-1"}, false));  // no match handler configured
}

TEST_F(GameServicesTest, SignInCompletesOnALaterFrameWithTheScriptedOutcome) {
  gs().ScriptSignIn(true, "g-123456", "Kara");
  gs().Authenticate(Recorder());
  EXPECT_TRUE(outcomes.empty());  // never inside the call
  EXPECT_FALSE(gs().IsAuthenticated());
  Frames(1);
  EXPECT_THAT(outcomes, ::testing::ElementsAre("ok g-123456"));
  EXPECT_TRUE(gs().IsAuthenticated());
  EXPECT_EQ(gs().UserName(), "Kara");

  // Signing out takes effect inside the call; no frame is stepped before the checks.
  gs().SignOut();
  EXPECT_FALSE(gs().IsAuthenticated());
  EXPECT_EQ(gs().UserId(), "");

  // A failure still reports the platform's id.
  gs().ScriptSignIn(false, "g-partial");
  gs().Authenticate(Recorder());
  Frames(1);
  EXPECT_THAT(outcomes, ::testing::ElementsAre("ok g-123456", "failed g-partial"));
  EXPECT_FALSE(gs().IsAuthenticated());
  // The stand-in never writes the id to the log.
  EXPECT_FALSE(log->Contains("g-123456"));
  EXPECT_FALSE(log->Contains("g-partial"));
}

TEST_F(GameServicesTest, UnscriptedSignInFails) {
  gs().Authenticate(Recorder());
  Frames(1);
  // The trailing space stays because the id is empty: "failed " plus nothing.
  EXPECT_THAT(outcomes, ::testing::ElementsAre("failed "));
}

TEST_F(GameServicesTest, HeldSignInsWaitUntilReleased) {
  gs().SetAutoComplete(false);
  gs().ScriptSignIn(true, "g-1");
  gs().Authenticate(Recorder());
  gs().Authenticate(Recorder());
  Frames(5);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(gs().PendingSignIns(), 2u);
  gs().CompleteSignIns();
  Frames(1);
  // One scripted outcome answers both sign-ins, so the first does not use it up.
  EXPECT_THAT(outcomes, ::testing::ElementsAre("ok g-1", "ok g-1"));
  EXPECT_EQ(gs().PendingSignIns(), 0u);
}

TEST_F(GameServicesTest, FailedPreparationThrowsAndLaterSignInsFail) {
  gs().FailInitialize("platform missing: play services unavailable");
  // The inner block checks the message and rethrows, so that EXPECT_THROW can still check the
  // type.
  EXPECT_THROW(
      {
        try {
          gs().Initialize({});
        } catch (const eng::GameServicesError& e) {
          EXPECT_STREQ(e.what(), "platform missing: play services unavailable");
          throw;
        }
      },
      eng::GameServicesError);
  EXPECT_FALSE(gs().Initialized());
  // Success is scripted, yet the sign-in fails and carries no id, because the preparation failed.
  gs().ScriptSignIn(true, "g-9");
  gs().Authenticate(Recorder());
  Frames(1);
  EXPECT_THAT(outcomes, ::testing::ElementsAre("failed "));
  // The failure is scripted once: the next preparation succeeds.
  gs().Initialize({});
  EXPECT_TRUE(gs().Initialized());
}

TEST_F(GameServicesTest, AThrowingCompletionIsLoggedAndOthersStillRun) {
  ExpectError("Game services sign-in handler: overlay missing");
  gs().ScriptSignIn(true, "g-2");
  // Queued ahead of the recorder, so the recorded outcome shows that the exception did not stop
  // the rest.
  gs().Authenticate([](bool) { throw std::runtime_error("overlay missing"); });
  gs().Authenticate(Recorder());
  Frames(1);
  EXPECT_TRUE(log->Contains("Game services sign-in handler: overlay missing"));
  EXPECT_THAT(outcomes, ::testing::ElementsAre("ok g-2"));
}

}  // namespace

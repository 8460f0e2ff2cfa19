// The game-services sign-in, the calls into the outside services and the
// platform's social sign-out.
#include <gmock/gmock.h>

#include <any>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/Main.h"
#include "core/PlatformType.h"
#include "core/SDKReceiver.h"
#include "core/SDKSender.h"
#include "core/ThirdPlatformLogin.h"
#include "platform/services/analytics.h"
#include "platform/services/call_log.h"
#include "support/NetClientFixture.h"
#include "ui/framework/UI_Message.h"

namespace {

// Scripts the answer of the game services, calls ThirdPlatformLogin and runs frames until the
// result arrives as a GoogleLogin event. The fixture collects the arguments of these events in
// results; a successful sign-in brings a flag, the id and the platform type. The SDKSender tests
// need no fixture and look at return values or at what the recording analytics service received,
// and the last test sends messages by name to SDKReceiver.
class SignIn : public mftest::NetClientTest {
 protected:
  SignIn() {
    login = holder->AddComponent<ThirdPlatformLogin>();
    sub = EventManager::Subscribe(EventNames::LoginGame::GoogleLogin);
    sub->Handler([this](const EventArgs& a) { results.push_back(a); });
  }
  eng::GameServices& platform = eng::GameServices::Current();
  ThirdPlatformLogin* login = nullptr;
  std::shared_ptr<ISubscriber> sub;
  std::vector<EventArgs> results;
};

TEST_F(SignIn, PreparingThePlatformAsksForTheProfileAndActivatesIt) {
  // Nothing is called here first: the set-up in the constructor has already prepared the platform.
  EXPECT_TRUE(platform.Initialized());
  EXPECT_TRUE(platform.DebugLog());
  EXPECT_TRUE(platform.Active());
  EXPECT_TRUE(platform.Config().requestProfile);
  EXPECT_THROW(platform.DeliverInvitation({"i", "someone"}, true), std::logic_error);
  EXPECT_THROW(platform.DeliverMatch({"m"}, false), std::logic_error);
}

TEST_F(SignIn, AFailureWhilePreparingIsLoggedAndTheGameRunsOn) {
  ExpectError("platform missing");
  platform.FailInitialize("platform missing");
  // Preparation already succeeded once during set-up, so it is run again now that the failure is
  // scripted.
  login->init();
  EXPECT_TRUE(log->Contains("platform missing"));
}

TEST_F(SignIn, ASignInAnswersLaterBehindTheOverlayAndNeverLogsTheId) {
  platform.ScriptSignIn(true, "G-secret-42");
  // Sign returns false even when the sign-in will succeed; the outcome comes later through the
  // event, so results stays empty until frames run.
  EXPECT_FALSE(login->Sign());
  EXPECT_TRUE(log->Contains("Sign Start"));
  ASSERT_NE(ui->GetUI<UI_WaiteLoading>(), nullptr);
  EXPECT_TRUE(results.empty());
  Frames(2);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_EQ(results[0].size(), 3u);
  EXPECT_EQ(std::any_cast<int32_t>(results[0][0]), 1);
  EXPECT_EQ(std::any_cast<std::string>(results[0][1]), "G-secret-42");
  EXPECT_EQ(std::any_cast<int32_t>(results[0][2]), PLATFORMTYPE_GOOGLEPLAY);
  EXPECT_TRUE(log->Contains("Sign True"));
  EXPECT_FALSE(log->Contains("G-secret-42")) << "the id is the login credential";
  const UI_WaiteLoading* overlay = ui->GetUI<UI_WaiteLoading>();
  // The overlay may be gone or merely inactive; both count as closed.
  EXPECT_TRUE(!overlay || !overlay->GetObject()->ActiveSelf());
}

TEST_F(SignIn, AFailedSignInIsReportedNotRaised) {
  platform.ScriptSignIn(false, "G-other");
  EXPECT_FALSE(login->Sign());
  Frames(2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(results[0][0]), 0);
  EXPECT_TRUE(log->Contains("Sign False"));
  EXPECT_FALSE(log->Contains("G-other"));
}

TEST_F(SignIn, SigningOutNotifiesWithNoValues) {
  int outs = 0;
  auto s = EventManager::Subscribe(EventNames::LoginGame::GoogleLogout);
  // An event without values adds 1 and one with values adds 100, so a total of 1 proves a single,
  // empty event.
  s->Handler([&](const EventArgs& a) { outs += a.empty() ? 1 : 100; });
  login->SignOut();
  EXPECT_EQ(outs, 1);
  EXPECT_TRUE(log->Contains("SignOut===1"));
  EXPECT_TRUE(log->Contains("SignOut===2"));
  EXPECT_EQ(platform.CountCalls("SignOut"), 1);
}

TEST(SDKSenderTest, TheAddressFamilyAnswerIsAlwaysIPv4ToTheGivenAddress) {
  // The port does not appear in the answer, and an empty address still gets the suffix.
  EXPECT_EQ(SDKSender::GetIPv6("10.1.2.3", "5001"), "10.1.2.3&&ipv4");
  EXPECT_EQ(SDKSender::GetIPv6("", "0"), "&&ipv4");
}

TEST(SDKSenderTest, SessionsAndTheAccountReachTheAnalyticsService) {
  // The recording services outlive a single test, so they are reset before and after to keep
  // counts such as 2 starts and 1 end exact.
  eng::services::ResetRecordingServices();
  SDKSender::Configure("0123456789ABCDEF0123456789ABCDEF", "channel");
  SDKSender::AnalyticsStart();
  SDKSender::AnalyticsEnd();
  SDKSender::AnalyticsStart();
  SDKSender::AnalyticsSetUser("77");
  auto& a = static_cast<eng::services::RecordingAnalytics&>(eng::services::PrimaryAnalytics());
  EXPECT_EQ(a.sessionsStarted, 2);
  EXPECT_EQ(a.sessionsEnded, 1);
  EXPECT_EQ(a.appKey, "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(a.channel, "channel");
  EXPECT_EQ(a.user, "77");
  SDKSender::Configure("", "");
  eng::services::ResetRecordingServices();
}

TEST_F(SignIn, ASocialSignOutRestartsAndSkipsTheAutomaticLoginOnce) {
  auto* receiver = holder->AddComponent<SDKReceiver>();
  // This flag is static: it is cleared first so that true must come from the message, and cleared
  // again at the end for later tests.
  Main::switchAccount = false;
  EXPECT_TRUE(receiver->Invoke("SDK_OnSocialLogout"));
  EXPECT_TRUE(Main::switchAccount);
  EXPECT_FALSE(receiver->Invoke("SDK_Nothing"));
  Main::switchAccount = false;
}

}  // namespace

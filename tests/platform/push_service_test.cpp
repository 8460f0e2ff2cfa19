// The push-notification service stand-in.
#include <gmock/gmock.h>

#include "platform/services/push_service.h"
#include "support/EngineFixture.h"

namespace {

// The accepted form: lower-case hex digits in groups of 8, 4, 4, 4 and 12, joined by dashes. Init
// takes it only like this.
constexpr const char* kAppId = "3f2b8c1e-9a4d-4e6f-b7a1-0c5d2e8f9b34";

class PushServiceTest : public mftest::EngineTest {
 protected:
  eng::PushService& push() { return eng::PushService::Current(); }
};

struct AppIdCase {
  const char* id;
  bool valid;
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring that base in a second time.
class PushAppIdTest : public PushServiceTest, public ::testing::WithParamInterface<AppIdCase> {};

TEST_P(PushAppIdTest, OnlyALowerCaseUuidStartsTheService) {
  // Announced only for the bad ids, since a good one must start the service without logging this.
  if (!GetParam().valid) ExpectError("not a lower-case UUID");
  EXPECT_EQ(push().Init(GetParam().id, nullptr), GetParam().valid);
  EXPECT_EQ(push().Started(), GetParam().valid);
  EXPECT_EQ(log->Contains("not a lower-case UUID"), !GetParam().valid);
}

// The bad ids fail for different reasons, among them upper case, missing dashes, one digit too
// few, a "g" that is not hex, and a dash one place too late.
INSTANTIATE_TEST_SUITE_P(Ids, PushAppIdTest,
                         ::testing::Values(AppIdCase{kAppId, true},
                                           AppIdCase{"3F2B8C1E-9A4D-4E6F-B7A1-0C5D2E8F9B34", false},
                                           AppIdCase{"3f2b8c1e9a4d4e6fb7a10c5d2e8f9b34", false},
                                           AppIdCase{"3f2b8c1e-9a4d-4e6f-b7a1-0c5d2e8f9b3", false},
                                           AppIdCase{"3f2b8c1e-9a4d-4e6f-b7a1-0c5d2e8f9b3g", false},
                                           AppIdCase{"3f2b8c1e-9a4d-4e6f-b7a10-c5d2e8f9b34", false},
                                           AppIdCase{"", false}));

TEST_F(PushServiceTest, IdsArriveOnALaterFrameOnceTheServiceHasThem) {
  ASSERT_TRUE(push().Init(kAppId, nullptr));
  std::vector<std::string> got;
  push().IdsAvailable([&](const std::string& user, const std::string& token) { got.push_back(user + "|" + token); });
  Frames(3);
  EXPECT_TRUE(got.empty());  // the service has no ids yet
  push().SetIds("user-7", "");
  EXPECT_TRUE(got.empty());  // never inside a call
  Frames(1);
  EXPECT_THAT(got, ::testing::ElementsAre("user-7|"));
  // Two further frames show that the request was used up by its one delivery.
  Frames(2);
  EXPECT_EQ(got.size(), 1u);  // once per request
  push().SetIds("user-7", "tok-1");
  // New ids alone reach nobody: the first request is spent, so a second one is needed to receive
  // the token.
  push().IdsAvailable([&](const std::string& user, const std::string& token) { got.push_back(user + "|" + token); });
  Frames(1);
  EXPECT_THAT(got, ::testing::ElementsAre("user-7|", "user-7|tok-1"));
}

TEST_F(PushServiceTest, NothingIsDeliveredBeforeTheServiceStarts) {
  std::vector<std::string> got;
  // Ids, a request and an opened notification all come before Init here. The service keeps them
  // and delivers them on the first frame after it starts, the ids before the notification.
  push().SetIds("u", "t");
  push().IdsAvailable([&](const std::string& user, const std::string&) { got.push_back("ids " + user); });
  push().Open({{"n1", "Dead tide", "It comes", {}}, "", false});
  Frames(2);
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(push().Init(kAppId, [&](const eng::PushOpenedResult& r) { got.push_back("opened " + r.notification.id); }));
  Frames(1);
  EXPECT_THAT(got, ::testing::ElementsAre("ids u", "opened n1"));
}

TEST_F(PushServiceTest, OpenedNotificationsReachTheHandlerAndLeaveTheTray) {
  ExpectError("Push service opened handler: handler failed");
  std::vector<eng::PushOpenedResult> opened;
  ASSERT_TRUE(push().Init(kAppId, [&](const eng::PushOpenedResult& r) {
    // Stored before the throw, so the failing delivery is counted as well and opened ends up with
    // two entries.
    opened.push_back(r);
    if (r.notification.id == "bad") throw std::runtime_error("handler failed");
  }));
  push().Receive({"a", "Oil well", "Digging done", {{"kind", 7}}});
  push().Receive({"b", "Refuge", "Upgrade done", {}});
  push().Receive({"bad", "x", "y", {}});
  EXPECT_EQ(push().Tray().size(), 3u);
  // The last entry is opened first, so index 0 on the next line means "a" whether or not opening
  // takes an entry out of the tray at once.
  push().Open({push().Tray()[2], "", true});
  push().Open({push().Tray()[0], "accept", false});
  Frames(1);
  ASSERT_EQ(opened.size(), 2u);  // a throwing handler does not stop the next delivery
  EXPECT_EQ(opened[1].notification.additionalData["kind"], 7);
  EXPECT_EQ(opened[1].actionId, "accept");
  EXPECT_TRUE(log->Contains("Push service opened handler: handler failed"));
  ASSERT_EQ(push().Tray().size(), 1u);
  // "b" was never opened, so it is the one that stays.
  EXPECT_EQ(push().Tray()[0].id, "b");
  push().ClearAllNotifications();
  EXPECT_TRUE(push().Tray().empty());
  // Receive and Open leave no entry in this list, though the test called both.
  EXPECT_THAT(push().Calls(), ::testing::ElementsAre(std::string("Init ") + kAppId, "ClearAllNotifications"));
  EXPECT_EQ(push().CountCalls("ClearAllNotifications"), 1);
}

}  // namespace

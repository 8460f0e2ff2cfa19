// What the handlers ask of the screen manager, seen through the core's
// interface: a recording one installed, and none at all.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "config/Language.h"
#include "core/ScreenManager.h"
#include "state/PlayerData.h"
#include "support/HandlerFixture.h"
#include "support/ScreenManagerFake.h"

namespace {

using mftest::Bytes;
using ::testing::ElementsAre;

constexpr uint16_t kLogout = 0x4099;
constexpr uint16_t kBattleResult = 16416;
constexpr uint16_t kBuyItem = 16419;

mftest::ByteVec FailedBattleResult() {
  // The leading 0x0301 is the result code, which the handler logs as 0301, the text that the case
  // table expects.
  return Bytes().i32(0x0301).i32(3000005).u8(3).i64(1700001234).i32(3600).i32(77);
}

struct BoxCase {
  const char* name;
  uint16_t id;
  // A callable, so the bytes are built inside the running test and not when the cases are
  // registered.
  std::function<mftest::ByteVec()> payload;
  const char* expectedError;  // the failure code the handler logs, or null
  // Text ids, resolved through Language in the test, so rewording an entry does not break the
  // case.
  int32_t messageId;
  int32_t buttonId;
  int skin;
};

class BoxRequests : public mftest::HandlerTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxRequests, AskForTheBoxWithItsTextButtonAndSkin) {
  const BoxCase& c = GetParam();
  if (c.expectedError) ExpectError(c.expectedError);
  // Constructing the recorder installs it as the screen manager, so it must exist before the push.
  mftest::RecordingScreens screens;
  Push(c.id, c.payload());
  ASSERT_EQ(screens.boxes.size(), 1u);
  const auto& box = screens.boxes[0];
  EXPECT_EQ(box.kind, "no-close");
  EXPECT_EQ(box.message, Language::Instance.GetWord(c.messageId));
  EXPECT_THAT(box.buttons, ElementsAre(Language::Instance.GetWord(c.buttonId)));
  EXPECT_EQ(box.skin, c.skin);
  EXPECT_TRUE(box.first);
  EXPECT_TRUE(screens.toasts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, BoxRequests,
    ::testing::Values(BoxCase{"Logout", kLogout, [] { return mftest::ByteVec{}; }, nullptr, 1004204, 1000001, 0},
                      BoxCase{"FailedBattleResult", kBattleResult, FailedBattleResult, "0301", 1004006, 1000001, 1}),
    [](const auto& info) { return std::string(info.param.name); });

using ScreenRequests = mftest::HandlerTest;

// A purchase shows a toast and no box.
TEST_F(ScreenRequests, APurchaseAsksForItsToast) {
  mftest::RecordingScreens screens;
  Push(kBuyItem, Bytes().i32(0).i32(401).u16(1));
  ASSERT_EQ(screens.toasts.size(), 1u);
  EXPECT_EQ(screens.toasts[0].text, "Thank you for your patronage!");
  EXPECT_FALSE(screens.toasts[0].second);
  EXPECT_TRUE(screens.boxes.empty());
}

// Two different handlers run without a manager, yet the message is logged once, so the two share
// one notice. The missing manager must not cut the purchase short.
TEST_F(ScreenRequests, WithoutAScreenManagerTheHandlersSaySoOnceAndGoOn) {
  ExpectError("no screen manager is installed", 1);
  IScreenManager::Install(nullptr);
  Push(kBuyItem, Bytes().i32(0).i32(401).u16(1));
  Push(kLogout);
  EXPECT_EQ(log->Count("no screen manager is installed"), 1);
  // The rest of the handler still ran: the item is in the bag.
  EXPECT_EQ(PlayerData::Instance()->ItemDic.count(401), 1u);
}

// Installing a manager rearms the notice. The first logout logs it, the second reaches the
// recorder, and the third logs it again because the recorder uninstalls itself at the end of its
// scope.
TEST_F(ScreenRequests, AScreenManagerInstalledAgainLetsTheMissingOneBeSaidAgain) {
  ExpectError("no screen manager is installed", 2);
  IScreenManager::Install(nullptr);
  Push(kLogout);
  {
    mftest::RecordingScreens screens;
    Push(kLogout);
    EXPECT_EQ(screens.boxes.size(), 1u);
  }
  Push(kLogout);
  EXPECT_EQ(log->Count("no screen manager is installed"), 2);
}

}  // namespace

// The screen manager's message boxes, toasts, waiting overlay, tween list,
// download-screen and loading-screen state.
#include <gmock/gmock.h>

#include "battle/BattleManager.h"
#include "config/DataTableManager.h"
#include "config/Language.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "platform/tween.h"
#include "support/ClientFixture.h"
#include "ui/framework/UIManager.h"

namespace {

class UIStateTest : public mftest::ClientTest {
 protected:
  // Language is cleared here and again in the destructor, so words loaded by one test are not left
  // for the next.
  UIStateTest() {
    Language::Clear();
    eng::Object* holder = engine->CreateObject("GlobalScripts");
    holder->AddComponent<ResourceManager>();
    holder->AddComponent<DataTableManager>();
    ui = holder->AddComponent<UIManager>();
    holder->AddComponent<Globals>();
  }
  ~UIStateTest() override { Language::Clear(); }
  UIManager* ui = nullptr;
};

// Though created second, "closes" gets the first click: its handler runs and it leaves the list,
// so "stays" moves to index 0. The two further clicks each run the other handler, yet that box
// remains.
TEST_F(UIStateTest, BoxesCloseOnClickUnlessTheyMayNot) {
  int a = 0, b = 0;
  ui->CreatMessageBoxNoClose([&] { ++a; }, "go", "stays", 1);
  ui->CreatMessageBox([&] { ++b; }, "ok", "closes", 0);
  EXPECT_TRUE(ui->ClickMessageBox());
  EXPECT_EQ(b, 1);
  ASSERT_EQ(ui->messageBoxes.size(), 1u);
  EXPECT_EQ(ui->messageBoxes[0].messge, "stays");
  EXPECT_TRUE(ui->ClickMessageBox());
  EXPECT_TRUE(ui->ClickMessageBox());
  EXPECT_EQ(a, 2);
  EXPECT_EQ(ui->messageBoxes.size(), 1u);
}

// The cast selects the overload that looks the text up by id, while the string one is kept as
// given.
TEST_F(UIStateTest, ToastsTakeTextOrATextId) {
  ui->CreatMessageLabel(std::string("plain"));
  ui->CreatMessageLabel(static_cast<int32_t>(1004005));
  EXPECT_EQ(ui->toasts, (std::vector<std::string>{"plain", "The server is under maintenance."}));
}

// The 0.5 second hide must still be pending after 10 frames and done after 20.
TEST_F(UIStateTest, OverlayHidesAfterItsDelayAndANewCallCancelsTheDelay) {
  ui->ShowUILoading(true, 0);
  EXPECT_TRUE(ui->uiLoadingShown);
  ui->ShowUILoading(false, 0.5f);
  Frames(10);
  EXPECT_TRUE(ui->uiLoadingShown);
  Frames(10);
  EXPECT_FALSE(ui->uiLoadingShown);

  // Thirty frames outlast the delay that ran out within twenty above, so a hide left pending would
  // show up here.
  ui->ShowUILoading(true, 0);
  ui->ShowUILoading(false, 0.5f);
  ui->ShowUILoading(true, 0);  // cancels the pending hide
  Frames(30);
  EXPECT_TRUE(ui->uiLoadingShown);

  // During a fight the hide request is ignored, even with no delay. The state is put back because
  // it lives in a shared instance, not in this fixture.
  BattleManager::Instance()->BattleState = EBattleState::FIGHTING;
  ui->ShowUILoading(false, 0);
  EXPECT_TRUE(ui->uiLoadingShown);
  BattleManager::Instance()->BattleState = EBattleState::NONE;
}

// A y of exactly 0 shows that the killed tween neither moved on nor jumped to its end value of 10.
TEST_F(UIStateTest, ClearAllTweenerKillsTheListedTweens) {
  eng::Object* o = engine->CreateObject("moving");
  ui->AddTweener(eng::Tweens::LocalMoveY(o, 10, 1.0));
  ui->ClearAllTweener();
  Frames(40);
  EXPECT_FLOAT_EQ(o->transform().localPosition.y, 0.0f);
  EXPECT_TRUE(ui->tweeners.empty());
}

// The total picks the unit for both numbers: 1000 stays in bytes, 4096 gives KB, and 3145728 gives
// M with one decimal, where 1572864 / 1048576 = 1.5.
TEST_F(UIStateTest, DownloadScreenSizeLabelUnitsFollowTheTotal) {
  ui->OpenUpgrade();
  ui->UpgradeShowInitializing();
  EXPECT_EQ(ui->upgradeLabel, "Initializing...");
  ui->UpgradeShowSize(10, 1000);
  EXPECT_EQ(ui->upgradeLabel, "Downloading(10Bytes/1000Bytes)");
  ui->UpgradeShowSize(2048, 4096);
  EXPECT_EQ(ui->upgradeLabel, "Downloading(2KB/4KB)");
  ui->UpgradeShowSize(1572864, 3145728);
  EXPECT_EQ(ui->upgradeLabel, "Downloading(1.5M/3.0M)");
}

TEST_F(UIStateTest, LoadingBarFollowsItsTargetAndClosesAtOne) {
  int done = 0;
  ui->LoadingSetLoad([&] { ++done; }, 0.1f);
  EXPECT_TRUE(ui->loadingOpen);
  Frames(60);  // 0.008 per physics step stops at the target
  EXPECT_FLOAT_EQ(ui->loadingBar, 0.1f);
  // From 0.1 to 1 takes 0.9 / 0.008, about 113 physics steps, so the callback has not run after 30
  // frames. It runs once when the bar is full.
  ui->LoadingSetValue(1.0f);
  Frames(30);
  EXPECT_EQ(done, 0);
  Frames(200);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(ui->loadingOpen);
}

}  // namespace

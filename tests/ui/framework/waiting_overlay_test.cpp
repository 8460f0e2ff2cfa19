// The waiting overlay and the one-button message box of the screen manager.
#include <gmock/gmock.h>

#include "battle/BattleManager.h"
#include "support/NetClientFixture.h"
#include "ui/framework/UI_MessageBox.h"
#include "ui/framework/UI_WaiteLoading.h"

namespace {

class Overlay : public mftest::NetClientTest {
 protected:
  UI_WaiteLoading* Waiting() const { return ui->GetUI<UI_WaiteLoading>(); }
  // False both when the overlay screen does not exist and when it exists but is hidden;
  // IsLoadingShown is a separate state that can be true meanwhile.
  bool Visible() const { return Waiting() && Waiting()->Visible(); }
};

// The request counts as shown at once, but the dots wait for the full second: 0.9 is too early,
// 0.9 + 0.2 = 1.1 is past it.
TEST_F(Overlay, ShowingBlocksAtOnceAndShowsTheDotsAfterTheDelay) {
  eng::Object* cameraObject = UIManager::uiRoot->Find("Camera");
  ASSERT_NE(cameraObject, nullptr);
  auto* camera = cameraObject->AddComponent<eng::ui::UICamera>();
  // A recognisable mask, so the last check proves that hiding brings back the value held before
  // the block.
  camera->eventReceiverMask = 1 << 5;
  ui->ShowUILoading(true, 1.0f);
  EXPECT_TRUE(ui->IsLoadingShown());
  EXPECT_EQ(camera->eventReceiverMask, 0) << "clicks are blocked at once";
  EXPECT_FALSE(Visible());
  Frames(1, 0.9);
  EXPECT_FALSE(Visible());
  Frames(1, 0.2);
  EXPECT_TRUE(Visible());
  ui->ShowUILoading(false, 0);
  EXPECT_FALSE(ui->IsLoadingShown());
  EXPECT_FALSE(Visible());
  EXPECT_EQ(camera->eventReceiverMask, 1 << 5);
}

// The hide is due at 0.2 seconds: still pending at 0.1, done at 0.25. In the second half three
// frames of 0.2 seconds would have reached it, had the last call not dropped it.
TEST_F(Overlay, ADelayedHideIsCancelledByTheNextCall) {
  ui->ShowUILoading(true, 0);
  Frames(1);
  ui->ShowUILoading(false, 0.2f);
  Frames(1, 0.1);
  EXPECT_TRUE(ui->IsLoadingShown());
  Frames(1, 0.15);
  EXPECT_FALSE(ui->IsLoadingShown());
  ui->ShowUILoading(true, 0);
  ui->ShowUILoading(false, 0.2f);
  ui->ShowUILoading(true, 0);  // cancels the hide
  Frames(3, 0.2);
  EXPECT_TRUE(ui->IsLoadingShown());
}

// The call returns without even creating the overlay screen, hence the null check.
TEST_F(Overlay, NothingHappensWhileABattleIsFought) {
  BattleManager::Instance()->BattleState = EBattleState::FIGHTING;
  ui->ShowUILoading(true, 0);
  EXPECT_FALSE(ui->IsLoadingShown());
  EXPECT_EQ(Waiting(), nullptr);
}

TEST_F(Overlay, AMessageBoxClosesBeforeItsButtonRuns) {
  // Starts true so that a handler that never ran fails the test too.
  bool openDuringClick = true;
  ui->CreatMessageBox([&](eng::Object*) { openDuringClick = Box() != nullptr; }, "OK", "Lost", 0);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->Message(), "Lost");
  EXPECT_EQ(Box()->ButtonLabel(), "OK");
  Box()->OnButton();
  EXPECT_FALSE(openDuringClick);
  EXPECT_EQ(Box(), nullptr);
  int clicks = 0;
  // The no-close kind runs its handler on each press and stays open, so the same box can be
  // pressed twice.
  ui->CreatMessageBoxNoClose([&](eng::Object*) { ++clicks; }, "Restart", "Logged out", 0);
  Box()->OnButton();
  Box()->OnButton();
  EXPECT_EQ(clicks, 2);
  EXPECT_NE(Box(), nullptr);
}

}  // namespace

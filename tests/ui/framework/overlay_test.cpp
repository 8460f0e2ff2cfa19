// The waiting overlay: the blocker goes up at once, the overlay is drawn only
// after the delay, delayed hides can be cancelled, all of it on real time,
// and a fight neither shows it nor keeps a hide from taking the blocker down.
#include <gmock/gmock.h>

#include "battle/BattleManager.h"
#include "platform/engine.h"
#include "support/ScreenFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"

namespace {

class OverlayTest : public mftest::ScreenTest {
 protected:
  ~OverlayTest() override { BattleManager::Instance()->BattleState = EBattleState::NONE; }
  bool Blocked() const { return ui->GetUI<UI_Message>()->ClickBlocked(); }
  bool Drawn() const {
    eng::Object* mask = UI("UI_WaiteLoading/MaskBlack");
    return mask && mask->ActiveInHierarchy();
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
};

TEST_F(OverlayTest, AQuickHideDrawsNothingWhileTheBlockerGoesUpAndDown) {
  bool everDrawn = false;
  ui->ShowUILoading(true, 2);
  EXPECT_TRUE(Blocked()) << "clicks are blocked at once";
  EXPECT_TRUE(ui->showingLoading);
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    everDrawn |= Drawn();
  }
  ui->ShowUILoading(false, 0);
  EXPECT_FALSE(Blocked());
  EXPECT_FALSE(ui->showingLoading);
  Seconds(3);
  everDrawn |= Drawn();
  EXPECT_FALSE(everDrawn);
}

TEST_F(OverlayTest, TheOverlayIsDrawnAfterItsDelayAndItsDotsStep) {
  ui->ShowUILoading(true, 1);
  Seconds(0.9);
  EXPECT_FALSE(Drawn());
  Seconds(0.2);
  ASSERT_TRUE(Drawn());
  auto dots = [this] {
    std::string s;
    for (const char* d : {"1", "2", "3"}) s += UI(std::string("UI_WaiteLoading/root/") + d)->ActiveSelf() ? "o" : "-";
    return s;
  };
  EXPECT_EQ(dots(), "---");
  Seconds(0.3);
  EXPECT_EQ(dots(), "o--");
  Seconds(0.3);
  EXPECT_EQ(dots(), "oo-");
  Seconds(0.3);
  EXPECT_EQ(dots(), "ooo");
  Seconds(0.3);
  EXPECT_EQ(dots(), "-oo");
}

TEST_F(OverlayTest, ASecondShowNeitherRestartsNorChangesTheDelay) {
  ui->ShowUILoading(true, 1);
  Seconds(0.6);
  ui->ShowUILoading(true, 5);
  Seconds(0.6);
  EXPECT_TRUE(Drawn());
}

TEST_F(OverlayTest, AShowCancelsAPendingDelayedHide) {
  ui->ShowUILoading(true, 0);
  ui->ShowUILoading(false, 3);
  Seconds(1);
  EXPECT_TRUE(Blocked());
  ui->ShowUILoading(true, 0);
  Seconds(4);
  EXPECT_TRUE(Blocked()) << "the delayed hide was cancelled";
  EXPECT_TRUE(Drawn());
}

TEST_F(OverlayTest, ADelayedHideHappensAfterItsTime) {
  ui->ShowUILoading(true, 0);
  ui->ShowUILoading(false, 1);
  Seconds(0.9);
  EXPECT_TRUE(Blocked());
  Seconds(0.2);
  EXPECT_FALSE(Blocked());
  EXPECT_FALSE(ui->GetUI<UI_WaiteLoading>()->GetObject()->ActiveSelf()) << "hidden, kept";
}

TEST_F(OverlayTest, DuringAFightAShowDoesNothing) {
  BattleManager::Instance()->BattleState = EBattleState::FIGHTING;
  ui->ShowUILoading(true, 0);
  Seconds(1);
  EXPECT_FALSE(Blocked());
  EXPECT_FALSE(Drawn());
  EXPECT_EQ(ui->GetUI<UI_WaiteLoading>(), nullptr);
}

TEST_F(OverlayTest, AHideRequestedAroundTheFightStartStillTakesTheBlockerDown) {
  // The battle-start request raised the overlay; its reply's hide arrives once
  // the fight has begun.
  ui->ShowUILoading(true, 0.5);
  BattleManager::Instance()->BattleState = EBattleState::FIGHTING;
  ui->ShowUILoading(false, 0);
  EXPECT_FALSE(Blocked());
  EXPECT_FALSE(ui->showingLoading);
  // A delayed hide asked just before the fight ends its wait in the fight.
  BattleManager::Instance()->BattleState = EBattleState::INTI;
  ui->ShowUILoading(true, 0);
  ui->ShowUILoading(false, 1);
  BattleManager::Instance()->BattleState = EBattleState::FIGHTING;
  ui->ShowUILoading(true, 0);  // dropped: must not cancel the pending hide
  Seconds(1.2);
  EXPECT_FALSE(Blocked());
}

// A paused battle (time scale 0) stops scaled time only: the overlay's delay,
// its dots and a delayed hide run on real time.
TEST_F(OverlayTest, AtTimeScaleZeroTheOverlayDrawsStepsAndHides) {
  eng::Time::SetTimeScale(0);
  ui->ShowUILoading(true, 1);
  Seconds(0.9);
  EXPECT_FALSE(Drawn());
  Seconds(0.2);
  ASSERT_TRUE(Drawn());
  Seconds(0.3);
  EXPECT_TRUE(UI("UI_WaiteLoading/root/1")->ActiveSelf()) << "the first dot steps on";
  ui->ShowUILoading(false, 1);
  Seconds(0.9);
  EXPECT_TRUE(Blocked());
  Seconds(0.2);
  EXPECT_FALSE(Blocked());
  EXPECT_FALSE(ui->showingLoading);
}

TEST_F(OverlayTest, TheBlockerStopsTapsOnEveryScreen) {
  int taps = 0;
  ui->CreatMessageBox([&](eng::Object*) { ++taps; }, "OK", "x", 0);
  ui->ShowUILoading(true, 5);
  EXPECT_FALSE(driver.Tap(BoxButtons()[0]));
  ui->ShowUILoading(false, 0);
  EXPECT_TRUE(driver.Tap(BoxButtons()[0]));
  EXPECT_EQ(taps, 1);
}

}  // namespace

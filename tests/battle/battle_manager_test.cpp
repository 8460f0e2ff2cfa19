// The battle-state singleton: its start values, the reset for a new battle
// and the pause from outside the battle controller.
#include <gmock/gmock.h>

#include "battle/BattleManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Helicopter.h"
#include "support/ScreenFixture.h"
#include "ui/battle/UI_Fight.h"
#include "ui/framework/UIManager.h"

namespace {

using ::testing::ElementsAre;

// The numbers are checked, not just the names: an enumerator inserted or moved ahead of a checked
// one would still compile everywhere, yet shift the value and fail here.
TEST(BattleManagerValues, EnumValuesAreThoseOfTheProtocol) {
  EXPECT_EQ(static_cast<int>(EBattleState::NONE), 0);
  EXPECT_EQ(static_cast<int>(EBattleState::ACCOUNT), 3);
  EXPECT_EQ(static_cast<int>(EFightType::UNLIMITED_MODE), 1);
  EXPECT_EQ(static_cast<int>(EFightType::RANDOM_EVENT), 3);
  EXPECT_EQ(static_cast<int>(EFightMapType::RandomEvent), 5);
}

// Runs first in this binary: the instance before any battle.
TEST(BattleManagerValues, BeforeTheFirstBattleNothingRuns) {
  BattleManager* bm = BattleManager::Instance();
  // Later tests fetch the instance afresh and expect to see the fields set through an earlier
  // pointer, which holds because both calls give one address.
  EXPECT_EQ(bm, BattleManager::Instance());
  EXPECT_TRUE(bm->isOver);
  EXPECT_EQ(bm->BattleState, EBattleState::NONE);
  EXPECT_EQ(bm->FightType, EFightType::RESOURCE_POINT);
  EXPECT_EQ(bm->FightMapType, EFightMapType::RedSecondary);
  EXPECT_FALSE(bm->isPause);
  EXPECT_EQ(bm->AmmoCostAll, 0);
  EXPECT_EQ(bm->MStageData, nullptr);
}

class BattleManagerTest : public mftest::ScreenTest {
 protected:
  // The singleton outlives the test, so state, flags and helicopter are put back by hand. The last
  // test of the fixture counts on this: it calls no reset, yet expects isOver true and the state
  // NONE.
  ~BattleManagerTest() override {
    BattleManager* bm = BattleManager::Instance();
    bm->BattleState = EBattleState::NONE;
    bm->isOver = true;
    bm->isPause = false;
    bm->MHelicopter = nullptr;
  }
};

// The fields are first given values a fresh battle would not have, so each check tells a cleared
// field from one left alone. State, flags and ammunition are reset; resource point, fight type and
// helicopter must survive, because the caller may choose them before the reset.
TEST_F(BattleManagerTest, ResetPreparesANewBattleAndLeavesTheRest) {
  BattleManager* bm = BattleManager::Instance();
  eng::Object* logic = eng::CreateObject("FIGHTLOGIC");
  bm->MHelicopter = logic->AddComponent<Helicopter>();
  bm->ResPointID = 3000016;
  bm->FightType = EFightType::UNLIMITED_MODE;
  bm->AmmoCostAll = 321;
  bm->isPause = true;
  bm->BattleState = EBattleState::ACCOUNT;
  bm->RestBattleParams();
  EXPECT_EQ(bm->BattleState, EBattleState::INTI);
  EXPECT_FALSE(bm->isPause);
  EXPECT_FALSE(bm->isOver);
  EXPECT_EQ(bm->AmmoCostAll, 0);
  EXPECT_EQ(bm->MHelicopter.Get(), logic->GetComponent<Helicopter>()) << "components stay until the next set-up";
  EXPECT_EQ(bm->ResPointID, 3000016);
  EXPECT_EQ(bm->FightType, EFightType::UNLIMITED_MODE);
  // Destroyed at once, without a frame in between, so the next line shows that the reference
  // itself notices the loss.
  eng::DestroyImmediate(logic);
  EXPECT_EQ(bm->MHelicopter.Get(), nullptr) << "a destroyed fight object leaves no dangling reference";
}

TEST_F(BattleManagerTest, PauseReachesTheDisplayTheCameraAndTheHelicopter) {
  engine->SetBuildList({{"Start", "Scenes/Start"}, {"Empty", ""}, {"Fight", ""}});
  eng::Object* fightObj = eng::CreateObject("UI_Fight", eng::FindObject("UI_Root"));
  auto* fight = fightObj->AddComponent<UI_Fight>();
  // Entering the display under its class name lets the pause find it through the UI manager,
  // without opening a screen.
  ui->existingUI["UI_Fight"] = fight;
  std::vector<bool> pauses;
  fight->ClickPause.Add([&](bool p) { pauses.push_back(p); });
  eng::Object* cam = eng::CreateObject("BattleCamera");
  auto* camera = cam->AddComponent<CameraMove>();
  eng::Object* logic = eng::CreateObject("FIGHTLOGIC");
  BattleManager* bm = BattleManager::Instance();
  bm->MHelicopter = logic->AddComponent<Helicopter>();

  // Stands for a drag in progress. The pause has to end it as well as forbid new ones, or the
  // camera would go on following the finger.
  camera->down = true;
  bm->PauseBattle(true);
  EXPECT_FALSE(camera->down);
  EXPECT_FALSE(camera->canMove());
  EXPECT_TRUE(bm->MHelicopter->pause);
  camera->canMove(false);  // forbidden for another reason
  bm->PauseBattle(false);
  EXPECT_TRUE(camera->canMove()) << "resuming allows dragging whatever forbade it";
  EXPECT_FALSE(bm->MHelicopter->pause);
  // One signal for each call, in call order, so the display's listeners are not told twice.
  EXPECT_THAT(pauses, ElementsAre(true, false));
}

// Each part is reached on its own: a missing display or helicopter is
// skipped, never made, and does not keep the pause from the camera.
TEST_F(BattleManagerTest, PauseWithoutAFightOpenTouchesNothingMissing) {
  BattleManager* bm = BattleManager::Instance();
  eng::Object* logic = eng::CreateObject("FIGHTLOGIC");
  bm->MHelicopter = logic->AddComponent<Helicopter>();
  eng::DestroyImmediate(logic);  // the last fight's helicopter is gone
  auto* camera = eng::CreateObject("BattleCamera")->AddComponent<CameraMove>();
  camera->down = true;
  // A precondition: with a display left over from elsewhere, the checks for a missing one would
  // prove nothing.
  ASSERT_EQ(ui->GetUI<UI_Fight>(), nullptr);

  bm->PauseBattle(true);
  EXPECT_EQ(ui->GetUI<UI_Fight>(), nullptr) << "no fight display is opened for the pause";
  EXPECT_EQ(bm->MHelicopter.Get(), nullptr);
  EXPECT_FALSE(camera->down);
  EXPECT_FALSE(camera->canMove());
  // The battle's own flags belong to the battle controller.
  EXPECT_FALSE(bm->isPause);
  EXPECT_TRUE(bm->isOver);
  EXPECT_EQ(bm->BattleState, EBattleState::NONE);

  bm->PauseBattle(false);
  EXPECT_TRUE(camera->canMove());
  EXPECT_EQ(ui->GetUI<UI_Fight>(), nullptr);
  EXPECT_FALSE(bm->isPause);
  // Skipping a missing part has to be silent too; an error line in the log fails the test even if
  // the state is right.
  for (const auto& line : log->Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

}  // namespace

// The battle's neighbours as the battle core uses them: the helicopter's
// settlement, the bar easing, the damage numbers and the world services
// behind the battle's hook. The hero actor, the moods and the support planes
// with their drops have their own files.
#include <gmock/gmock.h>

#include "state/AirplaneData.h"
#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Gravity.h"
#include "battle/units/HPBar.h"
#include "battle/units/Helicopter.h"
#include "battle/units/Hero.h"
#include "battle/units/Number3D.h"
#include "battle/units/SignalPlane.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "ui/framework/UIManager.h"
#include "world/GambleManager.h"
#include "world/GuidanceManager.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Player data and the battle's links are shared state that outlives a test, so they are reset on
// the way in and again on the way out.
class UnitsTest : public mftest::BattleTest {
 protected:
  UnitsTest() {
    tables->InitDataTable();
    PlayerData::RestData();
  }
  ~UnitsTest() override {
    // These links may point at objects of this test's scene and must not reach the next one.
    battle->MHelicopter = nullptr;
    battle->SignalPlaneData.reset();
    if (CameraMove::_instance) CameraMove::_instance = nullptr;
    PlayerData::RestData();
  }

  mftest::RecordingFightView* OpenFight() {
    eng::Object* obj = engine->CreateObject("UI_Fight");
    auto* fight = obj->AddComponent<mftest::RecordingFightView>();
    ui->existingUI["UI_Fight"] = fight;
    return fight;
  }
};

TEST_F(UnitsTest, HelicopterThatNeverFlewKeepsThePlaneOil) {
  PlayerData::Instance()->BasicData.PlaneOil(120);
  auto* heli = fightLogic->AddComponent<Helicopter>();
  // Settling marks the flight as accounted even though there was none, but takes no oil: 120 stays
  // 120.
  heli->AccountGame();
  EXPECT_TRUE(heli->accounted());
  EXPECT_EQ(PlayerData::Instance()->BasicData.PlaneOil(), 120);
}

TEST_F(UnitsTest, BarEasesOnPhysicsStepsOnly) {
  eng::Object* obj = engine->CreateObject("bar");
  // The child is created first, so it is there when HPBar is added.
  eng::CreateObject("HpBarPoint", obj);
  auto* bar = obj->AddComponent<HPBar>();
  eng::Object* fill = bar->HpTransform.Get();
  ASSERT_NE(fill, nullptr) << "the zombie bar's fill";
  bar->HpCeiling(100);
  bar->Hp(100);
  bar->Hp(50);
  engine->clock().timeScale = 0;
  // Frames still run at time scale 0, but without physics steps the shown value stays where it
  // was.
  Frames(30);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 100) << "a paused battle freezes the bar";
  engine->clock().timeScale = 1;
  Steps(3);
  // The shown value moves 2 per step: three steps take 100 to 94, and 22 more reach 50.
  EXPECT_FLOAT_EQ(bar->UIHpNow, 94);
  Steps(22);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 50);
  // The fill is scaled one step after the number settles. Its width is the share of the ceiling
  // less 0.02, so 50 of 100 gives 0.48.
  Step();
  EXPECT_FLOAT_EQ(fill->transform().localScale.x, 0.48f);
  bar->Hp(200);  // more than the ceiling shows a full bar
  // 50 to climb at 2 a step is 25 steps, plus one for the fill. The target stops at the ceiling of
  // 100, not 200.
  Steps(26);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 100);
  EXPECT_FLOAT_EQ(fill->transform().localScale.x, 0.98f);
}

TEST_F(UnitsTest, NumbersKeepTheLast32) {
  auto* numbers = engine->CreateObject("n")->AddComponent<Number3D>();
  for (int i = 1; i <= 40; ++i) numbers->Creat3DLabel(-i, 1, false);
  ASSERT_EQ(numbers->labels().size(), 32u);
  // Of 40 labels the oldest eight are dropped, leaving -9 to -40 in the order they were made.
  EXPECT_EQ(numbers->labels().front().num, -9);
  EXPECT_EQ(numbers->labels().back().num, -40);
}

TEST_F(UnitsTest, BattleWorldIsTheRootsTutorialAndBets) {
  IBattleWorld* world = IBattleWorld::Get();
  ASSERT_NE(world, nullptr);
  auto* gamble = holder->AddComponent<GambleManager>();
  auto* guidance = holder->AddComponent<GuidanceManager>();
  // The world finds both services through Globals, so they must be registered before the first
  // call.
  Globals::MGambleManager = gamble;
  Globals::MGuidanceManager = guidance;

  world->GuidanceStep(104200);
  EXPECT_EQ(guidance->CurrentStep(), 104200);
  EXPECT_EQ(world->GuidanceStep(), 104200);

  // 1 counts a man and 0 a woman.
  world->AddBettor(1);
  world->AddBettor(1);
  world->AddBettor(0);
  EXPECT_EQ(gamble->ManNum, 2);
  EXPECT_EQ(gamble->WomanNum, 1);
  // Money, food and ammo in that order, added to what is already there.
  world->AddDropTallies(300, 20, 7);
  world->AddDropTallies(1, 2, 3);
  EXPECT_EQ(gamble->DropMoneyNum, 301);
  EXPECT_EQ(gamble->DropFoodNum, 22);
  EXPECT_EQ(gamble->DropAmmoNum, 10);
  world->AccountGamble(1);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleWin);

  // Clearing the links shows the world's behaviour without services and also leaves none behind
  // for later tests.
  Globals::MGambleManager = nullptr;
  Globals::MGuidanceManager = nullptr;
  world->AddBettor(1);  // without the services nothing is counted
  EXPECT_EQ(world->GuidanceStep(), 0);
  EXPECT_EQ(gamble->ManNum, 2);
}

}  // namespace

// The battle's neighbours as the battle core uses them: the support planes'
// marks and catches, a drop's flight and crediting, the bar easing, and the
// world services behind the battle's hook. The hero actor and the moods have
// their own files.
#include <gmock/gmock.h>

#include "battle/AirplaneData.h"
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

class UnitsTest : public mftest::BattleTest {
 protected:
  UnitsTest() {
    tables->InitDataTable();
    PlayerData::RestData();
  }
  ~UnitsTest() override {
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

TEST_F(UnitsTest, CaughtCratesOfTransportersMergeIntoTheDrops) {
  auto* planes = fightLogic->AddComponent<SignalPlane>();
  planes->planes = {
      {0, {{{1201, 1201, 101}, true}, {{1203}, false}}},  // the second crate was missed
      {1, {{{101}, true}}},                               // a bomber drops nothing
      {0, {{{1203, 101}, true}}},
  };
  OrderedMap<int32_t, int32_t> drops;
  drops[3] = 10;
  drops[7] = 1;
  planes->AccountDrops(drops);
  const std::vector<std::pair<int32_t, int32_t>> merged(drops.begin(), drops.end());
  EXPECT_THAT(merged, ElementsAre(Pair(3, 110), Pair(7, 1), Pair(101, 2), Pair(1, 200)))
      << "food and money packs count as their contents";
}

TEST_F(UnitsTest, MarkedSpawnsBringInTheNextPlane) {
  auto* planes = fightLogic->AddComponent<SignalPlane>();
  planes->CheckShow(2);
  EXPECT_EQ(planes->shownPlanes(), 0) << "a battle without plane data has no marks";

  auto data = std::make_shared<AirplaneData>();
  data->PlaneList = {{EPlaneType::Transporter, {{{1201}, false}, {{1203, 1203}, false}}},
                     {EPlaneType::Bomber, {}}};
  data->zombieMarks = {2, 5};
  battle->SignalPlaneData = data;

  planes->CheckShow(1);
  planes->CheckShow(3);
  EXPECT_EQ(planes->shownPlanes(), 0);
  planes->CheckShow(2);
  ASSERT_EQ(planes->shownPlanes(), 1);
  ASSERT_EQ(planes->planes.size(), 1u);
  EXPECT_EQ(planes->planes[0].planeType, 0);
  ASSERT_EQ(planes->planes[0].parachutes.size(), 2u);
  EXPECT_THAT(planes->planes[0].parachutes[1].items, ElementsAre(1203, 1203));
  planes->CheckShow(5);
  ASSERT_EQ(planes->planes.size(), 2u);
  EXPECT_EQ(planes->planes[1].planeType, 1);

  // The catches go back into the data the battle result is built from.
  planes->planes[0].parachutes[1].clicked = true;
  planes->AccountPlane();
  EXPECT_TRUE(planes->accounted());
  EXPECT_FALSE(data->PlaneList[0].parachuteList[0].clicked);
  EXPECT_TRUE(data->PlaneList[0].parachuteList[1].clicked);
}

TEST_F(UnitsTest, HelicopterThatNeverFlewKeepsThePlaneOil) {
  PlayerData::Instance()->BasicData.PlaneOil(120);
  auto* heli = fightLogic->AddComponent<Helicopter>();
  heli->AccountGame();
  EXPECT_TRUE(heli->accounted());
  EXPECT_EQ(PlayerData::Instance()->BasicData.PlaneOil(), 120);
}

struct DropCase {
  int32_t item;
  int64_t money;
  int32_t food;
  int32_t bag;  // units of the item in the bag
};

TEST_F(UnitsTest, DropsFlyToTheMarkerThenCreditAndGoBackToThePool) {
  const DropCase cases[] = {{1203, 200, 0, 0}, {1201, 0, 50, 0}, {101, 0, 0, 1}};
  mftest::RecordingFightView* fight = OpenFight();
  eng::Object* marker = engine->CreateObject("moneyPoint");
  marker->transform().SetPosition({4, 5, 0});
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.item);
    PlayerData::RestData();
    const int updates = fight->resInfo;
    auto mgo = resources->PoolCreateObject("DropItem");
    ASSERT_TRUE(mgo && mgo->obj);
    eng::Object* obj = mgo->obj.Get();
    auto* drop = obj->GetComponent<Gravity>();
    ASSERT_NE(drop, nullptr);
    drop->Drop({0, 0, 0}, marker, c.item, mgo);

    Seconds(0.5);
    const eng::Vec3 mid = obj->transform().Position();
    EXPECT_NEAR(mid.x, 2, 0.2);
    EXPECT_GT(mid.y, 3) << "the item arcs above the straight line";
    EXPECT_FALSE(drop->arrived());

    // A paused battle holds the item in the air.
    engine->clock().timeScale = 0;
    Frames(20);
    engine->clock().timeScale = 1;
    EXPECT_EQ(obj->transform().Position(), mid);

    Seconds(0.6);
    EXPECT_TRUE(drop->arrived());
    PlayerData& player = *PlayerData::Instance();
    EXPECT_EQ(player.BasicData.Money(), c.money);
    EXPECT_EQ(player.BasicData.Food(), c.food);
    auto bag = player.ItemDic.find(c.item);
    EXPECT_EQ(bag == player.ItemDic.end() ? 0 : bag->second.Count, c.bag);
    EXPECT_EQ(fight->resInfo, updates + 1);
    EXPECT_FALSE(obj->ActiveSelf());
    EXPECT_EQ(resources->_allObj["DropItem"].size(), 1u) << "given back once";
  }
}

TEST_F(UnitsTest, BigDropsThrowHigher) {
  eng::Object* marker = engine->CreateObject("moneyPoint");
  auto low = resources->PoolCreateObject("DropItem");
  auto high = resources->PoolCreateObject("DropItem");
  low->obj->GetComponent<Gravity>()->Drop({0, 0, 0}, marker, 1203, low);
  high->obj->GetComponent<Gravity>()->DropBig({0, 0, 0}, marker, 1203, high);
  EXPECT_TRUE(high->obj->GetComponent<Gravity>()->big());
  Seconds(0.5);
  EXPECT_GT(high->obj->transform().Position().y, low->obj->transform().Position().y + 1);
}

TEST_F(UnitsTest, BarEasesOnPhysicsStepsOnly) {
  eng::Object* obj = engine->CreateObject("bar");
  eng::CreateObject("HpBarPoint", obj);
  auto* bar = obj->AddComponent<HPBar>();
  eng::Object* fill = bar->HpTransform.Get();
  ASSERT_NE(fill, nullptr) << "the zombie bar's fill";
  bar->HpCeiling(100);
  bar->Hp(100);
  bar->Hp(50);
  engine->clock().timeScale = 0;
  Frames(30);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 100) << "a paused battle freezes the bar";
  engine->clock().timeScale = 1;
  Steps(3);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 94);
  Steps(22);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 50);
  Step();
  EXPECT_FLOAT_EQ(fill->transform().localScale.x, 0.48f);
  bar->Hp(200);  // more than the ceiling shows a full bar
  Steps(26);
  EXPECT_FLOAT_EQ(bar->UIHpNow, 100);
  EXPECT_FLOAT_EQ(fill->transform().localScale.x, 0.98f);
}

TEST_F(UnitsTest, NumbersKeepTheLast32) {
  auto* numbers = engine->CreateObject("n")->AddComponent<Number3D>();
  for (int i = 1; i <= 40; ++i) numbers->Creat3DLabel(-i, 1, false);
  ASSERT_EQ(numbers->labels().size(), 32u);
  EXPECT_EQ(numbers->labels().front().num, -9);
  EXPECT_EQ(numbers->labels().back().num, -40);
}

TEST_F(UnitsTest, BattleWorldIsTheRootsTutorialAndBets) {
  IBattleWorld* world = IBattleWorld::Get();
  ASSERT_NE(world, nullptr);
  auto* gamble = holder->AddComponent<GambleManager>();
  auto* guidance = holder->AddComponent<GuidanceManager>();
  Globals::MGambleManager = gamble;
  Globals::MGuidanceManager = guidance;

  world->GuidanceStep(104200);
  EXPECT_EQ(guidance->CurrentStep(), 104200);
  EXPECT_EQ(world->GuidanceStep(), 104200);

  world->AddBettor(1);
  world->AddBettor(1);
  world->AddBettor(0);
  EXPECT_EQ(gamble->ManNum, 2);
  EXPECT_EQ(gamble->WomanNum, 1);
  world->AddDropTallies(300, 20, 7);
  world->AddDropTallies(1, 2, 3);
  EXPECT_EQ(gamble->DropMoneyNum, 301);
  EXPECT_EQ(gamble->DropFoodNum, 22);
  EXPECT_EQ(gamble->DropAmmoNum, 10);
  world->AccountGamble(1);
  EXPECT_EQ(gamble->GambleReslt, GambleManager::EGambleReslt::BatttleWin);

  Globals::MGambleManager = nullptr;
  Globals::MGuidanceManager = nullptr;
  world->AddBettor(1);  // without the services nothing is counted
  EXPECT_EQ(world->GuidanceStep(), 0);
  EXPECT_EQ(gamble->ManNum, 2);
}

}  // namespace

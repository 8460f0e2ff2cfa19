// The battle's neighbours as the battle core uses them: a hero taking zombie
// blows, the support planes' marks and catches, a drop's
// flight and crediting, the bar easing, and the world services behind the
// battle's hook.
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
#include "ui/battle/UI_Fight.h"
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

  // Mercenary 1001 at body level 0 has 10 hit points.
  Hero* MakeHero(int32_t id = 1001) {
    MercenaryData m;
    m.SetMercenaryData(id, 0, 0, 0, 100000, 0, 0, 0, {101});
    PlayerData::Instance()->MercenaryDic.emplace(id, std::move(m));
    eng::Object* obj = engine->CreateObject(std::to_string(id));
    obj->SetTag("Mercenary");
    Hero* hero = obj->AddComponent<Hero>();
    hero->heroDead.Add([this] { ++heroDeaths; });
    hero->InitData(id);
    return hero;
  }

  UI_Fight* OpenFight() {
    eng::Object* obj = engine->CreateObject("UI_Fight");
    auto* fight = obj->AddComponent<UI_Fight>();
    ui->existingUI["UI_Fight"] = fight;
    return fight;
  }

  int heroDeaths = 0;
};

TEST_F(UnitsTest, ZombieBlowsTakeHitPointsAndKillOnce) {
  Hero* hero = MakeHero();
  ASSERT_NE(hero->mercenaryData(), nullptr);
  ASSERT_NE(hero->heroFightData(), nullptr);
  EXPECT_EQ(hero->heroFightData()->Hero, 1001);
  EXPECT_EQ(hero->hpBar()->HpCeiling(), 10);
  EXPECT_EQ(hero->hpBar()->Hp(), 10);

  hero->AttackByZombie(4, false, "");
  EXPECT_EQ(hero->mercenaryData()->HP(), 6);
  EXPECT_EQ(hero->hpBar()->Hp(), 6);
  EXPECT_EQ(heroDeaths, 0);

  hero->AttackByZombie(50, true, "");
  EXPECT_EQ(hero->mercenaryData()->HP(), 0) << "the record clamps at 0";
  EXPECT_TRUE(hero->IsDead());
  EXPECT_EQ(heroDeaths, 1);
  EXPECT_EQ(hero->GetObject()->Tag(), "Untagged") << "a dead hero leaves the all-heroes skills";

  hero->AttackByZombie(3, false, "");  // blows on the body
  EXPECT_EQ(heroDeaths, 1);
  EXPECT_EQ(hero->mercenaryData()->HP(), 0);

  // Every blow shows its number, mirrored; heavy ones in the critical style.
  const auto& labels = hero->damageNumber()->labels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].num, -4);
  EXPECT_EQ(labels[0].type, 1);
  EXPECT_EQ(labels[1].type, 2);
  EXPECT_TRUE(labels[2].mirror);
}

TEST_F(UnitsTest, PendingTutorialStopsTheLastHitAndPausesTheBattle) {
  PlayerData::Instance()->Guidance.BranchRecord[35] = false;
  Hero* hero = MakeHero();
  UI_Fight* fight = OpenFight();
  std::vector<bool> pauses;
  fight->ClickPause.Add([&](bool p) { pauses.push_back(p); });
  battle->MHelicopter = fightLogic->AddComponent<Helicopter>();

  hero->AttackByZombie(7, false, "");
  EXPECT_EQ(hero->mercenaryData()->HP(), 3) << "a blow that leaves hit points lands";
  EXPECT_TRUE(pauses.empty());

  hero->AttackByZombie(3, false, "");
  EXPECT_EQ(hero->mercenaryData()->HP(), 3) << "the last hit points stay while the tutorial takes over";
  EXPECT_FALSE(hero->IsDead());
  EXPECT_EQ(heroDeaths, 0);
  EXPECT_THAT(pauses, ElementsAre(true));
  EXPECT_TRUE(battle->MHelicopter->pause);

  // Once the branch is done the same blow kills.
  PlayerData::Instance()->Guidance.BranchRecord[35] = true;
  hero->AttackByZombie(3, false, "");
  EXPECT_EQ(heroDeaths, 1);
  EXPECT_THAT(pauses, ElementsAre(true));
}

TEST_F(UnitsTest, MissingMercenaryLeavesTheHeroUnbound) {
  ExpectError("no mercenary 4242", 1);
  eng::Object* obj = engine->CreateObject("4242");
  Hero* hero = obj->AddComponent<Hero>();
  hero->heroDead.Add([this] { ++heroDeaths; });
  hero->InitData(4242);
  EXPECT_EQ(hero->mercenaryData(), nullptr);
  EXPECT_EQ(hero->heroFightData(), nullptr);
  hero->AttackByZombie(100, true, "");
  EXPECT_EQ(heroDeaths, 0);
  EXPECT_EQ(hero->GetFirePos(false), obj->transform().Position());
}

TEST_F(UnitsTest, FirePositionsFollowTheModelNodes) {
  Hero* hero = MakeHero();
  eng::Object* obj = hero->GetObject();
  obj->transform().SetPosition({1, 0, 0});
  EXPECT_EQ(hero->GetFirePos(false), (eng::Vec3{1, 0, 0})) << "without a weapon model: the hero itself";

  eng::Object* hold = engine->CreateObject("wu_qi", obj);
  eng::Object* weapon = engine->CreateObject("gun", hold);
  eng::Object* muzzle = engine->CreateObject("muzzle", weapon);
  muzzle->transform().SetPosition({2, 3, 4});
  EXPECT_EQ(hero->GetFirePos(false), (eng::Vec3{2, 3, 4}));
  EXPECT_EQ(hero->GetSkillFirePos(), (eng::Vec3{2, 3, 4})) << "only hero 1014 fires skills from its tube";
}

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
  UI_Fight* fight = OpenFight();
  eng::Object* marker = engine->CreateObject("moneyPoint");
  marker->transform().SetPosition({4, 5, 0});
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.item);
    PlayerData::RestData();
    const int updates = fight->resInfoUpdates();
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
    EXPECT_EQ(fight->resInfoUpdates(), updates + 1);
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

TEST_F(UnitsTest, BarEasesOnScaledTimeOnly) {
  eng::Object* obj = engine->CreateObject("bar");
  auto* bar = obj->AddComponent<HPBar>();
  bar->HpCeiling(100);
  bar->Hp(50);
  engine->clock().timeScale = 0;
  Frames(30);
  EXPECT_FLOAT_EQ(bar->Shown(), 1) << "a paused battle freezes the bar";
  engine->clock().timeScale = 1;
  float last = bar->Shown();
  Frames(3);
  EXPECT_LT(bar->Shown(), last);
  EXPECT_GT(bar->Shown(), 0.5f);
  Frames(90);
  EXPECT_FLOAT_EQ(bar->Shown(), 0.5f);
  bar->Hp(200);  // more than the ceiling shows a full bar
  Frames(90);
  EXPECT_FLOAT_EQ(bar->Shown(), 1);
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

// The lanes of zombies: target queries over zombies placed by hand at chosen
// x and lanes, the drop cap as the lanes fill it, and what a hero does next.
#include <gmock/gmock.h>

#include <set>

#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/NormalStageData.h"
#include "battle/units/Hero.h"
#include "config/ConfigConfig.h"
#include "config/ItemConfig.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/PlaneConfig.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "support/HolderFixture.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Logic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Raw draw that makes eng::Random::Value() return `v`.
uint32_t Draw(double v) { return static_cast<uint32_t>(v * 4294967295.0); }

// The fight display as far as the lanes talk to it.
class FakeFight : public UI_Logic, public IFightView {
 public:
  void InitializeUI() override {}
  void MercenaryPanelCallback(std::function<void()>) override {}
  void CanClickTopButton(bool) override {}
  void CanClickCallHelicopter(bool) override {}
  void CanNotEcape() override {}
  void ChooseFormation(int32_t) override {}
  void SetProgress(float) override {}
  void SetKillNum(int32_t num) override { kills.push_back(num); }
  void PointOutBulletEmpty() override { ++bulletWarnings; }
  void UpdateResInfo() override {}
  eng::Object* moneyPoint() const override { return point; }

  std::vector<int32_t> kills;
  int bulletWarnings = 0;
  eng::Object* point = nullptr;
};

class LanesTest : public mftest::HolderTest {
 protected:
  LanesTest() {
    tables->InitDataTable();
    // P8 10%, P9 20%: val1 0.7, val2 0.2; reach 1.5, grenade minimum 2, melee 1.
    tables->configData = mftest::OverrideTable<ConfigConfig>(
        tables,
        "<Items><Item Id=\"8\" ParamValue=\"1000\"/><Item Id=\"9\" ParamValue=\"2000\"/>"
        "<Item Id=\"14\" ParamValue=\"1.5\"/><Item Id=\"13\" ParamValue=\"2\"/><Item Id=\"10\" ParamValue=\"1\"/>"
        "<Item Id=\"1101\" ParamValue=\"3\"/><Item Id=\"52\" ParamValue=\"10\"/><Item Id=\"18\" ParamValue=\"50\"/>"
        "</Items>");
    mftest::OverrideTable<ItemConfig>(tables, "<Items>" + Item(4001, 14, "50", 1000) + Item(2001, 0, "", 99) +
                                                  "</Items>");
    mftest::OverrideTable<MonsterConfig>(
        tables,
        "<Items><Item ID=\"1\" MonsterRes=\"7\" MonsterType=\"0\" Shield=\"0\" EXP=\"1\" Attack=\"5\" HP=\"10\""
        " AttackSpeed=\"1\" AttackRange=\"1\" Dodge=\"0\" Recover=\"0\" HeavyHit=\"0\" Speed=\"1\" Rage=\"1\"/>"
        "</Items>");
    mftest::OverrideTable<MonsterEffectConfig>(
        tables,
        "<Items><Item Id=\"7\" Name=\"Crawler\" ResName=\"z_crawl\" NormalAttackEffect=\"hit_c\" Gender=\"1\""
        " HP=\"1\" Attack=\"1\" Speed=\"1\" Armor=\"1\" Dodge=\"1\" Recover=\"1\" Desc=\"\" Rank=\"1\"/></Items>");
    PlayerData::RestData();
    PlayerData::Instance()->BasicData.Bullets(980);
    ui = holder->AddComponent<UIManager>();
    Globals::MUIManager = ui;
    fight = engine->CreateObject("UI_Fight")->AddComponent<FakeFight>();
    ui->existingUI["UI_Fight"] = fight;
    lanes = engine->CreateObject("FIGHTLOGIC")->AddComponent<MonsterManager>();
  }
  ~LanesTest() override { PlayerData::RestData(); }

  static std::string Item(int id, int funcType, const std::string& function, int limit) {
    return "<Item Id=\"" + std::to_string(id) + "\" Type=\"5\" FuncType=\"" + std::to_string(funcType) +
           "\" Function=\"" + function + "\" Price=\"0\" StoreLimit=\"" + std::to_string(limit) + "\" Rank=\"1\"/>";
  }

  // A zombie standing at `pos` at the back of `lane`, alive.
  Monster* Put(int lane, float x, float y = 0, float z = 0) {
    eng::Object* obj = engine->CreateObject("zombie" + std::to_string(++made));
    obj->transform().SetPosition(eng::Vec3{x, y, z});
    Monster* m = obj->AddComponent<Monster>();
    m->Path(lane);
    m->HP = 10;
    lanes->allZombie[lane].push_back(m);
    return m;
  }

  UIManager* ui = nullptr;
  FakeFight* fight = nullptr;
  MonsterManager* lanes = nullptr;
  int made = 0;
};

// ---- Waking ----

TEST_F(LanesTest, WakingReadsTheTuningAndTheHeldCounts) {
  EXPECT_FLOAT_EQ(lanes->val1, 0.7f);
  EXPECT_FLOAT_EQ(lanes->val2, 0.2f);
  EXPECT_FLOAT_EQ(lanes->myRange, 1.5f);
  EXPECT_FLOAT_EQ(lanes->miniLine, 2);
  EXPECT_FLOAT_EQ(lanes->meleeThreshold, 1);
  EXPECT_EQ(lanes->StartBullets, 980);
  EXPECT_EQ(lanes->allZombie.size(), 7u);
  EXPECT_EQ(lanes->allZombie.begin()->first, 1);
  EXPECT_EQ(lanes->allZombie.rbegin()->first, 7);
  ASSERT_NE(lanes->dropCap.ItemCount.Find(4), nullptr);
  EXPECT_EQ(*lanes->dropCap.ItemCount.Find(4), 980);

  // (1000 - 980) / 50 truncates to 0: no bullet pack may drop.
  EXPECT_EQ(lanes->ChekItem(4001, 3), 0);
  EXPECT_EQ(*lanes->dropCap.ItemCount.Find(4), 980);
  EXPECT_EQ(lanes->ChekItem(2001, 150), 99) << "an item not held is capped at its store limit";
  EXPECT_EQ(lanes->ChekItem(2001, 5), 0);
}

TEST_F(LanesTest, ClearingTheLanesKeepsTheSevenKeys) {
  Put(3, 5);
  lanes->ClearZombieDic();
  ASSERT_EQ(lanes->allZombie.size(), 7u);
  for (const auto& [lane, zombies] : lanes->allZombie) EXPECT_THAT(zombies, IsEmpty()) << "lane " << lane;
}

// ---- Fronts, the loss rule and the usable slots ----

TEST_F(LanesTest, FrontsLossAndPositionState) {
  EXPECT_EQ(lanes->FindFirstZombie(), nullptr);
  EXPECT_EQ(lanes->GetPosState(), 0) << "no zombie";
  EXPECT_FALSE(lanes->IsFall());

  Monster* a = Put(4, 6);
  Monster* b = Put(2, 6);
  Put(2, 1);  // behind b in its lane: not a front
  EXPECT_EQ(lanes->FindFirstZombie(), b) << "equal x: the lower lane";
  Put(6, 6);
  EXPECT_EQ(lanes->FindFirstZombie(), b);
  a->transform().SetPosition({5.5f, 0, 0});
  EXPECT_EQ(lanes->FindFirstZombie(), a);

  struct Case {
    float x;
    int state;
    bool lost;
  };
  const float f = NormalStageData::FLine, m = NormalStageData::MLine, back = NormalStageData::BLine;
  const Case cases[] = {{5, 0, false}, {f, 0, false}, {f - 0.01f, 2, false}, {m, 2, false},
                        {m - 0.01f, 3, false}, {back, 3, false}, {back - 0.01f, 5, true}};
  for (const Case& c : cases) {
    a->transform().SetPosition({c.x, 0, 0});
    EXPECT_EQ(lanes->GetPosState(), c.state) << "x " << c.x;
    EXPECT_EQ(lanes->IsFall(), c.lost) << "x " << c.x;
    EXPECT_EQ(lanes->firstMonster, a);
  }
}

// ---- Range queries ----

TEST_F(LanesTest, RangeQueriesScanEachLaneFromItsFront) {
  // Hero at 0, reach 5.
  Monster* l1a = Put(1, 3);
  Put(1, 7);  // out of reach: ends lane 1 although l1c is in reach
  Monster* l1c = Put(1, 4);
  Monster* l3a = Put(3, 2);
  Monster* l3b = Put(3, 4.5f);
  Monster* l5a = Put(5, 9);
  (void)l1c;
  (void)l5a;

  EXPECT_THAT(lanes->FindAllMonster(0, 5), ElementsAre(l1a, l3a, l3b));
  EXPECT_THAT(lanes->FindFistInEachLine(0, 5), ElementsAre(l1a, l3a));
  EXPECT_THAT(lanes->FindFistLine(0, 5), ElementsAre(l3a, l3b)) << "the lane of the front-most";
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5), l3a);
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 1.5f), nullptr);
  EXPECT_TRUE(MonsterManager::InAttackRange(10, 7, l1a)) << "both sides of the hero";

  // Grenade window 2.5 < d < 5: lane 1 gives l1a (3); l3a at 2 is too close.
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5, 2.5f), l1a);
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5, 3.5f), l3b) << "lane 1 stops at l1b";
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5, 4.6f), nullptr);

  lanes->ClearZombieDic();
  EXPECT_THAT(lanes->FindAllMonster(0, 5), IsEmpty());
  EXPECT_THAT(lanes->FindFistLine(0, 5), IsEmpty());
  EXPECT_THAT(lanes->FindFistInEachLine(0, 5), IsEmpty());
}

TEST_F(LanesTest, ShieldTypeQueryFallsBackToTheFront) {
  Monster* front = Put(2, 1);
  Monster* heavyFar = Put(4, 4);
  Monster* heavyNear = Put(6, 3);
  for (Monster* m : {front, heavyFar, heavyNear}) m->monsterData = std::make_shared<MonsterData>(1, 1.0f);
  front->monsterData->ShieldType = MonsterData::EShieldType::Bit;
  heavyFar->monsterData->ShieldType = MonsterData::EShieldType::Heavy;
  heavyNear->monsterData->ShieldType = MonsterData::EShieldType::Heavy;

  EXPECT_EQ(lanes->FindFirstTypeMonster(0, 5, MonsterData::EShieldType::Heavy), heavyNear);
  EXPECT_EQ(lanes->FindFirstTypeMonster(0, 5, MonsterData::EShieldType::Light), front);
  EXPECT_EQ(lanes->FindFirstTypeMonster(0, 0.5f, MonsterData::EShieldType::Light), nullptr);
}

// ---- Random picks ----

TEST_F(LanesTest, RandomOneMonsterUsesSixteenWhenMaxXIsNegative) {
  Monster* inside = Put(3, 15.5f, 1, 2);
  Put(5, 16.5f);
  Put(1, 0.5f);  // before minX
  inside->speed = 0.8f;
  ScriptRandom({0});
  eng::Vec3 pos;
  float speed = -1;
  EXPECT_EQ(lanes->RandomOneMonster(1, pos, speed, -1), inside);
  EXPECT_EQ(pos, (eng::Vec3{15.5f, 1, 2}));
  EXPECT_FLOAT_EQ(speed, 0.8f);

  lanes->ClearZombieDic();
  Put(4, 17);
  EXPECT_EQ(lanes->RandomOneMonster(1, pos, speed, -1), nullptr);
  EXPECT_EQ(pos, (eng::Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(speed, 0);
}

TEST_F(LanesTest, WidthPickWithoutCandidateLeavesARandomXOnTheGround) {
  Put(2, 18);
  eng::Random::InitState(7);
  for (int i = 0; i < 20; ++i) {
    eng::Vec3 pos{9, 9, 9};
    EXPECT_THAT(lanes->RandomOneMonster(2.0f, 3.0f, pos, -1), IsEmpty());
    EXPECT_GE(pos.x, 2);
    EXPECT_LE(pos.x, 16);
    EXPECT_EQ(pos.y, 0);
    EXPECT_EQ(pos.z, 0);
  }
}

TEST_F(LanesTest, WidthPickTakesEveryZombieWithinHalfTheWidth) {
  Monster* a = Put(1, 5);
  Monster* b = Put(3, 6.4f);
  Monster* d = Put(6, 6.6f);  // past maxX: no candidate, but within the width
  Put(7, 3.6f);
  // The x draw, then candidate 1 of a, b and the one at 3.6: b.
  ScriptRandom({0, 1});
  eng::Vec3 pos;
  EXPECT_THAT(lanes->RandomOneMonster(0.0f, 3.0f, pos, 6.5f), ElementsAre(a, b, d));
  EXPECT_FLOAT_EQ(pos.x, 6.4f);
}

TEST_F(LanesTest, ExplosionPickAimsNearTheChosenZombie) {
  Monster* a = Put(1, 5, 0, 0);
  Monster* b = Put(2, 8, 0, 0);
  b->speed = 1.25f;
  eng::Vec3 pos;
  float speed = -1;
  // x draw 0; candidate 1 (b); d = -1 + 2 x 1 = 1 -> target x 8 + 2/3.
  ScriptRandom({0, 1, 0xFFFFFFFFu});
  EXPECT_THAT(lanes->RandomOneMonster(0.0f, 1.0f, pos, speed, -1), ElementsAre(b));
  EXPECT_FLOAT_EQ(pos.x, 8 + 2.0f / 3);
  EXPECT_FLOAT_EQ(speed, 1.25f);
  (void)a;

  lanes->ClearZombieDic();
  EXPECT_THAT(lanes->RandomOneMonster(3.0f, 1.0f, pos, speed, 5), IsEmpty());
  EXPECT_EQ(speed, 0);
  EXPECT_GE(pos.x, 3);
  EXPECT_LE(pos.x, 5);
}

TEST_F(LanesTest, HelicopterReachesEveryLaneFromEveryStart) {
  for (int lane = 1; lane <= 7; ++lane) {
    for (uint32_t start = 0; start < 7; ++start) {
      lanes->ClearZombieDic();
      Put(lane, 20);  // outside the window
      Monster* target = Put(lane, 5);
      ScriptRandom({start});
      EXPECT_EQ(lanes->HelicopterGetMonster(2, 10), target) << "lane " << lane << " start " << start + 1;
    }
  }
  lanes->ClearZombieDic();
  EXPECT_EQ(lanes->HelicopterGetMonster(2, 10), nullptr);
}

TEST_F(LanesTest, HelicopterVisitsLanesCyclicallyFromTheDrawnStart) {
  Monster* two = Put(2, 5);
  Monster* six = Put(6, 5);
  ScriptRandom({4});  // start lane 5: 5, 6 -> six
  EXPECT_EQ(lanes->HelicopterGetMonster(0, 10), six);
  ScriptRandom({6});  // start lane 7: 7, 1, 2 -> two
  EXPECT_EQ(lanes->HelicopterGetMonster(0, 10), two);
}

TEST_F(LanesTest, PointsAndChainPicks) {
  Monster* near = Put(1, 4.1f, -1.706f, 4.485f);
  Put(2, 6, -1.706f, 4.485f);
  eng::Vec3 target;
  ScriptRandom({Draw(0.5)});  // no jitter: x = 0 + 12 x 1 / 3 = 4
  EXPECT_THAT(lanes->RandomOnePoint(0, 12, 0.5f, 2, 1, target), ElementsAre(near));
  EXPECT_NEAR(target.x, 4, 1e-4);
  EXPECT_FLOAT_EQ(target.y, -1.706f);
  EXPECT_FLOAT_EQ(target.z, 4.485f);

  lanes->ClearZombieDic();
  Monster* centre = Put(3, 0);
  Monster* lit = Put(4, 0.5f);
  Monster* free = Put(5, 0, 0.5f);
  Put(6, 3);
  lit->isLightning = true;
  EXPECT_THAT(lanes->GetMonsterByPoint({0, 0, 0}, 1), ElementsAre(centre, lit, free));
  EXPECT_THAT(lanes->Hero1017AOE({0, 0, 0}, 0.6f), ElementsAre(centre, lit, free));
  eng::Random::InitState(3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lanes->RandomOneFormZomibe(centre, 1), free);
  free->isLightning = true;
  EXPECT_EQ(lanes->RandomOneFormZomibe(centre, 1), nullptr);
}

TEST_F(LanesTest, BurstShotHitsTheFrontANeighbourOrMisses) {
  Monster* m = Put(4, 3, 0, 0);
  Monster* n1 = Put(2, 4.5f);  // within myRange 1.5 of m
  Monster* n2 = Put(6, 3.5f);
  Put(7, 3.2f);                // three lanes away: no neighbour
  Put(1, 4);                   // three lanes away
  struct Case {
    double a;
    uint32_t pick;
    Monster* hit;
    const char* why;
  };
  const Case cases[] = {
      {0.69, 0, m, "a below val1"},
      {0.80, 1, n2, "a below val1 + val2: a neighbour"},
      {0.95, 0, n1, "two neighbours: still a neighbour"},
  };
  for (const Case& c : cases) {
    ScriptRandom({Draw(c.a), Draw(0.5), Draw(0.5), c.pick});
    eng::Vec3 miss{};
    bool missed = true;
    EXPECT_EQ(lanes->ChongFengQiang3(0, 5, &miss, &missed), c.hit) << c.why;
    EXPECT_FALSE(missed) << c.why;
  }

  // One neighbour left: the last band misses, the middle band takes it.
  lanes->DeleteZombie(n2);
  eng::Vec3 miss{};
  bool missed = false;
  ScriptRandom({Draw(0.95), Draw(0.0), Draw(1.0)});
  EXPECT_EQ(lanes->ChongFengQiang3(0, 5, &miss, &missed), nullptr);
  EXPECT_TRUE(missed);
  EXPECT_FLOAT_EQ(miss.x, 3 + 1.5f);
  EXPECT_FLOAT_EQ(miss.y, 0.5f);
  EXPECT_FLOAT_EQ(miss.z, 0.5f);
  ScriptRandom({Draw(0.8), Draw(0.5), Draw(0.5), 0});
  EXPECT_EQ(lanes->ChongFengQiang3(0, 5, &miss, &missed), n1);

  lanes->DeleteZombie(n1);
  ScriptRandom({Draw(0.8), Draw(0.5), Draw(0.5)});
  EXPECT_EQ(lanes->ChongFengQiang3(0, 5, &miss, &missed), nullptr);
  EXPECT_TRUE(missed) << "no neighbour: the middle band misses too";

  missed = true;
  EXPECT_EQ(lanes->ChongFengQiang3(0, 2, &miss, &missed), nullptr) << "front out of reach";
  EXPECT_FALSE(missed);
}

// ---- Lane neighbours ----

TEST_F(LanesTest, ZombieAheadInTheSameLane) {
  Monster* first = Put(3, 4);
  Monster* second = Put(3, 6);
  Monster* other = Put(5, 2);
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(first), -1000);
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(second), 4);
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(other), -1000);
  EXPECT_EQ(lanes->GetFrontZombie(first), nullptr);
  EXPECT_EQ(lanes->GetFrontZombie(second), first);
  EXPECT_EQ(lanes->GetFrontZombie(nullptr), nullptr);
  second->HP = 0;
  EXPECT_EQ(lanes->GetFrontZombie(second), nullptr) << "dead";
  second->HP = 5;
  lanes->DeleteZombie(first);
  EXPECT_EQ(lanes->GetFrontZombie(first), nullptr) << "not in its lane any more";
  EXPECT_EQ(lanes->GetFrontZombie(second), nullptr);
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(second), -1000);
  EXPECT_FALSE(lanes->HasMonster(6));
  EXPECT_TRUE(lanes->HasMonster(5.9f));
}

TEST_F(LanesTest, PauseReachesEveryZombie) {
  Monster* a = Put(1, 3);
  Monster* b = Put(7, 5);
  lanes->Pause(true);
  EXPECT_TRUE(lanes->battlePause);
  EXPECT_TRUE(a->pause());
  EXPECT_TRUE(b->pause());
  lanes->Pause(false);
  EXPECT_FALSE(a->pause());
  EXPECT_FALSE(b->pause());
}

// ---- Skill marks ----

TEST_F(LanesTest, TagMonsterChoosesDistinctZombies) {
  std::vector<Monster*> all = {Put(1, 3), Put(1, 5), Put(4, 2), Put(6, 8)};
  const auto tagged = [&] {
    std::vector<Monster*> out;
    for (Monster* m : all)
      if (m->hero1010Tag != 1) out.push_back(m);
    return out;
  };
  struct Case {
    int count;
    std::deque<uint32_t> draws;
    std::vector<int> expected;  // indexes into all
  };
  const Case cases[] = {
      {0, {}, {}},
      {4, {3, 2, 1, 0}, {0, 1, 2, 3}},
      {9, {}, {0, 1, 2, 3}},
      {2, {2, 2}, {0, 2}},  // a repeat ends the draws; the walk fills in from the start
      {3, {3, 0, 1}, {0, 1, 3}},
  };
  for (const Case& c : cases) {
    for (Monster* m : all) m->hero1010Tag = 1;
    ScriptRandom(c.draws);
    lanes->TagMonster(c.count, 0.5f, nullptr);
    std::vector<Monster*> want;
    for (int i : c.expected) want.push_back(all[static_cast<size_t>(i)]);
    EXPECT_EQ(tagged(), want) << "count " << c.count;
  }
}

// ---- What a hero does next ----

class FindMonsterTest : public LanesTest {
 protected:
  FindMonsterTest() {
    MercenaryData data;
    data.SetMercenaryData(1001, 0, 0, 0, 100000, 0, 0, 0, {101});
    PlayerData::Instance()->MercenaryDic.emplace(1001, std::move(data));
    hero = engine->CreateObject("hero")->AddComponent<Hero>();
    hero->InitData(1001);
    hero->pos(2);
  }
  Hero* hero = nullptr;
};

TEST_F(FindMonsterTest, AnswerPerAttackTypeAndAmmunition) {
  using T = WeaponData::EWeaponAttackType;
  using S = Hero::EState;
  const float station = NormalStageData::McyPos(2).x;
  struct Case {
    T type;
    int ammoCost;
    float zombieAt;  // distance from the station; < 0 none
    S state;
    int warnings;
    const char* why;
  };
  const Case cases[] = {
      {T::ShouQiang, 1, 3, S::Attack, 0, "beyond the melee threshold"},
      {T::ShouQiang, 1, 0.5f, S::Melee, 0, "close"},
      {T::ShouQiang, 1, -1, S::Idle, 0, "nothing in reach"},
      {T::Dao, 1, 0.5f, S::Attack, 0, "a blade always attacks"},
      {T::LiuDan, 1, 3, S::Attack, 0, "a grenade target beyond the minimum"},
      {T::LiuDan, 1, 1.5f, S::Idle, 0, "too close for a grenade, too far for melee"},
      {T::LiuDan, 1, 0.5f, S::Melee, 0, "close"},
      {T::ShouQiang, 981, 0.5f, S::Melee, 0, "out of bullets but close"},
      {T::ShouQiang, 981, 3, S::Idle, 1, "out of bullets"},
      {T::ShouQiang, 981, -1, S::Idle, 1, "out of bullets, nothing in reach"},
      {T::ShouQiang, 0, 3, S::Attack, 0, "a weapon without ammunition cost"},
  };
  for (const Case& c : cases) {
    lanes->ClearZombieDic();
    fight->bulletWarnings = 0;
    if (c.zombieAt >= 0) Put(3, station + c.zombieAt);
    HeroFightData* stats = hero->heroFightData();
    ASSERT_NE(stats, nullptr);
    stats->AttackType = c.type;
    stats->AttackRange = 5;
    stats->AmmoCost = c.ammoCost;
    EXPECT_EQ(lanes->FindMonster(hero), c.state) << c.why;
    EXPECT_EQ(fight->bulletWarnings, c.warnings) << c.why;
  }
}

}  // namespace

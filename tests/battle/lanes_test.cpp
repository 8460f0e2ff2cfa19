// The lanes of zombies: target queries over zombies placed by hand at chosen
// x and lanes, the drop cap as the lanes fill it, and what a hero does next.
#include <gmock/gmock.h>

#include <limits>
#include <map>

#include "battle/Battle.h"
#include "battle/FightHooks.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Gravity.h"
#include "battle/units/Hero.h"
#include "battle/units/SignalPlane.h"
#include "config/ConfigConfig.h"
#include "config/ItemConfig.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/PlaneConfig.h"
#include "platform/effects.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Logic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using mftest::Draw;

// The fight display as far as the lanes talk to it.
using FakeFight = mftest::RecordingFightView;

// Fixture for tests that place zombies in the lanes by hand. The constructor's order matters: the
// tables and the held bullets are set before the MonsterManager component is added, because the
// manager reads both as it wakes. A change to the tuning or to the bullets made later in a test
// does not reach the values it has already copied.
class LanesTest : public mftest::BattleTest {
 protected:
  LanesTest() {
    tables->InitDataTable();
    // P8 10%, P9 20%: val1 0.7, val2 0.2; reach 1.5, grenade minimum 2, melee 1; bomber after 3 kills.
    mftest::OverrideTuning(
        tables,
        "<Items><Item Id=\"8\" ParamValue=\"1000\"/><Item Id=\"9\" ParamValue=\"2000\"/>"
        "<Item Id=\"14\" ParamValue=\"1.5\"/><Item Id=\"13\" ParamValue=\"2\"/><Item Id=\"10\" ParamValue=\"1\"/>"
        "<Item Id=\"1101\" ParamValue=\"3\"/><Item Id=\"52\" ParamValue=\"10\"/><Item Id=\"18\" ParamValue=\"50\"/>"
        "</Items>");
    // The arguments are id, FuncType, Function and store limit. Row 4001 is a pack worth 50
    // bullets with a limit of 1000, while 2001 and 2002 are plain items with limits of 99 and 500.
    // The drop cap tests below work from these figures.
    mftest::OverrideTable<ItemConfig>(tables, "<Items>" + Item(4001, 14, "50", 1000) + Item(2001, 0, "", 99) +
                                                  Item(2002, 0, "", 500) + "</Items>");
    // Bombing strip 0..10, four bombs of radius 2: the edge is 10 x 4 / 5 + 2 - 0.5 = 9.5.
    mftest::OverrideTable<PlaneConfig>(tables,
                                       "<Items><Item ID=\"9\" Config=\"0,10\"/><Item ID=\"10\" Config=\"4\"/>"
                                       "<Item ID=\"11\" Config=\"2\"/></Items>");
    // The player record is shared by the whole process, so it is reset before use. The 980 bullets
    // must be in place before the lanes wake: they become StartBullets and the held count under
    // key 4 of the drop cap, 20 short of the pack's limit.
    PlayerData::RestData();
    PlayerData::Instance()->BasicData.Bullets(980);
    fight = engine->CreateObject("UI_Fight")->AddComponent<FakeFight>();
    fight->point = engine->CreateObject("moneyPoint");
    // The recorder is entered under the display's own name, so warnings and kill counts that the
    // lanes send to the fight display end up in its fields, where the tests read them.
    ui->existingUI["UI_Fight"] = fight;
    lanes = fightLogic->AddComponent<MonsterManager>();
    battle->MMonsterManager = lanes;
  }
  // Undoes what outlives a test. The player record is static, and SpawnTest installs a battle
  // world that is one of its own members; left installed, the pointer would carry over into the
  // next test. The signal plane set by the bomber test is dropped for the same reason.
  ~LanesTest() override {
    PlayerData::RestData();
    IBattleWorld::Install(nullptr);
    battle->MSignalPlane = nullptr;
  }

  static std::string Item(int id, int funcType, const std::string& function, int limit) {
    return "<Item Id=\"" + std::to_string(id) + "\" Type=\"5\" FuncType=\"" + std::to_string(funcType) +
           "\" Function=\"" + function + "\" Price=\"0\" StoreLimit=\"" + std::to_string(limit) + "\" Rank=\"1\"/>";
  }

  // A zombie standing at `pos` at the back of `lane`, alive, not spawned.
  Monster* Put(int lane, float x, float y = 0, float z = 0) {
    // The counter gives each placed zombie a name of its own.
    eng::Object* obj = engine->CreateObject("zombie" + std::to_string(++made));
    obj->transform().SetPosition(eng::Vec3{x, y, z});
    obj->AddComponent<eng::Animation>();
    Monster* m = obj->AddComponent<Monster>();
    m->Path(lane);
    // Health must be above zero, since GetFrontZombie treats a zombie with none as dead. The push
    // below makes call order the lane order, whatever the x: a test can put a far zombie ahead of
    // a near one, and several do so to show where a lane scan stops.
    m->HP = 10;
    lanes->allZombie[lane].push_back(m);
    return m;
  }

  // A hero of mercenary 1001 at formation slot 2.
  Hero* MakeHero() {
    // The record goes into the player's dictionary before InitData looks the hero up by id. Its
    // health of 100000 leaves plenty of room for a blow to be measured without the hero dying.
    MercenaryData data;
    data.SetMercenaryData(1001, 0, 0, 0, 100000, 0, 0, 0, {101});
    PlayerData::Instance()->MercenaryDic.emplace(1001, std::move(data));
    Hero* hero = engine->CreateObject("hero")->AddComponent<Hero>();
    hero->InitData(1001);
    hero->pos(2);
    hero->mercenaryData()->val_dodgeC = std::numeric_limits<float>::infinity();  // never dodges: every blow lands
    return hero;
  }

  // Drop objects in flight, with their high-throw flag.
  std::vector<bool> Thrown() const {
    // One entry for each active drop object, so the size counts the objects in flight and the
    // values tell a big throw from a normal one. Objects that have landed are back in their pool
    // and inactive, which is why the ActiveSelf test is needed.
    std::vector<bool> out;
    for (eng::Object* o : engine->RootObjects())
      if (Gravity* g = o->GetComponent<Gravity>(); g && o->ActiveSelf()) out.push_back(g->big());
    return out;
  }

  FakeFight* fight = nullptr;
  MonsterManager* lanes = nullptr;
  int made = 0;
};

// ---- Waking ----

TEST_F(LanesTest, WakingReadsTheTuningAndTheHeldCounts) {
  // The two tuning rows of 1000 and 2000 are 10% and 20%; 0.7 is what they leave of one, and 0.2
  // is the second share. BurstShotHitsTheFrontANeighbourOrMisses relies on these two as the bounds
  // of its bands.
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
  // A refused drop books nothing, so the held count stays at 980. A granted one is booked at once:
  // the 99 allowed for item 2001 use up its whole limit, and the next request for 5 gets 0.
  EXPECT_EQ(*lanes->dropCap.ItemCount.Find(4), 980);
  EXPECT_EQ(lanes->ChekItem(2001, 150), 99) << "an item not held is capped at its store limit";
  EXPECT_EQ(lanes->ChekItem(2001, 5), 0);
}

// A negative count is handed back unchanged but must not be booked. Booked, 40 negative packs of
// 50 would take the held bullets from 980 to -1020, and (1000 + 1020) / 50 would then make room
// for 40 packs.
TEST_F(LanesTest, ANegativeDropCountMakesNoRoomForLaterDrops) {
  // Held 980 bullets of 1000; packs of 50: none may drop, before and after.
  EXPECT_EQ(lanes->ChekItem(4001, -40), -40);
  EXPECT_EQ(lanes->ChekItem(4001, 3), 0);
  EXPECT_EQ(*lanes->dropCap.ItemCount.Find(4), 980);
  EXPECT_EQ(lanes->ChekItem(2001, -50), -50) << "an item not held yet";
  // Had the -50 been booked, the room would be 99 + 50 and this call would answer 149.
  EXPECT_EQ(lanes->ChekItem(2001, 150), 99);
  EXPECT_EQ(lanes->ChekItem(2002, 400), 400);
  EXPECT_EQ(lanes->ChekItem(2002, -400), -400) << "an item already held";
  // The earlier 400 are still held, so 500 - 400 leaves 100. If the -400 had been booked, the full
  // 400 would pass again.
  EXPECT_EQ(lanes->ChekItem(2002, 400), 100);
}

TEST_F(LanesTest, ClearingTheLanesKeepsTheSevenKeys) {
  Put(3, 5);
  lanes->ClearZombieDic();
  // Clearing empties the lists but leaves the keys 1 to 7. The size is asserted first because the
  // loop below would pass without checking anything on an empty map.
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
  // Only the first zombie of a lane's list competes for the front. This one has the smallest x of
  // all, so a search through every zombie would pick it and fail the next check.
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
  // The lines are strict bounds: a zombie exactly on one still has the state before it, and 0.01
  // past it has the next. The battle is lost only past the back line, so a zombie standing on it
  // is state 3 and no loss.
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

  // A zombie out of reach ends the scan of its lane, so the one at 7 hides the one at 4 behind it.
  // Results come in lane order, then in list order within a lane.
  EXPECT_THAT(lanes->FindAllMonster(0, 5), ElementsAre(l1a, l3a, l3b));
  EXPECT_THAT(lanes->FindFistInEachLine(0, 5), ElementsAre(l1a, l3a));
  EXPECT_THAT(lanes->FindFistLine(0, 5), ElementsAre(l3a, l3b)) << "the lane of the front-most";
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5), l3a);
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 1.5f), nullptr);
  // The arguments are the hero's x, the reach and the zombie. The zombie at 3 is exactly 7 from a
  // hero at 10, so the distance is taken without sign and the reach itself still counts.
  EXPECT_TRUE(MonsterManager::InAttackRange(10, 7, l1a)) << "both sides of the hero";

  // Grenade window 2.5 < d < 5: lane 1 gives l1a (3); l3a at 2 is too close.
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5, 2.5f), l1a);
  // Too close and too far are handled differently. A zombie under the minimum is skipped and the
  // scan goes on, as with the one at 2 in lane 3, which gives way to the one at 4.5. A zombie
  // beyond the reach ends its lane, so the one at 4 in lane 1 is not considered.
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5, 3.5f), l3b) << "lane 1 stops at l1b";
  EXPECT_EQ(lanes->FirstMonsterInAttackRange(0, 5, 4.6f), nullptr);

  lanes->ClearZombieDic();
  EXPECT_THAT(lanes->FindAllMonster(0, 5), IsEmpty());
  EXPECT_THAT(lanes->FindFistLine(0, 5), IsEmpty());
  EXPECT_THAT(lanes->FindFistInEachLine(0, 5), IsEmpty());
}

// Among zombies of the wanted shield type the smallest x wins, not the lowest lane: the one at 3
// in lane 6 beats the one at 4 in lane 4. When no zombie in reach has the type, the answer is the
// front-most of any type, and null if that too is out of reach.
TEST_F(LanesTest, ShieldTypeQueryFallsBackToTheFront) {
  Monster* front = Put(2, 1);
  Monster* heavyFar = Put(4, 4);
  Monster* heavyNear = Put(6, 3);
  // Zombies placed by hand have no record, and each needs its own here, because the shield type is
  // written into it.
  for (Monster* m : {front, heavyFar, heavyNear}) m->monsterData = std::make_shared<MonsterData>(101, 1.0f);
  front->monsterData->ShieldType = MonsterData::EShieldType::Bit;
  heavyFar->monsterData->ShieldType = MonsterData::EShieldType::Heavy;
  heavyNear->monsterData->ShieldType = MonsterData::EShieldType::Heavy;

  EXPECT_EQ(lanes->FindFirstTypeMonster(0, 5, MonsterData::EShieldType::Heavy), heavyNear);
  EXPECT_EQ(lanes->FindFirstTypeMonster(0, 5, MonsterData::EShieldType::Light), front);
  EXPECT_EQ(lanes->FindFirstTypeMonster(0, 0.5f, MonsterData::EShieldType::Light), nullptr);
}

// ---- Random picks ----

TEST_F(LanesTest, RandomOneMonsterUsesSixteenWhenMaxXIsNegative) {
  // With a maximum of -1 the window runs from 1 to 16. Of 15.5, 16.5 and 0.5 only the first lies
  // inside, so the drawn index 0 has one zombie to choose from.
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
  // With no candidate, both outputs are still written: the position becomes the origin and the
  // speed 0. A caller must check the returned pointer, since those values look like a real place.
  EXPECT_EQ(lanes->RandomOneMonster(1, pos, speed, -1), nullptr);
  EXPECT_EQ(pos, (eng::Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(speed, 0);
}

// Unlike the single pick, this overload needs a place to aim at even when nobody is there, so it
// answers a random x between the minimum and 16. The 9s put in beforehand show that y and z are
// overwritten with 0.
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

// The window chooses whom to aim at, the width chooses who is hit. Candidates up to 6.5 are the
// ones at 5, 6.4 and 3.6, in lane order. Around 6.4, half of the width 3 covers 4.9 to 7.9: that
// takes in 5 and 6.6 and leaves out 3.6, although it was a candidate.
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

// This overload also reports the chosen zombie's speed and shifts the aim off its centre. The
// draws are used in a fixed order: the fallback x, the candidate, then the offset. The largest
// possible draw stands for 1 and gives the full offset to one side.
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
  // With nobody to aim at, the speed is cleared and x falls at random within the window, here 3 to
  // 5, since a maximum that is not negative is used as given.
  EXPECT_THAT(lanes->RandomOneMonster(3.0f, 1.0f, pos, speed, 5), IsEmpty());
  EXPECT_EQ(speed, 0);
  EXPECT_GE(pos.x, 3);
  EXPECT_LE(pos.x, 5);
}

// Tries all 49 pairs of target lane and start lane, so no start can leave a lane unvisited. The
// zombie at 20 stands first in the lane and must be passed over: here one outside the window does
// not end the lane, as it does in the range queries.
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
  // It stands at the y and z that the target point gets, so only x separates them: 4.1 is 0.1 from
  // the target at 4 and within 0.5, while the one at 6 is not.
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
  // A zombie already marked stays in the area queries but is passed over by the chain pick, which
  // also leaves out the zombie it starts from. That leaves one possible answer whatever the draws,
  // so the loop can run on a plain seed.
  lit->isLightning = true;
  EXPECT_THAT(lanes->GetMonsterByPoint({0, 0, 0}, 1), ElementsAre(centre, lit, free));
  EXPECT_THAT(lanes->Hero1017AOE({0, 0, 0}, 0.6f), ElementsAre(centre, lit, free));
  eng::Random::InitState(3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lanes->RandomOneFormZomibe(centre, 1), free);
  free->isLightning = true;
  EXPECT_EQ(lanes->RandomOneFormZomibe(centre, 1), nullptr);
}

// The first draw picks the band: below 0.7 the front, below 0.9 a neighbour, above that a
// neighbour if there are at least two, otherwise a miss. Neighbours stand at most two lanes from
// the front and within 1.5 of its x, the bound included: the one at 4.5 is exactly 1.5 from 3.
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
    // The order is the band, two draws for the miss offset, then the neighbour. The offset draws
    // are taken even when the shot hits, so the index must come fourth. Neighbours are listed by
    // lane: index 0 is the one in lane 2, index 1 the one in lane 6.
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
  // With a single neighbour left, 0.95 lies past both bands and the shot misses. The miss point is
  // 1.5 beyond the front's x of 3.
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

  // The flag starts at the opposite value to show that the call writes it. A null result has two
  // meanings: with the flag true a shot went wide, with it false there was nobody to shoot at.
  missed = true;
  EXPECT_EQ(lanes->ChongFengQiang3(0, 2, &miss, &missed), nullptr) << "front out of reach";
  EXPECT_FALSE(missed);
}

// ---- Lane neighbours ----

TEST_F(LanesTest, ZombieAheadInTheSameLane) {
  Monster* first = Put(3, 4);
  Monster* second = Put(3, 6);
  Monster* other = Put(5, 2);
  // A value of -1000 stands for nobody ahead. It lies far behind any lane position, so a zombie
  // that measures its gap to it finds the way clear. Zombies in other lanes do not count, although
  // the one at 2 in lane 5 is further forward.
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(first), -1000);
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(second), 4);
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(other), -1000);
  EXPECT_EQ(lanes->GetFrontZombie(first), nullptr);
  EXPECT_EQ(lanes->GetFrontZombie(second), first);
  EXPECT_EQ(lanes->GetFrontZombie(nullptr), nullptr);
  second->HP = 0;
  EXPECT_EQ(lanes->GetFrontZombie(second), nullptr) << "dead";
  second->HP = 5;
  // Deleting takes the zombie out of its lane, and its pointer still serves as an argument in the
  // next line. The lanes must look for it in the list and answer null when it is not found, not
  // assume that it is there.
  lanes->DeleteZombie(first);
  EXPECT_EQ(lanes->GetFrontZombie(first), nullptr) << "not in its lane any more";
  EXPECT_EQ(lanes->GetFrontZombie(second), nullptr);
  EXPECT_FLOAT_EQ(lanes->GetForwardZombie(second), -1000);
  // The bound is strict: the zombie standing at 6 is not beyond 6, but it is beyond 5.9.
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
  Hero* hero = MakeHero();
  hero->heroFightData()->SkillEffectExtra = {"Effects/beiji"};
  std::vector<Monster*> all = {Put(1, 3), Put(1, 5), Put(4, 2), Put(6, 8)};
  const auto tagged = [&] {
    std::vector<Monster*> out;
    // A tag of 1 means unmarked; the loop below resets to it before each case. The result follows
    // the order of the list and not that of the draws, so the cases compare which zombies were
    // marked and not when.
    for (Monster* m : all)
      if (m->hero1010Tag != 1) out.push_back(m);
    return out;
  };
  struct Case {
    int count;
    std::deque<uint32_t> draws;
    std::vector<int> expected;  // indexes into all
  };
  // A count above the number of zombies marks all of them, as with 9 of 4. With two wanted and the
  // draws 2, 2, the first marks index 2, the repeat stops the drawing, and the walk from the start
  // takes index 0. The result always holds distinct zombies.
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
    lanes->TagMonster(c.count, 0.5f, hero);
    std::vector<Monster*> want;
    for (int i : c.expected) want.push_back(all[static_cast<size_t>(i)]);
    EXPECT_EQ(tagged(), want) << "count " << c.count;
  }
}

// ---- What a hero does next ----

TEST_F(LanesTest, FindMonsterAnswersPerAttackTypeAndAmmunition) {
  Hero* hero = MakeHero();
  using T = WeaponData::EWeaponAttackType;
  using S = Hero::EState;
  // Zombies are placed relative to the hero's station, so the distances in the table hold wherever
  // slot 2 lies.
  const float station = NormalStageData::McyPos(2).x;
  struct Case {
    T type;
    int ammoCost;
    float zombieAt;  // distance from the station; < 0 none
    S state;
    int warnings;
    const char* why;
  };
  // A cost of 981 is one more than the 980 bullets held. The rows also fix the order of the
  // checks: a zombie within the melee distance of 1 is fought without a warning even when the
  // bullets are short, while with nobody in reach the shortage is still reported.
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
    // The three figures are written straight into the hero's fight data, so no weapon row is
    // needed. The warning count and the lanes are reset above for each case, which lets every row
    // expect its own total.
    HeroFightData* stats = hero->heroFightData();
    ASSERT_NE(stats, nullptr);
    stats->AttackType = c.type;
    stats->AttackRange = 5;
    stats->AmmoCost = c.ammoCost;
    EXPECT_EQ(lanes->FindMonster(hero), c.state) << c.why;
    EXPECT_EQ(fight->bulletWarnings, c.warnings) << c.why;
  }
}

// ---- Spawning ----

class CountingWorld : public IBattleWorld {
 public:
  // The interface must be implemented whole, but just the bettors are recorded; the other calls do
  // nothing, and the guidance step reads as 0.
  int32_t GuidanceStep() const override { return 0; }
  void GuidanceStep(int32_t) override {}
  void NextGuidance() override {}
  void BranchGuidance(int32_t, int32_t, eng::Object*) override {}
  void AddBettor(int32_t gender) override { bettors.push_back(gender); }
  void AddDropTallies(int32_t, int32_t, int32_t) override {}
  void AccountGamble(int32_t) override {}
  std::vector<int32_t> bettors;
};

// Adds what spawning needs to the lanes: a battle world to report bettors to, and one state byte
// for each spawn number, 1 until that zombie dies or fails to spawn. The lanes hold a pointer to
// the list, so a test may resize it in place, and a spawn number must stay below its size.
class SpawnTest : public LanesTest {
 protected:
  SpawnTest() {
    IBattleWorld::Install(&world);
    lanes->monsterState = &states;
  }
  // A wave item of zombie `id` with spawn number `num` at the start of `lane`.
  static NormalStageData::MonsterItem Wave(int id, int num, int lane,
                                           std::vector<NormalStageData::MonsterDropItem> drops = {}) {
    // The spawn number serves twice: it is the first part of the zombie's name, as in 2_101, and
    // the index of its state byte.
    NormalStageData::MonsterItem item;
    item.monterID = id;
    item.monterNum = num;
    item.path = lane;
    item.postion = NormalStageData::LinePos(lane);
    item.DropItem = std::move(drops);
    return item;
  }
  CountingWorld world;
  std::vector<uint8_t> states = std::vector<uint8_t>(4, 1);
};

TEST_F(SpawnTest, ZombieJoinsItsLaneWiredAndNamed) {
  Monster* z = lanes->CreatOneZombie(Wave(101, 2, 6), 1, false);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->GetObject()->Name(), "2_101");
  EXPECT_EQ(z->Path(), 6);
  EXPECT_TRUE(z->isUpSide) << "lane 6 lies above lane 4";
  EXPECT_EQ(z->transform().Position(), NormalStageData::LinePos(6));
  EXPECT_THAT(lanes->allZombie[6], ElementsAre(z));
  EXPECT_TRUE(static_cast<bool>(z->monsterAttack));
  EXPECT_TRUE(static_cast<bool>(z->EDead));
  EXPECT_EQ(z->HP, 120);

  Monster* behind = lanes->CreatOneZombie(Wave(102, 3, 6), 1, false);
  ASSERT_NE(behind, nullptr);
  // The runner stands second in lane 6, so its delegate answers the x of the walker ahead, which
  // is still at the start of the lane.
  EXPECT_FLOAT_EQ(behind->FrowardZombieXpos(behind), NormalStageData::LinePos(6).x) << "the delegate asks the lanes";
  Monster* low = lanes->CreatOneZombie(Wave(101, 1, 4), 1, false);
  ASSERT_NE(low, nullptr);
  EXPECT_FALSE(low->isUpSide);

  auto& handbook = PlayerData::Instance()->ZombieAltData;
  // Two walkers and a runner were spawned, but the handbook goes by look row and lists 1 and 2
  // once. The bettors are counted per spawn, so the second walker adds a third entry.
  EXPECT_THAT(lanes->NewZombie, ElementsAre(1, 2)) << "look rows, once each";
  EXPECT_THAT(handbook.ZombiesIdData, ElementsAre(1, 2));
  EXPECT_TRUE(handbook.HasNewZombie);
  EXPECT_THAT(world.bettors, ElementsAre(1, 0, 1)) << "walker male, runner female";
  EXPECT_THAT(states, ElementsAre(1, 1, 1, 1));
}

// Each delegate goes to the lanes that spawned its zombie, and answers none
// ahead once they are gone.
TEST_F(SpawnTest, EachZombieAsksTheLanesThatSpawnedIt) {
  Monster* here = lanes->CreatOneZombie(Wave(101, 2, 6), 1, false);
  Monster* behind = lanes->CreatOneZombie(Wave(102, 3, 6), 1, false);
  MonsterManager* others = engine->CreateObject("OTHERLOGIC")->AddComponent<MonsterManager>();
  Monster* there = others->CreatOneZombie(Wave(101, 4, 6), 1, false);
  Monster* next = others->CreatOneZombie(Wave(102, 5, 6), 1, false);
  ASSERT_TRUE(here && behind && there && next);
  // The two front zombies are moved by different amounts, 2 and 1, so an answer from the wrong
  // manager would show in the number.
  here->transform().SetPosition(NormalStageData::LinePos(6) + eng::Vec3{2, 0, 0});
  there->transform().SetPosition(NormalStageData::LinePos(6) + eng::Vec3{1, 0, 0});
  EXPECT_FLOAT_EQ(behind->FrowardZombieXpos(behind), NormalStageData::LinePos(6).x + 2);
  EXPECT_FLOAT_EQ(next->FrowardZombieXpos(next), NormalStageData::LinePos(6).x + 1);
  EXPECT_FLOAT_EQ(there->FrowardZombieXpos(there), -1000) << "first in its own lanes' lane 6";
  // The zombies outlive the lanes that made them. A delegate that still went to the destroyed
  // manager would read freed memory, so it has to notice and answer -1000, while the first
  // manager's zombies go on as before.
  eng::DestroyImmediate(others);
  EXPECT_FLOAT_EQ(next->FrowardZombieXpos(next), -1000) << "its lanes are gone";
  EXPECT_FLOAT_EQ(behind->FrowardZombieXpos(behind), NormalStageData::LinePos(6).x + 2);
}

// Two lanes of a front and a zombie waiting behind it, alike but for the
// waiting one's delegate: in lane 2 the lanes' own, so its daze sleeps until
// they wake it; in lane 5 a wrapper of it, so it looks every step. The
// fronts wait behind a point the test moves. Every draw is the same, so
// the two waiting zombies must stand, play and turn alike frame by frame
// through whatever happens ahead of them.
struct TwinCase {
  const char* name;
  // What happens ahead of the waiting zombies at the chosen time. Clear empties the lists and
  // keeps the manager, whereas LanesGo destroys it, so that nobody is left to wake a sleeping
  // zombie from outside.
  enum Event { Nothing, FrontWalksOff, FrontDies, Pause, Clear, LanesGo } event;
  double frame;       // seconds of scaled time per frame
  double at = 5;      // when it happens: the waiting ones stand in their idle wait
  double until = -1;  // when a pause ends, or the front stops again
  double frame2 = 0;  // if set, every other frame is this long
};

// Runs the same scene in two lanes at once and holds them against each other. Because one lane is
// the model for the other, the test needs no expected times or positions of its own, and it stays
// valid when clip lengths or speeds change.
class DazeTwinTest : public SpawnTest, public ::testing::WithParamInterface<TwinCase> {
 protected:
  struct Pair {
    Monster* front = nullptr;
    Monster* waiting = nullptr;
  };
  Pair Spawn(int lane, bool looksEveryStep) {
    Pair p;
    // Spawn numbers are 2 x lane and 2 x lane + 1, so lanes 2 and 5 use 4, 5, 10 and 11 and do not
    // share a state byte. The front starts at 10 and the waiting one 2 behind it.
    NormalStageData::MonsterItem item = Wave(101, 2 * lane, lane);
    item.postion.x = 10;
    p.front = lanes->CreatOneZombie(item, 1, false);
    item = Wave(101, 2 * lane + 1, lane);
    item.postion.x = 12;
    p.waiting = lanes->CreatOneZombie(item, 1, false);
    if (!p.front || !p.waiting) return p;
    // The front asks the test and not the lanes, so moving one float lets both fronts go in the
    // same frame. At 10 it is 0.5 from the stop at 9.5, inside its gap of 1.2, and stands still.
    p.front->FrowardZombieXpos = [this](Monster*) { return stop; };
    if (looksEveryStep) p.waiting->FrowardZombieXpos = [](Monster* m) { return MonsterManager::AheadOf(m); };
    return p;
  }
  float stop = 9.5f;  // the fronts wait within their gap of it
};

TEST_P(DazeTwinTest, ASleepingDazeActsLikeOneThatLooksEveryStep) {
  const TwinCase& c = GetParam();
  // The largest spawn number is 11, past the four state bytes the fixture starts with.
  states.assign(16, 1);
  ScriptRandom({});  // every draw 0: gaps of 1.2, idle waits of 2 s
  const Pair sleeps = Spawn(2, false), looks = Spawn(5, true);
  ASSERT_TRUE(sleeps.waiting && looks.waiting);
  // Times in seconds become frame numbers through the mean frame length: frames of 0.05 and 0.01
  // average 0.03, so 5 s is frame 166. The default end of -1 turns into a negative number that no
  // frame matches, and such an event is not undone.
  const double mean = c.frame2 > 0 ? (c.frame + c.frame2) / 2 : c.frame;
  const int frames = static_cast<int>(14 / mean);
  const int at = static_cast<int>(c.at / mean);
  const int until = static_cast<int>(c.until / mean);
  bool walked = false;
  for (int f = 0; f < frames; ++f) {
    // The event is applied before the frame is stepped and to both lanes together, so neither
    // zombie sees it a frame earlier than its twin.
    if (f == at) {
      switch (c.event) {
        case TwinCase::Nothing: break;
        case TwinCase::FrontWalksOff: stop = -1000; break;
        case TwinCase::FrontDies:
          lanes->DeleteZombie(sleeps.front);
          lanes->DeleteZombie(looks.front);
          break;
        case TwinCase::Pause: lanes->Pause(true); break;
        case TwinCase::Clear: lanes->ClearZombieDic(); break;
        case TwinCase::LanesGo: eng::DestroyImmediate(lanes); break;
      }
    }
    if (f == until && c.event == TwinCase::Pause) lanes->Pause(false);
    if (f == until && c.event == TwinCase::FrontWalksOff) {
      // Stopped while the one behind plays its idle clip, which does not look
      // ahead: its idle wait must look at once.
      ASSERT_EQ(sleeps.waiting->currentAnimation.name, "Idle_002");
      // Again 0.5 ahead of the front, within its gap, so it halts where it stands.
      stop = sleeps.front->transform().Position().x - 0.5f;
    }
    Frames(1, c.frame2 > 0 && f % 2 ? c.frame2 : c.frame);
    SCOPED_TRACE("frame " + std::to_string(f));
    // The comparison is exact and not within a tolerance: both zombies go through the same sums
    // from the same start, so the smallest difference means one acted on another step. The asserts
    // stop at the first such frame, which the trace names.
    ASSERT_EQ(sleeps.waiting->currentAnimation.name, looks.waiting->currentAnimation.name);
    ASSERT_EQ(sleeps.waiting->transform().Position().x, looks.waiting->transform().Position().x);
    ASSERT_EQ(sleeps.waiting->anim->Time(), looks.waiting->anim->Time());
    ASSERT_EQ(sleeps.waiting->fX, looks.waiting->fX);
    if (f < at) {
      ASSERT_GT(sleeps.waiting->transform().Position().x, 10) << "it waits behind the front";
    }
    // With a gap of 1.2 behind a front at 10, the waiting zombie halts near 11.2. Getting below
    // 10.5 therefore means that the way ahead opened, and it guards against a pass in which both
    // twins simply stood still.
    walked = walked || sleeps.waiting->transform().Position().x < 10.5f;
  }
  EXPECT_EQ(walked, c.event != TwinCase::Nothing && c.event != TwinCase::Pause)
      << "what happened ahead let it walk on, or not";
}

INSTANTIATE_TEST_SUITE_P(
    Ahead, DazeTwinTest,
    ::testing::Values(TwinCase{"nothing: the idle clips come round", TwinCase::Nothing, 1.0 / 30},
                      TwinCase{"nothing, a step a frame", TwinCase::Nothing, 0.02},
                      TwinCase{"nothing, frames of uneven length", TwinCase::Nothing, 0.05, 5, -1, 0.01},
                      TwinCase{"the front walks off", TwinCase::FrontWalksOff, 1.0 / 30},
                      TwinCase{"the front walks off, frames of several steps", TwinCase::FrontWalksOff, 0.07},
                      TwinCase{"the front dies", TwinCase::FrontDies, 1.0 / 30},
                      TwinCase{"the front steps off and stops during the idle clip behind it",
                               TwinCase::FrontWalksOff, 1.0 / 30, 6.5, 7.4},
                      TwinCase{"a pause of 1.3 s", TwinCase::Pause, 1.0 / 30, 5, 6.3},
                      TwinCase{"a pause, frames of several steps", TwinCase::Pause, 0.07, 5, 6.3},
                      TwinCase{"a pause, a step a frame", TwinCase::Pause, 0.02, 5, 6.3},
                      TwinCase{"the lanes are cleared", TwinCase::Clear, 1.0 / 30},
                      TwinCase{"the lanes go", TwinCase::LanesGo, 1.0 / 30}),
    [](const ::testing::TestParamInfo<TwinCase>& i) { return std::to_string(i.index); });

// Look row 1 is already in the handbook, so the walker is not reported as new. The endless mode is
// a separate matter and suppresses the bettor.
TEST_F(SpawnTest, HandbookAlreadyKnownAndEndlessFightsBetNothing) {
  PlayerData::Instance()->ZombieAltData.ZombiesIdData = {1};
  lanes->fightType = EFightType::UNLIMITED_MODE;
  ASSERT_NE(lanes->CreatOneZombie(Wave(101, 0, 1), 1, false), nullptr);
  EXPECT_THAT(lanes->NewZombie, IsEmpty());
  EXPECT_FALSE(PlayerData::Instance()->ZombieAltData.HasNewZombie);
  EXPECT_THAT(world.bettors, IsEmpty());
}

TEST_F(SpawnTest, ARunningRageTakesTheNewZombieAtOnce) {
  lanes->RageState = MonsterManager::ERageState::Raging;
  lanes->RageSpeedMtp = 2;
  Monster* z = lanes->CreatOneZombie(Wave(101, 0, 2), 1, true);
  ASSERT_NE(z, nullptr);
  EXPECT_FLOAT_EQ(z->speed, 0.8f * 2);
  // The multiplier is still 2 here. The second zombie keeps its plain 0.8, which shows that the
  // state decides and not a leftover multiplier.
  lanes->RageState = MonsterManager::ERageState::None;
  EXPECT_FLOAT_EQ(lanes->CreatOneZombie(Wave(101, 1, 2), 1, true)->speed, 0.8f);
}

TEST_F(SpawnTest, MissingZombieRowSpawnsNothingAndClearsItsState) {
  // The zombie that cannot be made still has to be settled, or the stage would go on waiting for
  // it: its byte goes to 0 as if it had died. The number 9 comes from the server and lies outside
  // the four bytes, so it is logged and nothing is written.
  ExpectError("wave zombie 999 has no monster row", 2);
  ExpectError("zombie state index 9 outside the stage's 4 state bytes", 1);
  EXPECT_EQ(lanes->CreatOneZombie(Wave(999, 1, 3), 1, false), nullptr);
  EXPECT_THAT(states, ElementsAre(1, 0, 1, 1));
  EXPECT_EQ(lanes->CreatOneZombie(Wave(999, 9, 3), 1, false), nullptr) << "a server number outside the list";
  EXPECT_THAT(lanes->FindAllMonster(0, 100), IsEmpty());
}

// ---- Deaths ----

TEST_F(SpawnTest, DeathDropsByTheSumOfItsLines) {
  struct Case {
    std::vector<NormalStageData::MonsterDropItem> lines;
    const char* sound;
    std::vector<bool> thrown;
    std::map<int32_t, int32_t> dropped;
    const char* why;
  };
  const auto line = [](int id, int count) { return NormalStageData::MonsterDropItem{id, count, 0, "icon"}; };
  // The size of the drop is judged on the sum over all lines: 6 + 4 = 10 is still normal, 11 is
  // big, and big changes both the sound and the throw. Each unit flies as one object here. A line
  // capped to 0 makes no object and no entry in the tally.
  const std::vector<Case> cases = {
      {{}, "SoundItemDrop", {}, {}, "no drop lines"},
      {{line(2002, 6), line(2001, 4)}, "SoundItemDrop", std::vector<bool>(10, false), {{2002, 6}, {2001, 4}},
       "ten: a normal drop"},
      {{line(2002, 11)}, "SoundPlentyItemDrop", std::vector<bool>(11, true), {{2002, 11}}, "eleven: a big drop"},
      {{line(4001, 3)}, "SoundItemDrop", {}, {}, "the bullet pack is capped to 0 at 980 of 1000"},
  };
  int num = 0;
  for (const Case& c : cases) {
    lanes->allDropItem.clear();
    Monster* z = lanes->CreatOneZombie(Wave(101, num++, 3, c.lines), 1, false);
    ASSERT_NE(z, nullptr) << c.why;
    // Cleared after the spawn, so the sound checked below can only come from the death.
    sound->played.clear();
    z->Dead(z->AS_Die1);
    EXPECT_THAT(Played(), ::testing::Contains(std::string(c.sound))) << c.why;
    EXPECT_EQ(Thrown(), c.thrown) << c.why;
    std::map<int32_t, int32_t> dropped(lanes->allDropItem.begin(), lanes->allDropItem.end());
    EXPECT_EQ(dropped, c.dropped) << c.why;
    EXPECT_THAT(lanes->allZombie[3], IsEmpty()) << c.why;
    EXPECT_EQ(states[static_cast<size_t>(num - 1)], 0) << c.why;
    Seconds(6);  // the drops land, home on their counters and go back to their pool
  }
}

// The number of objects in flight is bounded for each kill here, while the credit is not tied to
// it: an object carries as many units as it must. The cases run on one player record, so each
// starts from the totals that the one before it left.
TEST_F(SpawnTest, AHugeDropLineFliesAsAFewObjectsAndIsCreditedWhole) {
  // The resources as shipped, a food pack of 50, a plain item of limit 500.
  mftest::OverrideTable<ItemConfig>(
      tables, "<Items>" + Item(1, 0, "", 999999) + Item(3, 0, "", 99999) + Item(4, 0, "", 99999) +
                  Item(4003, 13, "50", 100000) + Item(2002, 0, "", 500) + "</Items>");
  using Line = NormalStageData::MonsterDropItem;
  struct Case {
    std::vector<Line> lines;
    size_t objects;
    int64_t money;
    int32_t food, bullets, bag;
    const char* why;
  };
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // Money 0, food 0, bullets 980 at the start; the case's figures are after it.
  const std::vector<Case> cases = {
      {{{1, 999999, 0, "money"}}, 20, 999999, 0, 980, 0, "money to its store limit: twenty objects"},
      {{{4, kMax, 0, "bullet"}}, 20, 999999, 0, 99999, 0, "bullets: the limit leaves 99,019 of 2^31-1"},
      {{{4003, kMax, 13, "foodpack"}}, 20, 999999, 100000, 99999, 0, "2,000 food packs of 50"},
      {{{2002, 21, 0, "icon"}}, 20, 999999, 100000, 99999, 21, "21 of a plain item: twenty objects, one with two"},
      {{{2002, 10, 0, "icon"}}, 10, 999999, 100000, 99999, 31, "ten: one object a unit"},
      {{{2002, kMax, 0, "icon"}, {4, 1, 0, "bullet"}}, 20, 999999, 100000, 99999, 500,
       "two lines whose counts pass 2^31 together; the bullets are at their limit"},
  };
  PlayerData* player = PlayerData::Instance();
  int num = 0;
  for (const Case& c : cases) {
    lanes->allDropItem.clear();
    // Six cases share four state bytes, so the spawn number wraps round; by then the earlier
    // zombie with that number is dead.
    Monster* z = lanes->CreatOneZombie(Wave(101, num++ % 4, 3, c.lines), 1, false);
    ASSERT_NE(z, nullptr) << c.why;
    z->Dead(z->AS_Die1);
    EXPECT_EQ(Thrown().size(), c.objects) << c.why;
    Seconds(6);
    EXPECT_THAT(Thrown(), IsEmpty()) << c.why << ": every object landed";
    EXPECT_EQ(player->BasicData.Money(), c.money) << c.why;
    EXPECT_EQ(player->BasicData.Food(), c.food) << c.why;
    EXPECT_EQ(player->BasicData.Bullets(), c.bullets) << c.why;
    const auto bag = player->ItemDic.find(2002);
    EXPECT_EQ(bag == player->ItemDic.end() ? 0 : bag->second.Count, c.bag) << c.why;
    EXPECT_EQ(player->ItemDic.count(1) + player->ItemDic.count(4), 0u) << c.why << ": resources stay out of the bag";
  }
  // Six kills have gone by, yet the pool is no larger than one of them needs, so landed objects
  // were reused and not made anew.
  EXPECT_LE(resources->_allObj["DropItem"].size(), 20u) << "the pool holds one kill's objects";
}

TEST_F(SpawnTest, DeathCountsKillsExperienceAndHero1008Drops) {
  Battle* fightBattle = fightLogic->AddComponent<Battle>();
  battle->MBattle = fightBattle;
  PlayerData::Instance()->BattleTeam = {{0, 1001}};
  // The hero must be in the team and have an entry here for the kills to show as experience, 10
  // for each walker.
  fightBattle->fightedDic.Set(1001, FightedHero{});
  lanes->fightType = EFightType::UNLIMITED_MODE;
  // One list for two marked zombies: the first death takes list 0 and moves the index to 1. The
  // second finds no list there, logs it and drops nothing, and the index stays at 1. The third
  // zombie is unmarked and does not touch the lists.
  std::vector<std::vector<NormalStageData::MonsterDropItem>> lists = {{{2001, 2, 0, "a"}}};
  lanes->Hero1008Drops = &lists;

  Monster* a = lanes->CreatOneZombie(Wave(101, 0, 1), 1, false);
  Monster* b = lanes->CreatOneZombie(Wave(101, 1, 2), 1, false);
  Monster* c = lanes->CreatOneZombie(Wave(101, 2, 5), 1, false);
  ASSERT_TRUE(a && b && c);
  a->Hero1008Tag("Effects/beiji");
  b->Hero1008Tag("Effects/beiji");
  a->Dead(a->AS_Die1);
  EXPECT_EQ(fightBattle->fightedDic.Find(1001)->addExp, 10);
  EXPECT_EQ(Thrown().size(), 2u) << "the hero-1008 list";
  EXPECT_EQ(lanes->Hero1008SkillShow, 1);
  EXPECT_EQ(*lanes->allDropItem.Find(2001), 2);

  ExpectError("hero 1008 drop list index 1 outside the stage's 1 lists", 1);
  b->Dead(b->AS_Die1);
  EXPECT_EQ(lanes->Hero1008SkillShow, 1);
  EXPECT_EQ(*lanes->allDropItem.Find(2001), 2);
  c->Dead(c->AS_Die1);
  EXPECT_EQ(PlayerData::Instance()->UnlimitedModeData.currentKilling, 3);
  EXPECT_THAT(fight->kills, ElementsAre(1, 2, 3));
  EXPECT_EQ(fightBattle->fightedDic.Find(1001)->addExp, 30);
  EXPECT_THAT(states, ElementsAre(0, 0, 0, 1));
}

// The bomber needs two things at once: three kills, and no living zombie beyond x 9.5. The third
// kill satisfies the count but not the area. The count is kept, so the fourth kill, with the last
// zombie on the edge itself, brings the plane.
TEST_F(SpawnTest, TutorialBomberAfterEnoughKillsWithTheAreaClear) {
  SignalPlane* plane = engine->CreateObject("SignalPlane")->AddComponent<SignalPlane>();
  battle->MSignalPlane = plane;
  const auto kill = [&](int lane, float x) {
    Monster* z = lanes->CreatOneZombie(Wave(101, 0, lane), 1, false);
    z->transform().SetPosition({x, 0, 0});
    z->Dead(z->AS_Die1);
  };
  kill(1, 2);
  kill(2, 2);
  EXPECT_EQ(plane->shownPlanes(), 0) << "two kills of three";
  Monster* far = lanes->CreatOneZombie(Wave(101, 1, 7), 1, false);
  far->transform().SetPosition({9.6f, 0, 0});
  kill(3, 2);
  EXPECT_EQ(plane->shownPlanes(), 0) << "a zombie beyond the edge 9.5";
  far->transform().SetPosition({9.5f, 0, 0});
  kill(3, 2);
  EXPECT_EQ(plane->shownPlanes(), 1) << "every zombie at or before the edge";
  EXPECT_EQ(lanes->deadCount, 4);

  // Once this branch is on record the lanes stop counting tutorial kills altogether, so deadCount
  // stays at 4 and no second plane is shown.
  PlayerData::Instance()->Guidance.BranchRecord[11] = true;
  kill(4, 2);
  EXPECT_EQ(plane->shownPlanes(), 1) << "branch 11 done";
  EXPECT_EQ(lanes->deadCount, 4);
}

TEST_F(SpawnTest, ThePlainBlowTakesTheRecordsAttackFromTheHeroInReach) {
  // The effect named as the shipped table names it; the blow finds it under Effects/.
  mftest::OverrideTable<MonsterEffectConfig>(
      tables,
      "<Items><Item Id=\"1\" Name=\"Walker\" ResName=\"z_walker\" NormalAttackEffect=\"hit_z_walker\""
      " Gender=\"1\" HP=\"3\" Attack=\"2\" Speed=\"1\" Armor=\"1\" Dodge=\"1\" Recover=\"1\" Desc=\"\" Rank=\"1\"/>"
      "</Items>");
  Battle* fightBattle = fightLogic->AddComponent<Battle>();
  battle->MBattle = fightBattle;
  Hero* hero = MakeHero();
  hero->transform().SetPosition({0, 0, 0});
  Monster* z = lanes->CreatOneZombie(Wave(101, 0, 3), 1, false);
  ASSERT_NE(z, nullptr);
  const int32_t hp = hero->mercenaryData()->HP();
  z->transform().SetPosition({5, 0, 0});
  // The battle's list of heroes is still empty, so the blow must find nobody and return without
  // effect. With the hero added, distance alone decides: 5 is out of reach and 1 is within it.
  lanes->MonsterAttack(z);  // nobody in reach yet
  fightBattle->mercenarys[1] = hero;
  lanes->MonsterAttack(z);
  EXPECT_EQ(hero->mercenaryData()->HP(), hp) << "out of the zombie's reach";
  z->transform().SetPosition({1, 0, 0});
  // This blow goes through the delegate set at spawning, the calls above straight to the lanes, so
  // the wiring is tested along with the damage. The first check below is needed because the exact
  // one would also pass with an attack of 0.
  z->monsterAttack(z);
  EXPECT_LT(hero->mercenaryData()->HP(), hp);
  EXPECT_EQ(hero->mercenaryData()->HP(), std::max(0, hp - z->monsterData->Attack()));
}

TEST_F(SpawnTest, SkillsAreCounted) {
  // The count goes up for each call, even with no hero and with the same skill twice.
  lanes->HeroSkill(nullptr, 1010, 1);
  lanes->HeroSkill(nullptr, 1010, 1);
  EXPECT_EQ(lanes->skillCount, 2);
}

}  // namespace

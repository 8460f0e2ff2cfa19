// A zombie's blow on the hero it reaches (shield, heavy blow, hero 1020's
// share), the rage that speeds every zombie, and the bomber's row of bombs.
#include <gmock/gmock.h>

#include <limits>

#include "battle/Battle.h"
#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/units/Hero.h"
#include "battle/units/Number3D.h"
#include "battle/units/PhysicTailExplosion.h"
#include "config/ConfigConfig.h"
#include "config/MonsterConfig.h"
#include "config/PlaneConfig.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/FightViewFake.h"
#include "support/TableOverride.h"
#include "ui/framework/UIManager.h"

namespace {

using mftest::Draw;

// Rows 911 and 912 differ in attack because 101 is odd: a heavy blow of 101 x 1.5 = 151.5 shows
// the truncation that 100 would hide. Row 913 has heavy chance 0 and 5000 hit points, so it
// outlives a bomb and its loss can be read off exactly.
constexpr const char* kRows = R"(<Items>
  <Item ID="911" Name="a100" MonsterRes="3" MonsterType="0" Attack="100" AttackSpeed="1" AttackRange="1.5" HP="500"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0.5" Speed="1" EXP="7" Rage="0" />
  <Item ID="912" Name="a101" MonsterRes="3" MonsterType="0" Attack="101" AttackSpeed="1" AttackRange="1.5" HP="500"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0.5" Speed="1" EXP="7" Rage="10000" />
  <Item ID="913" Name="bombed" MonsterRes="3" MonsterType="1" Attack="1" AttackSpeed="1" AttackRange="1.5" HP="5000"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="0" />
</Items>)";

// Fixture with one manager and one Battle component on the fight object, and a recording view in
// place of the fight UI. Tests build heroes and zombies by hand and call the manager directly, so
// nothing else attacks.
class RageTest : public mftest::BattleTest {
 protected:
  RageTest() {
    // Parameter 12 is the heavy factor 1.5 and 1801 the rage's speed factor 2. 1802 shapes the
    // length of a rage; its last number, 5, is the fixed part in seconds.
    mftest::OverrideTuning(tables,
                           "<Items><Item Id=\"12\" ParamValue=\"1.5\"/><Item Id=\"1801\" ParamValue=\"2\"/>"
                           "<Item Id=\"1802\" ParamValue=\"2,3,5\"/></Items>");
    mftest::OverrideTable<MonsterConfig>(tables, kRows);
    // Row 7 is the damage of one bomb. Rows 9 and 10 place five bombs evenly inside -4 to 14: 18 /
    // (5 + 1) = 3 apart, so at -1, 2, 5, 8 and 11.
    mftest::OverrideTable<PlaneConfig>(tables,
                                       "<Items><Item ID=\"7\" Config=\"40\"/><Item ID=\"9\" Config=\"-4,14\"/>"
                                       "<Item ID=\"10\" Config=\"5\"/><Item ID=\"11\" Config=\"0.8\"/></Items>");
    PlayerData::RestData();
    fight = engine->CreateObject("UI_Fight")->AddComponent<mftest::RecordingFightView>();
    ui->existingUI["UI_Fight"] = fight;
    lanes = fightLogic->AddComponent<MonsterManager>();
    battle->MMonsterManager = lanes;
    field = fightLogic->AddComponent<Battle>();
    battle->MBattle = field;
  }
  ~RageTest() override {
    // The battle record would otherwise keep pointing at the component made for this test. The
    // player data is a singleton, so the heroes entered there are reset as well.
    battle->MBattle = nullptr;
    PlayerData::RestData();
  }

  // The record must be in MercenaryDic before InitData, which is given only the id. emplace leaves
  // an existing entry alone, so a test that makes the same id twice has to clear the dictionary
  // first.
  Hero* MakeHero(int32_t id, int slot, float x) {
    MercenaryData data;
    data.SetMercenaryData(id, 0, 0, 10000, 100000, 0, 0, 0, {101});  // a body level deep enough for every blow
    PlayerData::Instance()->MercenaryDic.emplace(id, std::move(data));
    Hero* hero = engine->CreateObject("hero" + std::to_string(id))->AddComponent<Hero>();
    hero->InitData(id);
    hero->mercenaryData()->val_dodgeC = std::numeric_limits<float>::infinity();  // never dodges: every blow lands
    hero->heroFightData()->SkillEffectExtra.clear();  // their looks are assets of their own
    hero->pos(slot);
    hero->transform().SetPosition({x, 0, 0});
    field->mercenarys[slot] = hero;
    return hero;
  }
  // The daze routine is stopped so the zombie does nothing on its own. Its own lane and the
  // manager's lane list are set together and must agree. fcP is the strength factor handed to the
  // spawn.
  Monster* Still(int id, int lane, float x, float fcP = 1) {
    Monster* z = SpawnZombie(id, {x, 0, 0}, false, fcP);
    z->StopRoutine(z->routinAniDaze);
    z->Path(lane);
    lanes->allZombie[lane].push_back(z);
    return z;
  }
  static int32_t Hp(const Hero* h) { return h->mercenaryData()->HP(); }

  mftest::RecordingFightView* fight = nullptr;
  MonsterManager* lanes = nullptr;
  Battle* field = nullptr;
};

struct BlowCase {
  const char* name;
  int zombie;
  double draw;  // r: below the row's heavy chance 0.5 is a heavy blow
  float share;
  bool hitIs1020;
  // Hit points lost by the hero that is hit and by the other one.
  int32_t taken, shared;
};

TEST_F(RageTest, BlowsTakeTheHeavyFactorAndHero1020sShare) {
  const BlowCase cases[] = {
      {"normal", 911, 0.8, 0, false, 100, 0},
      {"normal shared 0.3", 911, 0.8, 0.3f, false, 70, 30},
      {"heavy 1.5 x 101", 912, 0.2, 0, false, 151, 0},
      {"heavy shared", 912, 0.2, 0.3f, false, 105, 45},
      {"1020 itself is hit", 911, 0.8, 0.3f, true, 100, 0},
      {"1020 itself takes a heavy blow whole", 912, 0.2, 0.3f, true, 151, 0},  // not 105 + 45
  };
  for (const BlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both containers are emptied because every case makes heroes 1001 and 1002 again, and emplace
    // would keep the entries of the case before.
    field->mercenarys.clear();
    PlayerData::Instance()->MercenaryDic.clear();
    Hero* h = MakeHero(1001, 0, 0);
    Hero* sharer = MakeHero(1002, 3, -3);  // stands for hero 1020
    // The manager knows hero 1020 by this pointer and not by an id, so any hero can play the part.
    lanes->hero1020 = c.hitIs1020 ? h : sharer;
    lanes->hero1020Share = c.share;
    Monster* z = Still(c.zombie, 1, 1);
    const int32_t hp = Hp(h), sharerHp = Hp(sharer);
    // Scripted after the spawn, so that a draw made while spawning cannot use up the roll for the
    // heavy blow.
    ScriptRandom({Draw(c.draw)});
    lanes->MonsterAttack(z);
    EXPECT_EQ(hp - Hp(h), c.taken);
    EXPECT_EQ(sharerHp - Hp(sharer), c.shared);
    z->Dead(z->AS_Die1);
  }
}

TEST_F(RageTest, AShieldedHeroTakesTheReducedBlowAndStrikesBackOnce) {
  Hero* h = MakeHero(1001, 0, 0);
  Hero* sharer = MakeHero(1002, 3, -3);  // stands for hero 1020
  lanes->hero1020 = sharer;
  lanes->hero1020Share = 0.3f;
  HeroFightData* fd = h->heroFightData();
  // A reduce rate above 0 is what makes the hero count as shielded. The blow becomes 101 x 0.6 =
  // 60.6, truncated to 60.
  fd->DmgReduceRate = 0.4f;
  fd->DmgRfcRate = 0;  // a counter-blow without attack: only the roll
  // A factor other than 1 shows whether the old value comes back. Multiplying by the reflect rate
  // 0 and dividing again could not restore it.
  fd->AttackBuff(1.25f);
  Monster* z = Still(912, 1, 1);
  const int32_t hp = Hp(h), sharerHp = Hp(sharer);
  const size_t labels = z->mumber3d->labels().size();
  lanes->MonsterAttack(z);
  Seconds(1);
  EXPECT_EQ(hp - Hp(h), 60) << "int(101 x 0.6): never heavy";
  EXPECT_EQ(Hp(sharer), sharerHp) << "no share behind a shield";
  EXPECT_FLOAT_EQ(fd->AttackBuff(), 1.25f) << "restored exactly, even for a rate of 0";
  EXPECT_EQ(z->mumber3d->labels().size(), labels + 1) << "one counter roll landed on the zombie";
  const auto played = Played();
  EXPECT_THAT(played, ::testing::Contains("SoundZombieAttackShield"));
  // Contains compares whole names, so the shield sound played above does not count as the plain
  // one.
  EXPECT_THAT(played, ::testing::Not(::testing::Contains("SoundZombieAttack")));
}

// The chance g counts in ten-thousandths, on the same scale as the draw.
struct RageCase {
  int32_t g;
  uint32_t draw;  // the draw of 0..9999
  bool starts;
};

// The comparison is strict: 4999 starts a rage at chance 5000 and 5000 does not. Chance 0
// therefore fails even on draw 0, and a chance above the scale, 20000, is simply certain.
TEST_F(RageTest, ARageStartsWhenTheDrawIsBelowTheChance) {
  const RageCase cases[] = {{0, 0, false}, {10000, 9999, true}, {5000, 4999, true}, {5000, 5000, false},
                            {20000, 9999, true}};
  for (const RageCase& c : cases) {
    SCOPED_TRACE(c.g);
    // CheckRage adds to the time already there, so each case has to start from 0.
    lanes->AllRageTime = 0;
    ScriptRandom({c.draw, 0, 1});  // seconds: 1 + 2 + 5
    lanes->CheckRage(c.g);
    EXPECT_EQ(lanes->AllRageTime, c.starts ? 8 : 0);
    EXPECT_EQ(lanes->RageState, c.starts ? MonsterManager::ERageState::PreRage : MonsterManager::ERageState::None);
    // A started pre-rage runs as a routine and would carry on into the next case.
    lanes->StopAllRoutines();
    lanes->RageState = MonsterManager::ERageState::None;
  }
}

TEST_F(RageTest, ARageGathersThenSpeedsEveryZombieUntilItsSecondsRunOut) {
  sound->InitiData();  // the rage's loop needs a started sound manager
  Monster* z = Still(911, 2, 8);
  // Each call takes three draws: the chance, then two parts that count as draw + 1 second. So 0,
  // 0, 0 gives 1 + 1 + 5 = 7 and 0, 1, 1 gives 2 + 2 + 5 = 9.
  ScriptRandom({0, 0, 0, 0, 1, 1});  // 7 s, then a second chance of 9 s during the pre-rage
  lanes->ForeceRage();
  EXPECT_EQ(lanes->AllRageTime, 7);
  ASSERT_FALSE(fight->preFight.empty());
  EXPECT_TRUE(fight->preFight.back());
  Seconds(1);
  lanes->CheckRage(10000);
  EXPECT_EQ(lanes->AllRageTime, 16) << "the same rage grows";
  Seconds(1.02);
  EXPECT_EQ(lanes->RageState, MonsterManager::ERageState::Raging);
  EXPECT_FALSE(fight->preFight.back());
  EXPECT_FLOAT_EQ(lanes->RageSpeedMtp, 2);
  EXPECT_FLOAT_EQ(z->speed, 2);
  ASSERT_FALSE(fight->rageProgress.empty());
  EXPECT_EQ(fight->rageProgress.back().second, 16);
  EXPECT_TRUE(sound->BG2Sound.count("SoundMaleZombie"));
  // A zombie that arrives during the rage missed its start and gets the current factor through
  // RageOneZombie. It must slow down with the others at the end.
  Monster* late = Still(911, 3, 9);
  lanes->RageOneZombie(late);
  EXPECT_FLOAT_EQ(late->speed, 2);
  Seconds(10);
  EXPECT_EQ(fight->rageProgress.back().first, 6);
  engine->clock().timeScale = 0;
  // 250 steps of 0.02 s are 5 s. Had they counted, the remaining time would have dropped from 6 to
  // 1.
  Steps(250);
  engine->clock().timeScale = 1;
  EXPECT_EQ(fight->rageProgress.back().first, 6) << "a paused battle freezes the rage";
  Seconds(6.1);
  EXPECT_EQ(lanes->RageState, MonsterManager::ERageState::None);
  EXPECT_EQ(lanes->AllRageTime, 0);
  EXPECT_FLOAT_EQ(lanes->RageSpeedMtp, 1);
  EXPECT_FLOAT_EQ(z->speed, 1);
  EXPECT_FLOAT_EQ(late->speed, 1);
  // Either the entry is gone or its sound is. The count comes first because operator[] would
  // insert an entry.
  EXPECT_FALSE(sound->BG2Sound.count("SoundMaleZombie") && sound->BG2Sound["SoundMaleZombie"].Get());
}

// The live bombs in the scene.
std::vector<PhysicTailExplosion*> Bombs(eng::Engine* engine) {
  std::vector<PhysicTailExplosion*> out;
  // A bomb counts only while its object is active and its landing handlers are still attached.
  for (eng::Object* o : engine->RootObjects())
    if (auto* b = o->GetComponent<PhysicTailExplosion>(); b && o->ActiveSelf() && !b->AfterExplosion.empty())
      out.push_back(b);
  return out;
}

// Damage is worked out against the zombies present when a bomb is released, and those dead by the
// impact are left out. Each survivor loses exactly one bomb's 40, times its strength factor.
TEST_F(RageTest, TheStrikeSpreadsItsBombsAndHurtsOnlyTheTargetsOfTheRelease) {
  // One zombie under each bomb point -1, 2, 5, 8, 11, the one at 8 twice as strong.
  std::vector<Monster*> under;
  for (float x : {-1.0f, 2.0f, 5.0f, 8.0f, 11.0f})
    under.push_back(Still(913, 1 + static_cast<int>(under.size()), x, x == 8 ? 2.0f : 1.0f));
  for (Monster* z : under) z->transform().SetPosition({z->transform().Position().x, -1.706f, 4.485f});
  // Offsets 0 for every bomb: raw draws at half the range.
  ScriptRandom({Draw(0.5)});
  lanes->StartRoutine(lanes->StartPlane());
  std::vector<PhysicTailExplosion*> released = Bombs(engine.get());
  ASSERT_EQ(released.size(), 1u) << "bomb 0 at once";
  // Bomb i follows after 0.05 i (i + 1) s: steps 5, 15, 30 and 50 of 0.02 s.
  int now = 0;
  for (const auto& [release, count] : std::vector<std::pair<int, size_t>>{{5, 2}, {15, 3}, {30, 4}, {50, 5}}) {
    ScriptRandom({Draw(0.5)});
    Steps(release - 1 - now);
    EXPECT_EQ(Bombs(engine.get()).size(), count - 1) << "not yet one step before step " << release;
    // Two steps leave room for rounding in the summed step times: the bomb may come at the
    // computed step or one later.
    Steps(2);
    EXPECT_EQ(Bombs(engine.get()).size(), count) << "released by step " << release + 1;
    now = release + 1;
  }
  // A zombie walking in after the release, and a target dying before the impact.
  Monster* late = Still(913, 7, 5);
  late->transform().SetPosition({5, -1.706f, 4.485f});
  under[1]->DesHp(5000, nullptr);
  under[1]->Dead(under[1]->AS_Die1);
  for (PhysicTailExplosion* b : Bombs(engine.get())) {
    // The handlers are taken off the bomb before they run, so a real landing later cannot run them
    // a second time.
    auto handlers = b->AfterExplosion;
    b->AfterExplosion.clear();
    for (auto& h : handlers) h();
  }
  Seconds(0.1);
  EXPECT_EQ(under[0]->monsterData->HP(), 5000 - 40);
  EXPECT_EQ(under[2]->monsterData->HP(), 5000 - 40);
  // Measured from MaxHP because the strength factor 2 raises this zombie's hit points too. The
  // damage is 40 x 2.
  EXPECT_EQ(under[3]->monsterData->MaxHP() - under[3]->monsterData->HP(), 80) << "the strength factor scales it";
  EXPECT_EQ(under[4]->monsterData->HP(), 5000 - 40) << "the last bomb falls at 11";
  EXPECT_EQ(late->monsterData->HP(), 5000) << "not a target at the release";
  EXPECT_TRUE(under[1]->mumber3d->labels().empty()) << "dead before the impact";
}

}  // namespace

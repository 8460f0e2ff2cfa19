// Effects hero skills leave on zombies, stepped frame by frame: the two burns,
// the bleed, the damage mark, the stun of a Dizzy hit and the chain lightning
// of a Lighting hit with its shrinking jump chance.
#include <gmock/gmock.h>

#include "battle/HeroFightData.h"
#include "battle/Monster.h"
#include "battle/MonsterManager.h"
#include "battle/units/Hero.h"
#include "battle/units/Number3D.h"
#include "config/MonsterConfig.h"
#include "state/MercenaryData.h"
#include "state/PlayerData.h"
#include "support/BattleFixture.h"
#include "support/TableOverride.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using mftest::Draw;

// Shield, Dodge and Recover are 0, so the hit points the tests expect are plain subtraction from
// 500: eight ticks of 20 leave 340. A change to HP or Shield here shifts the sums in nearly every
// test below.
constexpr const char* kRows = R"(<Items>
  <Item ID="903" Name="sturdy" MonsterRes="3" MonsterType="0" Attack="5" AttackSpeed="1" AttackRange="1.5" HP="500"
        Shield="0" Dodge="0" Recover="0" HeavyHit="0" Speed="1" EXP="7" Rage="1" />
</Items>)";

// Each test puts an effect on a zombie, steps the clock and reads back hit points, number labels
// and attached effect objects. A step is a fiftieth of a second, so 50 steps make one second.
class EffectsTest : public mftest::BattleTest {
 protected:
  EffectsTest() {
    mftest::OverrideTable<MonsterConfig>(tables, kRows);
    // Player data is a singleton that outlives a test, and emplace in MakeHero keeps an entry
    // already stored under the same id. Without the reset, a hero left by an earlier test would
    // supply its old data.
    PlayerData::RestData();
    lanes = fightLogic->AddComponent<MonsterManager>();
    battle->MMonsterManager = lanes;
  }
  ~EffectsTest() override {
    // The lightning effect path is static, so a test's change to it would otherwise carry over
    // into later tests.
    Monster::Effect::Hero1025Effect = savedLightning;
    PlayerData::RestData();
  }

  // A zombie that stands still in `lane` (its walk never starts), so only
  // the effects under test draw from the random source.
  Monster* Still(int lane, float x) {
    Monster* z = SpawnZombie(903, {x, 0, 0});
    z->StopRoutine(z->routinAniDaze);
    z->Path(lane);
    // The same lane index goes to Path and to the list, so the zombie's own lane and the manager's
    // record of it agree.
    lanes->allZombie[lane].push_back(z);
    return z;
  }
  // The mercenary record goes in under the hero's id before InitData is called with that id. The
  // extra effects are written last, into the fight data that exists by then.
  Hero* MakeHero(int32_t id, std::vector<std::string> extra) {
    MercenaryData data;
    data.SetMercenaryData(id, 0, 0, 0, 100000, 0, 0, 0, {101});
    PlayerData::Instance()->MercenaryDic.emplace(id, std::move(data));
    Hero* hero = engine->CreateObject("hero" + std::to_string(id))->AddComponent<Hero>();
    hero->InitData(id);
    hero->heroFightData()->SkillEffectExtra = std::move(extra);
    return hero;
  }
  // Gives the label values in order, damage as negative numbers. Labels from earlier ticks are
  // still included, so the size of the result counts the ticks so far.
  static std::vector<int32_t> Numbers(const Monster* z) {
    std::vector<int32_t> out;
    for (const auto& l : z->mumber3d->labels()) out.push_back(l.num);
    return out;
  }
  // An entry in the map is not enough: the object behind its handle must still exist, so an entry
  // whose object is gone counts as not attached.
  static bool Attached(Monster* z, const std::string& path) {
    auto it = z->effectObjs.find(path);
    return it != z->effectObjs.end() && it->second && it->second->obj.Get();
  }

  MonsterManager* lanes = nullptr;
  // Initialised before the constructor body and any test body run, so it holds the path from
  // before the test.
  std::string savedLightning = Monster::Effect::Hero1025Effect;
};

TEST_F(EffectsTest, Hero1012BurnTicksEverySecondAndALaterBurnOnlyLengthensIt) {
  Hero* hero = MakeHero(1001, {"Effects/T_dabao", "Effects/beiji"});  // any hero can carry the burn
  Monster* z = Still(1, 5);
  z->Hero1012Burn(5, 1, 20, hero);
  EXPECT_TRUE(z->isHero1012Buring);
  EXPECT_TRUE(Attached(z, "Effects/beiji")) << "1012 shows its second extra effect";
  EXPECT_FALSE(Attached(z, "Effects/T_dabao"));
  Steps(49);
  EXPECT_THAT(Numbers(z), IsEmpty()) << "no tick before a whole interval";
  Step();
  EXPECT_THAT(Numbers(z), ElementsAre(-20));
  Steps(50);
  // The stored time is the whole length from the start, not what remains, so at 2 s it becomes 8.
  // Another 300 steps reach step 400, exactly 8 s and the eighth tick.
  z->Hero1012Burn(3, 1, 20, hero);  // at 2 s: 5 + 3 = 8 s, one routine
  EXPECT_FLOAT_EQ(z->Hero1012BuringTime, 8);
  Steps(6 * 50);
  EXPECT_EQ(Numbers(z).size(), 8u);
  EXPECT_EQ(z->monsterData->HP(), 500 - 8 * 20);
  EXPECT_TRUE(z->isHero1012Buring) << "the length is checked at the next step";
  Step();
  EXPECT_FALSE(z->isHero1012Buring);
  EXPECT_FALSE(Attached(z, "Effects/beiji")) << "the look leaves with the burn";
  // Two more seconds would reveal a second routine still ticking from the later call.
  Steps(100);
  EXPECT_EQ(z->monsterData->HP(), 500 - 8 * 20);
}

TEST_F(EffectsTest, TheTwoBurnsRunApartAndAPausedZombieDoesNotBurn) {
  Monster* z = Still(1, 5);
  z->Hero1012Burn(4, 1, 20, nullptr);
  z->Hero1014Burn(2, 0.5f, 7, nullptr);
  Seconds(1);
  z->pause(true);
  // The pause outlasts what is left of both burns, so a clock that kept running would have ended
  // them here.
  Seconds(3);
  EXPECT_EQ(z->monsterData->HP(), 500 - 20 - 2 * 7) << "nothing while paused";
  z->pause(false);
  // The extra hundredth carries the clock past the last tick, because a burn ends only at the step
  // after it.
  Seconds(1.01);
  EXPECT_TRUE(z->isHero1012Buring);
  EXPECT_FALSE(z->isBuringByHero1014) << "two ticks of 0.5 s ended the 2 s burn";
  EXPECT_EQ(z->monsterData->HP(), 500 - 2 * 20 - 4 * 7);
  Seconds(2.1);
  EXPECT_FALSE(z->isHero1012Buring);
  EXPECT_EQ(z->monsterData->HP(), 500 - 4 * 20 - 4 * 7);
}

TEST_F(EffectsTest, ABurnThatKillsCountsTheKillAndEnds) {
  Hero* hero = MakeHero(1002, {"Effects/T_dabao", "Effects/beiji"});  // any hero can carry the burn
  Monster* z = Still(1, 5);
  z->monsterData->HP(30);
  // Hit points are held both in the monster data and on the zombie, so both are set. From 30, the
  // first tick leaves 10 and the second kills, long before the 10 s are over.
  z->HP = 30;
  z->Hero1014Burn(10, 1, 20, hero);
  EXPECT_TRUE(Attached(z, "Effects/T_dabao")) << "1014 shows its first extra effect";
  Seconds(2.01);
  EXPECT_THAT(Numbers(z), ElementsAre(-20, -20));
  EXPECT_LE(z->HP, 0);
  EXPECT_EQ(deaths, 1);
  ASSERT_NE(hero->heroFightData()->Statisitcs, nullptr);
  EXPECT_EQ(hero->heroFightData()->Statisitcs->killNum, 1);
}

TEST_F(EffectsTest, ABleedShowsNoNumbersAndAddsTicksToTheRunningOne) {
  Monster* z = Still(1, 5);
  z->Hero1011Dmg(3, 1, 10, nullptr);
  EXPECT_FLOAT_EQ(z->Hero1011BloodingTimes, 3);
  Seconds(1.5);
  // Unlike a burn's time, this counter holds the ticks still to come: one of three is spent at 1.5
  // s, so 2 + 2 = 4.
  z->Hero1011Dmg(2, 1, 10, nullptr);  // joins the running bleed
  EXPECT_FLOAT_EQ(z->Hero1011BloodingTimes, 4);
  Seconds(10);
  EXPECT_EQ(z->monsterData->HP(), 500 - 5 * 10) << "one routine: five ticks, not two overlapping bleeds";
  EXPECT_FLOAT_EQ(z->Hero1011BloodingTimes, 0);
  EXPECT_THAT(Numbers(z), IsEmpty());
}

TEST_F(EffectsTest, TheMarkMultipliesEveryPartOfLaterHits) {
  Monster* z = Still(1, 5);
  z->Hero1010Tag(1.5f, "Effects/beiji");
  EXPECT_TRUE(Attached(z, "Effects/beiji"));
  const std::vector<float> parts{0.1f, 0.1f};
  // The odd value 35 splits unevenly, so the first part shows that the fraction is cut off after
  // multiplying, while the second comes out whole.
  z->MonsterBeHit(nullptr, EAttackType::Normal, 35, "", z->transform().Position(), &parts,
                  Monster::EBeHitType::Default, 1);
  Seconds(0.3);
  // Parts 17 and 18 become int(25.5) and int(27).
  EXPECT_THAT(Numbers(z), ElementsAre(-25, -27));
}

TEST_F(EffectsTest, ADizzyHitStunsForTheGatheredTimeThenTheZombieWalks) {
  Monster* z = SpawnZombie(903, {5, 0, 0});
  Seconds(3);
  const float x0 = z->transform().Position().x;
  ASSERT_LT(x0, 5) << "it walks before the stun";
  // This call only stores the second; the Dizzy hit below turns it into a stun.
  z->BeHero1017Hit(1, "Effects/beiji");
  EXPECT_FALSE(z->beHit) << "the time alone stuns nothing";
  z->MonsterBeHit(nullptr, EAttackType::Normal, 1, "", z->transform().Position(), nullptr, Monster::EBeHitType::Dizzy,
                  1);
  EXPECT_TRUE(z->beHit);
  EXPECT_TRUE(Attached(z, "Effects/beiji"));
  Seconds(0.5);
  z->BeHero1017Hit(1, "Effects/beiji");  // lengthens the running stun to 2 s
  // Now 1.9 s into a stun of 2 s, so without the added second the zombie would already be walking.
  Seconds(1.4);
  EXPECT_TRUE(z->beHit);
  EXPECT_FLOAT_EQ(z->transform().Position().x, x0);
  Seconds(1);
  EXPECT_FALSE(z->beHit);
  EXPECT_FLOAT_EQ(z->beHero1017HitTime, 0);
  EXPECT_FALSE(Attached(z, "Effects/beiji"));
  Seconds(1);
  EXPECT_LT(z->transform().Position().x, x0) << "walking again";
}

TEST_F(EffectsTest, ALightningJumpsWithAChanceThatShrinksAndSkipsLitZombies) {
  Monster::Effect::Hero1025Effect = "Effects/beiji";
  Monster* a = Still(1, 0);
  Monster* b = Still(2, 1);
  Monster* c = Still(3, 2);
  // The range of 1.5 reaches from a to b and from b to c, but not from a to c. The chance is
  // multiplied by 0.5 at each jump, 0.8 to 0.4 to 0.2, while the count of 3 ticks passes on
  // unchanged.
  a->SetHero1025Buff(3, 0.5f, 0, 0.8f, 0.5f, 1.5f, nullptr);
  // Jump from a (pick b, chance 0.8 > 0.79), then from b (pick c, 0.4 > 0.39).
  mftest::ScriptedRandom* draws = ScriptRandom({0, Draw(0.79), 0, Draw(0.39)});
  a->MonsterBeHit(nullptr, EAttackType::Normal, 10, "", a->transform().Position(), nullptr,
                  Monster::EBeHitType::Lighting, 1);
  EXPECT_TRUE(a->isLightning);
  EXPECT_EQ(a->hero1025Skill.burnVal, 10) << "the hit's value is the tick's damage";
  EXPECT_TRUE(Attached(a, "Effects/beiji"));
  EXPECT_EQ(a->monsterData->HP(), 490);
  Seconds(0.51);
  EXPECT_EQ(a->monsterData->HP(), 480);
  ASSERT_TRUE(b->isLightning);
  EXPECT_FLOAT_EQ(b->hero1025Skill.rate, 0.4f);
  EXPECT_EQ(b->hero1025Skill.times, 3);
  EXPECT_FALSE(c->isLightning) << "out of a's range";
  Seconds(0.55);
  // a's second tick finds only b in range, which is lit: no draw for a.
  ASSERT_TRUE(c->isLightning);
  EXPECT_FLOAT_EQ(c->hero1025Skill.rate, 0.2f);
  EXPECT_EQ(b->monsterData->HP(), 490);
  // Two draws for each of the two jumps; a fifth would mean that a lit zombie had been considered
  // as a target.
  EXPECT_EQ(draws->draws, 4);
}

TEST_F(EffectsTest, ALightningDoesNotJumpWhenTheDrawIsNotBelowItsChance) {
  Monster::Effect::Hero1025Effect = "Effects/beiji";
  Monster* a = Still(1, 0);
  Monster* b = Still(2, 1);
  a->SetHero1025Buff(1, 0.5f, 0, 0.8f, 0.5f, 1.5f, nullptr);
  // The target is picked before the chance is drawn, so the 0 comes first even though no jump
  // follows.
  ScriptRandom({0, Draw(0.85)});
  a->MonsterBeHit(nullptr, EAttackType::Normal, 10, "", a->transform().Position(), nullptr,
                  Monster::EBeHitType::Lighting, 1);
  Seconds(0.6);
  EXPECT_FALSE(b->isLightning);
  EXPECT_FALSE(a->isLightning) << "its one tick done, the effect ends";
  EXPECT_FALSE(Attached(a, "Effects/beiji"));
}

TEST_F(EffectsTest, ASpawnClearsEveryEffect) {
  Monster* z = Still(1, 5);
  z->Hero1010Tag(2, "Effects/beiji");
  z->Hero1008Tag("Effects/T_dabao");
  z->Hero1012Burn(9, 1, 1, nullptr);
  z->Hero1014Burn(9, 1, 1, nullptr);
  z->Hero1011Dmg(9, 1, 1, nullptr);
  z->BeHero1017Hit(3, "Effects/beiji");
  z->isLightning = true;
  // No step has run and the effects last for seconds, so none can have run out by itself: what is
  // cleared below was cleared by this call. The mark goes back to 1, the factor that leaves damage
  // unchanged.
  z->InitZombie(903, false, nullptr, nullptr, 1, z->res);
  EXPECT_FLOAT_EQ(z->hero1010Tag, 1);
  EXPECT_FALSE(z->BeHero1008Tag);
  EXPECT_FALSE(z->isHero1012Buring || z->isBuringByHero1014 || z->isLightning || z->beHit);
  EXPECT_FLOAT_EQ(z->Hero1012BuringTime + z->Hero1014BuringTime + z->Hero1011BloodingTimes + z->beHero1017HitTime, 0);
}

}  // namespace

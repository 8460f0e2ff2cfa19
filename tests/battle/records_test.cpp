// The zombie record, the battle score and the drop cap over tables written
// by the test, with the tuning the cases name.
#include <gmock/gmock.h>

#include <climits>

#include "battle/AccountVal.h"
#include "battle/BattleManager.h"
#include "battle/DropCap.h"
#include "battle/MonsterData.h"
#include "config/ConfigConfig.h"
#include "config/ItemConfig.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "support/HolderFixture.h"
#include "support/TableOverride.h"

namespace {

// Fixture for records built straight from tables, without a scene. Each record reads its tuning
// and rows when it is constructed, so a test that needs other values calls Tuning first.
class RecordsTest : public mftest::HolderTest {
 protected:
  RecordsTest() {
    // The shipped tables have to be loaded before rows can be laid over them.
    tables->InitDataTable();
    Tuning(kShared);
    // The shields 9, 10, 49 and 50 sit on both sides of the thresholds 10 and 50. Row 2 differs in
    // type, row 1 has a negative EXP, and row 4 names look 99, which the next table does not have.
    mftest::OverrideTable<MonsterConfig>(
        tables, "<Items>" +
                    Monster(1, 7, 1, 9, -5, "HeavyHit=\"0.25\" AttackRange=\"1.5\" Recover=\"0.01\" Dodge=\"3\" Speed=\"0.8\"") +
                    Monster(2, 7, 2, 10, 12) + Monster(3, 7, 1, 49, 0) + Monster(4, 99, 1, 50, 0, "Attack=\"7\" HP=\"10\"") +
                    "</Items>");
    mftest::OverrideTable<MonsterEffectConfig>(
        tables,
        "<Items><Item Id=\"7\" Name=\"Crawler\" ResName=\"z_crawl\" NormalAttackEffect=\"hit_c\""
        " HeavyAttackEffect=\"heavy_c\" Gender=\"1\" HP=\"1\" Attack=\"1\" Speed=\"1\" Armor=\"1\" Dodge=\"1\""
        " Recover=\"1\" Desc=\"\" Rank=\"1\"/></Items>");
    // The score divides by this counter, and the manager is a singleton, so it is reset both
    // before and after each test.
    BattleManager::Instance()->AmmoCostAll = 0;
    BattleManager::Instance()->AttackedOnce = false;
  }
  ~RecordsTest() override {
    // The display callback is shared by all scores, and the tests put in lambdas that capture
    // their local variables. It must not outlive them.
    AccountVal::RecordDisplay() = nullptr;
    BattleManager::Instance()->AmmoCostAll = 0;
    BattleManager::Instance()->AttackedOnce = false;
  }

  // A zombie row: attack and hit points 100 and the plain values of `over`
  // unless `over` names them.
  static std::string Monster(int id, int res, int type, int shield, int exp, const std::string& over = "") {
    std::string row = "<Item ID=\"" + std::to_string(id) + "\" MonsterRes=\"" + std::to_string(res) +
                      "\" MonsterType=\"" + std::to_string(type) + "\" Shield=\"" + std::to_string(shield) +
                      "\" EXP=\"" + std::to_string(exp) + "\" " + over;
    // An attribute may appear only once in an XML element, so a default is added only when `over`
    // does not name it already.
    for (const char* attr : {"Attack=\"100\"", "HP=\"100\"", "AttackSpeed=\"1\"", "AttackRange=\"1\"",
                             "Dodge=\"0\"", "Recover=\"0\"", "HeavyHit=\"0\"", "Speed=\"1\"", "Rage=\"1\""}) {
      const std::string name = std::string(attr).substr(0, std::string(attr).find('='));
      if (over.find(name + "=") == std::string::npos) row += std::string(" ") + attr;
    }
    return row + "/>";
  }

  // 48 is the part of the attack that the strength factor leaves alone. 52 and 18 are the lower
  // bounds of the light and the heavy shield. 2301 weighs the bomber's theoretical damage, 2302
  // scales the score, and 2304 is added to the ammunition spent.
  static constexpr const char* kShared =
      "<Item Id=\"48\" ParamValue=\"0.5\"/><Item Id=\"52\" ParamValue=\"10\"/>"
      "<Item Id=\"18\" ParamValue=\"50\"/><Item Id=\"2301\" ParamValue=\"2\"/>"
      "<Item Id=\"2302\" ParamValue=\"1000\"/><Item Id=\"2304\" ParamValue=\"5\"/>";
  // Lays `rows` over the shipped tuning table (the manager keeps a pointer to it).
  void Tuning(const std::string& rows) { mftest::OverrideTuning(tables, "<Items>" + rows + "</Items>"); }
};

// ---- Zombie record ----

TEST_F(RecordsTest, StrengthFactorScalesOnlyMonsterTypeOne) {
  struct Case {
    int id;
    float factor;
    int maxHp;
    int attack;
    float fc;
  };
  const Case cases[] = {
      {1, 2.0f, 200, 150, 2.0f},   // attack: 100 x 0.5 + 2 x 100 x 0.5
      {1, 0.004f, 1, 50, 0.004f},  // int(0.4) is 0, raised to 1; attack int(50 + 0.2)
      {1, 0.0f, 1, 50, 0.0f},
      {2, 2.0f, 100, 100, 1.0f},   // type 2 ignores the battle's factor
      {1, 1e12f, INT_MAX, INT_MAX, 1e12f},  // saturates instead of overflowing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " factor " << c.factor);
    MonsterData d(c.id, c.factor);
    EXPECT_EQ(d.MaxHP(), c.maxHp);
    EXPECT_EQ(d.Attack(), c.attack);
    // The record keeps the factor that applied to it: the one passed in for type 1, and 1 for type
    // 2.
    EXPECT_FLOAT_EQ(d.fcPrma, c.fc);
  }
  // A quarter left unscaled tells the two parts apart: 100 x 0.25 + 2 x 100 x 0.75.
  Tuning("<Item Id=\"48\" ParamValue=\"0.25\"/><Item Id=\"52\" ParamValue=\"10\"/><Item Id=\"18\" ParamValue=\"50\"/>");
  // 25 + 150 = 175. With the two parts swapped it would be 75 + 50 = 125, which the even split of
  // 0.5 could not reveal.
  EXPECT_EQ(MonsterData(1, 2.0f).Attack(), 175);
}

// Both thresholds belong to the higher class: 10 is already light and 50 already heavy.
TEST_F(RecordsTest, ShieldIsClassifiedAgainstTheTwoThresholds) {
  EXPECT_EQ(MonsterData(1, 1).ShieldType, MonsterData::EShieldType::Bit);    // 9
  EXPECT_EQ(MonsterData(2, 1).ShieldType, MonsterData::EShieldType::Light);  // 10
  EXPECT_EQ(MonsterData(3, 1).ShieldType, MonsterData::EShieldType::Light);  // 49
  MonsterData d(1, 1);
  // The class is held beside the shield value, so the setter has to work it out again in both
  // directions.
  d.Shield(50);
  EXPECT_EQ(d.ShieldType, MonsterData::EShieldType::Heavy);
  EXPECT_EQ(d.Shield(), 50);
  d.Shield(0);
  EXPECT_EQ(d.ShieldType, MonsterData::EShieldType::Bit);
}

// EXP() returns the row's value as it stands, while Exp(), the amount for a kill, does not go
// below 0. The sound names are built from the look's ResName with -1 and -2 added.
TEST_F(RecordsTest, RecordReadsBothRowsAndKeepsNegativeExpOutOfTheKill) {
  MonsterData d(1, 1);
  EXPECT_EQ(d.ID(), 1);
  EXPECT_EQ(d.Name(), "Crawler");
  EXPECT_EQ(d.Sound_1, "zombies/z_crawl-1");
  EXPECT_EQ(d.Sound_2, "zombies/z_crawl-2");
  EXPECT_EQ(d.HitEffect(), "hit_c");
  EXPECT_EQ(d.HeavyHitEffect(), "heavy_c");
  EXPECT_FLOAT_EQ(d.HeavyHit, 0.25f);
  EXPECT_FLOAT_EQ(d.AttackRange(), 1.5f);
  EXPECT_FLOAT_EQ(d.Recover(), 0.01f);
  EXPECT_EQ(d.Dodge(), 3);
  EXPECT_FLOAT_EQ(d.Speed(), 0.8f);
  EXPECT_EQ(d.EXP(), -5);
  EXPECT_EQ(d.Exp(), 0);
  EXPECT_EQ(MonsterData(2, 1).Exp(), 12);
  d.HP(37);
  EXPECT_EQ(d.HP(), 37);
}

TEST_F(RecordsTest, MissingRowsLeaveAnEmptyRecordInsteadOfFailing) {
  ExpectError("no monster look row 99 for monster 4");
  ExpectError("no monster row 404", 1);
  // Only the look is missing, so the numbers of the monster row still apply: 10 hit points, and a
  // heavy shield from 50. The sound path is built around an empty name.
  MonsterData noLook(4, 1);  // look row 99 does not exist
  EXPECT_EQ(noLook.Name(), "");
  EXPECT_EQ(noLook.Sound_1, "zombies/-1");
  EXPECT_EQ(noLook.MaxHP(), 10);
  EXPECT_EQ(noLook.ShieldType, MonsterData::EShieldType::Heavy);
  // Without a monster row the id is still kept. Attack stays 0, but the hit points are raised to
  // 1, as for a factor of 0.
  MonsterData none(404, 3);
  EXPECT_EQ(none.ID(), 404);
  EXPECT_EQ(none.MaxHP(), 1);
  EXPECT_EQ(none.Attack(), 0);
}

// ---- Battle score ----

TEST_F(RecordsTest, ScoreIsTheCubeOfDamageOverTheoryAndAmmunition) {
  AccountVal a(true, 0);
  EXPECT_FLOAT_EQ(a.pramAccount, 1000);
  EXPECT_FLOAT_EQ(a.pramHeli, 2);
  EXPECT_FLOAT_EQ(a.ammoCostFix, 5);
  a.AddAcrualDMG(10, 0, "Hero1001");
  EXPECT_EQ(a.FinalRecord(), 0) << "no theoretical damage yet";
  a.AddHeroTheoryDMG(20, "Hero1001");
  // The offset 5 is added to the bullets: 45 makes the divisor 50 and 95 makes it 100, which
  // halves the score.
  BattleManager::Instance()->AmmoCostAll = 45;
  EXPECT_EQ(a.FinalRecord(), 1000);  // 1000 x 1000 / 20 / 50
  BattleManager::Instance()->AmmoCostAll = 95;
  EXPECT_EQ(a.FinalRecord(), 500) << "more bullets, lower score";
  a.AddAcrualDMG(10, 0, "Hero1001");
  // The damage is now 20: 8000 x 1000 / 20 / 100 = 4000.
  EXPECT_EQ(a.FinalRecord(), 4000) << "twice the damage, eight times the score";
}

// With offset 0 and no bullets the ammunition divisor would be 0 and is taken as 1, so 10 cubed x
// 1 / 1 / 1 = 1000.
TEST_F(RecordsTest, ScoreGuardsAZeroDivisorAndSaturatesTheCube) {
  Tuning("<Item Id=\"2302\" ParamValue=\"1\"/><Item Id=\"2304\" ParamValue=\"0\"/>");
  AccountVal a(true, 0);
  a.AddHeroTheoryDMG(1, "Hero1001");
  a.AddAcrualDMG(10, 0, "Hero1001");
  EXPECT_EQ(a.FinalRecord(), 1000) << "no offset and no bullet: divided by one";
  // The damage is now 100010, whose cube is about 10 to the 15th and far beyond an int32_t.
  a.AddAcrualDMG(100000, 0, "Hero1001");
  EXPECT_EQ(a.FinalRecord(), INT_MAX);
  // A cube keeps the sign, so the lower limit can be reached as well.
  a.ActualDMG = -100000;
  EXPECT_EQ(a.FinalRecord(), INT_MIN);
}

// A score switched off ignores what it is given: the best record 700 becomes 0 and the offset is 1
// instead of the tuned 5. Damage may still be booked, but GetFinal shows nothing.
TEST_F(RecordsTest, ScoreNotInUseIsZeroAndNeverShown) {
  AccountVal a(false, 700);
  EXPECT_FLOAT_EQ(a.ammoCostFix, 1);
  EXPECT_EQ(a.BestRecord, 0);
  int shown = 0;
  AccountVal::RecordDisplay() = [&](int32_t, bool) { ++shown; };
  a.AddHeroTheoryDMG(20, "Hero1001");
  a.AddAcrualDMG(10, 0, "Hero1001");
  a.GetFinal();
  EXPECT_EQ(a.FinalRecord(), 0);
  EXPECT_EQ(shown, 0);
}

// The score is 1000 each time. Against 999 it is a new record only once AttackedOnce is set, and
// against 1000 it is none, since a tie does not beat the best.
TEST_F(RecordsTest, NewRecordIsFlaggedOnlyAtAPointWonBefore) {
  std::vector<std::pair<int32_t, bool>> shown;
  AccountVal::RecordDisplay() = [&](int32_t n, bool isNew) { shown.emplace_back(n, isNew); };
  AccountVal a(true, 999);
  a.AddHeroTheoryDMG(20, "Hero1001");
  a.AddAcrualDMG(10, 0, "Hero1001");
  BattleManager::Instance()->AmmoCostAll = 45;
  a.GetFinal();
  BattleManager::Instance()->AttackedOnce = true;
  a.GetFinal();
  a.BestRecord = 1000;
  a.GetFinal();
  EXPECT_THAT(shown, testing::ElementsAre(std::pair{1000, false}, std::pair{1000, true}, std::pair{1000, false}));
  EXPECT_EQ(a.LastRecord(), 1000);
}

// The second argument of AddAcrualDMG says which kind of unit struck; only kind 1 also adds to
// SinglePlaneActualDMG. The totals are 10 + 6 + 4 = 20 actual and 40 + 5 x 2 = 50 theoretical.
TEST_F(RecordsTest, BreakdownBooksEachUnitAndTheDesignerReportListsThem) {
  AccountVal a(true, 0);
  a.AddHeroTheoryDMG(40, "Hero1001");
  a.AddAcrualDMG(10, 0, "Hero1001");
  a.AddAcrualDMG(6, 2, "Helicopter");
  a.AddAcrualDMG(4, 1, "SignalPlane");
  a.AddBmoberTheoryDMG(5);  // weighed by P2301 = 2
  EXPECT_FLOAT_EQ(a.TheoryDMG, 50);
  EXPECT_FLOAT_EQ(a.ActualDMG, 20);
  EXPECT_FLOAT_EQ(a.SinglePlaneActualDMG, 4);
  // The bomber's theoretical damage joins the existing SignalPlane entry instead of opening a
  // fourth one.
  ASSERT_EQ(a.DesingerHeroList.size(), 3u);
  EXPECT_FLOAT_EQ(a.DesingerHeroList.Find("Hero1001")->Effect(), 0.25f);
  EXPECT_FLOAT_EQ(a.DesingerHeroList.Find("Helicopter")->Effect(), 0) << "no theory booked";
  EXPECT_FLOAT_EQ(a.DesingerHeroList.Find("SignalPlane")->TheroyDMG, 10);
  BattleManager::Instance()->AmmoCostAll = 3;
  // 20^3 x 1000 / 50 / 8 = 20000
  EXPECT_EQ(a.ShowDesignerResult(),
            "实际伤害总和：\t20\n理论伤害总和：\t50\n实际/理论：\t0.4\n弹药消耗总量：\t3\n关卡评分：\t20000\n\n"
            "Hero1001\t 实际伤害：10\t 理论伤害：40\t 实际/理论：0.25\n"
            "Helicopter\t 实际伤害：6\t 理论伤害：0\t 实际/理论：0\n"
            "SignalPlane\t 实际伤害：4\t 理论伤害：10\t 实际/理论：0.4\n");
}

// ---- Drop cap ----

class DropCapTest : public RecordsTest {
 protected:
  // Packs are counted under shared keys: function type 15 under 1, 13 under 3 and 14 under 4.
  // Function holds the pack size as text, and two rows hold a size that cannot be used. Other
  // items are counted under their own id.
  DropCapTest() {
    mftest::OverrideTable<ItemConfig>(
        tables, "<Items>" +
                    Item(4001, 14, "50", 1000) + Item(3001, 13, "10", 100) + Item(1001, 15, "100", 1000) +
                    Item(1101, 3, "", 5) + Item(4002, 14, "big", 1000) + Item(4003, 14, "0", 1000) + "</Items>");
    cap.ItemCount.Set(1, 850);  // money
    cap.ItemCount.Set(3, 75);   // food
    cap.ItemCount.Set(4, 980);  // bullets
  }
  static std::string Item(int id, int funcType, const std::string& function, int limit) {
    return "<Item Id=\"" + std::to_string(id) + "\" Type=\"5\" FuncType=\"" + std::to_string(funcType) +
           "\" Function=\"" + function + "\" Price=\"0\" StoreLimit=\"" + std::to_string(limit) + "\" Rank=\"1\"/>";
  }
  DropCap cap;
};

// The steps share one DropCap and build on each other, so their order matters: every row starts
// from the amount the row before it left. What is allowed is the room left divided by the pack
// size, truncated, and at most the count asked for.
TEST_F(DropCapTest, PacksCountInTheirUnitTimesThePackSize) {
  struct Step {
    int id;
    int count;
    int allowed;
    int key;
    int heldAfter;
  };
  const Step steps[] = {
      {4001, 3, 0, 4, 980},   // (1000 - 980) / 50 truncates to 0
      {3001, 5, 2, 3, 95},    // (100 - 75) / 10 = 2
      {3001, 1, 0, 3, 95},
      {1001, 1, 1, 1, 950},
      {1001, 4, 0, 1, 950},
      {1101, 3, 3, 1101, 3},  // not held yet: up to the limit
      {1101, 3, 2, 1101, 5},
      {1101, 1, 0, 1101, 5},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "item " << s.id << " x" << s.count);
    EXPECT_EQ(cap.ChekItem(s.id, s.count), s.allowed);
    // Find returns null for a key without an entry, so it is checked before it is dereferenced.
    ASSERT_NE(cap.ItemCount.Find(s.key), nullptr);
    EXPECT_EQ(*cap.ItemCount.Find(s.key), s.heldAfter);
  }
}

TEST_F(DropCapTest, OverTheLimitAllowsNoneAndBadRowsDropNothing) {
  // The second argument is how often the message is expected: once for the size that is no number
  // and once for the size 0.
  ExpectError("no whole pack size", 2);
  ExpectError("drop of item 777 without an item row", 1);
  // The room is (1000 - 1100) / 50 = -2. The result may be negative, so a caller has to treat
  // anything up to 0 as no drop.
  cap.ItemCount.Set(4, 1100);
  EXPECT_LE(cap.ChekItem(4001, 2), 0);
  EXPECT_EQ(cap.ChekItem(4002, 2), 0) << "pack size is no number";
  EXPECT_EQ(cap.ChekItem(4003, 2), 0) << "pack size 0";
  EXPECT_EQ(cap.ChekItem(777, 2), 0) << "no item row";
  // A failed lookup must not leave a counter behind for an item that does not exist.
  EXPECT_EQ(cap.ItemCount.Find(777), nullptr);
}

}  // namespace

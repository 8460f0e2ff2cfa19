// The battle tables: stages and zombies, heroes, weapons, aircraft, hero
// progression and moods. Each case writes a real table file and loads it
// through the registry.
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/ArmedHelicopterConfig.h"
#include "config/EmotionConfig.h"
#include "config/HeadShotTrainingConfig.h"
#include "config/LevelUpConfig.h"
#include "config/MercenaryConfig.h"
#include "config/MercenaryEffectConfig.h"
#include "config/MonsterConfig.h"
#include "config/MonsterEffectConfig.h"
#include "config/MonsterGroupConfig.h"
#include "config/NormalStageConfig.h"
#include "config/PlaneConfig.h"
#include "config/WeaponConfig.h"
#include "config/WeaponEffectConfig.h"
#include "config/WeaponMasterConfig.h"
#include "support/HolderFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each case writes a table with only the rows it needs. Tables load on first request and are then
// kept, so a file must be written before it is asked for, and rewriting one needs a Reload in
// between.
class BattleTablesTest : public mftest::HolderTest {
 protected:
  BattleTablesTest() { UseAssets(); }
  // Forgets every loaded table so the next request reads its file again.
  void Reload() { tables->_mSystemConfig._configs.clear(); }
  // The message of the ConfigError the first request of T raises; empty when
  // it loads.
  template <class T>
  std::string LoadError() {
    // Only ConfigError is turned into text; another exception would fail the test. The failed
    // table stays registered, so a later GetConfig returns the rows read before the failure
    // instead of raising again.
    try {
      tables->GetConfig<T>();
    } catch (const ConfigError& e) {
      return e.what();
    }
    return {};
  }
  template <class Map>
  static std::vector<int> Keys(const Map& map) {
    // Keys come out in the map's own order, so comparing with ElementsAre checks a repeated row's
    // place as well as its presence.
    std::vector<int> keys;
    for (const auto& [k, v] : map) keys.push_back(k);
    return keys;
  }
};

// ---- Stages and zombies ----

std::string Group(int id, const char* spawn) {
  std::string g = "<G Id=\"" + std::to_string(id) + "\" Name=\"g" + std::to_string(id) + "\"";
  // A null text leaves the attribute out, while "" writes it empty. The loader keeps these two
  // apart.
  if (spawn) g += std::string(" Spawn=\"") + spawn + "\"";
  return g + "/>";
}

std::string Monster(int id, int res, const char* hp = "100") {
  // Only the id, the resource and HP vary; the column test relies on the other values. HP is
  // passed as text so that a case can give a malformed number.
  return "<M ID=\"" + std::to_string(id) + "\" Name=\"z\" MonsterRes=\"" + std::to_string(res) +
         "\" MonsterType=\"1\" Attack=\"5\" AttackSpeed=\"1.5\" AttackRange=\"1.25\" HP=\"" + hp +
         "\" Shield=\"3\" Dodge=\"4\" Recover=\"0.02\" HeavyHit=\"2\" Speed=\"0.75\" EXP=\"-3\" Rage=\"6\"/>";
}

// Holds one spawn text and the entries it should parse into, each flattened to plain numbers.
struct SpawnCase {
  const char* text;
  // time, path, then id/weight pairs of every entry
  std::vector<std::vector<float>> entries;
};

class SpawnGrammarTest : public BattleTablesTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnGrammarTest, ParsesEntries) {
  WriteTable("MonsterGroupConfig", "<Items>" + Group(1, GetParam().text) + "</Items>");
  const auto* group = tables->GetConfig<MonsterGroupConfig>()->GetConfigElementByID(1);
  ASSERT_TRUE(group);
  // The raw text is kept beside the parsed list.
  EXPECT_EQ(*group->Spwan, GetParam().text);
  // Flattening each entry lets a single comparison catch wrong values, a wrong order and missing
  // or extra zombies.
  std::vector<std::vector<float>> got;
  for (const auto& spawn : group->SpawnList) {
    std::vector<float> e = {static_cast<float>(spawn.Time), static_cast<float>(spawn.Path)};
    for (const auto& m : spawn.MonsterList) {
      e.push_back(static_cast<float>(m.MonsterID));
      e.push_back(m.MonsterWeight);
    }
    got.push_back(e);
  }
  EXPECT_EQ(got, GetParam().entries);
}

// An entry is time_(id:weight_id:weight)_lane and entries are joined by "|". So
// "60_(101:5_102:1.5)_3" is time 60, lane 3, zombie 101 with weight 5 and zombie 102 with weight
// 1.5. A time may be negative, and an empty text gives no entries.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpawnGrammarTest,
    ::testing::Values(SpawnCase{"60_(101:5_102:1.5)_3", {{60, 3, 101, 5, 102, 1.5f}}},
                      SpawnCase{"5_(7:1)_34", {{5, 3, 7, 1}}},   // a two-digit lane keeps its first digit
                      SpawnCase{"5_x_(7:1)_2", {{5, 2, 7, 1}}},  // extra "_" outside the parentheses
                      SpawnCase{"1_(7:2:9)_2|-4_(8:0.5)_1", {{1, 2, 7, 2}, {-4, 1, 8, 0.5f}}},  // third part ignored
                      SpawnCase{"", {}}));

class BadSpawnTest : public BattleTablesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadSpawnTest, FailsTheLoadAndKeepsTheGroupsBefore) {
  // The bad row stands between two good ones: the first must survive and the third must never be
  // read.
  WriteTable("MonsterGroupConfig",
             "<Items>" + Group(1, "5_(7:1)_2") + Group(2, GetParam()) + Group(3, "5_(7:1)_2") + "</Items>");
  // The message names the table, the row by its position in the file and the column.
  EXPECT_THAT(LoadError<MonsterGroupConfig>(), HasSubstr("MonsterGroupConfig row 2: \"Spawn\""));
  EXPECT_THAT(Keys(tables->GetConfig<MonsterGroupConfig>()->_dicMonsterGroupObj), ElementsAre(1));
}

// Each text departs from the entry format at one point. An empty piece around "|" is an error,
// although a wholly empty text is allowed.
INSTANTIATE_TEST_SUITE_P(Texts, BadSpawnTest,
                         ::testing::Values("60_(101:5)_3|",         // trailing "|"
                                           "1_(7:1)_2||2_(7:1)_2",  // doubled "|"
                                           "60(101:5)3",            // no "_"
                                           "60_101:5_3",            // no parentheses
                                           "60_)101:5(_3",          // ")" before "("
                                           "60_(101:5_3",           // no ")"
                                           "_(101:5)_3",            // empty time
                                           "6x_(101:5)_3",          // time not a number
                                           "60_(101:5)_",           // no lane character
                                           "60_(101:5)_x",          // lane not a digit
                                           "60_()_3",               // empty parentheses
                                           "60_(101)_3",            // zombie without ":"
                                           "60_(101:5_)_3",         // empty zombie piece
                                           "60_(z:5)_3",            // id not a number
                                           "60_(101:w)_3"));        // weight not a number

TEST_F(BattleTablesTest, GroupSpawnTextMayBeEmptyOrMissing) {
  // Both rows end with an empty spawn list, but only the one that has the attribute keeps a text.
  WriteTable("MonsterGroupConfig", "<Items>" + Group(1, "") + Group(2, nullptr) + "</Items>");
  const auto* groups = tables->GetConfig<MonsterGroupConfig>();
  EXPECT_EQ(*groups->GetConfigElementByID(1)->Spwan, "");
  EXPECT_TRUE(groups->GetConfigElementByID(1)->SpawnList.empty());
  EXPECT_FALSE(groups->GetConfigElementByID(2)->Spwan.has_value());
  EXPECT_TRUE(groups->GetConfigElementByID(2)->SpawnList.empty());
  EXPECT_EQ(groups->GetConfigElementByID(3), nullptr);
}

TEST_F(BattleTablesTest, MonsterColumnsAndRepeatedIdKeepsItsPlace) {
  // Zombie 7 appears twice. The later row supplies all its values, so the resource is 3 and HP
  // 250, but its key stays ahead of 8.
  WriteTable("MonsterConfig", "<Items>" + Monster(7, 1) + Monster(8, 2) + Monster(7, 3, "250") + "</Items>");
  const auto* monsters = tables->GetConfig<MonsterConfig>();
  EXPECT_THAT(Keys(monsters->_dictMonsterObject), ElementsAre(7, 8));
  const auto* z = monsters->GetConfigElementByID(7);
  EXPECT_EQ(z->MonsterRes, 3);
  EXPECT_EQ(z->HP, 250);
  EXPECT_EQ(*z->Name, "z");
  EXPECT_EQ(z->MonsterType, 1);
  EXPECT_EQ(z->Attack, 5);
  EXPECT_FLOAT_EQ(z->AttackSpeed, 1.5f);
  EXPECT_FLOAT_EQ(z->AttackRange, 1.25f);
  EXPECT_EQ(z->Shield, 3);
  EXPECT_EQ(z->Dodge, 4);
  EXPECT_FLOAT_EQ(z->Recover, 0.02f);
  EXPECT_FLOAT_EQ(z->HeavyHit, 2.0f);
  EXPECT_FLOAT_EQ(z->Speed, 0.75f);
  EXPECT_EQ(z->EXP, -3);
  EXPECT_EQ(z->Rage, 6);
  EXPECT_EQ(monsters->GetConfigElementByID(9), nullptr);

  Reload();
  // HP must be a whole number, so "1.5" stops the load at row 2 and only zombie 7 is left.
  WriteTable("MonsterConfig", "<Items>" + Monster(7, 1) + Monster(8, 2, "1.5") + "</Items>");
  EXPECT_THAT(LoadError<MonsterConfig>(), HasSubstr("row 2: \"HP\""));
  EXPECT_THAT(Keys(tables->GetConfig<MonsterConfig>()->_dictMonsterObject), ElementsAre(7));
}

TEST_F(BattleTablesTest, MonsterEffectDescComesFromTheLanguageFile) {
  // Language lines hold table, column, id and text, separated by tabs. Row 1 has no line here, so
  // its Desc is empty rather than unset.
  assets.Write("Config/Lan/TextLanEN.txt", "MonsterEffectConfig\tDesc\t2\tSlow but sure.\n");
  const std::string cols =
      "Sound=\"s\" NormalAttackEffect=\"n\" HeavyAttackEffect=\"h\" AttackTargetEffect=\"t\" "
      "HeavyAttackTargetEffect=\"ht\" Gender=\"1\" HP=\"1\" Attack=\"2\" Speed=\"3\" Armor=\"4\" Dodge=\"5\" "
      "Recover=\"6\" Rank=\"7\"";
  // Row 2 leaves out Name and ResName as well; these texts are optional, unlike the number
  // columns.
  WriteTable("MonsterEffectConfig",
             "<Items><E Id=\"1\" Name=\"a\" ResName=\"z_a\" " + cols + "/><E Id=\"2\" " + cols + "/></Items>");
  const auto* effects = tables->GetConfig<MonsterEffectConfig>();
  EXPECT_EQ(effects->GetConfigElementByID(1)->Desc, "");
  EXPECT_EQ(effects->GetConfigElementByID(2)->Desc, "Slow but sure.");
  EXPECT_FALSE(effects->GetConfigElementByID(2)->Name.has_value());
  EXPECT_EQ(effects->GetConfigElementByID(2)->Rank, 7);
  EXPECT_EQ(effects->GetConfigElementByID(3), nullptr);
}

TEST_F(BattleTablesTest, StageRowsNeverCarrySpawnTexts) {
  // Both spawn attributes are present in the row and still have to end up unset.
  WriteTable("NormalStageConfig",
             "<Items><S Id=\"4\" FightAbilityFix=\"1.5\" SpawnInitial=\"1:1_(101:1)\" SpawnBattle=\"1_(1:1)\" "
             "Other=\"x\"/></Items>");
  const auto* stage = tables->GetConfig<NormalStageConfig>()->GetConfigElementByID(4);
  EXPECT_FLOAT_EQ(stage->FightAbilityFix, 1.5f);
  EXPECT_FALSE(stage->SpawnInitial.has_value());
  EXPECT_FALSE(stage->SpawnBattle.has_value());
  EXPECT_EQ(tables->GetConfig<NormalStageConfig>()->GetConfigElementByID(5), nullptr);
}

// ---- Heroes ----

// A MercenaryConfig row with every attribute column; `skip` leaves one out
// and `over` replaces the values of columns given as name=value.
std::string Hero(int id, const std::string& skip = "",
                 const std::vector<std::pair<std::string, std::string>>& over = {}) {
  // The order matters, since each column's default value is its position here: HP gets 5,
  // AttackSpd 17, Reload 36. Moving a name changes the numbers the column test expects.
  static const char* kCols[] = {"MercenaryRes",
                                "ClueId",
                                "Trace",
                                "BodyType",
                                "HP",
                                "HPInc",
                                "HPFix",
                                "Dodge",
                                "DodgeInc",
                                "DodgeFix",
                                "BonusAttack",
                                "BonusAttackInc",
                                "BonusMelee",
                                "BonusMeleeInc",
                                "Attack",
                                "AttackInc",
                                "AttackSpd",
                                "MeleeAttackHit",
                                "AttackSpdInc",
                                "MultiAtkMode",
                                "Critical",
                                "CriticalInc",
                                "Hit",
                                "HitInc",
                                "HeadShot",
                                "HeadShotInc",
                                "SurvivalSkill",
                                "SurvivalSkillInc",
                                "InitialWeapon",
                                "UniqueSkillPara",
                                "MeleeAttackSpd",
                                "UniqueSkillValue",
                                "AttackValue",
                                "AttackRatio",
                                "AfterReload",
                                "Reload",
                                "Emotion"};
  std::string h = "<H ID=\"" + std::to_string(id) + "\"";
  int n = 0;
  for (const char* c : kCols) {
    // A skipped column uses up no number, so every column after it gets a value one lower than
    // usual.
    if (skip == c) continue;
    // The count goes up even for a column that is then replaced, so an override doesn't shift the
    // columns after it.
    std::string value = std::to_string(++n);
    for (const auto& [name, v] : over)
      if (name == c) value = v;
    h += std::string(" ") + c + "=\"" + value + "\"";
  }
  return h + "/>";
}

TEST_F(BattleTablesTest, HeroColumnsAreReadInTheirOrder) {
  WriteTable("MercenaryConfig", "<Items>" + Hero(1) + "</Items>");
  const auto* h = tables->GetConfig<MercenaryConfig>()->GetConfigElementByID(1);
  // Values are the columns' positions among the attributes.
  EXPECT_EQ(h->MercenaryRes, 1);
  // MeleeAttackHit stands between the two attack speed columns, which 17, 18 and 19 would show if
  // they were swapped.
  EXPECT_FLOAT_EQ(h->AttackSpd, 17);
  EXPECT_EQ(h->MeleeAttackHit, 18);
  EXPECT_FLOAT_EQ(h->AttackSpdInc, 19);
  EXPECT_EQ(h->MultiAtkMode, 20);
  EXPECT_FLOAT_EQ(h->SurvivalSkillInc, 28);
  EXPECT_EQ(h->InitialWeapon, 29);
  EXPECT_EQ(*h->UniqueSkillPara, "30");
  EXPECT_FLOAT_EQ(h->Reload, 36);
  EXPECT_EQ(*h->Emotion, "37");

  // With two bad numbers, the column read first names the failure.
  Reload();
  // Overrides change values and not places, so MeleeAttackHit still comes before AttackSpdInc in
  // the row although it is listed second here.
  WriteTable("MercenaryConfig", "<Items>" + Hero(1, "", {{"AttackSpdInc", "x"}, {"MeleeAttackHit", "y"}}) + "</Items>");
  EXPECT_THAT(LoadError<MercenaryConfig>(), HasSubstr("\"MeleeAttackHit\""));
  Reload();
  WriteTable("MercenaryConfig", "<Items>" + Hero(1, "", {{"Critical", "x"}, {"MultiAtkMode", "y"}}) + "</Items>");
  EXPECT_THAT(LoadError<MercenaryConfig>(), HasSubstr("\"MultiAtkMode\""));
}

TEST_F(BattleTablesTest, HeroRequiresEveryNumberEvenUnreadOnes) {
  // A missing number column fails the load even if nothing reads its value afterwards. Hero 1,
  // loaded before it, remains.
  WriteTable("MercenaryConfig", "<Items>" + Hero(1) + Hero(2, "AttackRatio") + "</Items>");
  EXPECT_THAT(LoadError<MercenaryConfig>(), HasSubstr("row 2: \"AttackRatio\" is missing"));
  EXPECT_THAT(Keys(tables->GetConfig<MercenaryConfig>()->_dictMercenaryObject), ElementsAre(1));

  Reload();
  // The two text columns, by contrast, may be left out and are then unset.
  WriteTable("MercenaryConfig", "<Items>" + Hero(1, "Emotion") + Hero(2, "UniqueSkillPara") + "</Items>");
  const auto* heroes = tables->GetConfig<MercenaryConfig>();
  EXPECT_FALSE(heroes->GetConfigElementByID(1)->Emotion.has_value());
  EXPECT_FALSE(heroes->GetConfigElementByID(2)->UniqueSkillPara.has_value());
}

TEST_F(BattleTablesTest, HeroTextsRepeatsAndAbsentIds) {
  // Each hero gets only one of its two texts, so the other must come back empty.
  assets.Write("Config/Lan/TextLanEN.txt", "MercenaryConfig\tName\t1\tAda\nMercenaryConfig\tWords\t2\tGo.\n");
  // Hero 1 is repeated with HP 99: the new value wins and the key keeps its first place.
  WriteTable("MercenaryConfig", "<Items>" + Hero(1) + Hero(2) + Hero(1, "", {{"HP", "99"}}) + "</Items>");
  const auto* heroes = tables->GetConfig<MercenaryConfig>();
  EXPECT_THAT(Keys(heroes->_dictMercenaryObject), ElementsAre(1, 2));
  EXPECT_EQ(heroes->GetConfigElementByID(1)->HP, 99);
  EXPECT_EQ(heroes->GetConfigElementByID(1)->Name, "Ada");
  EXPECT_EQ(heroes->GetConfigElementByID(1)->Words, "");
  EXPECT_EQ(heroes->GetConfigElementByID(2)->Words, "Go.");
  EXPECT_EQ(heroes->GetConfigElementByID(3), nullptr);
}

TEST_F(BattleTablesTest, HeroEffectTextsMayBeMissing) {
  WriteTable("MercenaryEffectConfig",
             "<Items><E Id=\"1020\" ResName=\"hero\" Shape=\"2\" Attack2Fire=\"0.25\" Melee2Fire=\"0.5\" "
             "SkillDelay=\"1\" SkillEffectDelay=\"0\" UniqueSkillEffectExtra=\"a|b\" DeadPos=\"1\" "
             "MultiAtkPara=\"\"/></Items>");
  const auto* effects = tables->GetConfig<MercenaryEffectConfig>();
  const auto* e = effects->GetConfigElementByID(1020);
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->UniqueSkillEffect.has_value());
  EXPECT_FALSE(e->UniqueSkillIcon.has_value());
  // The "|" is not split at load; the text is handed on as written.
  EXPECT_EQ(*e->UniqueSkillEffectExtra, "a|b");
  EXPECT_EQ(*e->MultiAtkPara, "");
  EXPECT_FLOAT_EQ(e->Attack2Fire, 0.25f);
  EXPECT_EQ(e->Shape, 2);
  EXPECT_EQ(effects->GetConfigElementByID(1), nullptr);
}

// ---- Weapons ----

std::string Master(int type, int level, int exp, int item = 1501) {
  // Type and level together identify a row; the item matters only to the case that replaces one.
  return "<W Type=\"" + std::to_string(type) + "\" level=\"" + std::to_string(level) + "\" Item=\"" +
         std::to_string(item) + "\" Exp=\"" + std::to_string(exp) + "\"/>";
}

TEST_F(BattleTablesTest, MasteryWalkStopsAtAGapWhileTheMaximumDoesNot) {
  // Level 3 is missing on purpose. The walk by experience climbs one level at a time and ends at 2
  // however much experience there is, while the maximum and the direct lookup still see level 4.
  WriteTable("WeaponMasterConfig", "<Items>" + Master(3, 1, 10) + Master(3, 2, 20) + Master(3, 4, 40) + "</Items>");
  const auto* master = tables->GetConfig<WeaponMasterConfig>();
  EXPECT_EQ(master->GetMaxWeaponMasterLv(3), 4);
  EXPECT_EQ(master->GetMasterLvByExp(3, 2000000000), 2);
  EXPECT_EQ(master->GetConfigElementByIndex(3, 4)->Exp, 40);
  EXPECT_EQ(master->GetConfigElementByIndex(3, 5), nullptr);
  // For a type without rows the walk answers 0, but asking for its maximum throws, so a caller
  // must know that the type exists.
  EXPECT_EQ(master->GetMasterLvByExp(7, 1000), 0);
  EXPECT_THROW(master->GetMaxWeaponMasterLv(7), std::out_of_range);
}

TEST_F(BattleTablesTest, MasteryLevelByExperience) {
  WriteTable("WeaponMasterConfig",
             "<Items>" + Master(1, 1, 10) + Master(1, 2, 30) + Master(1, 3, 60) + Master(2, 1, 5) + "</Items>");
  const auto* master = tables->GetConfig<WeaponMasterConfig>();
  // A threshold counts as reached at its exact value: 29 is still level 1 and 30 is level 2. Below
  // the first threshold, negative values included, the level is 0, and beyond the last it stays at
  // 3.
  for (auto [exp, level] :
       std::vector<std::pair<int, int>>{{9, 0}, {10, 1}, {29, 1}, {30, 2}, {59, 2}, {1000, 3}, {-5, 0}})
    EXPECT_EQ(master->GetMasterLvByExp(1, exp), level) << exp;
  // Each type has its own ladder, so 1000 gives type 2 only its single level.
  EXPECT_EQ(master->GetMasterLvByExp(2, 1000), 1);
  // Rows are keyed as type x 1000 + level, so type 1 level 2 is 1002, and both ways of asking
  // return the same row.
  EXPECT_EQ(master->GetConfigElementByIndex(1, 2), master->_dictWeaponMasterObject.Find(1002));
}

TEST_F(BattleTablesTest, MasteryRepeatReplacesTheRowAndKeepsTheMaximum) {
  // Level 1 is given again with other values after level 3 has set the maximum, which must not
  // fall back to 1.
  WriteTable("WeaponMasterConfig",
             "<Items>" + Master(1, 1, 10) + Master(1, 3, 60) + Master(1, 1, 15, 1777) + "</Items>");
  const auto* master = tables->GetConfig<WeaponMasterConfig>();
  EXPECT_THAT(Keys(master->_dictWeaponMasterObject), ElementsAre(1001, 1003));
  EXPECT_EQ(master->GetConfigElementByIndex(1, 1)->Item, 1777);
  EXPECT_EQ(master->GetConfigElementByIndex(1, 1)->Exp, 15);
  EXPECT_EQ(master->GetMaxWeaponMasterLv(1), 3);
  // 100 is past level 3's 60, but the missing level 2 ends the walk at 1.
  EXPECT_EQ(master->GetMasterLvByExp(1, 100), 1);
}

TEST_F(BattleTablesTest, WeaponNameIsLocalisedAndEffectRowsAreFound) {
  assets.Write("Config/Lan/TextLanEN.txt", "WeaponConfig\tName\t2\tCarbine\n");
  const std::string cols =
      "Type=\"1\" WeaponRes=\"1\" Attack=\"1\" AttackInc=\"1\" AtkFix=\"1\" AttackSpeed=\"1\" AttackSpdInc=\"1\" "
      "Critical=\"1\" CriticalInc=\"1\" AttackRange=\"1\" Cartridge=\"1\" ReloadTime=\"1\" AmmoCost=\"1\" "
      "AmmoFix=\"1\" ProityType=\"1\" ExplotionRadius=\"1\" AverageAmount=\"1\" Penetration=\"1\" StrItem=\"1\" "
      "ReformItem=\"0\" StrRatio=\"1,2,3,4,5\"";
  // The two rows differ only in NextWeapon, and only weapon 2 has a line in the language file.
  WriteTable("WeaponConfig", "<Items><W Id=\"1\" " + cols + "/><W Id=\"2\" NextWeapon=\"3|4\" " + cols + "/></Items>");
  const auto* weapons = tables->GetConfig<WeaponConfig>();
  EXPECT_EQ(weapons->GetConfigElementByID(1)->Name, "");
  EXPECT_FALSE(weapons->GetConfigElementByID(1)->NextWeapon.has_value());
  EXPECT_EQ(weapons->GetConfigElementByID(2)->Name, "Carbine");
  // The list of following weapons stays one unsplit text.
  EXPECT_EQ(*weapons->GetConfigElementByID(2)->NextWeapon, "3|4");
  EXPECT_EQ(weapons->GetConfigElementByID(5), nullptr);

  // No Reload is needed here, because this table has not been requested before.
  WriteTable("WeaponEffectConfig", "<Items><E Id=\"1\" ResName=\"pistol\" TraceEffect=\"trail\"/></Items>");
  const auto* effects = tables->GetConfig<WeaponEffectConfig>();
  EXPECT_EQ(*effects->GetConfigElementByID(1)->TraceEffect, "trail");
  EXPECT_FALSE(effects->GetConfigElementByID(1)->FireEffect.has_value());
  EXPECT_EQ(effects->GetConfigElementByID(2), nullptr);
}

// ---- Aircraft ----

std::string Setting(int id, const char* text) {
  std::string s = "<P ID=\"" + std::to_string(id) + "\"";
  // A null text leaves Config out, which setting 5 may do but setting 9 may not.
  if (text) s += std::string(" Config=\"") + text + "\"";
  return s + "/>";
}

TEST_F(BattleTablesTest, PlaneStripComesFromSettingNine) {
  // Setting 9 is the only one parsed at load: its two parts become MinX and MaxX, and its text is
  // kept like the others.
  WriteTable("PlaneConfig", "<Items>" + Setting(5, "3.5") + Setting(9, "-8,8") + Setting(10, "6") + "</Items>");
  const auto* plane = tables->GetConfig<PlaneConfig>();
  EXPECT_FLOAT_EQ(plane->MinX, -8.0f);
  EXPECT_FLOAT_EQ(plane->MaxX, 8.0f);
  EXPECT_EQ(*plane->GetConfigElementByID(5), "3.5");
  EXPECT_EQ(*plane->GetConfigElementByID(9), "-8,8");
  // An unknown setting throws, where the other tables' lookup by id returns null.
  EXPECT_THROW(plane->GetConfigElementByID(6), std::out_of_range);

  Reload();
  WriteTable("PlaneConfig",
             "<Items>" + Setting(9, "1,2") + Setting(5, nullptr) + Setting(9, " -3 , 12 ,7") + "</Items>");
  plane = tables->GetConfig<PlaneConfig>();
  EXPECT_FLOAT_EQ(plane->MinX, -3.0f);  // the later row 9 wins
  EXPECT_FLOAT_EQ(plane->MaxX, 12.0f);
  EXPECT_FALSE(plane->GetConfigElementByID(5).has_value());

  Reload();
  WriteTable("PlaneConfig", "<Items>" + Setting(5, "3.5") + "</Items>");
  plane = tables->GetConfig<PlaneConfig>();
  // Without a row 9 both bounds keep their starting value of 1.
  EXPECT_FLOAT_EQ(plane->MinX, 1.0f);
  EXPECT_FLOAT_EQ(plane->MaxX, 1.0f);
}

class BadStripTest : public BattleTablesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadStripTest, FailsTheLoadWithTheRowKept) {
  // The strip is the second of three rows, so the third shows whether reading went on.
  WriteTable("PlaneConfig", "<Items>" + Setting(5, "3.5") + Setting(9, GetParam()) + Setting(10, "6") + "</Items>");
  EXPECT_THAT(LoadError<PlaneConfig>(), HasSubstr("PlaneConfig row 2: \"Config\""));
  const auto* plane = tables->GetConfig<PlaneConfig>();
  // Here the bad row itself stays in the table, unlike a bad spawn group, because its text is
  // stored before the strip is parsed. Row 10 is never reached.
  EXPECT_THAT(Keys(plane->_dictPlaneObject), ElementsAre(5, 9));
  EXPECT_FLOAT_EQ(plane->MinX, 1.0f);
}

// The bounds must be whole numbers and both must be there, so "3.5,8" fails just as "8," does. A
// row 9 without any Config fails too.
INSTANTIATE_TEST_SUITE_P(Texts, BadStripTest, ::testing::Values("3.5,8", "8", "", "8,", ",8", "a,b", nullptr));

TEST_F(BattleTablesTest, HelicopterRepeatedLevelReplacesInPlace) {
  auto row = [](int id, int atk) {
    return "<H ID=\"" + std::to_string(id) + "\" Atk=\"" + std::to_string(atk) +
           "\" MaxOil=\"100\" ReadyTime=\"30\" MonsterPara=\"0.25\"/>";
  };
  // Levels start at 0 here. The second row for level 0 replaces its attack of 10 with 30 and
  // leaves it ahead of level 1.
  WriteTable("ArmedHelicopterConfig", "<Items>" + row(0, 10) + row(1, 20) + row(0, 30) + "</Items>");
  const auto* heli = tables->GetConfig<ArmedHelicopterConfig>();
  EXPECT_THAT(Keys(heli->_dictArmedHelicopterObject), ElementsAre(0, 1));
  EXPECT_EQ(heli->GetConfigElementByID(0)->Atk, 30);
  EXPECT_FLOAT_EQ(heli->GetConfigElementByID(1)->MonsterPara, 0.25f);
  EXPECT_EQ(heli->GetConfigElementByID(2), nullptr);
}

// ---- Hero progression and moods ----

std::string Level(int id, int exp) {
  return "<L Id=\"" + std::to_string(id) + "\" EXP=\"" + std::to_string(exp) + "\"/>";
}

TEST_F(BattleTablesTest, LevelsByExperience) {
  // Each EXP is the total needed to reach that level, not the step from the one before.
  WriteTable("LevelUpConfig", "<Items>" + Level(1, 0) + Level(2, 100) + Level(3, 300) + "</Items>");
  const auto* levels = tables->GetConfig<LevelUpConfig>();
  EXPECT_EQ(levels->GetLevelByExp(99), 1);
  EXPECT_EQ(levels->GetLevelByExp(100), 2);
  EXPECT_EQ(levels->GetLevelByExp(300), 3);
  EXPECT_EQ(levels->GetExpByLevel(2), 100);
  // A level outside the table, above or below, gives the top value of 300.
  EXPECT_EQ(levels->GetExpByLevel(7), 300);
  EXPECT_EQ(levels->GetExpByLevel(0), 300);
  // Progress is the level plus the share of the way to the next: 200 lies halfway from 100 to 300,
  // so it is 2 + 0.5. At the top level the share counts as full, which gives 3 + 1 = 4 for 300 and
  // for anything beyond.
  EXPECT_FLOAT_EQ(levels->GetProgressByExp(200), 2.5f);
  EXPECT_FLOAT_EQ(levels->GetProgressByExp(50), 1.5f);
  EXPECT_FLOAT_EQ(levels->GetProgressByExp(300), 4.0f);
  EXPECT_FLOAT_EQ(levels->GetProgressByExp(350), 4.0f);
  EXPECT_EQ(levels->MaxLevel(), 3);
  EXPECT_EQ(levels->MaxExp(), 300);
  EXPECT_EQ(levels->GetConfigElementByID(4), nullptr);
}

TEST_F(BattleTablesTest, LevelZeroBelowAFirstThreshold) {
  // Level 1 starts at 50, so there is a level 0 below it. Progress there counts from zero, 20 / 50
  // = 0.4, and 100 is halfway from 50 to 150, hence 1.5.
  WriteTable("LevelUpConfig", "<Items>" + Level(1, 50) + Level(2, 150) + "</Items>");
  const auto* levels = tables->GetConfig<LevelUpConfig>();
  EXPECT_EQ(levels->GetLevelByExp(20), 0);
  EXPECT_FLOAT_EQ(levels->GetProgressByExp(20), 0.4f);
  EXPECT_FLOAT_EQ(levels->GetProgressByExp(100), 1.5f);
}

TEST_F(BattleTablesTest, LevelCapsFollowFileOrder) {
  // Level 1 comes last in the file with the lowest value.
  WriteTable("LevelUpConfig", "<Items>" + Level(2, 100) + Level(3, 300) + Level(1, 7) + "</Items>");
  const auto* levels = tables->GetConfig<LevelUpConfig>();
  EXPECT_EQ(levels->MaxLevel(), 3);
  // The experience cap is the last row's value, 7, and not the largest in the table. Files
  // therefore need their top level at the end.
  EXPECT_EQ(levels->MaxExp(), 7);
  // Levels are still looked up by id, so the walk passes 7 and 100 and stops before 300.
  EXPECT_EQ(levels->GetLevelByExp(150), 2);
}

TEST_F(BattleTablesTest, LevelWithoutRowAndNoTopRowRaises) {
  WriteTable("LevelUpConfig", "<Items>" + Level(1, 0) + Level(3, 300) + "</Items>");
  const auto* levels = tables->GetConfig<LevelUpConfig>();
  EXPECT_EQ(levels->GetLevelByExp(1000), 1);  // the gap ends the walk
  // Level 2 lies within the range but has no row, so it throws instead of falling back to the top
  // value.
  EXPECT_THROW(levels->GetExpByLevel(2), std::out_of_range);
  // The walk leaves 1000 at level 1, and the share needs the threshold of level 2, which isn't
  // there.
  EXPECT_THROW(levels->GetProgressByExp(1000), std::out_of_range);
  EXPECT_EQ(levels->GetExpByLevel(3), 300);
}

TEST_F(BattleTablesTest, MoodsAndHeadShotSteps) {
  assets.Write("Config/Lan/TextLanEN.txt", "EmotionConfig\tName\t2\tEager\n");
  // Function and Last are lists inside a text; the table checks and splits nothing and returns
  // them as written.
  WriteTable("EmotionConfig",
             "<Items><E ID=\"1\" Icon=\"i1\" Type=\"3\" Function=\"1,-0.2\" Last=\"1,4,1\" P=\"0.6\"/>"
             "<E ID=\"2\" Type=\"2\" Function=\"2,0.15;3,0.05\" Last=\"2,3,0\" P=\"0.8\"/></Items>");
  const auto* moods = tables->GetConfig<EmotionConfig>();
  EXPECT_THAT(Keys(moods->_dictEmotionObject), ElementsAre(1, 2));
  const auto* scared = moods->GetConfigElementByID(1);
  EXPECT_EQ(scared->Name, "");
  EXPECT_EQ(*scared->Icon, "i1");
  EXPECT_EQ(scared->Type, 3);
  EXPECT_EQ(*scared->Function, "1,-0.2");
  EXPECT_EQ(*scared->Last, "1,4,1");
  EXPECT_FLOAT_EQ(scared->P, 0.6f);
  EXPECT_EQ(moods->GetConfigElementByID(2)->Name, "Eager");
  EXPECT_FALSE(moods->GetConfigElementByID(2)->Icon.has_value());
  EXPECT_EQ(moods->GetConfigElementByID(3), nullptr);

  WriteTable("HeadShotTrainingConfig",
             "<Items><H ID=\"1\" ItemID=\"1601\" Amount=\"2\" Time=\"3\"/><H ID=\"2\" ItemID=\"1602\" Amount=\"4\" "
             "Time=\"5\"/></Items>");
  const auto* steps = tables->GetConfig<HeadShotTrainingConfig>();
  EXPECT_EQ(steps->GetConfigElementByID(2)->ItemID, 1602);
  EXPECT_EQ(steps->GetConfigElementByID(2)->Amount, 4);
  EXPECT_EQ(steps->GetConfigElementByID(2)->Time, 5);
  EXPECT_EQ(steps->GetConfigElementByID(3), nullptr);

  Reload();
  // A number column that is present but empty fails the load just as a malformed one does.
  WriteTable("EmotionConfig", "<Items><E ID=\"1\" Type=\"3\" P=\"\"/></Items>");
  EXPECT_THAT(LoadError<EmotionConfig>(), HasSubstr("\"P\""));
}

// ---- The shipped sample pack ----

TEST_F(BattleTablesTest, SamplePackHoldsEveryBattleTable) {
  // The path has to change before the first GetConfig, as a table loaded from the test's own
  // folder would be kept.
  eng::Application::SetAssetsPath(MF_ASSETS_DIR);
  EXPECT_EQ(tables->GetConfig<MonsterConfig>()->_dictMonsterObject.size(), 3u);
  const auto* mixed = tables->GetConfig<MonsterGroupConfig>()->GetConfigElementByID(2);
  ASSERT_TRUE(mixed);
  // Two parsed entries also prove that the shipped spawn texts follow the grammar tested above.
  ASSERT_EQ(mixed->SpawnList.size(), 2u);
  EXPECT_EQ(mixed->SpawnList[0].Time, 60);
  EXPECT_EQ(mixed->SpawnList[1].Path, 6);
  EXPECT_EQ(tables->GetConfig<MonsterEffectConfig>()->GetConfigElementByID(3)->Desc, "The brute never stops.");
  EXPECT_EQ(tables->GetConfig<WeaponMasterConfig>()->GetMaxWeaponMasterLv(1), 3);
  EXPECT_EQ(tables->GetConfig<ArmedHelicopterConfig>()->_dictArmedHelicopterObject.size(), 3u);
  EXPECT_FLOAT_EQ(tables->GetConfig<PlaneConfig>()->MinX, -8.0f);
  EXPECT_EQ(tables->GetConfig<LevelUpConfig>()->MaxLevel(), 5);
  EXPECT_EQ(tables->GetConfig<HeadShotTrainingConfig>()->GetConfigElementByID(3)->Time, 4);
  EXPECT_EQ(tables->GetConfig<EmotionConfig>()->GetConfigElementByID(5)->Name, "Angry");
  // Every hero and weapon points at rows that exist.
  const auto* heroEffects = tables->GetConfig<MercenaryEffectConfig>();
  // A lookup that finds nothing returns null, so the printed id names the hero whose effect row is
  // missing.
  for (const auto& [id, hero] : tables->GetConfig<MercenaryConfig>()->_dictMercenaryObject)
    EXPECT_TRUE(heroEffects->GetConfigElementByID(hero.MercenaryRes)) << id;
  // Asked for directly, so it has to be in the pack whether or not a hero points at it.
  EXPECT_TRUE(heroEffects->GetConfigElementByID(1020));
  const auto* weaponEffects = tables->GetConfig<WeaponEffectConfig>();
  for (const auto& [id, weapon] : tables->GetConfig<WeaponConfig>()->_dictWeaponObject)
    EXPECT_TRUE(weaponEffects->GetConfigElementByID(weapon.WeaponRes)) << id;
  const auto* zombieEffects = tables->GetConfig<MonsterEffectConfig>();
  for (const auto& [id, z] : tables->GetConfig<MonsterConfig>()->_dictMonsterObject)
    EXPECT_TRUE(zombieEffects->GetConfigElementByID(z.MonsterRes)) << id;
  // Catches tables that load but report a problem in the log on the way.
  EXPECT_FALSE(log->Contains("error"));
}

}  // namespace

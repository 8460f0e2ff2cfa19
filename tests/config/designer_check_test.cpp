// The designer's cross-check of the spawn texts against the zombie tables, on
// real table files.
#include <gmock/gmock.h>

#include <string>

#include "config/TestConfig.h"
#include "support/HolderFixture.h"

namespace {

// Fixture whose constructor writes a small set of tables in which only the spawn texts are left
// open. A test registers the errors it expects, writes a group table with Groups, calls Run once,
// then counts what the check wrote to the log.
class DesignerCheckTest : public mftest::HolderTest {
 protected:
  DesignerCheckTest() {
    UseAssets();
    assets.Write("Config/Lan/TextLanEN.txt", "TextConfig\tEnglish\t1\tx\n");
    WriteTable("NormalStageConfig",
               "<Items><S Id=\"1\" FightAbilityFix=\"1\"/><S Id=\"2\" FightAbilityFix=\"1\"/></Items>");
    // Zombie 103 points at effect row 77, while the effect table below holds only rows 1 and 2.
    // Naming 103 in a spawn text is therefore enough to provoke the missing effect row.
    WriteTable("MonsterConfig", "<Items>" + Monster(101, 1) + Monster(102, 2) + Monster(103, 77) + "</Items>");
    WriteTable("MonsterEffectConfig",
               "<Items><E Id=\"1\" Gender=\"1\" HP=\"1\" Attack=\"1\" Speed=\"1\" Armor=\"1\" "
               "Dodge=\"1\" Recover=\"1\" Rank=\"1\"/><E Id=\"2\" Gender=\"0\" HP=\"1\" "
               "Attack=\"1\" Speed=\"1\" Armor=\"1\" Dodge=\"1\" Recover=\"1\" Rank=\"1\"/></Items>");
  }
  static std::string Monster(int id, int res) {
    return "<M ID=\"" + std::to_string(id) + "\" MonsterRes=\"" + std::to_string(res) +
           "\" MonsterType=\"1\" Attack=\"1\" AttackSpeed=\"1\" AttackRange=\"1\" HP=\"1\" Shield=\"1\" Dodge=\"1\" "
           "Recover=\"0\" HeavyHit=\"0\" Speed=\"1\" EXP=\"1\" Rage=\"1\"/>";
  }
  // Replaces the whole group table with one row, id 1. Call it before Run or GetConfig, since the
  // table is read from this file.
  void Groups(const std::string& spawn) {
    WriteTable("MonsterGroupConfig", "<Items><G Id=\"1\" Spawn=\"" + spawn + "\"/></Items>");
  }
  TestConfig* Run() {
    // Clearing first keeps lines from the setup or an earlier run out of the counts. The check has
    // finished when AddComponent returns, so tests read the log straight away.
    log->Clear();
    return engine->CreateObject("Checker")->AddComponent<TestConfig>();
  }
  // Lines written after the stage check, which reports the two empty stages.
  int Findings() const {
    int n = 0;
    // The match is on the whole text and ignores the level, so information lines count as findings
    // too.
    for (const auto& line : log->Lines())
      if (line.text != "无初始怪" && line.text != "Empty") ++n;
    return n;
  }
};

TEST_F(DesignerCheckTest, StagesReportNoSpawnsAndAGoodGroupNothing) {
  ExpectError("无初始怪");
  ExpectError("Empty");
  // Reads as time 60, zombie 101 with weight 5 and 102 with weight 1.5, lane 3. Fractional weights
  // are accepted.
  Groups("60_(101:5_102:1.5)_3");
  const TestConfig* check = Run();
  EXPECT_EQ(log->Count("无初始怪"), 2);
  EXPECT_EQ(log->Count("Empty"), 2);
  EXPECT_EQ(Findings(), 0);
  ASSERT_TRUE(check->groupCfgDic);
  EXPECT_EQ(check->groupCfgDic->size(), 1u);
  EXPECT_EQ(check->stageCfgDic->size(), 2u);
  EXPECT_EQ(check->monsterDic->size(), 3u);
  EXPECT_EQ(check->monsterEftCfgDic->size(), 2u);
}

TEST_F(DesignerCheckTest, TimeAndLaneOutOfRange) {
  ExpectError("无初始怪");
  ExpectError("Empty");
  ExpectError("Time Error");
  ExpectError("Path Error");
  // Time 0 and lane 8 are both out of range. Both are reported, so a bad time doesn't end the
  // check of that text.
  Groups("0_(101:5)_8");
  Run();
  EXPECT_EQ(log->Count("Time Error"), 1);
  EXPECT_EQ(log->Count("Path Error"), 1);
  EXPECT_EQ(Findings(), 2);
}

TEST_F(DesignerCheckTest, RepeatedZombieIsAnInformationLineOnce) {
  ExpectError("无初始怪");
  ExpectError("Empty");
  Groups("5_(101:1_101:2)_2");
  Run();
  // One line quotes the whole list, rather than one line for each repeated entry.
  ASSERT_EQ(log->Count("yiyangdde  str101:1_101:2"), 1);
  for (const auto& line : log->Lines())
    if (line.text.find("yiyangdde") != std::string::npos) {
      EXPECT_EQ(line.level, eng::LogLevel::Info);
    }
  EXPECT_EQ(Findings(), 1);
}

TEST_F(DesignerCheckTest, UnknownZombieAndMissingEffectRow) {
  ExpectError("无初始怪");
  ExpectError("Empty");
  ExpectError("Monster ID Error");
  ExpectError("Monster EFT ID Error");
  ExpectError("Weight Error");
  Groups("5_(999:1_103:1_102:-1)_2");
  Run();
  EXPECT_EQ(log->Count("Monster ID Error"), 1);
  EXPECT_EQ(log->Count("Monster EFT ID Error"), 1);  // for 103 only, none for 999
  EXPECT_EQ(log->Count("Weight Error"), 1);
  EXPECT_EQ(Findings(), 3);
}

TEST_F(DesignerCheckTest, StageSpawnChecksWhenAStageCarriesTexts) {
  ExpectError("无初始怪");
  ExpectError("Empty");
  ExpectError("too yuan ,20.5");
  ExpectError("Path Error");
  ExpectError("Monster ID Error");
  ExpectError("Time Error");
  ExpectError("Weight Error");
  ExpectError("did not found monterGroup id 9");
  Groups("5_(101:1)_2");
  // The loader never fills them; a designer tool may.
  auto* stages = tables->GetConfig<NormalStageConfig>();
  // Entries are split by a bar. The first has distance 20.5, lane 9 and unknown zombie 999, giving
  // three errors; the second is valid and adds none.
  stages->_dictMonsterObject.Find(1)->SpawnInitial = "(20.5:9)_(999:1)|(3:2)_(102:1)";
  // Here the pairs are group id and weight. Time -1, weight 0 and group 9 each give one error,
  // while the second entry is valid. Zero is refused as a weight, not just negatives.
  stages->_dictMonsterObject.Find(1)->SpawnBattle = "-1_(1:0_9:2)|4_(1:1)";
  Run();
  EXPECT_TRUE(log->Contains("too yuan ,20.5----------1"));
  EXPECT_EQ(log->Count("Path Error"), 1);
  EXPECT_EQ(log->Count("Monster ID Error"), 1);
  EXPECT_EQ(log->Count("Time Error"), 1);
  EXPECT_EQ(log->Count("Weight Error"), 1);
  EXPECT_EQ(log->Count("did not found monterGroup id 9 in MonsterGroup Config"), 1);
  EXPECT_EQ(log->Count("无初始怪"), 1);  // stage 2
  EXPECT_EQ(log->Count("Empty"), 1);
}

TEST_F(DesignerCheckTest, UnreadableTextStopsTheCheckKeepingEarlierFindings) {
  ExpectError("无初始怪");
  ExpectError("Empty");
  ExpectError("Time Error");
  ExpectError("TestConfig: check stopped: 'x' is not a number");
  // Time 0 loads without complaint but fails the check, so the number of time errors shows how far
  // the walk over the groups got.
  WriteTable("MonsterGroupConfig",
             "<Items><G Id=\"1\" Spawn=\"0_(101:1)_2\"/><G Id=\"2\" Spawn=\"0_(101:1)_2\"/>"
             "<G Id=\"3\" Spawn=\"0_(101:1)_2\"/></Items>");
  // The group table rejects such text itself; a designer tool may still put it into a row.
  tables->GetConfig<MonsterGroupConfig>()->_dicMonsterGroupObj.Find(2)->Spwan = "5_(101:x)_2";
  Run();
  EXPECT_EQ(log->Count("Time Error"), 1);  // group 1; group 3 is never reached
  EXPECT_TRUE(log->Contains("TestConfig: check stopped: 'x' is not a number"));
}

TEST_F(DesignerCheckTest, MissingTableChecksNothing) {
  ExpectError("Load MonsterConfig error");
  ExpectError("TestConfig: a table did not load");
  // The root element is Item instead of Items. The first run then writes no line at all, not even
  // for the empty stages.
  WriteTable("MonsterGroupConfig", "<Item><G Id=\"1\"/></Item>");
  Run();
  EXPECT_EQ(log->Count("无初始怪"), 0);
  EXPECT_EQ(Findings(), 0);
  assets.Write("Config/MonsterConfig.xml", "<Items>");
  // Drops the tables already loaded, so the second run reads the now unclosed MonsterConfig file
  // instead of reusing the rows from the first.
  tables->_mSystemConfig._configs.clear();
  Run();
  EXPECT_EQ(log->Count("无初始怪"), 0);
  EXPECT_TRUE(log->Contains("TestConfig: a table did not load"));
}

TEST_F(DesignerCheckTest, SamplePackPassesTheCheck) {
  ExpectError("无初始怪");
  ExpectError("Empty");
  // Points the loader away from the constructor's tables, so it must come before Run.
  eng::Application::SetAssetsPath(MF_ASSETS_DIR);
  Run();
  EXPECT_GT(log->Count("无初始怪"), 0);
  EXPECT_EQ(Findings(), 0);
}

}  // namespace

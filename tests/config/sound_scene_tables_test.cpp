// The sound table and the battle-scene look table.
#include <gmock/gmock.h>

#include "config/ScenesEffectConfig.h"
#include "config/SoundConfig.h"
#include "support/TableFixture.h"

namespace {

// Covers the sound table, keyed by name, and the scene look table, keyed by id, mostly through
// rows written in the tests. The two helpers wrap those rows in a root and load them, so a bad
// value surfaces as a ConfigError from the helper itself. The fog cases run one text after another
// through the same scene row, and the last test loads both tables from the sample pack.
class SoundSceneTablesTest : public mftest::TableTest {
 protected:
  const SoundConfig* Sounds(const std::string& rows) { return Load<SoundConfig>("<Items>" + rows + "</Items>"); }
  // Only the fog text varies and the other columns stay valid, so a failed load can be put down to
  // FogColor.
  const ScenesEffectConfig* Scenes(const std::string& fog) {
    return Load<ScenesEffectConfig>("<Items><S Id=\"101\" SceneName=\"s\" FogColor=\"" + fog +
                                    "\" FogStartDis=\"1\" FogEndDis=\"2\" MatColor=\"A,FF0000FF\"/></Items>");
  }
};

TEST_F(SoundSceneTablesTest, LoopIsTrueOnlyWhenMissingOrEmpty) {
  // Any text at all in Loop gives false, even "1" and "true"; an empty or missing one gives true.
  const auto* t = Sounds(
      "<S Name=\"a\" Loop=\"1\" Volume=\"1\"/><S Name=\"b\" Loop=\"true\" Volume=\"1\"/>"
      "<S Name=\"c\" Loop=\"false\" Volume=\"1\"/><S Name=\"d\" Loop=\"\" Volume=\"1\"/><S Name=\"e\" Volume=\"1\"/>");
  ASSERT_NE(t, nullptr);
  for (const char* n : {"a", "b", "c"}) EXPECT_FALSE(t->GetConfigElementByName(n)->Loop) << n;
  for (const char* n : {"d", "e"}) EXPECT_TRUE(t->GetConfigElementByName(n)->Loop) << n;
}

TEST_F(SoundSceneTablesTest, RepeatedNameKeepsTheLastVolumeAndKeysAreCaseSensitive) {
  const auto* t = Sounds(
      "<S Name=\"BG_Login\" Volume=\"0.5\"/><S Name=\"X\" Volume=\"1\"/>"
      "<S Name=\"BG_Login\" Volume=\"0.25\"/>");
  // The second BG_Login row replaces the first one's volume but keeps its place at the front, so
  // the table has two rows, not three.
  EXPECT_FLOAT_EQ(t->GetConfigElementByName("BG_Login")->Volume, 0.25f);
  EXPECT_EQ(t->_dictSoundObject.size(), 2u);
  EXPECT_EQ(t->_dictSoundObject.begin()->first, "BG_Login");
  EXPECT_EQ(t->GetConfigElementByName("bg_login"), nullptr);
  EXPECT_EQ(t->GetConfigElementByName("nothing"), nullptr);
}

TEST_F(SoundSceneTablesTest, MissingVolumeOrNameFailsTheLoad) {
  // The three loads fail on a missing volume, a missing name and a volume that is no number.
  EXPECT_THROW(Sounds("<S Name=\"a\" Volume=\"1\"/><S Name=\"b\"/>"), ConfigError);
  EXPECT_THROW(Sounds("<S Volume=\"1\"/>"), ConfigError);
  EXPECT_THROW(Sounds("<S Name=\"a\" Volume=\"loud\"/>"), ConfigError);
}

// When ok is false the load must throw, and value is not looked at.
struct FogCase {
  const char* text;
  bool ok;
  uint64_t value;
};

class FogColorTest : public SoundSceneTablesTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogColorTest, ParsesHexadecimalOrFailsTheLoad) {
  const FogCase& c = GetParam();
  if (!c.ok) {
    EXPECT_THROW(Scenes(c.text), ConfigError) << c.text;
    // No table came back from the failed load, so there is no row to check.
    return;
  }
  const auto* t = Scenes(c.text);
  ASSERT_NE(t, nullptr);
  const auto* row = t->GetConfigElementByID(101);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->FogColor, c.value);
  EXPECT_EQ(*row->SceneName, "s");
  EXPECT_EQ(*row->MatColor, "A,FF0000FF");
  EXPECT_EQ(t->GetConfigElementByID(103), nullptr);
}

// Nine digits, as in 1FF00FFAA, need more than 32 bits, and sixteen F digits are the largest value
// that fits in 64. A one with sixteen zeros is 2 to the power of 64 and overflows. Spaces around
// the digits are accepted, but a 0x prefix, a minus sign, a letter past F or an empty text fails
// the load.
INSTANTIATE_TEST_SUITE_P(Cases, FogColorTest,
                         ::testing::Values(FogCase{"80FF00C8", true, 0x80FF00C8u},
                                           FogCase{"1FF00FFAA", true, 0x1FF00FFAAull}, FogCase{"  ff  ", true, 0xFF},
                                           FogCase{"FFFFFFFFFFFFFFFF", true, ~0ull},
                                           FogCase{"10000000000000000", false, 0}, FogCase{"0x80FF00C8", false, 0},
                                           FogCase{"", false, 0}, FogCase{"80FG00C8", false, 0},
                                           FogCase{"-1", false, 0}));

TEST_F(SoundSceneTablesTest, MissingFogColorNamesTheColumn) {
  EXPECT_THAT(LoadError<ScenesEffectConfig>("<Items><S Id=\"101\" FogStartDis=\"1\" FogEndDis=\"2\"/></Items>"),
              ::testing::HasSubstr("row 1: \"FogColor\" is missing"));
}

TEST_F(SoundSceneTablesTest, ShippedTablesLoadWhole) {
  const auto* sounds = Shipped<SoundConfig>();
  ASSERT_NE(sounds, nullptr);
  for (const char* key : {"BG_Login", "BG_Main", "BG_Wave", "FT_ChongFeng", "FT_BaoZha", "FT_ShouQiang", "behit"})
    EXPECT_NE(sounds->GetConfigElementByName(key), nullptr) << key;
  const auto* scenes = Registered<ScenesEffectConfig>();
  ASSERT_NE(scenes, nullptr);
  // Looks up the ids 300000101 to 300000104.
  for (int tod = 1; tod <= 4; ++tod) EXPECT_NE(scenes->GetConfigElementByID(300000100 + tod), nullptr) << tod;
  EXPECT_FALSE(log->Contains("error"));
}

}  // namespace

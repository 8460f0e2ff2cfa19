// "/Setting.txt" and "/IP.txt" on real files in the persistent folder.
#include <gmock/gmock.h>

#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/GameDefine.h"
#include "platform/files.h"
#include "support/ClientFixture.h"

namespace {

namespace fs = std::filesystem;

// Lets tests write Setting.txt by hand, run GameDefine's read or write, and compare three things:
// the record in memory, the file on disk and the log. The record is static, so tests that check a
// round trip reset it between writing and reading.
class SettingsFileTest : public mftest::ClientTest {
 protected:
  // Parsing throws on broken JSON, so each use also checks that the stored file is well formed.
  nlohmann::json Stored() const { return nlohmann::json::parse(data.Read("Setting.txt")); }
  std::string path() const { return data.Str() + "/Setting.txt"; }
};

TEST_F(SettingsFileTest, FirstStartWritesTheDefaultsInDeclarationOrder) {
  ASSERT_FALSE(fs::exists(path()));
  GameDefine::ReadConfigFile();
  const std::string text = data.Read("Setting.txt");
  // The ordered variant keeps members as they stand in the file. The plain json type sorts them by
  // name and would hide a wrong order.
  const auto j = nlohmann::ordered_json::parse(text);
  std::vector<std::string> names;
  for (const auto& [key, value] : j.items()) names.push_back(key);
  EXPECT_THAT(names, ::testing::ElementsAre("Version", "IsDesinger", "UseGuidance", "MusicVol", "SoundVol", "SpeedUp",
                                            "LastLogin", "KeepBright", "MusicMute", "SoundMute", "TrainedPush",
                                            "ExploredPush", "HealedPush", "ZombiesPush", "OilExploitedPush",
                                            "RefugeUpdatedPush", "Agreement", "NoticeIDs"));
  EXPECT_EQ(j["MusicVol"], 1.0);
  EXPECT_EQ(j["SoundVol"], 0.5);
  EXPECT_EQ(j["KeepBright"], true);
  for (const char* push :
       {"TrainedPush", "ExploredPush", "HealedPush", "ZombiesPush", "OilExploitedPush", "RefugeUpdatedPush"})
    EXPECT_EQ(j[push], true) << push;
  EXPECT_EQ(j["Agreement"], false);
  EXPECT_EQ(j["Version"], nlohmann::json::array({0, 0, 0, 0}));
  EXPECT_NE(text.find("\n  \"IsDesinger\": false"), std::string::npos) << "indented";
  // The temporary file used for writing must not be left beside the finished one.
  EXPECT_FALSE(fs::exists(path() + ".tmp"));
}

TEST_F(SettingsFileTest, PresentMembersReplaceMissingOnesKeepDefaults) {
  data.Write("Setting.txt", R"({"MusicVol":0.2})");
  GameDefine::ReadConfigFile();
  EXPECT_FLOAT_EQ(GameDefine::Setting_MusicVol(), 0.2f);
  LocalData expected;
  expected.MusicVol = 0.2f;
  // Compares the whole record, so a member missing from the file that did not keep its default
  // would show.
  EXPECT_EQ(GameDefine::_locaData, expected);
  EXPECT_FALSE(log->Contains("failed"));
  // Written back in full, the float in its short form.
  GameDefine::WriteConfigFile();
  // 0.2f widened to double is about 0.200000003, so the number has to be written from the float
  // for the text to read 0.2.
  EXPECT_NE(data.Read("Setting.txt").find("\"MusicVol\": 0.2,"), std::string::npos);
  EXPECT_EQ(Stored()["SoundVol"], 0.5);
}

TEST_F(SettingsFileTest, EveryMemberRoundTrips) {
  LocalData d;
  // The members set below differ from their defaults, so one that is not written or not read back
  // breaks the comparison at the end.
  d.Version = {0, 3, 12, 40};
  d.IsDesinger = true;
  d.UseGuidance = false;
  d.MusicVol = 0.35f;
  d.SoundVol = 0.0f;
  d.SpeedUp = 2.5f;
  d.LastLogin = 1;
  d.KeepBright = false;
  d.MusicMute = true;
  d.SoundMute = true;
  d.TrainedPush = d.ExploredPush = d.HealedPush = false;
  d.ZombiesPush = d.OilExploitedPush = d.RefugeUpdatedPush = false;
  d.Agreement = true;
  d.NoticeIDs = {101, 102, 0, -4};
  GameDefine::_locaData = d;
  GameDefine::WriteConfigFile();
  // Resets the record, so the values compared below can come just from the file.
  GameDefine::_locaData = LocalData{};
  GameDefine::ReadConfigFile();
  EXPECT_EQ(GameDefine::_locaData, d);
}

struct BrokenCase {
  const char* name;
  const char* content;
};

class BrokenSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSettingsTest, IsLoggedAndRewrittenFromTheRecord) {
  data.Write("Setting.txt", GetParam().content);
  GameDefine::ReadConfigFile();
  // Asserted, since the loop below checks nothing if no such line was logged.
  ASSERT_EQ(log->Count("Open config file failed, Exception:"), 1);
  for (const auto& line : log->Lines())
    if (line.text.find("Open config file failed, Exception:") != std::string::npos) {
      EXPECT_EQ(line.level, eng::LogLevel::Warning);
      EXPECT_GT(line.text.size(), std::string("Open config file failed, Exception:").size()) << "carries the reason";
    }
  // Nothing of the broken file was taken over.
  EXPECT_EQ(GameDefine::_locaData, LocalData{});
  EXPECT_EQ(Stored()["MusicVol"], 1.0);
  EXPECT_EQ(Stored()["Agreement"], false);
}

// "NotAnObject" is valid JSON, so it has to be refused for its shape and not by the parser. The
// names become part of the test names, where GoogleTest allows no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Files, BrokenSettingsTest,
                         ::testing::Values(BrokenCase{"Truncated", R"({"MusicVol":0.2, "SoundVol")"},
                                           BrokenCase{"NotJson", "music=0.2"}, BrokenCase{"Empty", ""},
                                           BrokenCase{"NotAnObject", "[1, 2, 3]"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The versions are lost when the file does not give them; reading again the
// file that read rewrote (it holds the record's zeros) keeps them lost, since
// zeros would read as an older package and cost the bundle folder.
struct LostCase {
  const char* name;
  const char* content;  // nullptr: no file
  bool lost;
};

class VersionLostTest : public SettingsFileTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(VersionLostTest, OnlyAFileThatGivesTheVersionsKeepsThemKnown) {
  if (GetParam().content) data.Write("Setting.txt", GetParam().content);
  // The flag is static, so it is cleared here. A true afterwards must come from this read.
  GameDefine::VersionLost = false;
  GameDefine::ReadConfigFile();
  EXPECT_EQ(GameDefine::VersionLost, GetParam().lost);
  // The first read may have rewritten the file with a Version of four zeros. That file now looks
  // like the ZeroVersions case, yet the flag must stay as it was.
  GameDefine::ReadConfigFile();
  EXPECT_EQ(GameDefine::VersionLost, GetParam().lost) << "after reading the rewritten file";
}

// "ZeroVersions" and "NoFile" both end with zeros in the record, but just the first got them from
// the file. The flag is what tells them apart.
INSTANTIATE_TEST_SUITE_P(Files, VersionLostTest,
                         ::testing::Values(LostCase{"NoFile", nullptr, true},
                                           LostCase{"Unreadable", R"({"Agreement":true, "Vers)", true},
                                           LostCase{"NoVersionMember", R"({"Agreement":true,"SoundVol":1e39})", true},
                                           LostCase{"RefusedVersion", R"({"Version":[0,1e20,0,0]})", true},
                                           LostCase{"NullVersion", R"({"Version":null})", true},
                                           LostCase{"Versions", R"({"Version":[0,3,2,0]})", false},
                                           LostCase{"ZeroVersions", R"({"Version":[0,0,0,0]})", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, AFileLargerThanTheBoundIsNotReadAndIsRewritten) {
  // The filler alone is as long as the limit, so the text around it takes the file past it. The
  // content is valid JSON, which leaves size as the one reason to refuse it.
  data.Write("Setting.txt", R"({"MusicVol":0.2,"x":")" + std::string(GameDefine::kSettingsFileLimit, 'a') + "\"}");
  GameDefine::ReadConfigFile();
  EXPECT_TRUE(log->Contains("more than"));
  EXPECT_EQ(GameDefine::_locaData, LocalData{});
  EXPECT_EQ(Stored()["MusicVol"], 1.0);
}

// A member the record cannot hold keeps its default; every other member is
// taken, and the file is rewritten so the next start reads it whole.
struct BadMemberCase {
  const char* name;
  const char* member;  // the member refused
  const char* json;    // "Agreement":true and "MusicVol":0.3 come before it
};

class BadMemberTest : public SettingsFileTest, public ::testing::WithParamInterface<BadMemberCase> {};

TEST_P(BadMemberTest, TakesItsDefaultAndKeepsTheOthers) {
  // A case about Version must not also get a good Version from the text around it. The other cases
  // do get one, so that VersionLost stays false for them.
  const bool version = std::string(GetParam().member) == "Version";
  // For HugeLastLogin this builds
  // {"Agreement":true,"MusicVol":0.3,"Version":[0,3,2,0],"LastLogin":1e20}.
  data.Write("Setting.txt", std::string(R"({"Agreement":true,"MusicVol":0.3,)") +
                                (version ? "" : R"("Version":[0,3,2,0],)") + GetParam().json + "}");
  GameDefine::ReadConfigFile();
  EXPECT_TRUE(GameDefine::PushSetting_Agreement());
  EXPECT_FLOAT_EQ(GameDefine::Setting_MusicVol(), 0.3f);
  LocalData expected;
  expected.Agreement = true;
  expected.MusicVol = 0.3f;
  if (!version) expected.Version = {0, 3, 2, 0};
  EXPECT_EQ(GameDefine::_locaData, expected);
  // The refused member is named in quotes, once. The message for a file that failed as a whole
  // must not appear, since the other members were taken.
  EXPECT_EQ(log->Count(std::string("'") + GetParam().member + "'"), 1);
  EXPECT_FALSE(log->Contains("Open config file failed"));
  EXPECT_EQ(GameDefine::VersionLost, version);
  // Rewritten: the next start reads every member without a word.
  const auto stored = Stored();
  EXPECT_EQ(stored["Agreement"], true);
  GameDefine::_locaData = LocalData{};
  // A second capture starts empty, so it shows just what the second read logs. Here that must be
  // nothing, because the first read stored a value the record can hold.
  eng::LogCapture again;
  GameDefine::ReadConfigFile();
  EXPECT_EQ(GameDefine::_locaData, expected);
  EXPECT_TRUE(again.Lines().empty());
}

// 1e39 is beyond the largest float, about 3.4e38, and -3e9 is below the smallest 32-bit int.
// 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a valid login method, so the range
// must be checked before the conversion. A single bad element refuses its whole array.
INSTANTIATE_TEST_SUITE_P(
    Members, BadMemberTest,
    ::testing::Values(BadMemberCase{"FloatBeyondFloat", "SoundVol", R"("SoundVol":1e39)"},
                      BadMemberCase{"NullFromAnOlderClient", "SoundVol", R"("SoundVol":null)"},
                      BadMemberCase{"HugeLastLogin", "LastLogin", R"("LastLogin":1e20)"},
                      BadMemberCase{"IntegerBeyondInt", "LastLogin", R"("LastLogin":4294967297)"},
                      BadMemberCase{"FractionalLastLogin", "LastLogin", R"("LastLogin":0.5)"},
                      BadMemberCase{"NoSuchLoginMethod", "LastLogin", R"("LastLogin":7)"},
                      BadMemberCase{"WrongType", "KeepBright", R"("KeepBright":"yes")"},
                      BadMemberCase{"ShortArray", "Version", R"("Version":[1, 2])"},
                      BadMemberCase{"VersionBeyondInt", "Version", R"("Version":[0, 1e20, 0, 0])"},
                      BadMemberCase{"NegativeBeyondInt", "NoticeIDs", R"("NoticeIDs":[0, 0, -3e9, 0])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, NonFiniteFloatsAreWrittenAsNumbersThatReadBack) {
  // Creates the file and a known record first, so the three odd floats and the agreement are the
  // changes under test.
  GameDefine::ReadConfigFile();
  GameDefine::PushSetting_Agreement(true);
  GameDefine::Setting_SoundVol(std::numeric_limits<float>::infinity());
  GameDefine::Setting_MusicVol(-std::numeric_limits<float>::infinity());
  GameDefine::_locaData.SpeedUp = std::numeric_limits<float>::quiet_NaN();
  GameDefine::WriteConfigFile();
  const auto stored = Stored();
  // JSON has no infinity or NaN, and the library writes them as null. A null is refused on
  // reading, so the setting would fall back to its default.
  for (const char* f : {"SoundVol", "MusicVol", "SpeedUp"}) EXPECT_TRUE(stored[f].is_number()) << f;
  GameDefine::_locaData = LocalData{};
  GameDefine::ReadConfigFile();
  EXPECT_FALSE(log->Contains("kept as it was"));
  EXPECT_TRUE(GameDefine::PushSetting_Agreement());
  // Infinity becomes the largest float with its sign kept, and NaN becomes 0.
  EXPECT_EQ(GameDefine::Setting_SoundVol(), std::numeric_limits<float>::max());
  EXPECT_EQ(GameDefine::Setting_MusicVol(), -std::numeric_limits<float>::max());
  EXPECT_EQ(GameDefine::_locaData.SpeedUp, 0.0f);
}

TEST_F(SettingsFileTest, LastLoginReadsTheFileAndDropsUnwrittenChanges) {
  GameDefine::ReadConfigFile();
  // Changes the record in memory and does not write the file.
  GameDefine::Setting_SoundVol(0.9f);
  // This getter reads the file again, which replaces the whole record: the 0.9 set above is lost
  // and SoundVol is back at 0.5. A caller must write its changes before asking for the last login.
  EXPECT_EQ(GameDefine::Setting_LastLogin(), GameDefine::ELoginMethod::DeviceID);
  EXPECT_FLOAT_EQ(GameDefine::Setting_SoundVol(), 0.5f);
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::ThirdPlatfrom);  // writes at once
  EXPECT_EQ(Stored()["LastLogin"], 1);
}

TEST_F(SettingsFileTest, AFailedWriteIsLoggedAndKeepsTheRecordAndTheOldFile) {
  ExpectError("Write config file failed, Exception:");
  GameDefine::ReadConfigFile();
  const std::string before = data.Read("Setting.txt");
  // A folder of that name stands in the way of the temporary file, so the write fails before
  // Setting.txt is touched.
  fs::create_directory(path() + ".tmp");  // the temporary file cannot be created
  GameDefine::Setting_MusicVol(0.1f);
  GameDefine::WriteConfigFile();
  // The write runs on another thread. Without waiting for it, the log could be checked before the
  // failure is there.
  eng::files::FlushPendingWrites();  // the writer thread logs the failure
  EXPECT_TRUE(log->Contains("Write config file failed, Exception:"));
  // The failure does not roll back the value in memory, so a later write can still store it.
  EXPECT_FLOAT_EQ(GameDefine::Setting_MusicVol(), 0.1f);
  EXPECT_EQ(data.Read("Setting.txt"), before);
}

class IpFileTest : public SettingsFileTest, public ::testing::WithParamInterface<EPublisher> {};

TEST_P(IpFileTest, OnlyTheDeveloperProfileReadsIt) {
  // The space and the line break show whether the text is used as it stands.
  data.Write("IP.txt", " 10.0.0.7\n");
  if (GetParam() == EPublisher::SC) ExpectError("請設置正確的版本號");  // that profile always asks for its version
  GameDefine::Initialise(GetParam());
  const bool developer = GetParam() == EPublisher::Developer;
  // The flag turns true just when the developer profile finds the file. The other profiles keep
  // their own address, although the file is there for them too.
  EXPECT_EQ(GameDefine::Setting_IsDesinger, developer);
  if (developer) {
    EXPECT_EQ(GameDefine::Setting_LoginServerIp, " 10.0.0.7\n");  // the whole text, untrimmed
  } else {
    EXPECT_NE(GameDefine::Setting_LoginServerIp, " 10.0.0.7\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Publishers, IpFileTest,
                         ::testing::Values(EPublisher::Developer, EPublisher::SC, EPublisher::TW, EPublisher::OutLine,
                                           EPublisher::Brenvik));

TEST_F(SettingsFileTest, DeveloperWithoutIpFileUsesTheConfiguredTestAddress) {
  GameDefine::Initialise(EPublisher::Developer);
  // The profile is the developer one, yet the flag stays false: it depends on IP.txt being present
  // as well.
  EXPECT_FALSE(GameDefine::Setting_IsDesinger);
  EXPECT_EQ(GameDefine::Setting_LoginServerIp, "127.0.0.1");
}

}  // namespace

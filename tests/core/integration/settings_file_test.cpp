// "/Setting.txt" and "/IP.txt" on real files in the persistent folder.
#include <gmock/gmock.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/GameDefine.h"
#include "support/ClientFixture.h"

namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public mftest::ClientTest {
 protected:
  nlohmann::json Stored() const { return nlohmann::json::parse(data.Read("Setting.txt")); }
  std::string path() const { return data.Str() + "/Setting.txt"; }
};

TEST_F(SettingsFileTest, FirstStartWritesTheDefaultsInDeclarationOrder) {
  ASSERT_FALSE(fs::exists(path()));
  GameDefine::ReadConfigFile();
  const std::string text = data.Read("Setting.txt");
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
  EXPECT_FALSE(fs::exists(path() + ".tmp"));
}

TEST_F(SettingsFileTest, PresentMembersReplaceMissingOnesKeepDefaults) {
  data.Write("Setting.txt", R"({"MusicVol":0.2})");
  GameDefine::ReadConfigFile();
  EXPECT_FLOAT_EQ(GameDefine::Setting_MusicVol(), 0.2f);
  LocalData expected;
  expected.MusicVol = 0.2f;
  EXPECT_EQ(GameDefine::_locaData, expected);
  EXPECT_FALSE(log->Contains("failed"));
  // Written back in full, the float in its short form.
  GameDefine::WriteConfigFile();
  EXPECT_NE(data.Read("Setting.txt").find("\"MusicVol\": 0.2,"), std::string::npos);
  EXPECT_EQ(Stored()["SoundVol"], 0.5);
}

TEST_F(SettingsFileTest, EveryMemberRoundTrips) {
  LocalData d;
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

INSTANTIATE_TEST_SUITE_P(Files, BrokenSettingsTest,
                         ::testing::Values(BrokenCase{"Truncated", R"({"MusicVol":0.2, "SoundVol")"},
                                           BrokenCase{"NotJson", "music=0.2"}, BrokenCase{"Empty", ""},
                                           BrokenCase{"NotAnObject", "[1, 2, 3]"},
                                           BrokenCase{"WrongType", R"({"MusicVol":0.3, "KeepBright":"yes"})"},
                                           BrokenCase{"ShortArray", R"({"MusicVol":0.3, "Version":[1, 2]})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, LastLoginReadsTheFileAndDropsUnwrittenChanges) {
  GameDefine::ReadConfigFile();
  GameDefine::Setting_SoundVol(0.9f);
  EXPECT_EQ(GameDefine::Setting_LastLogin(), GameDefine::ELoginMethod::DeviceID);
  EXPECT_FLOAT_EQ(GameDefine::Setting_SoundVol(), 0.5f);
  GameDefine::Setting_LastLogin(GameDefine::ELoginMethod::ThirdPlatfrom);  // writes at once
  EXPECT_EQ(Stored()["LastLogin"], 1);
}

TEST_F(SettingsFileTest, AFailedWriteIsLoggedAndKeepsTheRecordAndTheOldFile) {
  ExpectError("Write config file failed, Exception:");
  GameDefine::ReadConfigFile();
  const std::string before = data.Read("Setting.txt");
  fs::create_directory(path() + ".tmp");  // the temporary file cannot be created
  GameDefine::Setting_MusicVol(0.1f);
  GameDefine::WriteConfigFile();
  EXPECT_TRUE(log->Contains("Write config file failed, Exception:"));
  EXPECT_FLOAT_EQ(GameDefine::Setting_MusicVol(), 0.1f);
  EXPECT_EQ(data.Read("Setting.txt"), before);
}

class IpFileTest : public SettingsFileTest, public ::testing::WithParamInterface<EPublisher> {};

TEST_P(IpFileTest, OnlyTheDeveloperProfileReadsIt) {
  data.Write("IP.txt", " 10.0.0.7\n");
  if (GetParam() == EPublisher::SC) ExpectError("請設置正確的版本號");  // that profile always asks for its version
  GameDefine::Initialise(GetParam());
  const bool developer = GetParam() == EPublisher::Developer;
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
  EXPECT_FALSE(GameDefine::Setting_IsDesinger);
  EXPECT_EQ(GameDefine::Setting_LoginServerIp, "127.0.0.1");
}

}  // namespace

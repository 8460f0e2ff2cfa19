// Build profiles, derived values and the key-value settings.
#include <gmock/gmock.h>

#include <set>

#include "core/GameDefine.h"
#include "core/PlayerPrefsManager.h"
#include "platform/prefs.h"
#include "state/PlayerData.h"
#include "support/ClientFixture.h"

namespace {

// Checks the static settings that Initialise derives from a publisher, then the paths, platform
// names and stored values built on them. The parameterised test initialises one profile per row
// and compares the resulting switches with that row. The remaining tests set static fields, the
// device platform, the persistent folder or the player ID directly and read the derived value
// back. Player progress and camera position go through the preference store, and one test opens
// the file again to see what was written.
struct ProfileCase {
  EPublisher publisher;
  bool hotUpgrade, exchangeCode, provision, systemNotice, onsignal;
  ELanguage language;
  ELoginType loginType;
  const char* version;
  int32_t defaultPlatform;
  const char* resourceWebPath;  // from the shipped server settings
  const char* loginServerIp;
};

// ClientTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class ProfileTest : public mftest::ClientTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileTest, SwitchesFollowThePublisher) {
  const ProfileCase& c = GetParam();
  // Only the SC profile logs this message. The last check of the test compares both ways, so
  // another profile that logged it would fail as well.
  if (c.publisher == EPublisher::SC) ExpectError("請設置正確的版本號");
  // Initialise writes the static fields that the checks below read, so it has to run first.
  GameDefine::Initialise(c.publisher);
  EXPECT_EQ(GameDefine::Publisher, c.publisher);
  EXPECT_EQ(GameDefine::UseHotUpgrade, c.hotUpgrade);
  EXPECT_FALSE(GameDefine::UseDownloadScene);
  EXPECT_EQ(GameDefine::UseExchangeCode, c.exchangeCode);
  EXPECT_EQ(GameDefine::UseProvision, c.provision);
  EXPECT_EQ(GameDefine::UseSystemNotice, c.systemNotice);
  EXPECT_EQ(GameDefine::UseOnsignal, c.onsignal);
  EXPECT_EQ(GameDefine::Language, c.language);
  EXPECT_EQ(GameDefine::LoginType, c.loginType);
  EXPECT_EQ(GameDefine::DefineVersion, c.version);
  EXPECT_EQ(GameDefine::GetDefultPlatform(), c.defaultPlatform);
  EXPECT_EQ(GameDefine::ResourceWebPath, c.resourceWebPath);
  EXPECT_EQ(GameDefine::Setting_LoginServerIp, c.loginServerIp);
  // Shared by every profile.
  EXPECT_FLOAT_EQ(GameDefine::GameSpeed, 1.0f);
  EXPECT_TRUE(GameDefine::Setting_UseGuidance);
  EXPECT_FALSE(GameDefine::Setting_IsDesinger);
  EXPECT_EQ(GameDefine::Setting_LoginServerPort, 5001);
  EXPECT_EQ(GameDefine::ServerId(), 1);
  // Initialise leaves the game server port at 0 and the chat address empty.
  EXPECT_EQ(GameDefine::m_nGameServerPort, 0);
  EXPECT_TRUE(GameDefine::m_strChatServerAddr.empty());
  EXPECT_EQ(log->Contains("請設置正確的版本號"), c.publisher == EPublisher::SC);
}

using EP = EPublisher;
using EL = ELanguage;
using LT = ELoginType;
// The rows are positional: the five switches are hotUpgrade, exchangeCode, provision, systemNotice
// and onsignal, in that order. Two swapped values still compile; OutLine, for example, turns on
// just the first.
INSTANTIATE_TEST_SUITE_P(
    Publishers, ProfileTest,
    ::testing::Values(ProfileCase{EP::Developer, false, false, false, true, true, EL::zh_TW, LT::FaceBook, "0.1.0", 1,
                                  "http://127.0.0.1:8080/marrowfall", "127.0.0.1"},
                      ProfileCase{EP::SC, true, false, false, false, true, EL::en_US, LT::FaceBook, "0.1.0", 30,
                                  "http://cdn.marrowfall.invalid/sc", ""},
                      ProfileCase{EP::TW, true, true, true, true, true, EL::zh_TW, LT::GoogleIOS, "0.3.0", 4,
                                  "http://update.marrowfall.invalid/tw", ""},
                      ProfileCase{EP::OutLine, true, false, false, false, false, EL::en_US, LT::GoogleIOS, "0.1.2", 1,
                                  "http://update.marrowfall.invalid/outline", ""},
                      ProfileCase{EP::Brenvik, false, true, true, true, true, EL::zh_TW, LT::GoogleIOS, "0.1.0", 1,
                                  "http://update.marrowfall.invalid/outline", "login.marrowfall.invalid"}));

class GameDefineTest : public mftest::ClientTest {};

TEST_F(GameDefineTest, PlatformNameFollowsLoginTypeAndDevice) {
  GameDefine::LoginType = ELoginType::FaceBook;
  EXPECT_EQ(GameDefine::GetPlatformName(), "Facebook");
  GameDefine::LoginType = ELoginType::GoogleIOS;
  EXPECT_EQ(GameDefine::GetPlatformName(), "Game Center");
  // With GoogleIOS as login type the device decides the name: Android turns "Game Center" into
  // "Google Play".
  engine->app().platform = eng::RuntimePlatform::Android;
  EXPECT_EQ(GameDefine::GetPlatformName(), "Google Play");
  // A login type outside the handled ones gives an empty name.
  GameDefine::LoginType = static_cast<ELoginType>(7);
  EXPECT_EQ(GameDefine::GetPlatformName(), "");
}

TEST_F(GameDefineTest, PathsUnderThePersistentFolder) {
  mftest::TempDir other;
  const std::string dir = other.Str() + "/mf/data";
  // The folder is set with a trailing slash, yet the expected paths have a single slash after it.
  eng::Application::SetPersistentDataPath(dir + "/");
  std::string backslashed = dir;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  EXPECT_EQ(GameDefine::AssetbundlePath(), dir + "/ABs/");
  EXPECT_EQ(GameDefine::ConfigWebPath(), "file://" + backslashed + "\\Config\\");
  EXPECT_EQ(GameDefine::ConfigFilePath(), dir + "/Setting.txt");
}

TEST_F(GameDefineTest, VersionListPathDrawsANewNumberOnEveryRead) {
  const std::string base = GameDefine::ResourceWebPath + "/AssetBundle/Android/ServerList.txt?vs=";
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string path = GameDefine::ABsVersionPath();
    // rfind with position 0 tests for a prefix; whatever follows it must be the number.
    ASSERT_EQ(path.rfind(base, 0), 0u) << path;
    const int vs = std::stoi(path.substr(base.size()));
    ASSERT_GE(vs, 1);
    ASSERT_LE(vs, 9999);
    seen.insert(vs);
  }
  // A number fixed at the first read would leave one entry. Even draws from 1 to 9999 give about
  // 198 different ones in 200 reads, so 100 leaves wide room for chance.
  EXPECT_GT(seen.size(), 100u);
}

TEST_F(GameDefineTest, DeviceIdIsTheServiceIdentifierAsBytes) {
  const std::string id = eng::Application::DeviceUniqueIdentifier();
  const std::vector<uint8_t> bytes = GameDefine::GetDeviceID();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), id);
}

TEST_F(GameDefineTest, GuidanceStepIsKeptPerPlayer) {
  // The largest 64-bit ID shows that the key is built from the unsigned value; a signed conversion
  // would print -1.
  PlayerData::Instance()->BasicData.ID = 18446744073709551615ull;
  EXPECT_EQ(GameDefine::GuidanceStep(), 0);
  GameDefine::GuidanceStep(1204);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("18446744073709551615GUIDANCE"), 1204);
  PlayerData::Instance()->BasicData.ID = 7;
  EXPECT_EQ(GameDefine::GuidanceStep(), 0);
  // RestData resets the step of the current player, so the ID goes back to the one that stored
  // 1204.
  PlayerData::Instance()->BasicData.ID = 18446744073709551615ull;
  GameDefine::RestData();
  EXPECT_EQ(GameDefine::GuidanceStep(), 0);
  // Saved at once: a fresh store on the same file reads it.
  eng::PrefsStore reread(engine->prefs().FilePath());
  // The key must exist with value 0: the reset writes a zero instead of deleting the entry, and
  // the default of -1 tells the two apart.
  EXPECT_TRUE(reread.HasKey("18446744073709551615GUIDANCE"));
  EXPECT_EQ(reread.GetInt("18446744073709551615GUIDANCE", -1), 0);
}

TEST_F(GameDefineTest, MapCameraPositionKeepsXAndY) {
  auto* prefs = engine->CreateObject("holder")->AddComponent<PlayerPrefsManager>();
  EXPECT_EQ(prefs->GetMapCameraPos(), (eng::Vec2{0, 0}));
  // The third coordinate is dropped; x and y are stored under separate float keys.
  prefs->SetMapCameraPos({12.5f, -3.25f, 99.0f});
  EXPECT_EQ(prefs->GetMapCameraPos(), (eng::Vec2{12.5f, -3.25f}));
  EXPECT_FLOAT_EQ(eng::PlayerPrefs::GetFloat("MapCameraX"), 12.5f);
  EXPECT_FLOAT_EQ(eng::PlayerPrefs::GetFloat("MapCameraY"), -3.25f);
}

}  // namespace

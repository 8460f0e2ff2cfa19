// The persistent data folder exists whenever its path is handed out: made
// for each new path value, and made again when it is removed while the
// client runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/application.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public mftest::EngineTest {
 protected:
  std::string Nested(const std::string& name) const { return data.Str() + "/" + name + "/deeper"; }
};

TEST_F(DataFolderTest, EveryNewPathValueIsMadeOnItsFirstUse) {
  eng::Application::SetPersistentDataPath(Nested("a"));
  EXPECT_FALSE(fs::exists(Nested("a"))) << "made when used, not when set";
  EXPECT_EQ(eng::Application::PersistentDataPath(), Nested("a"));
  EXPECT_TRUE(fs::is_directory(Nested("a")));
  eng::Application::SetPersistentDataPath(Nested("b") + "/");
  EXPECT_EQ(eng::Application::PersistentDataPath(), Nested("b"));
  EXPECT_TRUE(fs::is_directory(Nested("b")));
}

TEST_F(DataFolderTest, AFolderRemovedWhileRunningIsBackByTheNextFrame) {
  eng::Application::SetPersistentDataPath(Nested("a"));
  eng::Application::PersistentDataPath();
  fs::remove_all(data.Path() / "a");
  Frames(1);
  eng::Application::PersistentDataPath();
  EXPECT_TRUE(fs::is_directory(Nested("a")));
  // Files named from it can be written again.
  std::ofstream(eng::Application::PersistentDataPath() + "/Setting.txt") << "{}";
  EXPECT_TRUE(fs::exists(Nested("a") + "/Setting.txt"));
}

TEST_F(DataFolderTest, SettingThePathAgainLooksAtTheFolderAgain) {
  eng::Application::SetPersistentDataPath(Nested("a"));
  eng::Application::PersistentDataPath();
  fs::remove_all(data.Path() / "a");
  eng::Application::SetPersistentDataPath(Nested("a"));  // same value, same frame
  eng::Application::PersistentDataPath();
  EXPECT_TRUE(fs::is_directory(Nested("a")));
}

TEST_F(DataFolderTest, WritersInsideTheFrameOfTheRemovalStillSucceed) {
  eng::Application::SetPersistentDataPath(Nested("a"));
  eng::Application::PersistentDataPath();
  fs::remove_all(data.Path() / "a");
  // The device identifier makes the folder again when its write fails.
  const std::string id = eng::Application::DeviceUniqueIdentifier();
  eng::files::FlushPendingWrites();  // it is written off the frame
  std::ifstream in(Nested("a") + "/device_id");
  std::string stored;
  in >> stored;
  EXPECT_EQ(stored, id);
  // The settings store makes its own folder.
  fs::remove_all(data.Path() / "a");
  eng::PlayerPrefs::SetInt("k", 1);
  EXPECT_TRUE(eng::PlayerPrefs::Save());
  eng::files::FlushPendingWrites();  // the store is written off the frame
  EXPECT_TRUE(fs::exists(Nested("a") + "/prefs.json"));
  EXPECT_FALSE(log->Contains("Could not"));
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsReportedOnce) {
  std::ofstream(data.Str() + "/file") << "x";  // a file where a folder should go
  eng::Application::SetPersistentDataPath(data.Str() + "/file/sub");
  eng::Application::PersistentDataPath();
  eng::Application::PersistentDataPath();
  Frames(1);
  eng::Application::PersistentDataPath();
  EXPECT_EQ(log->Count("Could not create the persistent data folder"), 1);
}

}  // namespace

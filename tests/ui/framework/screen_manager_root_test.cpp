// The holder's screen manager is the core's IScreenManager from the holder's
// wake until it goes, and a restart hands the interface to the new holder's.
#include <gmock/gmock.h>

#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/Main.h"
#include "core/ScreenManager.h"
#include "support/ClientFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UI_Message.h"

namespace {

class ScreenManagerRoot : public mftest::ClientTest {
 protected:
  ScreenManagerRoot() {
    // A quiet start screen: its update check ends at once, no terms.
    GameDefine::UseHotUpgrade = false;
    GameDefine::UseProvision = false;
    StartClient();
    Frames(1);
  }
};

TEST_F(ScreenManagerRoot, TheHoldersScreenManagerIsInstalledUntilTheHolderGoes) {
  UIManager* ui = Globals::MUIManager.Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(IScreenManager::Installed(ui));
  // Screens by name through the interface are the manager's registry.
  IScreenManager* screens = IScreenManager::Get();
  ASSERT_NE(screens, nullptr);
  EXPECT_EQ(screens->FindScreen(UI_Message::ClassName), ui->GetUI<UI_Message>());

  ExpectError("no screen manager is installed", 1);
  eng::Destroy(Main::GO.Get());
  Frames(1);
  EXPECT_FALSE(IScreenManager::Installed(ui));
  EXPECT_EQ(IScreenManager::Get(), nullptr);
}

TEST_F(ScreenManagerRoot, ARestartInstallsTheNewHoldersScreenManager) {
  eng::Weak<UIManager> before = Globals::MUIManager.Get();
  Main::StartGame();
  Frames(1);
  UIManager* after = Globals::MUIManager.Get();
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(before);
  EXPECT_TRUE(IScreenManager::Installed(after));
}

}  // namespace

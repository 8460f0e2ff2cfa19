// The core's view of the screen manager: hooks found by the name of the
// screen implementing them, and the one line said when none is installed.
#include <gmock/gmock.h>

#include "core/ScreenManager.h"
#include "core/VersionManager.h"
#include "support/EngineFixture.h"
#include "support/ScreenManagerFake.h"

namespace {

using ::testing::ElementsAre;

// Puts three probe components on one object and lets RecordingScreens hand them out under the
// class names of the hooks. Opening or finding a hook looks up the name in the open map and passes
// the component on if it implements the interface; the probes record the calls that reach them.
// RecordingScreens is installed when constructed and removed when its scope ends, so its lifetime
// decides what IScreenManager::Get returns.
class LoadingProbe : public eng::Component, public ILoadingView {
 public:
  // Keeps afterLoad without running it, so the test decides when loading counts as done.
  void SetLoad(std::function<void()> afterLoad, float val) override {
    after = std::move(afterLoad);
    target = val;
  }
  void SetValue(float val) override { value = val; }
  std::function<void()> after;
  float target = -1, value = -1;
};

// Stands in the open map under a hook's name without implementing the hook.
class NotAHook : public eng::Component {};

class UpgradeProbe : public eng::Component, public IUpgradeView {
 public:
  void UI_ShowInitializing() override { calls.push_back("initializing"); }
  void UI_ShowDownloading() override { calls.push_back("downloading"); }
  // std::to_string writes a float with six decimals, hence "progress 0.500000" for 0.5.
  void UI_ShowProgress(float val) override { calls.push_back("progress " + std::to_string(val)); }
  void ShowSize(int64_t nowSize, int64_t allSize) override {
    calls.push_back("size " + std::to_string(nowSize) + "/" + std::to_string(allSize));
  }
  std::vector<std::string> calls;
};

class ScreenManagerTest : public mftest::EngineTest {
 protected:
  ScreenManagerTest() {
    eng::Object* o = engine->CreateObject("Screens");
    loading = o->AddComponent<LoadingProbe>();
    plain = o->AddComponent<NotAHook>();
    upgrade = o->AddComponent<UpgradeProbe>();
  }
  UpgradeProbe* upgrade = nullptr;
  LoadingProbe* loading = nullptr;
  NotAHook* plain = nullptr;
};

TEST_F(ScreenManagerTest, AHookIsOpenedFoundAndClosedUnderItsScreensName) {
  mftest::RecordingScreens screens;
  screens.open[ILoadingView::ClassName] = loading;
  ASSERT_EQ(IScreenManager::Get(), &screens);
  bool ran = false;
  IScreenManager::Get()->Open<ILoadingView>([&](ILoadingView* l) { l->SetLoad([&] { ran = true; }, 0.25f); });
  EXPECT_FLOAT_EQ(loading->target, 0.25f);
  ASSERT_TRUE(loading->after);
  loading->after();
  EXPECT_TRUE(ran);
  ILoadingView* found = IScreenManager::Get()->Find<ILoadingView>();
  // This is the interface part of the probe, whose address can differ from that of the component,
  // since LoadingProbe has two bases.
  EXPECT_EQ(found, static_cast<ILoadingView*>(loading));
  IScreenManager::Get()->Close<ILoadingView>();
  EXPECT_THAT(screens.opened, ElementsAre("UI_Loading"));
  EXPECT_THAT(screens.closed, ElementsAre("UI_Loading"));
  // Not open: nothing found, nothing called.
  EXPECT_EQ(IScreenManager::Get()->Find<IUpgradeView>(), nullptr);
  IScreenManager::Get()->Open<IUpgradeView>([](IUpgradeView*) { ADD_FAILURE() << "called without a screen"; });
}

TEST_F(ScreenManagerTest, AScreenThatIsNotTheHookIsLoggedAndNotHandedOver) {
  // Two errors: one from Find and one from Open, as each of them meets the wrong component.
  ExpectError("screens: UI_Upgrade is not a", 2);
  mftest::RecordingScreens screens;
  screens.open[IUpgradeView::ClassName] = plain;
  EXPECT_EQ(screens.Find<IUpgradeView>(), nullptr);
  screens.Open<IUpgradeView>([](IUpgradeView*) { ADD_FAILURE() << "handed a screen that is not the hook"; });
}

TEST_F(ScreenManagerTest, TheUpdateDrivesTheDownloadScreenFoundByItsName) {
  mftest::RecordingScreens screens;
  auto* version = engine->CreateObject("GlobalScripts")->AddComponent<VersionManager>();
  version->UI_ShowProgress(0.1f);  // not open yet: nothing to drive
  screens.open[IUpgradeView::ClassName] = upgrade;
  version->UI_ShowInitializing();
  version->UI_ShowDownloading();
  version->UI_ShowProgress(0.5f);
  version->UI_ShowSize(3, 4);
  version->UI_HideUpgrade();
  EXPECT_THAT(upgrade->calls, ElementsAre("initializing", "downloading", "progress 0.500000", "size 3/4"));
  // Of the six calls above, two are recorded as openings; the others work without opening the
  // screen again.
  EXPECT_THAT(screens.opened, ElementsAre("UI_Upgrade", "UI_Upgrade"));
  EXPECT_THAT(screens.closed, ElementsAre("UI_Upgrade"));
}

TEST_F(ScreenManagerTest, NoneInstalledIsSaidOncePerInstallation) {
  ExpectError("no screen manager is installed", 2);
  IScreenManager::Install(nullptr);
  EXPECT_EQ(IScreenManager::Get(), nullptr);
  // The second lookup stays silent, so the count is still 1.
  EXPECT_EQ(IScreenManager::Get(), nullptr);
  EXPECT_EQ(log->Count("no screen manager is installed"), 1);
  {
    mftest::RecordingScreens screens;
    EXPECT_EQ(IScreenManager::Get(), &screens);
    EXPECT_TRUE(IScreenManager::Installed(&screens));
  }
  // Leaving the block destroyed screens and ended its installation. The next empty lookup is
  // logged again because an installation came in between, which brings the count to 2.
  EXPECT_FALSE(IScreenManager::Installed(nullptr));
  EXPECT_EQ(IScreenManager::Get(), nullptr);
  EXPECT_EQ(log->Count("no screen manager is installed"), 2);
}

}  // namespace

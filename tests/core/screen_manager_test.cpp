// The core's view of the screen manager: hooks found by the name of the
// screen implementing them, and the one line said when none is installed.
#include <gmock/gmock.h>

#include "core/ScreenManager.h"
#include "support/EngineFixture.h"
#include "support/ScreenManagerFake.h"

namespace {

using ::testing::ElementsAre;

class LoadingProbe : public eng::Component, public ILoadingView {
 public:
  void SetLoad(std::function<void()> afterLoad, float val) override {
    after = std::move(afterLoad);
    target = val;
  }
  void SetValue(float val) override { value = val; }
  std::function<void()> after;
  float target = -1, value = -1;
};

class NotAHook : public eng::Component {};

class ScreenManagerTest : public mftest::EngineTest {
 protected:
  ScreenManagerTest() {
    eng::Object* o = engine->CreateObject("Screens");
    loading = o->AddComponent<LoadingProbe>();
    plain = o->AddComponent<NotAHook>();
  }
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
  EXPECT_EQ(found, static_cast<ILoadingView*>(loading));
  IScreenManager::Get()->Close<ILoadingView>();
  EXPECT_THAT(screens.opened, ElementsAre("UI_Loading"));
  EXPECT_THAT(screens.closed, ElementsAre("UI_Loading"));
  // Not open: nothing found, nothing called.
  EXPECT_EQ(IScreenManager::Get()->Find<IUpgradeView>(), nullptr);
  IScreenManager::Get()->Open<IUpgradeView>([](IUpgradeView*) { ADD_FAILURE() << "called without a screen"; });
}

TEST_F(ScreenManagerTest, AScreenThatIsNotTheHookIsLoggedAndNotHandedOver) {
  ExpectError("screens: UI_Upgrade is not a", 2);
  mftest::RecordingScreens screens;
  screens.open[IUpgradeView::ClassName] = plain;
  EXPECT_EQ(screens.Find<IUpgradeView>(), nullptr);
  screens.Open<IUpgradeView>([](IUpgradeView*) { ADD_FAILURE() << "handed a screen that is not the hook"; });
}

TEST_F(ScreenManagerTest, NoneInstalledIsSaidOncePerInstallation) {
  ExpectError("no screen manager is installed", 2);
  IScreenManager::Install(nullptr);
  EXPECT_EQ(IScreenManager::Get(), nullptr);
  EXPECT_EQ(IScreenManager::Get(), nullptr);
  EXPECT_EQ(log->Count("no screen manager is installed"), 1);
  {
    mftest::RecordingScreens screens;
    EXPECT_EQ(IScreenManager::Get(), &screens);
    EXPECT_TRUE(IScreenManager::Installed(&screens));
  }
  EXPECT_FALSE(IScreenManager::Installed(nullptr));
  EXPECT_EQ(IScreenManager::Get(), nullptr);
  EXPECT_EQ(log->Count("no screen manager is installed"), 2);
}

}  // namespace

// Scene loading behind the loading screen, and the battle look by time of day.
#include <filesystem>

#include <gmock/gmock.h>

#include "config/ScenesEffectConfig.h"
#include "core/GameDefine.h"
#include "core/Globals.h"
#include "core/ResourceManager.h"
#include "core/ScenesManager.h"
#include "platform/renderer.h"
#include "support/UpdateFixture.h"

namespace {

// Adds a ScenesManager to the shared holder and counts its callbacks. A test sets the clock, loads
// a battle scene, steps frames until the final callback has run, and then checks the chosen row,
// the placed scene and the render settings.
class ScenesTest : public mftest::UpdateTest {
 protected:
  ScenesTest() { scenes = holder->AddComponent<ScenesManager>(); }
  // Runs a battle load of resource point 3000001 to its end.
  void LoadFight(int hour, int minute) {
    // The clock is set before the load, since the hour decides which effect row is used.
    clock->SetLocal(2026, 12, 27, hour, minute, 0);
    scenes->LoadFightScene(
        3000001, [this] { ++afterLoads; },
        [this] {
          // Records whether the scene object already existed when this callback ran. Checked after
          // the load, it would prove nothing about the order.
          placedAtAddRes = scenes->fightScencPfb.Get() != nullptr;
          ++addRes;
        });
    // Stops after 400 frames at the latest, so a stuck load fails a check instead of hanging. It
    // runs while afterLoads is 0, so a second call in one test must reset the counter first.
    for (int i = 0; i < 400 && afterLoads == 0; ++i) Frames(1);
  }
  // Red is the highest byte and alpha the lowest: 0xC8D2E6FF gives 0xC8, 0xD2, 0xE6 and 0xFF.
  static eng::Color Rgba(uint32_t v) {
    return eng::Color::FromBytes(v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  ScenesManager* scenes = nullptr;
  int afterLoads = 0;
  int addRes = 0;
  bool placedAtAddRes = false;
};

TEST_F(ScenesTest, HoursMapToTimesOfDay) {
  using T = ScenesManager::ETimeType;
  // Holds the first and last hour of each span. Night runs across midnight, from 21 to 2, so it
  // appears at both ends of the day.
  const std::pair<int, T> cases[] = {{0, T::Night},  {2, T::Night}, {3, T::Morning},    {8, T::Morning},
                                     {9, T::Noon},   {14, T::Noon}, {15, T::Afternoon}, {20, T::Afternoon},
                                     {21, T::Night}, {23, T::Night}};
  for (const auto& [hour, type] : cases) EXPECT_EQ(ScenesManager::TimeTypeOfHour(hour), type) << hour;
}

TEST_F(ScenesTest, BattleAtEightFiftyNineUsesTheMorningRowAndAppliesItsLook) {
  LoadFight(8, 59);
  ASSERT_EQ(afterLoads, 1);
  ASSERT_TRUE(scenes->sceneData);
  // The row Id is the resource point followed by two digits for the time of day: 3000001 and 01
  // for morning, with 04 for night in the next test. The minutes do not round 8:59 up to noon.
  EXPECT_EQ(scenes->sceneData->Id, 300000101);
  EXPECT_EQ(eng::Scenes::Active().name, "Fight");
  EXPECT_EQ(addRes, 1);
  EXPECT_TRUE(placedAtAddRes);
  EXPECT_FALSE(LoadingOpen());
  eng::Object* scene = scenes->fightScencPfb.Get();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->Name(), "scene_refuge");
  EXPECT_TRUE(eng::RenderSettings::Current().fogColor.SameBytes(Rgba(0xC8D2E6FF)));
  EXPECT_FLOAT_EQ(eng::RenderSettings::Current().fogEndDistance, 120.0f);
  EXPECT_TRUE(scene->Find("Ground")->GetComponent<eng::Renderer>()->material().color().SameBytes(Rgba(0xE6E0D2FF)));
  // Sky's shader has only a tint colour.
  auto& sky = scene->Find("Sky")->GetComponent<eng::Renderer>()->material();
  // The material lacks _Color, so the row's colour has to arrive in _TintColor instead.
  EXPECT_FALSE(sky.HasProperty("_Color"));
  EXPECT_TRUE(sky.GetColor("_TintColor").SameBytes(Rgba(0xA0C8FFFF)));
}

TEST_F(ScenesTest, NineInTheEveningAndHalfPastTwoUseTheNightRow) {
  LoadFight(21, 0);
  EXPECT_EQ(scenes->sceneData->Id, 300000104);
  scenes->LoadEmpty([] {});
  // Lets the empty scene finish loading before the next battle load starts.
  Frames(200);
  // Without this reset LoadFight would see the count of the first load and return before stepping
  // a frame.
  afterLoads = 0;
  LoadFight(2, 30);
  EXPECT_EQ(scenes->sceneData->Id, 300000104);
}

TEST_F(ScenesTest, MatColorEntriesThatCannotApplyAreLoggedAndSkipped) {
  eng::Object* scene = engine->CreateObject("scene");
  for (const char* n : {"A", "B", "C"}) {
    eng::Object* c = engine->CreateObject(n);
    c->SetParent(scene);
    // Each material starts white, so one that an entry failed to change can be recognised.
    c->AddComponent<eng::Renderer>()->material().color(eng::Color::White());
  }
  // Sets by hand the scene and the row that ApplySceneEffect works on, so no loading is needed.
  scenes->fightScencPfb = scene;
  ScenesEffectConfig::ScenesEffectObject row;
  // This value needs 33 bits. Just the low 32 count, which leaves 0xFF00FFAA.
  row.FogColor = 0x1FF00FFAAull;
  // Entries are split by semicolons, each an object name and a hex colour. A is plain, Missing
  // names no child, B has 16 digits of which the low eight apply, "nothex" is no number, and the
  // last entry has no colour at all. A bad entry must not stop the ones after it.
  row.MatColor = "A,FF0000FF;Missing,00FF00FF;B,12345678FF00FF00;C,nothex;C";
  scenes->sceneData = row;
  scenes->ApplySceneEffect();
  EXPECT_TRUE(eng::RenderSettings::Current().fogColor.SameBytes(Rgba(0xFF00FFAA)));
  EXPECT_TRUE(scene->Find("A")->GetComponent<eng::Renderer>()->material().color().SameBytes(Rgba(0xFF0000FF)));
  EXPECT_TRUE(scene->Find("B")->GetComponent<eng::Renderer>()->material().color().SameBytes(Rgba(0xFF00FF00)));
  EXPECT_TRUE(scene->Find("C")->GetComponent<eng::Renderer>()->material().color().SameBytes(eng::Color::White()));
  EXPECT_TRUE(log->Contains("Missing,00FF00FF"));
  EXPECT_TRUE(log->Contains("C,nothex"));
}

TEST_F(ScenesTest, LoadEmptyBehindTheLoadingScreenDestroysTheBattleScene) {
  int done = 0;
  scenes->LoadEmpty([&] { ++done; });
  EXPECT_TRUE(LoadingOpen());
  for (int i = 0; i < 400 && done == 0; ++i) Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(eng::Scenes::Active().name, "Empty");

  LoadFight(12, 0);
  ASSERT_NE(scenes->fightScencPfb.Get(), nullptr);
  scenes->LoadEmpty([&] { ++done; });
  // The battle scene is gone as soon as the call returns, before a frame is stepped, and not when
  // the empty scene is ready.
  EXPECT_EQ(scenes->fightScencPfb.Get(), nullptr);
  // The counter is already 1 from the first load, so the loop waits for it to leave 1.
  for (int i = 0; i < 400 && done == 1; ++i) Frames(1);
  EXPECT_EQ(done, 2);
}

// A district in a downloaded scene set takes its scene through the resource
// manager, whose battle preload the loading screen then waits for; any other
// district loads the built-in scene and goes on at once.
TEST_F(ScenesTest, OnlyDistrictsOfADownloadedSceneSetWaitForTheBattlePreload) {
  struct Case {
    bool hotUpgrade, downloadScene, wired;
    // Empty stands for a resource point whose location the lookup does not know.
    std::optional<int32_t> location;
    bool waits;
  };
  // With both switches on, locations 2 and 3 wait while 1, 4, an unknown one and an unwired lookup
  // do not. With hot upgrade alone, even location 1 waits.
  const Case cases[] = {
      {false, false, true, 2, false},         {true, false, true, 1, true},
      {true, true, true, 2, true},            {true, true, true, 3, true},
      {true, true, true, 1, false},           {true, true, true, 4, false},
      {true, true, true, std::nullopt, false}, {true, true, false, 2, false},
  };
  // Both switches are static and outlive the test, so their values are kept here and put back at
  // the end.
  const bool hotWas = GameDefine::UseHotUpgrade, downloadWas = GameDefine::UseDownloadScene;
  ResourceManager* resources = Globals::MResourceManager.Get();
  ASSERT_NE(resources, nullptr);
  std::vector<std::string> effects;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MF_ASSETS_DIR) + "/Resources/Effects")) {
    effects.push_back("Effects/" + entry.path().stem().string());
  }
  // The preload spends a frame on each path without a pool. With fewer paths it could end before
  // the loading bar, and the cases that do not wait would look like those that do.
  ASSERT_GE(effects.size(), 40u);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hotUpgrade << c.downloadScene << c.wired << c.location.value_or(-1));
    GameDefine::UseHotUpgrade = c.hotUpgrade;
    GameDefine::UseDownloadScene = c.downloadScene;
    std::vector<int32_t> asked;
    if (c.wired) {
      // The lookup refers to this round's list and case. It is replaced in the next round and
      // removed after the loop, so it is not called once they are gone.
      ScenesManager::WireAreaLocation([&](int32_t id) {
        asked.push_back(id);
        return c.location;
      });
    } else {
      ScenesManager::WireAreaLocation(nullptr);
    }
    // Pools left from the round before would make their paths cost no frame. ClearPool keeps the
    // list of paths, so that is cleared separately.
    resources->ClearPool();
    resources->fightPreLoad.clear();
    int loaded = 0;
    scenes->LoadFightScene(
        3000001, [&] { ++loaded; },
        [&] {
          // One frame per path without a pool: longer than the loading bar takes.
          for (const std::string& path : effects) resources->AddFightPerLoad(path);
          resources->LoadPerFightRes();
        });
    bool doneWhilePreloading = false;
    for (int i = 0; i < 400 && loaded == 0; ++i) {
      Frames(1);
      // Looks in the very frame in which the load reports its end, because the loop stops there. A
      // preload still running at that moment means the screen did not wait.
      if (loaded && resources->loadingFightRes()) doneWhilePreloading = true;
    }
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(doneWhilePreloading, !c.waits);
    if (c.hotUpgrade && c.downloadScene && c.wired) {
      EXPECT_THAT(asked, testing::Each(3000001));
    }
    // Lets a preload that was not waited for run out, so it does not reach into the next case.
    for (int i = 0; i < 200 && resources->loadingFightRes(); ++i) Frames(1);
  }
  ScenesManager::WireAreaLocation(nullptr);
  GameDefine::UseHotUpgrade = hotWas;
  GameDefine::UseDownloadScene = downloadWas;
}

}  // namespace

#pragma once
// A running client with the world map open on a copy of the assets. The
// screens the map opens that are not built yet are probes standing in for
// them, registered for the test's lifetime only (they record what the map
// hands them in Opened()). The pre-battle screen is the fixture's choice:
// the probe, or the real screen registered explicitly for the test.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/PlayerData.h"
#include "support/ScreenFixture.h"
#include "support/EngineFixture.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/ScreenRegistry.h"
#include "ui/map/MapHooks.h"
#include "ui/map/UI_Main.h"

namespace mftest {

// What the probes were handed, in order ("UI_Unlimited.SetBaseInfo 3000002", ...).
std::vector<std::string>& Opened();

// Registers T under T::ClassName for its lifetime and puts back what was there.
template <class T>
class ScopedScreen {
 public:
  ScopedScreen() : previous_(screens::Find(T::ClassName)) {
    screens::Register(T::ClassName, &screens::AddLogicOf<T>);
  }
  ~ScopedScreen() {
    if (previous_)
      screens::Register(T::ClassName, previous_);
    else
      screens::Unregister(T::ClassName);
  }
  ScopedScreen(const ScopedScreen&) = delete;
  ScopedScreen& operator=(const ScopedScreen&) = delete;

 private:
  screens::AddLogic previous_;
};

class ProbeUnlimited : public UI_Logic, public IPreBattleView {
 public:
  static constexpr const char* ClassName = "UI_Unlimited";
  void InitializeUI() override {}
  void SetFightTypeInfo(int32_t type, int32_t evt) override;
  void SetBaseInfo(int32_t id) override;
  void SetUnlimitedInfo(int32_t id) override;
};
class ProbeMainRes : public UI_Logic, public IMainResView {
 public:
  static constexpr const char* ClassName = "UI_MainRes";
  void InitializeUI() override {}
  void ClickedBuildingInMain(int32_t id, bool) override;
};
class ProbeSecondaryRes : public UI_Logic, public ISecondaryResView {
 public:
  static constexpr const char* ClassName = "UI_SecondaryRes";
  void InitializeUI() override {}
  void ClickedBuilding(int32_t id) override;
};
class ProbeGameOver : public UI_Logic, public IGameOverView {
 public:
  static constexpr const char* ClassName = "UI_GameOver";
  void InitializeUI() override {}
  void ShowTexture(ETexture t) override;
};
// Screens opened with no call.
class ProbeWave : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_Wave";
  void InitializeUI() override;
};
class ProbeOilWell : public UI_Logic {
 public:
  static constexpr const char* ClassName = "UI_OilWell";
  void InitializeUI() override;
};

// What the map opens for a fight.
enum class PreBattleScreen { Probe, Real };

class MapTest : public ScreenTest {
 protected:
  explicit MapTest(PreBattleScreen preBattle = PreBattleScreen::Probe);
  ResourcePoint& Point(int32_t id, EResPointType type, EResPointStatus status);
  UI_Main* OpenMap();
  eng::Object* Camera() const;
  eng::Vec3 CameraAt() const;
  // Frames of 1/30 s real time covering `seconds` of game time.
  void GameSeconds(double seconds);
  // Shows the district in the middle of the screen, so a tap reaches it.
  bool TapDistrict(int32_t id);

  TempDir assets;
  UI_Main* map = nullptr;

 private:
  // Exactly one of the two, whatever registered itself before main.
  std::optional<ScopedScreen<ProbeUnlimited>> probeUnlimited_;
  std::optional<ScopedScreen<UI_Unlimited>> realUnlimited_;
  ScopedScreen<ProbeMainRes> mainRes_;
  ScopedScreen<ProbeSecondaryRes> secondaryRes_;
  ScopedScreen<ProbeGameOver> gameOver_;
  ScopedScreen<ProbeWave> wave_;
  ScopedScreen<ProbeOilWell> oilWell_;
};

}  // namespace mftest

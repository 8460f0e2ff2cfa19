#pragma once
// The tutorial engine (a manager of the holder). It walks the steps of the
// tutorial table: the trunk a new player follows, and short branches that
// explain a screen the first time it comes up, each run once per player.
// The story scene and the overlay that show a step are separate views;
// this class keeps the step logic and remembers which view a step uses.
#include <cstdint>
#include <string>

#include "config/GuidanceConfig.h"
#include "core/EventManager.h"
#include "platform/object.h"

class UI_Main;

class GuidanceManager : public eng::Component {
 public:
  // How a step is shown (the table's TeachType).
  enum class EGdcUIType : int32_t {
    BrunchOver = 0,
    Caricature = 1,
    Narrator = 2,
    NameInput = 3,
    Option = 4,
    HeroAdd = 5,
    HighLight = 6,
    Tip = 7,
    TipWithHighLight = 8,
    MoveCamera = 9,
    WaiteFor = 10,
    Path = 11,
    OpenUI = 12,
    WaiteForClickOption = 13,
    DropItem = 14,
    TipWithHighLight2 = 15,
  };
  // Features gated by the tutorial.
  enum class EModelOpen : int32_t { Default = 0, Unlimted = 1 };

  static constexpr int32_t kLastTrunkStep = 199999;
  static constexpr int32_t kBranchBase = 200000;

  // Prepares the trunk for the map screen: the step from the player's
  // record (the table's first step when there is none, its last when the
  // recorded step has no row); branch state cleared.
  void Initi(UI_Main* ui_main);
  // Shows the current step; a step without a row is logged and the walk
  // stops there.
  void ShowCurrentGuidance();
  // Moves to the current row's next step and shows it; a next step of 0 or
  // less ends the walk (the overlay closes, the step stays).
  void NextGuidance();

  int32_t CurrentStep() const { return _currentStep; }
  void CurrentStep(int32_t step) { _currentStep = step; }

  // Starts branch `startIndex` unless it is done or already running; when
  // it is done, `childBranch` (0 for none) is tried instead. `childBranch`
  // follows the branch when it ends.
  void BranchGuidance(uint8_t startIndex, uint8_t childBranch);
  // The scene object the next step points at (a hero about to fall, say).
  eng::Weak<eng::Object> TargeObj;
  // True while the tutorial is on and branch `id` is not done.
  bool checkBunchGuidance(uint8_t id) const;
  // Open when the tutorial is off; otherwise Default opens past trunk step
  // 104100 and Unlimted always is.
  bool IsFunctionOpen(EModelOpen mode) const;

  // Waits for the player's return to the bare map, then advances.
  void WaitBackMain();
  // True while that wait is armed.
  bool WaitingGuidace() const { return static_cast<bool>(sb_WaitBackMain); }

  // The running branch's key, 0 while the trunk runs.
  int32_t RunningBranch() const { return _tempBunrch; }
  // The view the last step used: "UI_Drama", "UI_Guidance", "UI_Logic" or
  // empty.
  const std::string& CurrentPanel() const { return lastPanelName; }

  const GuidanceConfig::GuidanceObject* currentGuidanceData = nullptr;
  bool MianGuidanceWaite = false;  // a scripted wait is set up
  uint8_t ChildBranch = 0;
  int32_t gatherNum = 0;
  int32_t i = 0;

 private:
  GuidanceConfig* Table();
  void ShowGuidance();
  void ContiuneGuidance() { ShowGuidance(); }
  void EndBranch();
  // Closes the view the previous step used when this step uses another.
  void SetCurrentPanel(const char* name);
  // "Guidance.EnterMainUI" while WaitBackMain waits: stops listening, then goes on.
  void BackOnMain();

  GuidanceConfig* guidanceCfg = nullptr;
  int32_t _currentStep = 0;
  UI_Main* uiMian = nullptr;
  std::string lastPanelName;
  int32_t _tempBunrch = 0;
  int32_t _trunkStepBack = 0;
  Subscription sb_WaitBackMain;
};

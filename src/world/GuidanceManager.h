#pragma once
// The tutorial engine (a manager of the holder). It walks the steps of the
// tutorial table: the trunk a new player follows, and short branches that
// explain a screen the first time it comes up, each run once per player.
//
// A step is shown by its type (the story scene, the overlay, a camera move,
// a drawn map path, the story movie, a pre-battle screen, or a scripted
// wait). What a step does beyond its row is written here for fixed step ids
// (GuidanceScript.cpp): waits on the bus under the "Guidance.*" keys, the
// scripted clicks of highlights, the district walk over the map and the
// first-battle and gathering lessons. Every wait's subscription is a member
// and the handler drops it when it fires, so a wait is armed at most once and
// ends with the manager.
//
// The two views are reached only from GuidanceViews.cpp, through
// IGuidanceScreens.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/GuidanceConfig.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/event.h"
#include "world/GuidanceScreens.h"

class Battle;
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
  // The story movie of the opening.
  static constexpr const char* kStoryMovie = "DramaMoive.mp4";
  // Map path templates: this prefix + the row's Back.
  static constexpr const char* kMapPathRoot = "UI/UIPerfab/MapPath/";
  // The central district, which becomes the endless-mode point once won.
  static constexpr int32_t kCentralDistrict = 3000016;

  // ---- Walking the steps ----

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
  // Jumps to step `id` and shows it; a recorded row reports its main step
  // (branch rows too), but the trunk record is not written.
  void GotoGuidance(int32_t id);
  // An option's tap: its object is named by the target step.
  void ClickOption(eng::Object* go);

  int32_t CurrentStep() const { return _currentStep; }
  void CurrentStep(int32_t step) { _currentStep = step; }
  // The step's text, empty for a text id of 0 or less.
  std::string currentGuidanceText() const;

  // ---- Branches ----

  // Starts branch `startIndex` unless it is done or already running; when
  // it is done, `childBranch` (0 for none) is tried instead. `childBranch`
  // follows the branch when it ends. Keys 11 to 13 (support-plane lessons)
  // pause the battle.
  void BranchGuidance(uint8_t startIndex, uint8_t childBranch);
  // The dead tide's lesson: the map camera glides to `camPos`, and the first
  // row's text shows as a tip beside a highlight at height `y`.
  void BranchGuidance(uint8_t startIndex, eng::Vec2 camPos, float y);
  // The scene object the next step points at (a hero about to fall, say).
  eng::Weak<eng::Object> TargeObj;
  // True while the tutorial is on and branch `id` is not done.
  bool checkBunchGuidance(uint8_t id) const;
  // Open when the tutorial is off; otherwise Default opens past trunk step
  // 104100 and Unlimted always is.
  bool IsFunctionOpen(EModelOpen mode) const;

  // The running branch's key, 0 while the trunk runs.
  int32_t RunningBranch() const { return _tempBunrch; }
  // The view the last step used: "UI_Drama", "UI_Guidance", "UI_Logic" or
  // empty.
  const std::string& CurrentPanel() const { return lastPanelName; }
  // Closes the view the previous step used when this step uses another
  // ("UI_Drama", "UI_Guidance" or "UI_Logic").
  void SetCurrentPanel(const char* name);

  // ---- Scripted waits and clicks (GuidanceScript.cpp) ----

  // The wait of the current step id (types 10 and 13); an unlisted id arms
  // nothing and the step waits for another part to advance it.
  void WaiteGuidance();
  // The tap on a highlight: detaches itself from `go` first, so a second tap
  // does nothing, then acts by the current step.
  void ClickHighLightBt(eng::Object* go);
  // Opens the pre-battle screen of the current step's district (type 12).
  void OpenUI();

  // Advances once the map is the only screen, at once when it is already.
  void WaitBackMain();
  // True while that wait is armed.
  bool WaitingGuidace() const { return static_cast<bool>(sb_WaitBackMain); }
  // Advances on the first win at `point`, at once when it was won before.
  void WaiteBattleWin(int32_t point);
  // The same for the central district, which then becomes the endless point.
  void WaiteCenterCityBattleWin(int32_t point);
  // A tap on the district only moves the tutorial on.
  void WaiteClickRespoint(int32_t point);
  void ClickGongLu(eng::Object* go);
  // Gives the district's button its own tap back (never twice).
  void RestoreResButton(int32_t point);
  void OpenPerFightUI(int32_t point);
  // Advances once map area `area` is complete: at once, or 6 s of blocked
  // clicks after it opens.
  void CheckMapOpen(uint8_t area);
  // Takes the drawn map paths off and gives the map its buttons back.
  void DeletePathList();
  // Glides the map camera to the row's "x,y"; `after` runs at once without a
  // target, else 0.6 s of real time later.
  void SetMapCamPos(const std::string& camPos, std::function<void()> after);
  // The battle camera to x; advances once the move is done.
  void MoveCam(float x);
  // Draws map path template `name`; advances when it reports done.
  void ShowPath(const std::string& name);
  // The battle's spawn count while step 100412 waits.
  void OnZombieBron(int32_t index);

  // The views the steps show in; the shipped ones unless a test installs others.
  IGuidanceScreens& Screens() const { return screens_ ? *screens_ : IGuidanceScreens::Shipped(); }
  void Screens(IGuidanceScreens* screens) { screens_ = screens; }

  // Pauses or resumes the fight display, the battle camera and the helicopter.
  static void PauseBattle(bool pause);

  const GuidanceConfig::GuidanceObject* currentGuidanceData = nullptr;
  bool MianGuidanceWaite = false;  // a scripted wait is set up
  uint8_t ChildBranch = 0;
  std::string deadTeadHight;  // the highlight of the dead tide's lesson
  std::vector<eng::Weak<eng::Object>> pathList;  // the map paths drawn so far

  // Wait handles and state, in the order they are armed over the trunk.
  Subscription sb_drop;
  int32_t gatherNum = 0;  // mercenaries the gathering screen offers
  int32_t i = 0;          // the next of them to click
  Subscription sb_FirstEnterBattle;
  Subscription sb_SecondEnterBattle;
  Subscription waiteWin;
  Subscription waiteStartGather;
  Subscription waiteHilicopterArrived;
  Subscription waiteHilicopterAttack;
  int32_t waiteMapArea = 0;
  Subscription sb_WaitBackMain;
  uint8_t waitOpenArea = 0;
  Subscription sb_WaitMapUnlock;

 private:
  GuidanceConfig* Table();
  void ShowGuidance();
  void ContiuneGuidance();
  void EndBranch();
  // Reports main step `step` (stored on the device first).
  static void SendMain(int32_t step);
  UI_Main* Map() const { return uiMian.Get(); }

  // Step types that need more than a view.
  void ShowHighLight();
  void PlayAniamtion();
  void WaitDrop();
  void OnDrop(const EventNames::ItemCounts& items);
  void PathDone();

  // Handlers of the scripted waits.
  void BackOnMain();
  void BattleWin(int32_t point);
  void CityWin(int32_t point);
  void WaitFirstWin(int32_t point, void (GuidanceManager::*won)(int32_t));
  void OnMapUnlock(uint8_t area);
  void FirstEnterBattle();
  void SecondEnterBattle();
  void OnHilicopterArrived();
  void OnHilicopterAttack();
  void OnStartGather();
  void ClickHelicopter(eng::Object* go);
  // Leaves the battle's spawn event, when on it.
  void LeaveZombieBron();
  void ClickMercenaryOfGathering();
  eng::Routine UnlockGuidance();
  eng::Routine AfterCameraMove(std::function<void()> after);
  eng::Routine WaitCameraMove(float seconds);

  // ---- The views (GuidanceViews.cpp) ----
  // Opens `view` and, once ready, calls fill(manager, screens, current row).
  template <class Fill>
  void WhenReady(IGuidanceScreens::View view, Fill fill);
  // Each opens its view if need be and fills it from the row current when the
  // view is ready.
  void DramaText();
  void DramaInputName();
  void DramaOption();
  void DramaHero();
  void DramaDrop(const EventNames::ItemCounts& items);
  void GuidanceTip();
  void GuidanceTipWithHighLight();
  void GuidanceTipWithHighLight2();
  // The row's text as a tip at `tipPos` beside highlight `highlight`.
  void GuidanceTipAt(const std::string& highlight, const std::string& tipPos);
  // The mask alone, while a camera moves (no tip, no hole).
  void GuidanceMaskOnly();
  // Step 6: tip and highlight closed, the mask raised; then `ready`.
  void GuidanceDark(std::function<void()> ready);
  // The row's highlight with the pointing figure; gives the tappable object.
  eng::Object* GuidanceHighLightArea();
  void GuidanceCloseHighLight();
  // Step 100420: the highlight, with touches passing through to the battle.
  void GuidanceHighLightThrough();
  // Starts a drawn path's show; it reports to PathDone.
  void InitPath(eng::Object* path);

  GuidanceConfig* guidanceCfg = nullptr;
  int32_t _currentStep = 0;
  eng::Weak<UI_Main> uiMian;
  std::string lastPanelName;
  int32_t _tempBunrch = 0;
  int32_t _trunkStepBack = 0;
  eng::Weak<Battle> zombieBattle_;  // the battle whose spawn event step 100412 is on
  uint64_t zombieBron_ = 0;
  IGuidanceScreens* screens_ = nullptr;
};

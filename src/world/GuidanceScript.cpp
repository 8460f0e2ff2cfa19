// What tutorial steps do beyond their rows, by fixed step id: the scripted
// waits, the taps on highlights, the pre-battle screens the walk opens, the
// district walk over the map, the first-battle and gathering lessons, the
// camera moves, the drawn paths, the story movie and the drop list.
#include <algorithm>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleManager.h"
#include "battle/units/CameraMove.h"
#include "battle/units/Helicopter.h"
#include "config/DataTableManager.h"
#include "core/Globals.h"
#include "core/NumberText.h"
#include "core/ResourceManager.h"
#include "platform/log.h"
#include "platform/services/movie.h"
#include "platform/ui/core.h"
#include "platform/weak_bind.h"
#include "state/PlayerData.h"
#include "ui/battle/UI_Fight.h"
#include "ui/battle/UI_Unlimited.h"
#include "ui/framework/UIManager.h"
#include "ui/map/MapHooks.h"
#include "ui/map/UI_Main.h"
#include "ui/map/UI_SecondaryRes.h"
#include "world/GuidanceManager.h"

namespace {

// The zombie count at which the first battle stops for the helicopter.
constexpr int32_t kHelicopterLessonZombies = 1103;
// A tap on the helicopter button during its lesson only says this.
constexpr int32_t kHelicopterLessonText = 10102101;
// From the step after this a district tap gives the button back at once.
constexpr int32_t kLastStepHoldingDistricts = 104799;
// Clicks stay blocked this long once a map area opens (game time).
constexpr double kUnlockPause = 6.0;
// The highlight after a map camera move waits this long (real time).
constexpr double kAfterCameraMove = 0.6;

// The district walk: what each step waits for, on which district.
enum class Walk { Click, Win, Back };
// One wait of the walk. `point` is read for Click and Win; Back waits for the map screen whatever
// the district.
struct WalkStep {
  int32_t step;
  Walk kind;
  int32_t point;
};
// Searched after the switch in WaiteGuidance, so steps with a case there are absent here. A
// district usually takes three rows: 101300 waits for the tap on 3000002, 101500 for its first
// win, 101600 for the return to the map. District 3000005 has just its Back row, because 104400
// and 104500 are cases of that switch.
constexpr WalkStep kDistrictWalk[] = {
    {101100, Walk::Back, 3000017},
    {101300, Walk::Click, 3000002}, {101500, Walk::Win, 3000002}, {101600, Walk::Back, 3000002},
    {101700, Walk::Click, 3000003}, {101800, Walk::Win, 3000003}, {101900, Walk::Back, 3000003},
    {102000, Walk::Click, 3000001}, {104100, Walk::Back, 3000001}, {104200, Walk::Back, 3000001},
    {104300, Walk::Click, 3000004},
    {104600, Walk::Back, 3000005},
    {104800, Walk::Click, 3000007}, {104900, Walk::Win, 3000007}, {105000, Walk::Back, 3000007},
    {105100, Walk::Click, 3000008}, {105200, Walk::Win, 3000008}, {105300, Walk::Back, 3000008},
    {105400, Walk::Click, 3000006}, {105500, Walk::Win, 3000006}, {105600, Walk::Back, 3000006},
    {105700, Walk::Click, 3000009}, {105800, Walk::Win, 3000009}, {105900, Walk::Back, 3000009},
    {106000, Walk::Click, 3000010}, {106100, Walk::Win, 3000010}, {106200, Walk::Back, 3000010},
    {106400, Walk::Click, 3000012}, {106500, Walk::Win, 3000012}, {106600, Walk::Back, 3000012},
    {106700, Walk::Click, 3000013}, {106800, Walk::Win, 3000013}, {106900, Walk::Back, 3000013},
    {107100, Walk::Win, 3000011},   {107200, Walk::Back, 3000011},
    {107400, Walk::Click, 3000014}, {107600, Walk::Win, 3000014}, {107700, Walk::Back, 3000014},
    {107900, Walk::Click, 3000015}, {108000, Walk::Win, 3000015}, {108100, Walk::Back, 3000015},
};

// The pre-battle screens that OpenUI steps open.
struct OpenStep {
  int32_t step;
  int32_t point;
};
// Two steps may open the same district, as 102108 and 103007 do with 3000001. A step of this type
// that is not listed opens nothing.
constexpr OpenStep kOpenUI[] = {{101402, 3000002}, {101705, 3000003}, {102108, 3000001}, {103007, 3000001}};

// 1103 is the id looked up in the table, and the count is the value found there. Without tables
// the count is 0, which OnZombieBron takes as reached for an index of 0 or more.
int32_t LessonZombies() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetFuncParaInt(kHelicopterLessonZombies) : 0;
}
UIManager* Ui() { return Globals::MUIManager.Get(); }
// The fight display, when open; the tutorial's own entries need the screen itself.
IFightView* Fight() {
  UIManager* ui = Ui();
  return ui ? ui->GetUI<IFightView>() : nullptr;
}
// Null when no fight display is open and also when the open one is not a UI_Fight, so callers
// check it apart from Fight().
UI_Fight* FightScreen() { return dynamic_cast<UI_Fight*>(Fight()); }
UI_Unlimited* PreBattle() {
  UIManager* ui = Ui();
  return ui ? ui->GetUI<UI_Unlimited>() : nullptr;
}
UI_SecondaryRes* Gathering() {
  UIManager* ui = Ui();
  return ui ? ui->GetUI<UI_SecondaryRes>() : nullptr;
}
// The sense is turned round: locking means canMove(false), the state EndBranch later reads as a
// held battle.
void LockCamera(bool lock) {
  if (CameraMove* cam = CameraMove::_instance.Get()) cam->canMove(!lock);
}
void PauseHelicopter(bool pause) {
  if (Helicopter* heli = BattleManager::Instance()->MHelicopter.Get()) heli->pause = pause;
}

// The key pairs this manager with a handler name, so a tap can be taken off again without touching
// other listeners on the same object.
const eng::ui::ListenerKey HighlightKey(const GuidanceManager* g) { return {g, "ClickHighLightBt"}; }
const eng::ui::ListenerKey DistrictKey(const GuidanceManager* g) { return {g, "ClickGongLu"}; }
const eng::ui::ListenerKey HelicopterLessonKey(const GuidanceManager* g) { return {g, "ClickHelicopter"}; }

}  // namespace

// ---- Building blocks ----

void GuidanceManager::WaitBackMain() {
  // With no other screen up there may be no return to wait for, so the step advances now.
  if (UIManager* ui = Ui(); ui && ui->OnlyUIMain()) {
    NextGuidance();
    return;
  }
  // A wait that is already armed is kept, so asking twice still advances once.
  if (sb_WaitBackMain) return;
  sb_WaitBackMain = EventManager::Subscribe(EventNames::Guidance::EnterMainUI, this, &GuidanceManager::BackOnMain);
}

void GuidanceManager::BackOnMain() {
  // Dropped before NextGuidance: the next step may call WaitBackMain itself, which would do
  // nothing while this handle is still held.
  sb_WaitBackMain.Reset();
  NextGuidance();
}

void GuidanceManager::WaiteBattleWin(int32_t point) { WaitFirstWin(point, &GuidanceManager::BattleWin); }

// A point won before advances at once; otherwise `won` hears its first win.
void GuidanceManager::WaitFirstWin(int32_t point, void (GuidanceManager::*won)(int32_t)) {
  DeletePathList();
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  // A district missing from the player's data counts as not won yet.
  if (auto it = dic.find(point); it != dic.end() && it->second.attackedOnce) {
    NextGuidance();
    return;
  }
  // The event reports wins for any district, so the handlers compare against this value.
  waiteMapArea = point;
  waiteWin = EventManager::Subscribe(EventNames::Guidance::FirstWin, this, won);
}

void GuidanceManager::BattleWin(int32_t point) {
  if (point != waiteMapArea) return;
  // Dropped before moving on, so the wait of the next step is not the one taken off.
  waiteWin.Reset();
  NextGuidance();
  waiteMapArea = 0;
}

void GuidanceManager::WaiteCenterCityBattleWin(int32_t point) { WaitFirstWin(point, &GuidanceManager::CityWin); }

void GuidanceManager::CityWin(int32_t point) {
  if (point != waiteMapArea) return;
  waiteWin.Reset();
  NextGuidance();
  // From now on the central district is the endless-mode point.
  auto& dic = PlayerData::Instance()->ResourcePointDic;
  // Uses find so that no entry is created when the player's data lacks the district.
  if (auto it = dic.find(kCentralDistrict); it != dic.end())
    it->second.resPoinType = static_cast<int32_t>(EResPointType::Endless);
}

void GuidanceManager::WaiteClickRespoint(int32_t point) {
  UI_Main* map = Map();
  eng::Object* bt = map ? map->GetResButton(point) : nullptr;
  if (!bt) {
    eng::Log::Error("GuidanceManager: no map button for district " + std::to_string(point));
    // Nothing is armed without a button, and the step stays where it is.
    return;
  }
  auto& taps = eng::ui::UIEventListener::Get(bt)->onClick;
  // The map's own tap comes off so that this tap does not also do the map's usual work. Removing
  // the tutorial's key as well before adding it keeps one handler when the step is armed again.
  taps.Remove(map->ResPointTapKey());
  taps.Remove(DistrictKey(this));
  taps.Add(DistrictKey(this), eng::WeakBind(this, &GuidanceManager::ClickGongLu));
}

void GuidanceManager::ClickGongLu(eng::Object* go) {
  NextGuidance();
  // _currentStep is already the new step here. A tap that leads to 104400 returns and leaves the
  // button held, since that step restores 3000004 itself; a tap that leads to 105200 goes on and
  // gives the button back.
  if (_currentStep <= kLastStepHoldingDistricts || !go) return;
  int32_t point = 0;
  // The button object is named by its district id; any other name leaves the button held.
  if (!numtext::TryParseInt32(go->Name(), point)) return;
  RestoreResButton(point);
}

void GuidanceManager::RestoreResButton(int32_t point) {
  UI_Main* map = Map();
  eng::Object* bt = map ? map->GetResButton(point) : nullptr;
  if (!bt) return;
  // Taken off before the map wires its own tap, so a later tap no longer moves the tutorial on.
  eng::ui::UIEventListener::Get(bt)->onClick.Remove(DistrictKey(this));
  map->WireResPointButton(bt);
}

void GuidanceManager::OpenPerFightUI(int32_t point) {
  DeletePathList();
  UIManager* ui = Ui();
  if (!ui) return;
  // The screen may arrive after this manager is gone. It still gets its district then, but nothing
  // advances.
  eng::Weak<GuidanceManager> self(this);
  ui->AddUI<UI_Unlimited>([self, point](UI_Unlimited* screen) {
    screen->SetBaseInfo(point);
    GuidanceManager* g = self.Get();
    if (!g) return;
    // Restored before NextGuidance: the next step may take hold of this same button, and restoring
    // afterwards would undo that.
    g->RestoreResButton(point);
    g->NextGuidance();
  });
}

void GuidanceManager::CheckMapOpen(uint8_t area) {
  PlayerData* pd = PlayerData::Instance();
  auto it = pd->MapLocation.find(area);
  // An area is complete when its piece count equals MaxMapPiece; an area without an entry is
  // incomplete.
  if (it != pd->MapLocation.end() && it->second == pd->DataReadOnly.MaxMapPiece) {
    NextGuidance();
    return;
  }
  waitOpenArea = area;
  sb_WaitMapUnlock = EventManager::Subscribe(EventNames::Guidance::OpenMap, this, &GuidanceManager::OnMapUnlock);
}

void GuidanceManager::OnMapUnlock(uint8_t area) {
  if (area != waitOpenArea) return;
  // Cleared together with the subscription before the routine starts, so a second event during the
  // pause cannot start another one.
  waitOpenArea = 0;
  sb_WaitMapUnlock.Reset();
  StartRoutine(UnlockGuidance());
}

eng::Routine GuidanceManager::UnlockGuidance() {
  // The map plays the opening; nothing may be tapped meanwhile.
  if (UIManager* ui = Ui()) ui->CanClickUI(false);
  co_await eng::WaitSeconds{kUnlockPause};
  // The manager is fetched again after the wait, since it may have gone in the meantime. Clicks
  // come back before the next step is shown, because that step may need a tap.
  if (UIManager* ui = Ui()) ui->CanClickUI(true);
  NextGuidance();
}

void GuidanceManager::DeletePathList() {
  // Done even with no path in the list, because ShowPath switches this mode on before it knows
  // whether the path can be drawn.
  if (UIManager* ui = Ui()) ui->OnlyDriveMap(false);
  if (pathList.empty()) return;
  // Goes from the newest path to the oldest, and skips paths that were destroyed elsewhere.
  for (auto it = pathList.rbegin(); it != pathList.rend(); ++it)
    if (eng::Object* path = it->Get()) eng::Destroy(path);
  pathList.clear();
  if (UI_Main* map = Map())
    if (eng::Object* marker = map->PathPoint()) marker->SetActive(false);
}

void GuidanceManager::SetMapCamPos(const std::string& camPos, std::function<void()> after) {
  if (camPos.empty()) {
    // Runs inside this call, without the 0.6 s wait, since no camera moves.
    if (after) after();
    return;
  }
  const auto parts = numtext::Split(camPos, ',');
  float x = 0, y = 0;
  // "120,-340" gives x 120 and y -340, and parts after the second are ignored. A bad target is
  // logged and moves nothing, but `after` still follows, so a highlight waiting for the camera
  // appears anyway.
  if (parts.size() < 2 || !numtext::TryParseFloat(parts[0], x) || !numtext::TryParseFloat(parts[1], y)) {
    eng::Log::Error("GuidanceManager: step " + std::to_string(_currentStep) + " has a bad camera target \"" +
                    camPos + "\"");
  } else if (UI_Main* map = Map()) {
    map->SetCameraPos(x, y, 0, true);
  }
  if (after) StartRoutine(AfterCameraMove(std::move(after)));
}

// Taken by value so that the function lives in the routine across the wait; a reference could
// dangle once SetMapCamPos returns.
eng::Routine GuidanceManager::AfterCameraMove(std::function<void()> after) {
  co_await eng::WaitRealSeconds{kAfterCameraMove};
  after();
}

void GuidanceManager::MoveCam(float x) {
  CameraMove* cam = CameraMove::_instance.Get();
  if (!cam) eng::Log::Error("GuidanceManager: no battle camera for step " + std::to_string(_currentStep));
  // MoveCameraToSide gives the length of the move. Without a camera the wait is 0 s, so the
  // tutorial goes on instead of stopping.
  const float seconds = cam ? cam->MoveCameraToSide(x) : 0.0f;
  StartRoutine(WaitCameraMove(seconds));
}

eng::Routine GuidanceManager::WaitCameraMove(float seconds) {
  co_await eng::WaitRealSeconds{seconds};
  NextGuidance();
}

void GuidanceManager::ShowPath(const std::string& name) {
  UIManager* ui = Ui();
  if (ui) ui->OnlyDriveMap(true);
  UI_Main* map = Map();
  ResourceManager* res = Globals::MResourceManager.Get();
  eng::Object* root = map ? map->PathRoot() : nullptr;
  eng::Object* path = res && root ? res->CreatObjectAtLocal(kMapPathRoot + name, root, {0, 0, -10}, {0, 0, 0}) : nullptr;
  if (!path) {
    eng::Log::Error("GuidanceManager: step " + std::to_string(_currentStep) + " draws no path \"" + name + "\"");
    // PathDone is not reached in this case, so the step stays current.
    return;
  }
  path->transform().localScale = {1, 1, 1};
  // Listed before the show starts, so a DeletePathList reached from PathDone finds this path too.
  pathList.emplace_back(path);
  InitPath(path);
  // `map` needs no check here: a path exists just when a root was found, and the root came from
  // the map.
  map->PlayPathPointAni(true);
}

void GuidanceManager::PathDone() {
  // Stopped before moving on, because the next step may draw another path and start the marker
  // again.
  if (UI_Main* map = Map()) map->PlayPathPointAni(false);
  NextGuidance();
}

void GuidanceManager::PlayAniamtion() {
  UI_Main* map = Map();
  // The map stays disabled from before the movie call until the next step has been shown.
  if (map) map->SetEnabled(false);
  eng::services::MovieOptions options;
  options.control = eng::services::MovieControl::Hidden;
  options.scaling = eng::services::MovieScaling::AspectFit;
  eng::services::Movies().PlayFullScreen(kStoryMovie, options);
  NextGuidance();
  // Asked again rather than reusing `map`, since showing the next step may have changed the
  // screens.
  if (UI_Main* after = Map()) after->SetEnabled(true);
}

void GuidanceManager::WaitDrop() {
  // The step shows nothing yet; its view opens when the items are known.
  sb_drop = EventManager::Subscribe(EventNames::Guidance::Drop, this, &GuidanceManager::OnDrop);
}

void GuidanceManager::OnDrop(const EventNames::ItemCounts& items) {
  // Dropped first, so later drops do not reopen the list. The handler does not advance the walk;
  // it hands the items to the story scene.
  sb_drop.Reset();
  SetCurrentPanel("UI_Drama");
  DramaDrop(items);
}

void GuidanceManager::ShowHighLight() {
  SetCurrentPanel("UI_Guidance");
  // On this step the marker's first child is moved far away while the marker itself stays active
  // and in place.
  if (_currentStep == 100800)
    if (UI_Main* map = Map())
      if (eng::Object* marker = map->PathPoint(); marker && marker->Child(0))
        marker->Child(0)->transform().localPosition = {10000, 10000, 0};
  // The callbacks below can run after this call has returned, so they hold the manager weakly and
  // look it up again each time.
  eng::Weak<GuidanceManager> self(this);
  // The mask first, so the map cannot be touched while its camera moves.
  GuidanceDark([self] {
    GuidanceManager* g = self.Get();
    if (!g || !g->currentGuidanceData) return;
    // Read when the mask is up, from the row that is current at that moment. A row without CamPos
    // goes straight on to the highlight.
    const auto& cam = g->currentGuidanceData->CamPos;
    g->SetMapCamPos(cam ? std::string(*cam) : std::string(), [self] {
      GuidanceManager* g = self.Get();
      if (!g) return;
      eng::Object* target = g->GuidanceHighLightArea();
      // Without a highlight frame there is nothing to tap, and the step stays.
      if (!target) return;
      auto& taps = eng::ui::UIEventListener::Get(target)->onClick;
      // Removed before it is added, so showing a highlight again on the same object leaves one
      // handler and one tap advances once.
      taps.Remove(HighlightKey(g));
      taps.Add(HighlightKey(g), eng::WeakBind(g, &GuidanceManager::ClickHighLightBt));
    });
  });
}

void GuidanceManager::PauseBattle(bool pause) {
  // The three parts are independent: whichever of fight display, camera or helicopter is absent is
  // passed over, and the others still change.
  if (IFightView* fight = Fight()) fight->PasueGame(pause);
  LockCamera(pause);
  PauseHelicopter(pause);
}

// ---- Scripted waits ----

void GuidanceManager::WaiteGuidance() {
  // Steps that need more than a plain wait have their own case; the others are looked up in
  // kDistrictWalk below.
  const int32_t step = _currentStep;
  switch (step) {
    case 100412: {
      // The battle has to run for zombies to spawn and the count to rise.
      PauseBattle(false);
      waiteHilicopterArrived.Reset();
      waiteHilicopterAttack.Reset();
      Battle* battle = BattleManager::Instance()->MBattle.Get();
      if (!battle) {
        eng::Log::Error("GuidanceManager: step 100412 without a battle");
        return;
      }
      // Leaves an earlier battle's event first, so the handler is never on two at once.
      LeaveZombieBron();
      zombieBattle_ = battle;
      zombieBron_ = battle->OnZombieBron.Add(eng::WeakBind(this, &GuidanceManager::OnZombieBron));
      // Called by hand because the count may be reached already, with no further spawn to report
      // it. The handler is attached before this, so OnZombieBron can detach it in the usual way.
      OnZombieBron(battle->zombieIndex());
      return;
    }
    case 100416: {
      IFightView* fight = Fight();
      if (!fight) return;
      PauseBattle(false);
      if (eng::Object* bt = fight->BT_Helicopter()) {
        auto& taps = eng::ui::UIEventListener::Get(bt)->onClick;
        // The button's normal tap gives way to one that just shows a message, so the player cannot
        // act on it during the lesson; step 100421 puts it back.
        if (UI_Fight* screen = FightScreen()) taps.Remove(screen->HelicopterTapKey());
        taps.Remove(HelicopterLessonKey(this));
        taps.Add(HelicopterLessonKey(this), eng::WeakBind(this, &GuidanceManager::ClickHelicopter));
      }
      if (Helicopter* heli = BattleManager::Instance()->MHelicopter.Get()) heli->StartRage();
      waiteHilicopterArrived = EventManager::Subscribe(EventNames::Guidance::HelicopterArrived, this,
                                                       &GuidanceManager::OnHilicopterArrived);
      return;
    }
    case 100420: {
      if (!Fight()) return;
      SetCurrentPanel("UI_Guidance");
      GuidanceHighLightThrough();
      waiteHilicopterAttack = EventManager::Subscribe(EventNames::Guidance::HilicopterStartAttack, this,
                                                      &GuidanceManager::OnHilicopterAttack);
      return;
    }
    case 100421: {
      // Armed before the battle resumes, so the win cannot come unheard.
      WaiteCenterCityBattleWin(kCentralDistrict);
      if (IFightView* fight = Fight()) {
        PauseBattle(false);
        // Undoes step 100416: the screen's own tap returns and the lesson's tap comes off.
        if (UI_Fight* screen = FightScreen()) screen->WireHelicopterButton();
        if (eng::Object* bt = fight->BT_Helicopter())
          eng::ui::UIEventListener::Get(bt)->onClick.Remove(HelicopterLessonKey(this));
      }
      return;
    }
    case 100422: WaitBackMain(); return;
    case 100610:
      // Asked for before the wait, because WaitBackMain advances at once while the map is the only
      // screen.
      if (UIManager* ui = Ui()) ui->AddUI<ISignView>([](ISignView* sign) { sign->ShowDiary(); });
      WaitBackMain();
      return;
    case 100808:
      // No wait is armed here; the pre-battle screen is told to show its guidance and the step
      // stays.
      if (UI_Unlimited* pre = PreBattle()) pre->ShowGuidance(true);
      return;
    case 100900:
      sb_SecondEnterBattle =
          EventManager::Subscribe(EventNames::Guidance::EnterBattle, this, &GuidanceManager::SecondEnterBattle);
      return;
    case 101000:
      if (Fight()) PauseBattle(false);
      WaiteBattleWin(3000017);
      return;
    case 104000:
      WaiteBattleWin(3000001);
      if (UI_Main* map = Map()) map->CheckFuntionState();
      return;
    // Hands the walk from one district to the next: 3000004 gets its own tap back and 3000005 is
    // held instead, until step 104500 releases it.
    case 104400:
      RestoreResButton(3000004);
      DeletePathList();
      WaiteClickRespoint(3000005);
      return;
    case 104500:
      WaiteBattleWin(3000005);
      RestoreResButton(3000005);
      return;
    case 104700: CheckMapOpen(2); return;
    case 106300: CheckMapOpen(3); return;
    case 107000:
      DeletePathList();
      WaiteClickRespoint(3000011);
      return;
    default: break;
  }
  const auto* walk = std::find_if(std::begin(kDistrictWalk), std::end(kDistrictWalk),
                                  [step](const WalkStep& w) { return w.step == step; });
  if (walk == std::end(kDistrictWalk)) return;  // another part advances this step
  switch (walk->kind) {
    case Walk::Click: WaiteClickRespoint(walk->point); break;
    case Walk::Win: WaiteBattleWin(walk->point); break;
    case Walk::Back: WaitBackMain(); break;
  }
}

void GuidanceManager::OnZombieBron(int32_t index) {
  IFightView* fight = Fight();
  // At or past the count will do, so a count that jumps over the exact value is still caught.
  // Without a fight display the handler stays attached for the next spawn.
  if (index < LessonZombies() || !fight) return;
  fight->PasueGame(true);
  // Allows the call that FirstEnterBattle had switched off, since the lesson now reaches the
  // helicopter.
  fight->CanClickCallHelicopter(true);
  LockCamera(true);
  PauseHelicopter(true);
  // Left before advancing, so further spawns cannot move the tutorial on again.
  LeaveZombieBron();
  NextGuidance();
}

void GuidanceManager::LeaveZombieBron() {
  // The battle is held weakly: if it is gone its event went with it, and clearing the two fields
  // is enough. A handle of 0 means not attached.
  if (Battle* battle = zombieBattle_.Get(); battle && zombieBron_) battle->OnZombieBron.Remove(zombieBron_);
  zombieBattle_ = nullptr;
  zombieBron_ = 0;
}

void GuidanceManager::ClickHelicopter(eng::Object*) {
  if (UIManager* ui = Ui()) ui->CreatMessageLabel(kHelicopterLessonText);
}

void GuidanceManager::OnHilicopterArrived() {
  waiteHilicopterArrived.Reset();
  IFightView* fight = Fight();
  // The wait is already dropped at this point, so without a fight display the step stays.
  if (!fight) return;
  // The helicopter keeps flying: the lesson points at it next.
  fight->PasueGame(true);
  LockCamera(true);
  NextGuidance();
}

void GuidanceManager::OnHilicopterAttack() {
  waiteHilicopterAttack.Reset();
  // Closes the overlay even when the fight is gone, since its highlight has served its purpose.
  SetCurrentPanel("UI_Logic");
  if (!Fight()) return;
  PauseBattle(false);
  NextGuidance();
}

void GuidanceManager::FirstEnterBattle() {
  sb_FirstEnterBattle.Reset();
  if (IFightView* fight = Fight()) {
    fight->DisableChangeFormation();
    fight->PasueGame(true);
    // The helicopter stays unavailable until the zombie count of step 100412 is reached.
    fight->CanClickCallHelicopter(false);
  }
  PauseHelicopter(true);
  LockCamera(true);
  NextGuidance();
}

void GuidanceManager::SecondEnterBattle() {
  sb_SecondEnterBattle.Reset();
  // Holds the battle so the next steps can be read; step 101000 lets it run again.
  PauseBattle(true);
  NextGuidance();
}

void GuidanceManager::OnStartGather() {
  waiteStartGather.Reset();
  NextGuidance();
}

// ---- Opening the pre-battle screen ----

void GuidanceManager::OpenUI() {
  const int32_t step = _currentStep;
  const auto* open =
      std::find_if(std::begin(kOpenUI), std::end(kOpenUI), [step](const OpenStep& o) { return o.step == step; });
  if (open != std::end(kOpenUI)) OpenPerFightUI(open->point);
}

// ---- Scripted clicks ----

void GuidanceManager::ClickHighLightBt(eng::Object* go) {
  if (go) eng::ui::UIEventListener::Get(go)->onClick.Remove(HighlightKey(this));
  UIManager* ui = Ui();
  eng::Weak<GuidanceManager> self(this);
  // The tap lands on the overlay's frame and not on the control beneath it, so several cases call
  // that screen's own click method.
  switch (_currentStep) {
    case 100400:
      GuidanceCloseHighLight();
      if (ui) ui->AddUI<UI_Unlimited>([](UI_Unlimited* screen) { screen->SetBaseInfo(kCentralDistrict); });
      // Advances right after asking for the screen, without waiting for it to arrive; step 100800
      // advances from the screen's callback instead.
      NextGuidance();
      break;
    case 100401:
      if (UI_Unlimited* pre = PreBattle()) pre->Click_StartBattle(nullptr);
      GuidanceCloseHighLight();
      // This case does not advance. FirstEnterBattle does, once the battle has been entered.
      sb_FirstEnterBattle =
          EventManager::Subscribe(EventNames::Guidance::EnterBattle, this, &GuidanceManager::FirstEnterBattle);
      break;
    case 100414:
      if (UI_Fight* fight = FightScreen()) fight->ClickHelicopterButton();
      NextGuidance();
      break;
    case 100600:
    case 104102: NextGuidance(); break;
    case 100800:
      if (ui)
        ui->AddUI<UI_Unlimited>([self](UI_Unlimited* screen) {
          screen->SetBaseInfo(3000017);
          if (GuidanceManager* g = self.Get()) {
            g->NextGuidance();
            g->DeletePathList();
          }
        });
      break;
    case 100810:
      if (UI_Unlimited* pre = PreBattle()) pre->Click_StartBattle(nullptr);
      NextGuidance();
      break;
    case 101200:
      if (ui)
        ui->AddUI<UI_SecondaryRes>([self](UI_SecondaryRes* screen) {
          // Set before ClickedBuilding, so that it is already in force when that call runs.
          screen->ForceOpen = true;
          screen->ClickedBuilding(3000017);
          if (GuidanceManager* g = self.Get()) g->NextGuidance();
        });
      break;
    case 101206:
      // The number of mercenaries is taken once, on the first click row, and decides when the
      // later rows are skipped.
      if (UI_SecondaryRes* screen = Gathering()) gatherNum = screen->merCount;
      ClickMercenaryOfGathering();
      break;
    case 101207:
    case 101208:
    case 101209:
    case 101210: ClickMercenaryOfGathering(); break;
    case 101211:
      // Armed before the gathering is started below, so the start event cannot be missed;
      // OnStartGather then advances.
      waiteStartGather =
          EventManager::Subscribe(EventNames::Guidance::StartGather, this, &GuidanceManager::OnStartGather);
      if (ui) ui->AddUI<UI_SecondaryRes>([](UI_SecondaryRes* screen) { screen->ClickStartGatherDir(); });
      break;
    case 101215:
      if (ui)
        ui->AddUI<UI_SecondaryRes>([self](UI_SecondaryRes* screen) {
          screen->ClickCompleteGatherNow();
          if (GuidanceManager* g = self.Get()) g->NextGuidance();
        });
      break;
    // The fourth row of branch 11, one of the keys whose start pauses the battle.
    case 201104:
      if (UI_Fight* fight = FightScreen()) fight->ClickSignalBomb();
      NextGuidance();
      break;
    case 202001:
      if (UI_Main* map = Map()) map->ShowWeveUI();
      NextGuidance();
      break;
    case 203502:
      if (UI_Fight* fight = FightScreen()) fight->ClickEcspe();
      NextGuidance();
      break;
    case 203503:
      if (UI_Fight* fight = FightScreen()) fight->Escape();
      NextGuidance();
      break;
    case 203601: {
      // The branch starts only with a fallen mercenary; should none be left,
      // the screen opens on its first head.
      int32_t fallen = -1;
      for (const auto& [id, mer] : PlayerData::Instance()->MercenaryDic)
        if (mer.HP() <= 0) {
          fallen = id;
          break;
        }
      if (ui)
        ui->AddUI<IMercenaryView>([fallen](IMercenaryView* screen) {
          screen->SetCurrentUI(IMercenaryView::EUIStatus::Main);
          screen->ChooseOneMer(fallen);
        });
      NextGuidance();
      break;
    }
    default: break;
  }
}

void GuidanceManager::ClickMercenaryOfGathering() {
  if (UI_SecondaryRes* screen = Gathering()) screen->ClickMer(i);
  ++i;
  // Out of mercenaries: the lesson goes on after its last click row.
  if (i == gatherNum) _currentStep = 101210;
  // Follows the NextStep of whichever row is current now, so after the jump the click rows in
  // between are not shown.
  NextGuidance();
}

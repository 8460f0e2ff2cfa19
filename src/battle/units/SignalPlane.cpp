/*
 * Each stage of a plane's visit is a short routine that starts the next as it finishes, so the
 * chain loops without any single long-lived coroutine. A list index travels from planeQueue
 * through WaitingForPlane to PlaneComeIn, which loads the plane that the later stages read.
 * PlaneShow and ClickSingle meet in the showing flag: whichever clears it first decides whether
 * the plane leaves or comes over. Opened crates are recorded in the shared airPlanedata, which the
 * two account methods read at the end of the battle.
 */
#include "battle/units/SignalPlane.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "battle/BattleManager.h"
#include "battle/FightHooks.h"
#include "battle/MonsterManager.h"
#include "state/NormalStageData.h"
#include "battle/units/Parachute.h"
#include "config/DataTableManager.h"
#include "config/ItemConfig.h"
#include "config/PlaneConfig.h"
#include "core/Globals.h"
#include "state/HelpUtil.h"
#include "core/NumberText.h"
#include "core/Registration.h"
#include "core/ResourceManager.h"
#include "core/SoundManager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "state/NetSender.h"
#include "ui/framework/UIManager.h"

MF_COMPONENT(SignalPlane);

namespace {

constexpr int32_t kShowTimeSetting = 5;
constexpr float kTapReach = 100;
constexpr double kFlyOverDelay = 2;
// Each crate starts at this y and the z below; only its x varies.
constexpr float kCrateHeight = 7;
constexpr float kCrateDepth = 5.87f;
constexpr double kCrateLife = 7;

const PlaneConfig* Planes() {
  DataTableManager* tables = Globals::MDataTableManager.Get();
  return tables ? tables->GetConfig<PlaneConfig>() : nullptr;
}

// Seconds the flare button is offered; 0 (said) when the setting is unreadable.
double ShowTime() {
  // A missing table, a missing row, an out_of_range from the lookup and unparsable text all leave
  // read false and share one error path.
  const PlaneConfig* planes = Planes();
  float seconds = 0;
  bool read = false;
  try {
    if (planes)
      if (const auto& text = planes->GetConfigElementByID(kShowTimeSetting))
        read = numtext::TryParseFloat(text->view(), seconds) && seconds >= 0;
  } catch (const std::out_of_range&) {
  }
  // A negative number lands here too: "-1" parses, but fails the seconds >= 0 test.
  if (!read) {
    eng::Log::Error("plane setting 5 (flare offer seconds) is missing or not a number: the plane is not offered");
    return 0;
  }
  return seconds;
}

// Tutorial branch a plane of this type asks for while the player can call it.
int32_t BranchOf(EPlaneType type) {
  switch (type) {
    case EPlaneType::Transporter: return 12;
    case EPlaneType::Bomber: return 11;
    case EPlaneType::Fighter: return 13;
  }
  return 0;
}

}  // namespace

void SignalPlane::InitAirPlane() {
  airPlanedata = BattleManager::Instance()->SignalPlaneData;
  if (!airPlanedata) return;
  FightView();
  const NormalStageData* stage = BattleManager::Instance()->MStageData.get();
  airPlanedata->SetPlaneRank(stage ? stage->MonsterNum : 0);
  if (!airPlanedata->PlaneList.empty()) {
    // The queue is normally still empty here, so the routine idles frame by frame until a plane is
    // queued.
    StartRoutine(WaitingForPlane());
    singleBombCount = airPlanedata->SingleBombCount;
  }
}

IFightView* SignalPlane::FightView() {
  UIManager* ui = Globals::MUIManager.Get();
  IFightView* view = ui ? ui->GetUI<IFightView>() : nullptr;
  auto* screen = dynamic_cast<eng::Component*>(view);
  if (!screen) return view;
  // The display can be replaced during the battle, so the handler is added again whenever the open
  // one differs from the one remembered.
  if (view_.Get() != screen) {
    view_ = screen;
    // The display may outlive this component, so the handler holds it weakly and answers -1 once
    // it is gone.
    eng::Weak<SignalPlane> self(this);
    bombHandler_ = view->ESignalBomb.Add([self]() -> int32_t {
      SignalPlane* planes = self.Get();
      return planes ? planes->ClickSingle() : -1;
    });
  }
  return view;
}

void SignalPlane::OnDestroy() {
  // The weak handle guards against a display that closed first; only a living one still has a
  // handler to remove.
  if (eng::Component* screen = view_.Get())
    if (auto* view = dynamic_cast<IFightView*>(screen)) view->ESignalBomb.Remove(bombHandler_);
}

void SignalPlane::CheckShow(int32_t index) {
  const AirplaneData* data = BattleManager::Instance()->SignalPlaneData.get();
  if (!data) return;
  // The spawn number decides only when a plane comes, not which. With marks 5 and 12 and no other
  // caller of ShowPlane, spawn 5 queues list entry 0 and spawn 12 entry 1.
  if (std::find(data->zombieMarks.begin(), data->zombieMarks.end(), index) != data->zombieMarks.end()) ShowPlane();
}

// The index is not checked against the list here; PlaneComeIn does that when the plane's turn
// comes.
void SignalPlane::ShowPlane() { planeQueue.push_back(planeIndex++); }

eng::Routine SignalPlane::WaitingForPlane() {
  while (planeQueue.empty()) co_await eng::NextFrame{};
  // Takes a single plane. Others queued meanwhile keep their order until PlaneGoAway starts this
  // routine again.
  const int32_t index = planeQueue.front();
  planeQueue.pop_front();
  StartRoutine(PlaneComeIn(index));
}

eng::Routine SignalPlane::PlaneComeIn(int32_t index) {
  // Later indexes are larger still: the chain ends here.
  if (!airPlanedata || index < 0 || static_cast<size_t>(index) >= airPlanedata->PlaneList.size()) co_return;
  currentIndex_ = index;
  // This is a copy: the clicked flags of opened crates are set in airPlanedata, not here.
  currentAirlane = airPlanedata->PlaneList[static_cast<size_t>(index)];
  const char* sound = nullptr;
  switch (currentAirlane.planeType) {
    case EPlaneType::Transporter: sound = "SoundTransportPlane"; break;
    case EPlaneType::Bomber: sound = "SoundBomber"; break;
    case EPlaneType::Fighter: sound = "SoundInvestigationOfMachine"; break;
  }
  double wait = 0;
  if (sound) {
    SoundManager* sounds = Globals::MSoundManager.Get();
    // The sound call returns the seconds to wait; without a sound manager a fixed 2 keeps the
    // approach from being skipped.
    wait = sounds ? sounds->PlaneSoundIn(sound) : 2;
  }
  if (wait > 0) co_await eng::WaitSeconds{wait};
  StartRoutine(PlaneShow());
}

eng::Routine SignalPlane::PlaneShow() {
  const double seconds = ShowTime();
  // From here on ClickSingle accepts a flare.
  showing = true;
  BattleManager* bm = BattleManager::Instance();
  if (bm->isOver) co_return;
  if (IFightView* view = FightView()) view->ShowSingle(true, singleBombCount);
  // The button is shown even with no flares left, but the guidance is requested only when the
  // player could really fire one.
  if (singleBombCount > 0 && !bm->isPause)
    if (IBattleWorld* world = IBattleWorld::Get()) world->BranchGuidance(BranchOf(currentAirlane.planeType), 0, nullptr);
  if (seconds > 0) co_await eng::WaitSeconds{seconds};
  if (!showing) co_return;  // a flare brought the plane over
  if (IFightView* view = FightView()) view->ShowSingle(false, singleBombCount);
  StartRoutine(PlaneGoAway());
  showing = false;
}

int32_t SignalPlane::ClickSingle() {
  // Only a plane on offer answers a flare: a tap after the offer, or a second
  // one before the plane comes over, spends nothing and drops nothing twice.
  if (!showing || singleBombCount <= 0) return -1;
  // PlaneOn refreshes the button only after its delay, so it shows the count already lowered
  // below. With one flare, this tap returns 0 and the next gets -1.
  StartRoutine(PlaneOn());
  return --singleBombCount;
}

eng::Routine SignalPlane::PlaneOn() {
  // Cleared before the wait, so that PlaneShow, waking later, does not also send the plane away,
  // and a second tap is refused.
  showing = false;
  co_await eng::WaitSeconds{kFlyOverDelay};
  switch (currentAirlane.planeType) {
    // The drop runs beside this routine, so the plane's sounds and departure don't wait for the
    // last crate. The index goes by value, because currentIndex_ may change to the next plane
    // before the drop ends.
    case EPlaneType::Transporter: StartRoutine(CreatParachute(currentIndex_)); break;
    case EPlaneType::Bomber:
      if (MonsterManager* lanes = BattleManager::Instance()->MMonsterManager.Get())
        StartRoutine(lanes->StartPlane());
      else
        eng::Log::Error("the bomber came over a battle without lanes: no bomb run");
      break;
    case EPlaneType::Fighter: break;
  }
  if (IFightView* view = FightView()) view->ShowSingle(false, singleBombCount);
  SoundManager* sounds = Globals::MSoundManager.Get();
  co_await eng::WaitSeconds{sounds ? sounds->PlaneSoundCome() : 3};
  co_await eng::WaitSeconds{sounds ? sounds->PlaneSoundBack() : 3};
  StartRoutine(PlaneGoAway());
}

eng::Routine SignalPlane::PlaneGoAway() {
  SoundManager* sounds = Globals::MSoundManager.Get();
  // The next plane is taken from the queue only after the departure sound has had its time.
  co_await eng::WaitSeconds{sounds ? sounds->PlaneSoundOut() : 3};
  StartRoutine(WaitingForPlane());
}

eng::Routine SignalPlane::CreatParachute(int32_t plane) {
  // Owning the data here keeps the crate list alive across the waits below.
  const std::shared_ptr<AirplaneData> data = airPlanedata;
  if (!data || plane < 0 || static_cast<size_t>(plane) >= data->PlaneList.size()) co_return;
  const PlaneConfig* planes = Planes();
  // Without the plane table both limits are 0, and all crates come down within half a unit of x =
  // 0.
  const float minX = planes ? planes->MinX : 0, maxX = planes ? planes->MaxX : 0;
  DataTableManager* tables = Globals::MDataTableManager.Get();
  const ItemConfig* items = tables ? tables->GetConfig<ItemConfig>() : nullptr;
  ResourceManager* resources = Globals::MResourceManager.Get();
  const auto n = static_cast<int32_t>(data->PlaneList[static_cast<size_t>(plane)].parachuteList.size());
  for (int32_t i = 0; i < n; ++i) {
    // Splits the range into n + 1 steps and starts at its lower end. With limits 0 and 12 and
    // three crates the step is 3, giving x = 0, 3 and 6, each shifted by up to 0.5.
    const float x = minX + (eng::Random::Range(-0.5f, 0.5f) + static_cast<float>(i) * (maxX - minX) /
                                                                  static_cast<float>(n + 1));
    const eng::Vec3 from{x, kCrateHeight, kCrateDepth};
    const std::vector<int32_t>& drop = data->PlaneList[static_cast<size_t>(plane)].parachuteList[static_cast<size_t>(i)].dropID;
    eng::Object* crate = resources ? resources->CreatObjectAtWorld("Effects/parachute", from, {}) : nullptr;
    if (crate) {
      // The first item alone sets the type passed to Show; an empty drop or an unknown id gives 0.
      const ItemConfig::ItemObject* first = items && !drop.empty() ? items->GetConfigElementByID(drop.front()) : nullptr;
      auto* chute = crate->AddComponent<Parachute>();
      chute->Show(from, first ? first->FuncType : 0, drop, i);
      // The handler stays with the crate, so it must not keep the battle's data alive; a tap after
      // the data is gone does nothing.
      std::weak_ptr<AirplaneData> weak = data;
      chute->ClickParachte.Add([weak, plane](int32_t index) {
        const std::shared_ptr<AirplaneData> d = weak.lock();
        if (!d || static_cast<size_t>(plane) >= d->PlaneList.size()) return;
        auto& crates = d->PlaneList[static_cast<size_t>(plane)].parachuteList;
        if (index >= 0 && static_cast<size_t>(index) < crates.size()) crates[static_cast<size_t>(index)].clicked = true;
      });
    }
    // The pause grows by a second per crate, so crates appear 0, 1, 3 and 6 seconds into the drop.
    // It is kept even when a crate could not be created.
    co_await eng::WaitSeconds{static_cast<double>(i + 1)};
    if (crate) eng::Destroy(crate, kCrateLife);
  }
}

void SignalPlane::Update() {
  if (!airPlanedata || BattleManager::Instance()->isOver || !eng::Input::GetMouseButtonDown(0)) return;
  eng::Camera* cam = eng::Camera::Main();
  if (!cam) return;
  const eng::Vec2 p = eng::Input::MousePosition();
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(cam->ScreenPointToRay({p.x, p.y, 0}), hit, kTapReach)) return;
  eng::Object* obj = hit.collider->GetObject();
  // The name tested is that of the object hit, so a collider on a child part needs "parachute" in
  // its own name too.
  if (obj->Name().find("parachute") == std::string::npos) return;
  // The collider may sit on a part of the crate.
  for (eng::Object* o = obj; o; o = o->Parent())
    if (auto* chute = o->GetComponent<Parachute>()) {
      chute->OnClick();
      return;
    }
}

void SignalPlane::AccountPlane() {
  // Comes first so that no stage can start a new sound after the mute. It also ends a crate drop
  // or bomb run in progress, since both were started on this component.
  StopAllRoutines();
  accounted_ = true;
  if (SoundManager* sounds = Globals::MSoundManager.Get()) sounds->PlaneMute();
  if (airPlanedata) NetSender::Instance()->OnPlaneInfo(*airPlanedata);
}

void SignalPlane::AccountDrops(OrderedMap<int32_t, int32_t>& allDropItem) const {
  if (!airPlanedata) return;
  OrderedMap<int32_t, int32_t> opened;
  for (const AirplaneData::Airplane& plane : airPlanedata->PlaneList) {
    if (plane.planeType != EPlaneType::Transporter) continue;
    // Counts each item id over all opened crates: crates holding 3, 3 and 3, 8 give three of item
    // 3 and one of item 8.
    for (const AirplaneData::Parachute& crate : plane.parachuteList)
      if (crate.clicked)
        for (int32_t id : crate.dropID) ++opened[id];
  }
  HelpUtil::ConvertItem(allDropItem, opened);
}

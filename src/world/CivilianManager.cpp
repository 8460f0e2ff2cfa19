/*
 * Keeps a pool of civilians in step with a head count. FreshRoom sets the capacity and the arrival
 * rate, creates or deactivates civilians to match, then restarts ComeIn, which adds more by the
 * door while RoomPeople is below maxRoomPeople. Both ways of adding go through CreatOne, which
 * handles the count, the reuse of inactive copies and the depth. Awake must have found the
 * template first, or CreatOne makes nobody.
 */
#include "world/CivilianManager.h"

#include <algorithm>
#include <cmath>

#include "config/DataTableManager.h"
#include "config/PeopleTalkingConfig.h"
#include "core/Globals.h"
#include "core/Registration.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template.h"
#include "world/CivilianAI.h"

MF_COMPONENT(CivilianManager);

namespace {
constexpr int32_t kPeoplePerCivilian = 10;
constexpr int32_t kMostInRoom = 10;
constexpr int kDepthStep = 3;
}  // namespace

void CivilianManager::Awake() {
  Pfb = GetObject()->Find(kTemplateName);
  if (!Pfb) eng::Log::Error("CivilianManager: no \"Civilian\" template under " + GetObject()->Name());
  if (!talk)
    if (DataTableManager* tables = Globals::MDataTableManager.Get()) talk = tables->GetConfig<PeopleTalkingConfig>();
}

void CivilianManager::FreshRoom(int32_t peopleNum, int32_t statu) {
  _case = statu;
  allPeople = peopleNum;
  // An empty room's capacity of 0 makes any later arrival certain.
  comeInRate = maxRoomPeople != 0 ? static_cast<float>(peopleNum) / static_cast<float>(maxRoomPeople)
                                  : (peopleNum > 0 ? 1.0f : 0.0f);
  // The rate above is taken against the previous capacity, which changes only here. With 20 people
  // the capacity is min(3, 20, 10) = 3 but only 2 are wanted at once, which leaves one place for
  // an arrival by the door; with 25 both are 3.
  maxRoomPeople = std::min({peopleNum / kPeoplePerCivilian + 1, peopleNum, kMostInRoom});
  if (peopleNum >= 0) {
    const int32_t wanted =
        std::min(static_cast<int32_t>(std::ceil(static_cast<double>(peopleNum) / kPeoplePerCivilian)), kMostInRoom);
    if (wanted > RoomPeople)
      CreatSome(wanted - RoomPeople);
    else
      DeleteSome(RoomPeople - wanted);
  }
  // Without this stop each refresh would leave another arrival loop running beside the new one.
  StopRoutine(routine);
  if (GetObject()->ActiveInHierarchy()) routine = StartRoutine(ComeIn());
}

eng::Routine CivilianManager::ComeIn() {
  for (;;) {
    co_await eng::WaitSeconds{eng::Random::Range(2.0f, 4.0f)};
    if (eng::Random::Value() < comeInRate && RoomPeople < maxRoomPeople) CreatOne(true);
  }
}

void CivilianManager::CreatSome(int32_t num) {
  for (int32_t i = 0; i < num; ++i) CreatOne(false);
}

CivilianAI* CivilianManager::CreatOne(bool fromDoor) {
  if (!Pfb) return nullptr;  // said at wake
  ++RoomPeople;
  eng::Object* civ = nullptr;
  for (eng::Object* child : GetObject()->Children()) {
    if (child == Pfb || child->Name() == kTemplateName || child->ActiveSelf()) continue;
    civ = child;
    break;
  }
  CivilianAI* ai = nullptr;
  if (civ) {
    ai = civ->GetComponent<CivilianAI>();
    if (ai) depth = ai->uiDepth;
  } else {
    civ = eng::Instantiate(Pfb, GetObject());
    civ->SetName(std::string(kTemplateName) + "(Clone)");
    civ->transform().localScale = Pfb->transform().localScale;
    depth += kDepthStep;
    ai = civ->GetComponent<CivilianAI>();
    if (ai) {
      if (talk) ai->wrods = talk;
      // Set only when a copy is made. The weak reference lets a copy outlive the manager without
      // touching a destroyed object.
      ai->WhenOutRoom = [weak = eng::Weak<CivilianManager>(this)] {
        if (CivilianManager* m = weak.Get()) --m->RoomPeople;
      };
    }
  }
  if (!ai) {
    eng::Log::Error("CivilianManager: the \"Civilian\" template has no CivilianAI");
    // Takes back the count added at the top, as no civilian came of it.
    --RoomPeople;
    return nullptr;
  }
  civ->SetActive(true);
  ai->ComeOn(_case, depth, fromDoor);
  return ai;
}

void CivilianManager::DeleteSome(int32_t num) {
  if (num <= 0) return;
  int32_t done = 0;
  // Loops over a copy of the child list, so a change to the children during the walk cannot
  // disturb it.
  for (eng::Object* child : std::vector<eng::Object*>(GetObject()->Children())) {
    if (done >= num) break;
    if (child == Pfb || child->Name() == kTemplateName || !child->ActiveSelf()) continue;
    child->SetActive(false);
    ++done;
  }
}

void CivilianManager::DrivePeople() {
  for (eng::Object* child : std::vector<eng::Object*>(GetObject()->Children())) {
    if (child == Pfb || !child->ActiveSelf()) continue;
    if (CivilianAI* ai = child->GetComponent<CivilianAI>()) ai->DriveAway();
  }
}

#pragma once
// The support planes of one battle, on "FIGHTLOGIC". A plane is queued by a
// marked zombie spawn (CheckShow) or by the battle core (ShowPlane); it is
// heard approaching, then the fight display offers the signal-flare button
// for the time of plane setting 5. A flare fired meanwhile brings it over:
// a transporter drops its crates, a bomber makes the lanes' bomb run, a
// fighter flies past. Unanswered, it flies away. One plane at a time; the
// chain waiting -> arrival -> offer -> (fly-over ->) leaving -> waiting runs
// as routines of this component on scaled time until the list is used up or
// AccountPlane stops it. Crates are tapped through a ray from the main camera.
#include <cstdint>
#include <deque>
#include <memory>

#include "state/AirplaneData.h"
#include "core/OrderedMap.h"
#include "platform/object.h"
#include "platform/routine.h"

class IFightView;

class SignalPlane : public eng::Component {
 public:
  static constexpr const char* ClassName = "SignalPlane";

  void Start() override { InitAirPlane(); }
  void Update() override;
  void OnDestroy() override;

  // Takes the battle's plane data; without it the component stays idle.
  void InitAirPlane();
  // After spawn number `index` (from 1): queues a plane when it is marked.
  void CheckShow(int32_t index);
  // Queues the next plane of the list.
  void ShowPlane();
  // The flare button's handler: with a plane on offer and a flare left,
  // spends one and brings the plane over; returns the flares left, or -1
  // when no flare was fired.
  int32_t ClickSingle();
  // End of the battle: stops the chain and the plane sound and reports the
  // planes with their opened crates (request 34).
  void AccountPlane();
  // Adds the contents of the transporters' opened crates to `allDropItem`.
  void AccountDrops(OrderedMap<int32_t, int32_t>& allDropItem) const;

  std::deque<int32_t> planeQueue;
  int32_t singleBombCount = 1;
  AirplaneData::Airplane currentAirlane;
  int32_t planeIndex = 0;
  std::shared_ptr<AirplaneData> airPlanedata;
  bool showing = false;

  int32_t shownPlanes() const { return planeIndex; }  // planes queued so far
  bool accounted() const { return accounted_; }

 private:
  eng::Routine WaitingForPlane();
  eng::Routine PlaneComeIn(int32_t index);
  eng::Routine PlaneShow();
  eng::Routine PlaneOn();
  eng::Routine PlaneGoAway();
  eng::Routine CreatParachute(int32_t plane);
  // Subscribes ClickSingle to the open fight display, once per display.
  IFightView* FightView();

  int32_t currentIndex_ = -1;  // list index of currentAirlane
  eng::Weak<eng::Component> view_;
  uint64_t bombHandler_ = 0;
  bool accounted_ = false;
};

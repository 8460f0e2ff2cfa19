#pragma once
// A secondary district's gathering screen: choose mercenaries and people, see
// the estimate, start; while they are out, the countdown with the price of
// finishing at once, finish, cancel or collect; then the items found. It
// closes itself when the district is lost or its safe period runs out,
// unless the tutorial holds it open.
#include <cstdint>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "platform/routine.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class ResourcePoint;
class SPUI_SecondaryRes;

class UI_SecondaryRes : public UI_Logic, public ISecondaryResView {
 public:
  static constexpr const char* ClassName = "UI_SecondaryRes";
  static constexpr const char* kGatherLoop = "SoundCollect";
  // From this tutorial step on, finishing early costs oil and is confirmed.
  static constexpr int32_t kPaidFinishStep = 101301;

  // A countdown on server time.
  struct Timer {
    int32_t allTime = 0;
    int64_t startTime = 0;
    int32_t passTime = 0;
    int32_t restTime = 0;
    int32_t oil = 0;
  };

  void InitializeUI() override;
  void ClickedBuilding(int32_t resPointId) override;

  // Also the handler of "ResPoint.StartGather".
  void RefreshUI();
  // The handler of "ResPoint.CompeleteGather".
  void SearcheOver(const EventNames::ItemCounts& items, int32_t seconds);
  // The handler of the view's RefreshPeople: the estimate.
  void RefreshPeopleUI(int32_t peopleCount, const std::vector<int32_t>& ids);
  // Gathering seconds for `strength`: 10 x ceil(gatherVal x 60 / strength), 0 below strength 1.
  static int32_t NeedTime(int32_t gatherVal, int32_t strength);

  void ClickStartGather();
  void ClickCompleteGatherNow();
  void ClickCancleGather();
  // Stops the gathering loop, drops both subscriptions and goes back to the map.
  void CloseUI();

  // Tutorial entries.
  void ClickMer(int32_t index);
  void ClickStartGatherDir();

  // The point shown; null before ClickedBuilding or once it left the model.
  ResourcePoint* selceted() const;

  SPUI_SecondaryRes* spui = nullptr;
  Subscription subStartGather, subCompeleteGather;
  int32_t selectedId = 0;
  Timer timerFall;
  Timer timerSearch;
  int32_t merCount = 0;
  eng::RoutineHandle countDown;
  eng::RoutineHandle checkState;
  int32_t people = 0;
  std::vector<int32_t> choosedMer;
  bool ForceOpen = false;
  float c1 = 0;
  int32_t c2 = 0;

 private:
  eng::Routine CheckState();
  eng::Routine CountDown();
  void SendGather();
  void FinishNow();
  void Cancel();
  void StopLoop();
  bool closed_ = false;
};

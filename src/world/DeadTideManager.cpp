/*
 * Waits out the dead tide's current status and then asks the server once for the next, with
 * StartCheckState keeping a single CheckState routine alive.
 */
#include "world/DeadTideManager.h"

#include "core/Globals.h"
#include "core/Registration.h"
#include "core/TimeManager.h"
#include "state/NetSender.h"
#include "state/PlayerData.h"

MF_COMPONENT(DeadTideManager);

void DeadTideManager::StartCheckState() {
  // One poll at a time: a second would send the same request twice.
  if (IsRoutineRunning(poll_)) StopRoutine(poll_);
  poll_ = StartRoutine(CheckState());
}

eng::Routine DeadTideManager::CheckState() {
  for (;;) {
    // Bound anew on each pass, so nothing read before a wait is used after it.
    const DeadTide& tide = PlayerData::Instance()->DeadTideData;
    if (tide.keepTime <= 0) co_return;
    const TimeManager* time = Globals::MTimeManager.Get();
    if (time && time->PassTime(static_cast<uint64_t>(tide.startTime)) >= tide.keepTime) {
      NetSender::Instance()->OnDeadTideGetState();
      co_return;
    }
    co_await eng::WaitSeconds{1};
  }
}

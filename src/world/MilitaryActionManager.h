#pragma once
// The military-action phase clock (a manager of the holder). It counts the
// current phase down on the device's real-time clock, so a paused battle does
// not hold it, and moves the player's record to the next phase when the count
// ends: waiting -> signing -> started -> signing with the reward flagged ...
// Only a server message brings the action back to waiting.
#include <cstdint>

#include "platform/object.h"
#include "platform/routine.h"

// The military-action screen as the clock sees it: told of every phase the
// clock sets while the screen is open.
class IMilitaryActionView {
 public:
  static constexpr const char* ClassName = "UI_MilitaryAction";
  virtual ~IMilitaryActionView() = default;
  virtual void SetUIState() = 0;
};

class MilitaryActionManager : public eng::Component {
 public:
  // Tuning parameters: the lengths of the signing and started phases in days.
  static constexpr int32_t kSigningDaysPara = 1903;
  static constexpr int32_t kStartedDaysPara = 1904;

  // Restarts the clock on the phase the player's record holds: started and
  // signing count down; waiting first forgets the stored group chat; any other
  // phase stops the clock. A count already running is replaced, so a later
  // state message is never overridden by an older count.
  void Init();
  // Sets a new phase locally: signing and started get their full length,
  // other phases keep remainSecond; the change time becomes server time now.
  // An open military-action screen then redraws its page.
  void WriteState(int32_t state);
  // Forgets the military-action group chat, in memory and on disk.
  void DeleteMAChatRecord();

  bool Counting() const { return IsRoutineRunning(count_); }

 private:
  eng::Routine Count();
  eng::RoutineHandle count_;
};

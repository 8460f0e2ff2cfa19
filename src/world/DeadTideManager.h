#pragma once
// The dead-tide poll (a manager of the holder): once the tide's current
// status has lasted its keep time, asks the game server for the next one.
#include "platform/object.h"

class DeadTideManager : public eng::Component {
 public:
  // Starts a poll in place of any running one: it tests at once, then once
  // per second of game time (so it stands still while a battle is paused),
  // sends the state request when the status's keep time has passed and
  // ends. A keep time of 0 or less ends it at once without a request. Every
  // test reads the start and keep time afresh from the player model.
  void StartCheckState();
  bool IsChecking() const { return IsRoutineRunning(poll_); }

 private:
  eng::Routine CheckState();
  eng::RoutineHandle poll_;
};

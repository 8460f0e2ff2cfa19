#pragma once
// What the runner does on its own between frames: agrees to the terms and
// taps Start once the update check is over (--auto-start), reports the way
// to the map in the log, and ends the run once the map screen is open
// (--until-map).
#include <string>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui/driver.h"

class AutoPilot {
 public:
  struct Options {
    bool autoStart = false;
    bool untilMap = false;
  };
  AutoPilot(eng::Engine& engine, Options options);

  // After the first scene is loaded, before the first frame: listens for the
  // end of the update check.
  void Attach();
  // After every frame; false ends the run.
  bool AfterFrame();
  bool ReachedMap() const { return mapOpen_; }
  // Why the map was not reached, as far as the client showed it.
  std::string LastProblem() const { return problem_; }

 private:
  void HookVersionCheck();
  void ReportBox();

  eng::ui::UIDriver driver_;
  Options options_;
  eng::Weak<eng::Object> hookedHolder_;
  bool hooked_ = false;
  bool checked_ = false;
  bool tapped_ = false;
  bool termsTapped_ = false;
  bool loggedIn_ = false;
  bool mapOpen_ = false;
  std::string lastBox_;
  std::string problem_;
};

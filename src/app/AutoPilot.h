#pragma once
// What the runner does on its own between frames: agrees to the terms and
// taps Start once the update check is over (--auto-start), reports the way
// to the map in the log, and ends the run once the map screen is open
// (--until-map). With --battle it goes on from the map: taps a red district,
// presses Fight on the pre-battle screen, plays the battle on fixed frames
// of 1/30 s until its end (calling the helicopter, holding its gun on a
// zombie, firing a flare and opening a crate on the way), reports the
// settlement, presses its OK and ends the run once the map is shown again.
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui/driver.h"

class AutoPilot {
 public:
  // The moment --snapshot pictures.
  enum class Moment { End, Fight, Settlement };
  struct Options {
    bool autoStart = false;
    bool untilMap = false;
    bool battle = false;
    std::string snapshotFile;
    Moment snapshotAt = Moment::End;
  };
  AutoPilot(eng::Engine& engine, Options options);

  // "end", "fight" or "settlement"; false for anything else.
  static bool ParseMoment(const std::string& text, Moment& moment);

  // After the first scene is loaded, before the first frame: listens for the
  // end of the update check.
  void Attach();
  // After every frame; false ends the run.
  bool AfterFrame();
  bool ReachedMap() const { return mapOpen_; }
  // With --battle: the settlement was left and the map is shown again.
  bool BackOnMap() const { return step_ == Step::Done; }
  // What the run set out to reach: the map, or with --battle the way back to it.
  bool ReachedGoal() const { return options_.battle ? BackOnMap() : ReachedMap(); }
  // Why the goal was not reached, as far as the client showed it.
  std::string LastProblem() const;
  // How far the run came: "update check", "start screen", "login", "map",
  // "pre-battle screen", "fight", "result sent" or "settlement".
  std::string StepReached() const;
  // The picture at the chosen moment: false when it could not be written.
  // Taken at the end of the run when its moment never came (said in the log).
  bool FinishSnapshot();

 private:
  // The battle's way from the map back to it.
  enum class Step { Map, PreBattle, Loading, Result, Settlement, Returning, Done };

  void HookVersionCheck();
  void ReportBox();
  // One step of the battle's way; false ends the run.
  bool BattleStep();
  void RunBattle();
  void Picture(Moment moment);

  eng::Engine& engine_;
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

  Step step_ = Step::Map;
  int32_t point_ = 0;      // the district fought for
  int waitFrames_ = 0;     // frames spent in the current step
  bool resultSent_ = false;
  bool pictured_ = false;  // the snapshot was taken
  bool pictureOk_ = true;

  // The aircraft during the battle, through the fight display's taps: the
  // helicopter called once and its gun held on a zombie, one flare fired
  // and one crate opened as it lands, with what it credits. `frame`: the
  // battle's frames so far. Returns the frames its taps stepped.
  int FlyAircraft(int frame);
  void ReportAircraftEnd();
  enum class Heli { Call, Coming, Aim, Holding, Done };
  Heli heli_ = Heli::Call;
  int heliFrames_ = 0;      // the frame of the call, then frames since the press
  int32_t shotsAtPress_ = 0;
  bool firing_ = false;
  bool flared_ = false;
  bool cratesSeen_ = false;
  bool crateOpened_ = false;
  int creditFrames_ = -1;   // frames since the crate opened; -1 once reported
  std::map<std::string, int64_t> creditBase_, creditWant_;
};

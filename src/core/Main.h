#pragma once
// The process-long start-up component of the first scene, and the one path
// that builds (and rebuilds) a playable client.
#include <functional>

#include "core/ServiceSettings.h"
#include "platform/object.h"

class Main : public eng::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  // Tears the client down and builds it again: bundles unloaded, battle scene
  // left, bus emptied, player model dropped, holder and interface root
  // destroyed at once, a new holder instantiated (and awake) from
  // "GlobalScripts". Safe from inside a callback of the holder it destroys;
  // the caller touches nothing of the old holder afterwards.
  static void StartGame();

  // What a start and a restart also do in the layers above the core. The
  // composition root (app/ManagersRoot.cpp) installs it before main runs.
  struct Wiring {
    std::function<void()> firstStart;  // when Main wakes, before the first StartGame
    std::function<void()> dropState;   // in every StartGame, once the bus is empty
  };
  static void Wire(Wiring wiring);

  static inline eng::Weak<eng::Object> GO;      // the current managers holder
  static inline eng::Weak<eng::Object> UIROOT;  // the current interface root
  // Set after a restart caused by a social-network sign-out: the start screen
  // then skips the automatic device-identifier login once.
  static inline bool switchAccount = false;

  static constexpr const char* kHolderTemplate = "GlobalScripts";
  static constexpr const char* kLogoMovie = "ostrel_logo_anim.mov";

 private:
  void StartUsageSession();
  void StartCrashReporting();
  void StartAttribution();
  void StartSocialNetwork();
  void StartSecondAnalytics();

  ServiceSettings services_;
};

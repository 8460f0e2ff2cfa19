#pragma once
// The game-services sign-in (a manager of the holder). The outcome of a
// sign-in arrives later as "LoginGame.GoogleLogn " with (success 1 or 0,
// the platform's user id, PlatformType 6).
#include "platform/object.h"
#include "platform/services/game_services.h"

class ThirdPlatformLogin : public eng::Component {
 public:
  void Awake() override { init(); }
  // Prepares the platform; a failure is logged and the game runs on without it.
  void init();
  // Starts a sign-in behind the waiting overlay; always false at once.
  bool Sign();
  void SignOut();
  // Multiplayer invitations and matches are not part of the game.
  static void OnGameNotRun(const eng::GameServicesInvitation& invitation, bool shouldAutoAccept);
  static void OnGameNotRun2(const eng::GameServicesMatch& match, bool shouldAutoLaunch);
};

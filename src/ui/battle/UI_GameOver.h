#pragma once
// The end of the refuge: opened by the map (no mercenaries left, famine) and
// by the settings screen (giving up), each handing the cause through
// ShowTexture. OK wipes the player's local records (the tutorial step, the
// chat folder and the bet file, through ILocalRecords), resets the battle,
// asks the server to delete the role and restarts the client 2 s of game
// time later, whether or not the server answered. There is no way back.
#include <cstdint>

#include "platform/routine.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class SPUI_GameOver;

class UI_GameOver : public UI_Logic, public IGameOverView {
 public:
  static constexpr const char* ClassName = "UI_GameOver";
  enum class OverType : int32_t { Famine = 0, GiveUp = 1, BattleFiled = 2 };
  // Game time between the deletion request and the restart.
  static constexpr double kRestartSeconds = 2;

  void InitializeUI() override;
  void ShowTexture(int32_t result);
  void ShowTexture(ETexture texture) override { ShowTexture(static_cast<int32_t>(texture)); }
  // OK: the wipe, the request and the restart; once.
  void ConformBack(eng::Object* go);

  SPUI_GameOver* spui = nullptr;

 private:
  eng::Routine Restart();
  bool confirmed_ = false;
};

#pragma once
// The pre-battle screen: what the fight is about (a point's name, difficulty
// and resources, or the endless mode's kills and safe time), the hero list
// and the three formations, the ranking and the bet; Fight saves the
// formations, asks the server to start and, on "Battle.Start", fills the
// battle manager and enters the fight scene.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "core/EventManager.h"
#include "platform/routine.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class ResourcePoint;
class SPUI_Unlimited;
struct UnlimitedData;

class UI_Unlimited : public UI_Logic, public IPreBattleView {
 public:
  static constexpr const char* ClassName = "UI_Unlimited";

  void InitializeUI() override;
  void OnResume() override;
  void SetBaseInfo(int32_t resPointID) override;
  void SetFightTypeInfo(int32_t typeInfo, int32_t evtId) override;
  void SetUnlimitedInfo(int32_t resPointID) override;
  // The screen's opening animation does not play.
  void CantTween();

  // Bet button label and effect; the betting screen calls these too.
  void SetGuessState();
  void EnableGuessEFT(bool enabel);
  // Fight; also pressed by the betting screen and the tutorial.
  void Click_StartBattle(eng::Object* go);
  // Saves the formations, drops the subscriptions and closes the screen.
  void ClickClose(eng::Object* go);
  // The tutorial's drag of mercenary 1003 onto slot 0.
  void ShowGuidance(bool show);
  // (pre-battle logic: further members here)
};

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
#include "net/messages/FightType.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class AirplaneData;
class CMsgBattleRankMyRes;
class NormalStageData;
class ResourcePoint;
class SPUI_Unlimited;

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

  // The mercenary the tutorial drags onto slot 0.
  static constexpr int32_t kGuidanceMercenary = 1003;

  // Click handlers of the view's buttons.
  void BackToMain(eng::Object* go);
  void ClickFormation(eng::Object* go);
  void ClickGuess(eng::Object* go);
  void ClickBTRank(eng::Object* go);
  void ClickReset(eng::Object* go);
  // Raised by the view after each drop of a head: ends the tutorial drag once
  // mercenary 1003 sits in a slot.
  void DragOVer();

  // "ResPointRankInfo.FreshMy": the player's ranking at the point.
  void SetRankInfo(const std::shared_ptr<const CMsgBattleRankMyRes>& msg);
  // "UnlimitedBattle.RefreshInfo": the server changed the endless data.
  void RefreshState();
  // "Battle.Start": the stage of the requested fight arrived.
  void OnBattleStart(const std::shared_ptr<NormalStageData>& stage, const std::shared_ptr<AirplaneData>& planes);
  // "Battle.StartFailed": the server refused the requested fight.
  void OnBattleStartFailed(int32_t result);

  // Steps of the operations above.
  void SetAllMercenary();
  void SetSelectedFormation();
  void SetBeforeFormation();
  // Selects the formation of button `go` ("1".."3") and shows its row.
  void SetDefultFormation(eng::Object* go);
  // The shown slots into the selected row.
  void SaveFormation();
  // Sends every row, and the selection, that differs from the snapshot.
  void NeedSaveFormations();
  // Some formation holds an active mercenary.
  bool CanFight() const;
  void CheckFuntionState();
  void EnterBattleScene();

  // The point record of the point view; null in the endless view or once
  // the point left the player's model.
  ResourcePoint* ResPointData() const;

  Subscription sb_startBattle;
  Subscription sb_refreshState;
  Subscription sb_refreshMyRank;
  Subscription sb_startFailed;
  SPUI_Unlimited* spui = nullptr;
  EFightType fightType = EFightType::RESOURCE_POINT;
  int32_t EvtId = 0;
  std::array<std::array<int32_t, 5>, 3> beforeFormation{};
  uint8_t beforeIndex = 0;
  int32_t ResPointID = 0;
  bool send = false;
  std::map<int32_t, eng::Object*> listHead;
  // 0 not set up, 1 endless view, 2 point view.
  uint8_t Flag = 0;
  // The safe-time close.
  eng::RoutineHandle closeRoutine;

 private:
  // Closes the screen once `time` real seconds have passed since its first step.
  eng::Routine ColoseUI(float time);
  // Every head and slot takes touches (`all`), or only head 1003 and slot 0.
  void SetDragColliders(bool all);

  int32_t pointDataId_ = 0;  // the point of ResPointData; 0 in the endless view
  eng::TweenPtr finger_;
  uint64_t dragOverId_ = 0;
  bool closed_ = false;
};

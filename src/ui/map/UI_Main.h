#pragma once
// The world map screen: district buttons and their routing, the top bar and
// hunger mark, the oil well, the badges, the map camera and the game over.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/OrderedMap.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "ui/framework/ScreenHooks.h"
#include "ui/framework/UI_Logic.h"
#include "ui/map/MapHooks.h"

class ResourcePoint;
class SPUI_Main;
class UI_MapDrawer;

class UI_Main : public UI_Logic, public IMapView {
 public:
  static constexpr const char* ClassName = "UI_Main";

  // What a tap on a district opens.
  enum class Route { Nothing, BaseInfo, UnlimitedInfo, MainRes, SecondaryRes };
  static Route RouteOf(const ResourcePoint& point);
  // The picture of the game over the model calls for now, or none.
  static std::optional<IGameOverView::ETexture> GameOverTexture();
  // Seconds an animated camera move from `from` to `to` takes.
  static float TweenSeconds(eng::Vec2 from, eng::Vec2 to);

  void InitializeUI() override;
  void OnResume() override;

  // Builds the map after the login hand-over.
  void InitGameMap();
  void CheckFuntionState();
  void SetCameraPos(float x, float y, float z, bool ani);
  static eng::Vec2 CameraLookPos(float x, float y);
  eng::Vec2 CameraLookPos(int32_t respoint) const;
  eng::Object* GetResButton(int32_t resPoint) const;
  void UpdateResInfo();
  void EnableMain(bool show);
  void EnableResPointEventOil(bool show) override;
  void MoveToMapDrawer(int32_t id);
  eng::Object* PathRoot() const;
  // The tutorial's path-target marker.
  eng::Object* PathPoint() const;
  void PlayPathPointAni(bool play);
  // A map position clamped to where markers may stand.
  static eng::Vec2 FormatPos(eng::Vec2 startPoint);
  // EnableMain one frame later.
  eng::Routine enMain(bool show);

  // Handlers.
  void ClickResPoint(eng::Object* sender);
  // A district button's own tap, by its key: the tutorial takes it off for a
  // lesson of its own and gives it back with WireResPointButton, which never
  // adds it twice.
  eng::ui::ListenerKey ResPointTapKey() const { return {this, "ClickResPoint"}; }
  void WireResPointButton(eng::Object* bt);
  void SetRespointButton();
  void ReshUnlimitedTime();
  void CheckNewAchieve();
  void ShowOilWell();
  void CheckGameOver() { CheckGameOver2(); }
  // True when the game is over (the game-over screen was opened).
  bool CheckGameOver2();
  bool ShowSystemNotice();
  void CheckNewRadio();
  void CheckNewMAChat();

  // Tutorial hooks (through IMapServices).
  void StartGuidance();
  // True when the tutorial was waiting for the bare map.
  bool OnEnterMainUI();
  // True when it started the tutorial branch of the first fallen mercenary.
  bool CheckFirstDead();

  // The fog drawer on this screen's object (UI_MapDrawer.cpp).
  void FreshMapOpen();
  // Finds the drawer on this object, adding it the first time.
  void AttachMapDrawer();
  UI_MapDrawer* mapDraw = nullptr;

  // Dead tide (UI_MainDeadTide.cpp).
  void SubscribeDeadTide();
  void ShowPreDeadTide();
  // The warning marker and countdown; the argument is not used.
  void SetDeadWeaveButton(bool WaveTimeAni);
  // Starts the walk, restarting one already under way.
  void ShowWeve();
  eng::Routine CurveShow(float passTime);
  void FindFallPoint(eng::Vec2 nowPos);
  void ShowWaveOverUI();
  void ShowWaveOverUI2();
  void ZombieGone();
  // The test console's dry run: the ids the walk would overrun, in order, joined by ",".
  std::string TestDead();
  void FindFallPoint2(eng::Vec2 nowPos);
  Subscription sb_deadTideStart, sb_deadTideShow, sb_deadTideOver, sb_deadTideOverIMT;
  float walkingWeavePassTime = 0;
  eng::RoutineHandle tideWalkRoutine;
  // A walk tinted and locked the map and ZombieGone has not restored it yet.
  bool tideTinted = false;

  // Random events and the diary (UI_MainEvents.cpp).
  void SubscribeEvents();
  void ShowRandEvents();
  // True when it opened an event.
  bool AutoShowRandomEvent();
  void ShowDiary();
  void BTClickEvent(eng::Object* sender);
  void OnClickEvent(int32_t id);
  void AddEventUI(uint16_t node, const std::vector<uint16_t>& options);
  void AddEventUI2(const OrderedMap<int32_t, int32_t>& items);
  // The markers drawn, as the view holds them.
  std::vector<eng::Object*> EventList;
  Subscription sb_freshRdmEvent, subOpenEvent, subOpenEventDrop;

  void BTClick_Backpack() { Open("UI_Backpack"); }
  void BTClick_Collection() { Open("UI_Collection"); }
  void BTClick_Mercenary();
  void BTClick_People() { Open("UI_People"); }
  void BTAchievement() { Open("UI_Achievement"); }
  void BTClickRadio() { Open("UI_Radio"); }
  void BTRank() { Open("UI_Rank"); }
  void BTClick_Setting() { Open("UI_Setting"); }
  void ShowWeveUI() { Open("UI_Wave"); }
  void ClickJIDi() { Open("UI_MilitaryAction"); }
  void ClickTrade(eng::Object* sender);
  void BTClickAirportRemould() { Open("UI_AirportRemould"); }
  void BTClick_Diary();
  void BTClick_Notice() { Open("UI_Notice"); }
  void ShowGMUI() { Open("UI_GMTool"); }
  void OpenOilWell() { Open("UI_OilWell"); }

  SPUI_Main* spui = nullptr;
  Subscription sb_respointOilWillRefresh, sb_unlinimitedRefresh, sb_newAchieveMsg, sb_freshOilWell, sb_gameOver,
      sb_freshMainRes, sb_newRadioMsg, sb_newMAChatMsg, sb_newP2PChatMsg;
  eng::RoutineHandle routineCamPos;
  eng::RoutineHandle oilTimeRoutine;
  bool hasInitGuidance = false;
  std::map<int32_t, eng::Object*> resourcePoints;
  // Counts InitGameMap calls; the start screen calls it once at the hand-over.
  int gameMapInits = 0;
  bool resPointEventOilEnabled = true;

 private:
  void InitPostion();
  void GMShow();
  void SetCountDown();
  void SetButton(ResourcePoint& point, eng::Object* bt);
  void ShowHungryBuff();
  void Open(const char* screen);
  eng::Object* CameraObject() const;
  eng::Routine RecoredCamPos();
  eng::Routine OilTimeCount();
  void RestartCamSaver();
  // Steps 8 to 11 of the entry chain, shared by the resume.
  void EnterChainTail();
};
